#pragma once

#include "support/PreferredInterpreter.h"

#include <QMap>
#include <QString>
#include <QStringList>

#include <QCoroTask>

// The result of checking one interpreter.
struct PythonInterpreterStatus
{
    QString executable;
    QString version;
    bool controlOK = false;
    bool pySideOK = false;
    QString summary;
    QString details;

    bool operator==(const PythonInterpreterStatus &) const = default;
};

namespace PythonInterpreterResolver {

// candidateExecutables and preferredExecutable: support/PreferredInterpreter.h.

// Non-blank lines, the last maxLines of them, then the last maxCharacters user-perceived characters.
QString compactOutput(const QString &text, int maxLines = 6, int maxCharacters = 900);

// The first line holding more than white space, untrimmed.
QString firstUsefulLine(const QString &text);

// Three probes in order (version, control program, PySide6); never fails.
QCoro::Task<PythonInterpreterStatus> validate(QString executable, QString projectRoot);

} // namespace PythonInterpreterResolver
