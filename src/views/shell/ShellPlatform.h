#pragma once

// The desktops the shell lays its menus and life cycle out for. Every platform's choices
// build on every platform, so that each is tested on Linux.
enum class ShellPlatform { linuxDesktop, macOS };

namespace ShellPlatforms {

// The platform this program was built for.
ShellPlatform current();

} // namespace ShellPlatforms
