#pragma once

#include <QString>
#include <QStringList>

// The part of the interpreter resolver that the default configuration needs. It only looks
// at files, so it sits below the records; the probes that run an interpreter stay with the
// rest of the resolver in services.
namespace PythonInterpreterResolver {

// The candidates preferredExecutable tries, in order.
QStringList candidateExecutables();

// The first candidate that exists as an executable file, else "python3".
QString preferredExecutable();

} // namespace PythonInterpreterResolver
