#pragma once

#include <QString>
#include <QStringList>

#include <optional>

// Where the running program listens for later starts: only in a folder that this user alone
// can write, so that no other user's program can answer in its place, and under a path short
// enough for a socket's name. Every start of one configuration computes the same path.
class PrivateSocketPath final
{
public:
    // The socket's path, or nothing when no folder will do; refusals then says, for each
    // folder tried, why not.
    static std::optional<QString> find(const QString &configPath, QStringList *refusals = nullptr);

    // The longest path a local socket's name can take on this system.
    static qsizetype longestPath();
};
