#include "PreferredInterpreter.h"

#include <QFileInfo>

namespace PythonInterpreterResolver {

QStringList candidateExecutables()
{
    return {
        QStringLiteral("/opt/homebrew/bin/python3"),
        QStringLiteral("/usr/local/bin/python3"),
        QStringLiteral("/Library/Frameworks/Python.framework/Versions/Current/bin/python3"),
        QStringLiteral("/usr/bin/python3"),
        QStringLiteral("/Applications/Xcode.app/Contents/Developer/Library/Frameworks/Python3.framework/Versions/3.9/bin/python3"),
    };
}

QString preferredExecutable()
{
    for (const QString &candidate : candidateExecutables()) {
        const QFileInfo info(candidate);
        if (info.isFile() && info.isExecutable())
            return candidate;
    }
    return QStringLiteral("python3");
}

} // namespace PythonInterpreterResolver
