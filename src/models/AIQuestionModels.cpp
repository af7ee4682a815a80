/*
 * Picks the identity of a retrieved chunk.
 */
#include "AIQuestionModels.h"

QString AIRAGSource::id() const
{
    return chunkId.value_or(sourceId);
}
