#pragma once

#include <QObject>
#include <QString>
#include <QUrl>

#include <functional>
#include <optional>

class QWidget;

// What the pages ask of the desktop: open a web page or a file, reveal a file in the file
// manager, put text on the clipboard, let the user choose a file or a folder. One seam,
// so that tests record the requests instead of blocking on a dialog.
class Workspace
{
public:
    enum class ChooserKind { folder, file };

    struct ChooserOptions
    {
        ChooserKind kind = ChooserKind::folder;
        QString acceptLabel;     // the accept button's text; empty: the platform's own
        bool showHidden = false; // so that a .venv can be opened
        QString startFolder;
    };

    using ChooserDone = std::function<void(const std::optional<QString> &path)>;

    virtual ~Workspace() = default;

    virtual void openUrl(const QUrl &url) = 0;
    virtual void openLocalFile(const QString &path) = 0;
    // Shows the file selected in the file manager (or its folder where that cannot be done).
    virtual void revealFile(const QString &path) = 0;
    // Clears the clipboard, then sets one plain text.
    virtual void copyText(const QString &text) = 0;
    // Asks for one path without blocking: done gets it, or nullopt when the user cancels.
    // done is dropped unless parent still exists when the user answers.
    virtual void choosePath(QWidget *parent, const ChooserOptions &options, ChooserDone done) = 0;

    // Opens a file taken from a record. Those paths come from folders other devices fill,
    // so only an existing regular file is opened, and one that could run when opened (an
    // execute bit, a .desktop launcher) is revealed instead. An empty path does nothing.
    void openRecordFile(const QString &path);
    // Reveals a file taken from a record; an empty path does nothing.
    void revealRecordFile(const QString &path);
    // What users call the file manager a reveal shows: "Finder" on macOS.
    static QString fileManagerName();

    enum class OpenDecision { nothing, open, reveal };
    static OpenDecision decideOpen(const QString &path);
};
