#pragma once

#include "support/FileDescriptor.h"

#include <QString>

// A child's two output streams pass through a relay process of their own (the program
// vantorel-output-relay): it writes every chunk to the launch's log file, then on to the
// workbench until the child has ended, or for as long as the workbench reads it. The relay
// belongs to no one and ends once the child's streams close, so a child that outlives the
// workbench keeps writing into open pipes and a complete log.
class OutputRelay final
{
public:
    struct Ends
    {
        // For the child's standard output and standard error.
        FileDescriptor childOutput;
        FileDescriptor childError;
        // What the relay passes on, in the same two streams; each ends when its stream does or
        // once clientEnded is closed and what was waiting has been passed on.
        FileDescriptor output;
        FileDescriptor error;
        // Closed once the child has ended (or when the workbench goes): the relay then passes
        // on what the child's streams still hold and ends both passed-on streams; what a
        // process the child left behind writes later goes to the log file only.
        FileDescriptor clientEnded;
        // Ends when the relay does; one byte comes first when it ended because the child's
        // streams had closed. Without it, the relay was ended from outside and what the child
        // writes from then on is lost.
        FileDescriptor life;
        QString program; // the relay's path, for its errors
    };

    // Tells that the relay ended while the child ran, so that nothing is recorded any more.
    static QString endedError(const QString &program);

    // Starts a relay that appends to logFile, which the caller may close afterwards, and
    // returns once it relays. Every end is close-on-exec. Throws a PlatformError naming the
    // relay when it is not found, no pipe or process can be made or it ends before it relays.
    static Ends launch(int logFile);
};
