/*
 * Fixed at compile time: every target other than macOS counts as linuxDesktop.
 */
#include "ShellPlatform.h"

#include <QtGlobal>

namespace ShellPlatforms {

ShellPlatform current()
{
#ifdef Q_OS_MACOS
    return ShellPlatform::macOS;
#else
    return ShellPlatform::linuxDesktop;
#endif
}

} // namespace ShellPlatforms
