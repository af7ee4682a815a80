#pragma once

#include <QString>
#include <QStringList>

// Program and arguments of one Python child.
struct PythonProcessSpec
{
    QString executablePath;
    QStringList arguments;

    bool operator==(const PythonProcessSpec &) const = default;
};

namespace PythonProcessBuilder {

// A setting holding "/" is run directly; any other is looked up through /usr/bin/env in
// the child's own search path.
PythonProcessSpec processSpec(const QString &executable, const QStringList &arguments);

} // namespace PythonProcessBuilder
