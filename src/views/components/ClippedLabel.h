#pragma once

#include "CopyableLabel.h"

#include <QString>
#include <QStringList>

// A plain-text label for outside text (paths, identifiers, snippets, errors): it breaks
// the text at its line ends (LF, CR LF, CR, U+2028, U+2029), at words, or anywhere where
// there are none, shows at most maxLines lines (0 is no limit; a line end on the last
// shows as a blank) and ends the last one with "…" when the text goes on. It never lays out
// more than a bounded beginning of the text, so a text of megabytes cannot freeze the
// window, and it never asks for more width than a short line. fullText() stays whole;
// text() is what is drawn. A selection leaves it, by any way, as the characters of
// fullText() it covers, without the line feeds of the drawn breaks; from a cut text as all
// of it. Lengths and cuts count characters as a person sees them.
class ClippedLabel final : public CopyableLabel
{
    Q_OBJECT

public:
    // Error and message lines show at most this many characters of their text.
    static constexpr qsizetype messageLimit = 900;

    explicit ClippedLabel(int maxLines, QWidget *parent = nullptr);
    // A line for an error or a message: all its lines, at most messageLimit characters.
    static ClippedLabel *forMessage(int maxLines = 0, QWidget *parent = nullptr);

    void setFullText(const QString &text);
    QString fullText() const { return m_fullText; }

    // Shows at most that many characters, then "…" and the whole text's length; 0 shows
    // as much as the lines allow.
    void setCharacterLimit(qsizetype limit);

    // The shown beginning of a message: the first messageLimit characters, then "…" and
    // the whole length; shorter texts unchanged.
    static QString boundedMessage(const QString &text, qsizetype limit = messageLimit);

    // The lines as drawn at a width.
    QStringList linesFor(int width) const;

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;
    bool hasHeightForWidth() const override { return true; }
    int heightForWidth(int width) const override;

protected:
    void resizeEvent(QResizeEvent *event) override;
    void showEvent(QShowEvent *event) override;
    void changeEvent(QEvent *event) override;
    QString sourceText() const override { return m_fullText; }
    bool showsPart() const override { return m_cut; }
    // Where a position of the shown text, as the selection counts it, stands in the whole text.
    qsizetype sourcePosition(qsizetype shownPosition) const override;

private:
    // One drawn line and where it stands among the characters drawn of the whole text.
    struct DrawnLine
    {
        QString text;
        qsizetype start = 0;
        // Each character drawn is the whole text's next one, or one line end of it (a CR
        // LF too) shown as a blank; false for a line cut short with "…".
        bool inPlace = true;
    };

    QList<DrawnLine> drawnLines(int width) const;
    // The bounded beginning of the whole text, which is all that is laid out.
    void updateLayoutText();
    void refresh();

    int m_maxLines;
    qsizetype m_characterLimit = 0;
    QString m_fullText;
    QString m_layoutText;
    QList<DrawnLine> m_drawn;
    bool m_cut = false;
};
