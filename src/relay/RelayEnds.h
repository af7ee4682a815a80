#pragma once

// Where the chat client's output relay finds its ends: the workbench puts them at these
// places when it starts the relay, after the standard streams, which lead nowhere. The
// relay holds no other descriptor.
namespace RelayEnds {

constexpr int clientOutput = 3; // the client's standard output, read
constexpr int clientError = 4;  // the client's standard error, read
constexpr int outputOnward = 5; // standard output passed on, while the workbench reads it
constexpr int errorOnward = 6;  // standard error passed on, likewise
constexpr int logFile = 7;      // the launch's log file, open for appending
// Read; it ends once the client has ended (or the workbench has gone): the relay then passes
// on what the client's streams still hold, ends both passed-on streams and from there on
// writes the log file only.
constexpr int clientEnded = 8;
// Written, held open for the relay's whole life: one byte once the relay runs on its own,
// another when it ends because both of the client's streams have closed. An end without
// that second byte is a relay that was ended from outside (killed, out of memory).
constexpr int life = 9;
constexpr int last = life;

} // namespace RelayEnds
