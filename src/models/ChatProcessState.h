#pragma once

#include <QString>

// The chat client's run as the process controller sees it.
enum class ChatProcessState { notConfigured, stopped, launching, running, stopping, exited, failed };

// The case name, as text.
QString rawValue(ChatProcessState state);
