#include "ProjectRootResolver.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>

namespace ProjectRootResolver {

namespace {

bool holdsMarkers(const QString &folder)
{
    static const char *const markers[] = {"src/app/main.py", "src/app/control.py", "requirements.txt"};
    const QString base = folder.endsWith(u'/') ? folder : folder + u'/';
    for (const char *marker : markers) {
        if (!QFileInfo::exists(base + QLatin1String(marker)))
            return false;
    }
    return true;
}

// The folder the application lives in; on macOS the folder holding the .app bundle.
QString applicationFolder()
{
    if (!QCoreApplication::instance())
        return {};
    QString folder = QCoreApplication::applicationDirPath();
#ifdef Q_OS_MACOS
    const QString bundleTail = QStringLiteral(".app/Contents/MacOS");
    if (folder.endsWith(bundleTail)) {
        QDir bundle(folder);
        bundle.cdUp();
        bundle.cdUp();
        bundle.cdUp();
        folder = bundle.path();
    }
#endif
    return folder;
}

// Parent of a clean absolute path, or nothing at the file-system root.
std::optional<QString> parentOf(const QString &folder)
{
    const qsizetype slash = folder.lastIndexOf(u'/');
    if (slash < 0 || folder == QStringLiteral("/"))
        return std::nullopt;
    return slash == 0 ? QStringLiteral("/") : folder.left(slash);
}

} // namespace

QStringList candidateStartFolders()
{
    QStringList candidates;
    const QString fromEnvironment = qEnvironmentVariable("QLM_PROJECT_ROOT");
    if (!fromEnvironment.isEmpty())
        candidates.append(fromEnvironment);
    candidates.append(QDir::currentPath());
    if (const QString folder = applicationFolder(); !folder.isEmpty())
        candidates.append(folder);
    return candidates;
}

std::optional<QString> detectProjectRoot()
{
    for (const QString &candidate : candidateStartFolders()) {
        if (auto root = findProjectRoot(candidate))
            return root;
    }
    return std::nullopt;
}

std::optional<QString> findProjectRoot(const QString &startingAt)
{
    // cleanPath only rewrites the text, so symbolic links stay unresolved.
    std::optional<QString> current = QDir::cleanPath(QDir(startingAt).absolutePath());
    while (current) {
        if (!current->isEmpty() && holdsMarkers(*current))
            return current;
        current = parentOf(*current);
    }
    return std::nullopt;
}

bool isValidProjectRoot(const QString &path)
{
    return !path.isEmpty() && holdsMarkers(path);
}

} // namespace ProjectRootResolver
