#pragma once

#include "models/GlobalLauncherConfig.h"

#include <QString>
#include <QUrl>

#include <optional>

// Reads, normalises and writes config.json. Holds no copy of the configuration: the file
// is the state.
class GlobalConfigStore final
{
public:
    // A larger config.json is not read: the record is a few hundred bytes.
    static constexpr qint64 maxConfigBytes = 16 * 1024 * 1024;

    // configPath overrides the per-user location (tests point it into a temporary folder).
    explicit GlobalConfigStore(std::optional<QString> configPath = std::nullopt);

    // <per-user folder>/QuillmeshLauncher/config.json, the temporary folder standing in
    // when the platform names none; computed on every call.
    QString configPath() const;
    QUrl configURL() const;

    // The copy of an undecodable file, kept beside it before anything replaces it; a file
    // that is not read at all is moved here whole.
    QString invalidCopyPath() const;

    // Never fails: a file that is not read (a pipe, a device, anything over maxConfigBytes,
    // a link to nothing) gives the defaults and is moved to invalidCopyPath, nothing else
    // written; otherwise the record is normalised and written back when a rule changed it.
    GlobalLauncherConfig load() const;

    // Creates the folder, then replaces the file atomically; throws PlatformError. Never
    // writes through a link that leads to no regular file: such a link is replaced.
    void save(const GlobalLauncherConfig &config) const;

private:
    static QString defaultConfigPath();
    bool keepInvalidCopy(const QByteArray &content) const;
    void setAsideUnread() const;

    std::optional<QString> m_configPath;
};
