/*
 * Builds the empty index status from the record's default member initializers alone.
 */
#include "ProjectIndexModels.h"

ProjectIndexStatus ProjectIndexStatus::empty()
{
    return {};
}
