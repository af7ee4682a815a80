/*
 * Screens paths taken from records before the virtual openLocalFile or revealFile gets them.
 * decideOpen only inspects the file, and openRecordFile acts on its answer. revealRecordFile skips
 * that inspection and rejects only an empty path.
 */
#include "Workspace.h"

#include <QFileInfo>

Workspace::OpenDecision Workspace::decideOpen(const QString &path)
{
    if (path.isEmpty())
        return OpenDecision::nothing;
    const QFileInfo info(path);
    // Folders and links whose target is gone stop here too.
    if (!info.exists() || !info.isFile())
        return OpenDecision::nothing;
    // Either sign is enough: Tool.DESKTOP without an execute bit is still revealed.
    const bool runnable = info.isExecutable()
                          || info.suffix().compare(QLatin1String("desktop"), Qt::CaseInsensitive) == 0;
    return runnable ? OpenDecision::reveal : OpenDecision::open;
}

void Workspace::openRecordFile(const QString &path)
{
    switch (decideOpen(path)) {
    case OpenDecision::open:
        openLocalFile(path);
        break;
    case OpenDecision::reveal:
        revealFile(path);
        break;
    case OpenDecision::nothing:
        break;
    }
}

void Workspace::revealRecordFile(const QString &path)
{
    if (!path.isEmpty())
        revealFile(path);
}

QString Workspace::fileManagerName()
{
#ifdef Q_OS_MACOS
    return QStringLiteral("Finder");
#else
    return QStringLiteral("文件管理器");
#endif
}
