#include "PythonProcessSpec.h"

namespace PythonProcessBuilder {

PythonProcessSpec processSpec(const QString &executable, const QStringList &arguments)
{
    if (executable.contains(u'/'))
        return {executable, arguments};
    return {QStringLiteral("/usr/bin/env"), QStringList{executable} + arguments};
}

} // namespace PythonProcessBuilder
