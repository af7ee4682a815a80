#include "PrivateSocketPath.h"

#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStandardPaths>

#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

namespace {

// The name tells configurations apart.
QString socketName(const QString &configPath)
{
    const QByteArray key = QCryptographicHash::hash(QFileInfo(configPath).absoluteFilePath().toUtf8(),
                                                    QCryptographicHash::Sha256)
                               .toHex()
                               .left(16);
    return QStringLiteral("vantorel-") + QString::fromLatin1(key);
}

QString systemReason(int error)
{
    return QString::fromLocal8Bit(std::strerror(error));
}

// Why folder cannot hold the socket; nothing when it is a folder (not a link to one) that
// belongs to this user and that no one else may write.
std::optional<QString> refusal(const QString &folder)
{
    struct stat info {};
    if (::lstat(QFile::encodeName(folder).constData(), &info) != 0)
        return folder + QStringLiteral("：") + systemReason(errno);
    if (!S_ISDIR(info.st_mode) || info.st_uid != ::geteuid() || (info.st_mode & (S_IWGRP | S_IWOTH)) != 0)
        return folder + QStringLiteral("：不是只有当前用户可写的文件夹");
    return std::nullopt;
}

} // namespace

qsizetype PrivateSocketPath::longestPath()
{
    // sun_path also holds the terminating zero.
    return qsizetype(sizeof(sockaddr_un::sun_path)) - 1;
}

std::optional<QString> PrivateSocketPath::find(const QString &configPath, QStringList *refusals)
{
    QStringList refused;
    const auto usable = [&](const QString &folder) -> std::optional<QString> {
        const QString path = folder + u'/' + socketName(configPath);
        if (QFile::encodeName(path).size() > longestPath()) {
            refused << path + QStringLiteral("：路径过长，超出本地套接字名称的长度上限");
            return std::nullopt;
        }
        if (const std::optional<QString> why = refusal(folder)) {
            refused << *why;
            return std::nullopt;
        }
        return path;
    };

    // Qt names no runtime folder when the one it would fall back on belongs to another user.
    const QString runtime = QStandardPaths::writableLocation(QStandardPaths::RuntimeLocation);
    if (runtime.isEmpty())
        refused << QStringLiteral("没有属于当前用户的运行时文件夹");
    else if (std::optional<QString> path = usable(runtime))
        return path;

    // A short folder of the user's own stands in; one that another user made first is refused.
    const QString own = QDir::tempPath() + QStringLiteral("/vantorel-") + QString::number(::geteuid());
    if (::mkdir(QFile::encodeName(own).constData(), 0700) != 0 && errno != EEXIST)
        refused << own + QStringLiteral("：") + systemReason(errno);
    else if (std::optional<QString> path = usable(own))
        return path;

    if (refusals)
        *refusals = refused;
    return std::nullopt;
}
