/*
 * Turns a chat process state into its case name; the switch lists each enumerator and has no
 * default.
 */
#include "ChatProcessState.h"

QString rawValue(ChatProcessState state)
{
    switch (state) {
    case ChatProcessState::notConfigured:
        return QStringLiteral("notConfigured");
    case ChatProcessState::stopped:
        return QStringLiteral("stopped");
    case ChatProcessState::launching:
        return QStringLiteral("launching");
    case ChatProcessState::running:
        return QStringLiteral("running");
    case ChatProcessState::stopping:
        return QStringLiteral("stopping");
    case ChatProcessState::exited:
        return QStringLiteral("exited");
    case ChatProcessState::failed:
        return QStringLiteral("failed");
    }
    // Reached only by a value outside the enumerators, such as a cast integer; gives a null
    // string.
    return {};
}
