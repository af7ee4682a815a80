#pragma once

#include "support/FileDescriptor.h"

// A child's two output streams pass through a relay process of their own (the program
// vantorel-output-relay): it writes every chunk to the launch's log file, then on to the
// workbench for as long as the workbench reads it. The relay belongs to no one and ends once
// the child's streams close, so a child that outlives the workbench keeps writing into open
// pipes and a complete log.
class OutputRelay final
{
public:
    struct Ends
    {
        // For the child's standard output and standard error.
        FileDescriptor childOutput;
        FileDescriptor childError;
        // What the relay passes on, in the same two streams; each ends when its stream does.
        FileDescriptor output;
        FileDescriptor error;
    };

    // Starts a relay that appends to logFile, which the caller may close afterwards, and
    // returns once it relays. Every end is close-on-exec. Throws a PlatformError when no
    // pipe or process can be made or the relay does not start.
    static Ends launch(int logFile);
};
