// Another program on the same desktop, which takes what leaves the workbench by the X
// primary selection or a drop, as a terminal or an editor does.
//   desktop_peer primary            prints the primary selection's text
//   desktop_peer drop X Y [--later] shows a window at X, Y that takes dropped text: prints
//                                   "ready" once shown, then for each drop "dropped" and
//                                   "text " with its text; with --later it asks for the text
//                                   only after a line on its standard input.
// Texts are printed as base64 of their UTF-8, so that their line ends stay as they are.

#include <QApplication>
#include <QClipboard>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QMimeData>
#include <QTimer>
#include <QWidget>
#include <QWindow>

#include <iostream>
#include <string>

namespace {

void print(const char *what, const QString &text = {})
{
    std::cout << what;
    if (!text.isNull())
        std::cout << ' ' << text.toUtf8().toBase64().toStdString();
    std::cout << std::endl;
}

class DropTarget final : public QWidget
{
public:
    explicit DropTarget(bool later)
        : m_later(later)
    {
        setAcceptDrops(true);
        setWindowFlags(Qt::FramelessWindowHint);
    }

protected:
    void dragEnterEvent(QDragEnterEvent *event) override
    {
        if (event->mimeData()->hasText())
            event->acceptProposedAction();
    }

    void dropEvent(QDropEvent *event) override
    {
        print("dropped");
        if (m_later) {
            std::string line;
            std::getline(std::cin, line);
        }
        // The text comes from the other program only now, as it is asked for.
        print("text", event->mimeData()->text());
        event->acceptProposedAction();
    }

private:
    bool m_later;
};

} // namespace

int main(int argc, char **argv)
{
    QApplication app(argc, argv);
    const QStringList arguments = app.arguments();
    if (arguments.size() == 2 && arguments.at(1) == u"primary") {
        print("text", QGuiApplication::clipboard()->text(QClipboard::Selection));
        return 0;
    }
    if (arguments.size() < 4 || arguments.at(1) != u"drop") {
        std::cerr << "usage: desktop_peer primary | desktop_peer drop X Y [--later]" << std::endl;
        return 2;
    }
    DropTarget target(arguments.size() > 4 && arguments.at(4) == u"--later");
    target.setGeometry(arguments.at(2).toInt(), arguments.at(3).toInt(), 300, 300);
    target.show();
    QTimer shown;
    QObject::connect(&shown, &QTimer::timeout, &target, [&] {
        if (target.windowHandle() && target.windowHandle()->isExposed()) {
            shown.stop();
            print("ready");
        }
    });
    shown.start(20);
    return app.exec();
}
