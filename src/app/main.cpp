#include "stores/LauncherViewModel.h"
#include "views/MainWindow.h"

#include <QApplication>

int main(int argc, char *argv[])
{
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("Vantorel"));
    QApplication::setApplicationDisplayName(QStringLiteral("Vantorel 工作台"));

    // The one view model of the process; it outlives every window that shows it.
    LauncherViewModel viewModel;
    MainWindow window(viewModel);
    window.show();
    return QApplication::exec();
}
