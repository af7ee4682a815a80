#pragma once

#include <QElapsedTimer>
#include <QEvent>
#include <QLabel>
#include <QPoint>
#include <QPointF>
#include <QString>
#include <QStringView>

#include <optional>

class QMimeData;

// A selectable plain-text label that stands for a text of its own, which it may draw
// otherwise: broken into lines, or only a part of it. Every way a selection leaves it
// (Ctrl+C, its 复制 menu, the X primary selection and a drag) carries the characters of
// that text the selection covers, as plain text and nothing else: no line feed where the
// label only broke a line, each line end (LF, CR LF, CR, U+2028, U+2029) as it stands.
// QLabel's own give its document's lines, each ended by a line feed. A label that shows
// only a part gives its whole text by each of them. A triple click selects a whole line of
// that text, between its line ends; dragged on, the lines from that one to the one under
// the pointer.
class CopyableLabel : public QLabel
{
    Q_OBJECT

public:
    // The context menu is named menuName.
    explicit CopyableLabel(const QString &menuName, QWidget *parent = nullptr);

    // What each way out carries for the selection as it stands.
    QMimeData *createMimeDataFromSelection() const;

protected:
    // The label's own text; by default the one it shows.
    virtual QString sourceText() const { return text(); }
    // Whether only a part of its own text is drawn.
    virtual bool showsPart() const { return false; }
    // Where a position of the label's document, as its selection counts it, stands in its
    // own text; by default in the text it shows.
    virtual qsizetype sourcePosition(qsizetype documentPosition) const;

    // Where a text stands after the first count positions of a document holding it: the
    // document holds a CR LF as one position, as one line end.
    static qsizetype afterDocumentPositions(QStringView text, qsizetype count);

    bool event(QEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;
    void contextMenuEvent(QContextMenuEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void mouseMoveEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;
    void mouseDoubleClickEvent(QMouseEvent *event) override;

private:
    // The events in which QLabel's text control may hand the X primary selection its lines.
    static bool mayOfferSelection(QEvent::Type type);
    bool selectableByMouse() const { return textInteractionFlags() & Qt::TextSelectableByMouse; }
    // The characters of its own text the selection covers; all of it when it shows a part.
    QString selectedSourceText() const;
    // The X primary selection takes a selection as a person makes it.
    void offerSelection() const;
    // A stretch of the label's own text, or of its document.
    struct Span
    {
        qsizetype from = 0;
        qsizetype to = 0;
    };
    Span selectedDocumentSpan() const { return {selectionStart(), selectionStart() + selectedText().size()}; }
    Span sourceSpan(Span document) const;
    // The whole lines of its own text that a stretch of it touches, without their last line end.
    Span wholeLines(Span source) const;
    // The first position of the label's document that stands at or after a position of its
    // own text.
    int documentPosition(qsizetype sourcePosition) const;
    // The position of the label's document nearest a point, as its text control finds it.
    std::optional<int> documentPositionAt(QPointF point) const;
    void selectSource(Span source);
    void startDrag();

    QString m_menuName;
    // Where a press on the selection was, which a move drags.
    std::optional<QPoint> m_dragFrom;
    // Where and since when the last double click was, and what it selected: a press there
    // soon after is a triple click, as the text control counts it, on that word's line.
    QPoint m_doubleClickAt;
    QElapsedTimer m_sinceDoubleClick;
    Span m_doubleClickedWord;
    // While a triple click's button is down: the line clicked.
    std::optional<Span> m_selectingLines;
};
