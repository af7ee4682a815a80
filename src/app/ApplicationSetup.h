#pragma once

// What every process showing the workbench's windows sets before its first window: Qt's own
// texts in Chinese, the names the desktop shows, the icon theme, how text is drawn and the
// window icon. The program, the screenshot tool and the start-up benchmark share it, so they
// start alike.
namespace ApplicationSetup {

void configure();

} // namespace ApplicationSetup
