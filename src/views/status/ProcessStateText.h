#pragma once

#include "models/ChatProcessState.h"

#include <QString>

// The chat client's state as the overview's badge and the logs page's tile show it.
namespace ProcessStateText {

QString of(ChatProcessState state);

} // namespace ProcessStateText
