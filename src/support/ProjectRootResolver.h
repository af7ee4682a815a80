#pragma once

#include <QString>
#include <QStringList>

#include <optional>

// Finds the chat system's project folder: the folder holding "src/app/main.py",
// "src/app/control.py" and "requirements.txt".
namespace ProjectRootResolver {

// The start folders in search order: QLM_PROJECT_ROOT (when set and not empty), the
// working directory, the folder holding the application.
QStringList candidateStartFolders();

// The first root found at or above a candidate, absolute, without a trailing separator.
std::optional<QString> detectProjectRoot();

// The nearest root at or above the start folder; "." and ".." are removed first, links
// are left as they are.
std::optional<QString> findProjectRoot(const QString &startingAt);

// Whether the path itself holds the markers; no upward search, no normalisation.
bool isValidProjectRoot(const QString &path);

} // namespace ProjectRootResolver
