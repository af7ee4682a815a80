/*
 * Joins three members of a recent file into one text id.
 */
#include "AISummaryModels.h"

#include "support/NumberText.h"

QString AIRecentFile::id() const
{
    return projectName + u'-' + relativePath + u'-' + NumberText::decimal(updatedAt);
}
