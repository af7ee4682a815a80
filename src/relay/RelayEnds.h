#pragma once

// Where the chat client's output relay finds its ends: the workbench puts them at these
// places when it starts the relay, after the standard streams, which lead nowhere.
namespace RelayEnds {

constexpr int clientOutput = 3; // the client's standard output, read
constexpr int clientError = 4;  // the client's standard error, read
constexpr int outputOnward = 5; // standard output passed on, while the workbench reads it
constexpr int errorOnward = 6;  // standard error passed on, likewise
constexpr int logFile = 7;      // the launch's log file, open for appending
constexpr int ready = 8;        // closed once the relay runs on its own
constexpr int last = ready;

} // namespace RelayEnds
