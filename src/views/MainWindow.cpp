#include "MainWindow.h"

#include <QLabel>

MainWindow::MainWindow(QWidget *parent)
    : QMainWindow(parent)
{
    setWindowTitle(QStringLiteral("Vantorel 工作台"));
    setMinimumSize(980, 660);
    auto *placeholder = new QLabel(QStringLiteral("Vantorel 工作台"), this);
    placeholder->setAlignment(Qt::AlignCenter);
    setCentralWidget(placeholder);
}
