#include "GlobalConfigStore.h"

#include "support/DecodingError.h"
#include "support/PreferredInterpreter.h"
#include "support/ProjectRootResolver.h"
#include "support/UserFacingError.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>
#include <QStandardPaths>
#include <QTemporaryFile>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <optional>
#include <system_error>

namespace {

// The load-time rules, in order; true when any of them changed the record.
bool normalise(GlobalLauncherConfig &config)
{
    bool applied = false;
    if (config.pythonExecutable.isEmpty() || config.pythonExecutable == QStringLiteral("python3")) {
        // Counts even when the preferred interpreter is "python3" again.
        config.pythonExecutable = PythonInterpreterResolver::preferredExecutable();
        applied = true;
    }
    if (config.projectRoot.isEmpty()) {
        if (auto detected = ProjectRootResolver::detectProjectRoot()) {
            config.projectRoot = *detected;
            applied = true;
        }
    }
    if (config.venvPath.isEmpty() && !config.projectRoot.isEmpty()) {
        config.venvPath = GlobalLauncherConfig::venvPathFor(config.projectRoot);
        applied = true;
    }
    if (config.installMode != QStringLiteral("automatic") && config.installMode != QStringLiteral("manual")) {
        config.installMode = QStringLiteral("automatic");
        applied = true;
    }
    return applied;
}

QString describeFileError(const QString &path, const QString &reason)
{
    return path + QStringLiteral(": ") + reason;
}

// Every byte reaches the file or the file's error is named: a short write is retried until
// the system names its error.
bool writeWhole(QFileDevice &file, const QByteArray &content)
{
    for (qsizetype written = 0; written < content.size();) {
        const qint64 count = file.write(content.constData() + written, content.size() - written);
        if (count <= 0)
            return false;
        written += count;
    }
    return file.flush() && file.error() == QFileDevice::NoError;
}

// A link that leads to no regular file: to a device, a pipe, a folder or nowhere.
bool isLinkToNoRegularFile(const QString &path)
{
    const QByteArray encoded = QFile::encodeName(path);
    struct stat link {};
    struct stat target {};
    return ::lstat(encoded.constData(), &link) == 0 && S_ISLNK(link.st_mode)
           && (::stat(encoded.constData(), &target) != 0 || !S_ISREG(target.st_mode));
}

// QSaveFile writes where a link leads, which would replace a device node or create whatever
// file a dangling link names. The new file is written beside the link and renamed over it
// instead: that replaces the link itself.
void replaceLink(const QString &path, const QByteArray &content)
{
    QTemporaryFile file(path + QStringLiteral(".XXXXXX"));
    if (!file.open() || !writeWhole(file, content))
        throw PlatformError(describeFileError(path, file.errorString()));
    if (::fsync(file.handle()) != 0
        || ::rename(QFile::encodeName(file.fileName()).constData(), QFile::encodeName(path).constData()) != 0)
        throw PlatformError(describeFileError(path, QString::fromLocal8Bit(std::strerror(errno))));
    file.setAutoRemove(false);
}

// commit() alone is not enough: a write that fails inside its final flush (a full disk, a
// quota, the file-size limit) still renames the cut-off temporary file over the old one.
// Unbuffered, every write reaches the file at once; the old file stays untouched until all
// of it succeeded. A link to a regular file (as dotfile managers make) has its target
// rewritten and stays a link.
void writeAtomically(const QString &path, const QByteArray &content)
{
    if (isLinkToNoRegularFile(path)) {
        replaceLink(path, content);
        return;
    }
    QSaveFile file(path);
    const auto fail = [&] {
        const QString reason = file.errorString();
        file.cancelWriting();
        throw PlatformError(describeFileError(path, reason));
    };
    if (!file.open(QIODevice::WriteOnly | QIODevice::Unbuffered) || !writeWhole(file, content))
        fail();
    if (!file.commit())
        throw PlatformError(describeFileError(path, file.errorString()));
}

// Reads the file only when it is a regular file (links followed) of at most maxConfigBytes.
// A pipe or a device in its place would block or never end; such a file counts as
// unreadable. The open itself never waits (O_NONBLOCK), and the checks are repeated on
// the opened descriptor, so a file swapped in between changes nothing.
std::optional<QByteArray> readConfigFile(const QString &path)
{
    const QFileInfo info(path);
    if (!info.isFile() || info.size() > GlobalConfigStore::maxConfigBytes)
        return std::nullopt;
    const int fd = ::open(QFile::encodeName(path).constData(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0)
        return std::nullopt;
    struct stat opened {};
    if (::fstat(fd, &opened) != 0 || !S_ISREG(opened.st_mode) || opened.st_size > GlobalConfigStore::maxConfigBytes) {
        ::close(fd);
        return std::nullopt;
    }
    QFile file;
    if (!file.open(fd, QIODevice::ReadOnly, QFileDevice::AutoCloseHandle)) {
        ::close(fd);
        return std::nullopt;
    }
    // A file that grew since the check is read no further than the bound.
    QByteArray content = file.read(GlobalConfigStore::maxConfigBytes + 1);
    if (file.error() != QFileDevice::NoError || content.size() > GlobalConfigStore::maxConfigBytes)
        return std::nullopt;
    return content;
}

} // namespace

GlobalConfigStore::GlobalConfigStore(std::optional<QString> configPath)
    : m_configPath(std::move(configPath))
{
}

QString GlobalConfigStore::defaultConfigPath()
{
#ifdef Q_OS_MACOS
    constexpr auto location = QStandardPaths::GenericDataLocation; // ~/Library/Application Support
#else
    constexpr auto location = QStandardPaths::GenericConfigLocation; // ~/.config
#endif
    QString folder = QStandardPaths::writableLocation(location);
    if (folder.isEmpty())
        folder = QDir::tempPath();
    return folder + QStringLiteral("/QuillmeshLauncher/config.json");
}

QString GlobalConfigStore::configPath() const
{
    return m_configPath.value_or(defaultConfigPath());
}

QUrl GlobalConfigStore::configURL() const
{
    return QUrl::fromLocalFile(configPath());
}

QString GlobalConfigStore::invalidCopyPath() const
{
    return configPath() + QStringLiteral(".invalid");
}

GlobalLauncherConfig GlobalConfigStore::load() const
{
    const std::optional<QByteArray> read = readConfigFile(configPath());
    if (!read) {
        setAsideUnread();
        return GlobalLauncherConfig::makeDefault();
    }
    const QByteArray &content = *read;

    GlobalLauncherConfig config;
    bool mayRewrite = true;
    try {
        config = GlobalLauncherConfig::fromJson(content);
    } catch (const DecodingError &) {
        config = GlobalLauncherConfig::makeDefault();
        // The user's values must survive the rewrite below and any later save; without a
        // copy the file is left alone.
        mayRewrite = keepInvalidCopy(content);
    }

    if (normalise(config) && mayRewrite) {
        try {
            save(config);
        } catch (const PlatformError &) {
            // The normalised record is still valid in memory; the next load tries again.
        }
    }
    return config;
}

bool GlobalConfigStore::keepInvalidCopy(const QByteArray &content) const
{
    try {
        writeAtomically(invalidCopyPath(), content);
        return true;
    } catch (const PlatformError &) {
        return false;
    }
}

void GlobalConfigStore::setAsideUnread() const
{
    // A folder in its place is left alone: no save can replace it.
    const QByteArray path = QFile::encodeName(configPath());
    struct stat info {};
    if (::lstat(path.constData(), &info) != 0 || S_ISDIR(info.st_mode))
        return;
    // Moved whole, unread, and replacing an older copy as a new copy does; a failure leaves
    // it where it is.
    ::rename(path.constData(), QFile::encodeName(invalidCopyPath()).constData());
}

void GlobalConfigStore::save(const GlobalLauncherConfig &config) const
{
    const QString path = configPath();
    const QString folder = QFileInfo(path).absolutePath();
    std::error_code error;
    std::filesystem::create_directories(std::filesystem::path(QFile::encodeName(folder).toStdString()), error);
    if (error)
        throw PlatformError(describeFileError(folder, QString::fromLocal8Bit(error.message())));
    writeAtomically(path, config.toJson());
}
