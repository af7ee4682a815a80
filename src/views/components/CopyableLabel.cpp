#include "CopyableLabel.h"

#include <QAbstractTextDocumentLayout>
#include <QApplication>
#include <QClipboard>
#include <QContextMenuEvent>
#include <QDrag>
#include <QKeyEvent>
#include <QMenu>
#include <QMimeData>
#include <QMouseEvent>
#include <QStyle>
#include <QStyleHints>
#include <QTextDocument>

#include <algorithm>

CopyableLabel::CopyableLabel(const QString &menuName, QWidget *parent)
    : QLabel(parent)
    , m_menuName(menuName)
{
    setTextFormat(Qt::PlainText);
}

QMimeData *CopyableLabel::createMimeDataFromSelection() const
{
    auto *data = new QMimeData;
    data->setText(selectedSourceText());
    return data;
}

qsizetype CopyableLabel::afterDocumentPositions(QStringView text, qsizetype count)
{
    qsizetype at = 0;
    for (; count > 0 && at < text.size(); --count)
        at += text[at] == u'\r' && at + 1 < text.size() && text[at + 1] == u'\n' ? 2 : 1;
    return at;
}

qsizetype CopyableLabel::sourcePosition(qsizetype documentPosition) const
{
    return afterDocumentPositions(text(), documentPosition);
}

QString CopyableLabel::selectedSourceText() const
{
    if (showsPart())
        return sourceText();
    if (!hasSelectedText())
        return {};
    const qsizetype from = sourcePosition(selectionStart());
    const qsizetype to = sourcePosition(selectionStart() + selectedText().size());
    return sourceText().mid(from, to - from);
}

void CopyableLabel::keyPressEvent(QKeyEvent *event)
{
    if (event->matches(QKeySequence::Copy) && hasSelectedText()) {
        QGuiApplication::clipboard()->setMimeData(createMimeDataFromSelection());
        event->accept();
        return;
    }
    QLabel::keyPressEvent(event);
}

void CopyableLabel::contextMenuEvent(QContextMenuEvent *event)
{
    // Qt offers no menu on plain text of its own.
    if (!selectableByMouse()) {
        QLabel::contextMenuEvent(event);
        return;
    }
    auto *menu = new QMenu(this);
    menu->setAttribute(Qt::WA_DeleteOnClose);
    menu->setObjectName(m_menuName);
    // What shows only a part copies whole.
    QAction *copy = menu->addAction(showsPart() ? QStringLiteral("复制全文") : QStringLiteral("复制"));
    copy->setObjectName(showsPart() ? QStringLiteral("copyWholeText") : QStringLiteral("copySelection"));
    copy->setEnabled(showsPart() || hasSelectedText());
    connect(copy, &QAction::triggered, this,
            [this] { QGuiApplication::clipboard()->setMimeData(createMimeDataFromSelection()); });
    menu->popup(event->globalPos());
}

bool CopyableLabel::mayOfferSelection(QEvent::Type type)
{
    return type == QEvent::KeyPress || type == QEvent::MouseButtonPress || type == QEvent::MouseButtonRelease
        || type == QEvent::MouseButtonDblClick;
}

bool CopyableLabel::event(QEvent *event)
{
    if (!mayOfferSelection(event->type()))
        return QLabel::event(event);
    // QLabel's text control hands the X primary selection its document's lines whenever a
    // person selects, by whichever key or click; the label's own characters replace them.
    bool offered = false;
    const QMetaObject::Connection watch
        = connect(QGuiApplication::clipboard(), &QClipboard::selectionChanged, this, [&offered] { offered = true; });
    const bool handled = QLabel::event(event);
    disconnect(watch);
    if (offered && QGuiApplication::clipboard()->ownsSelection())
        offerSelection();
    return handled;
}

void CopyableLabel::mousePressEvent(QMouseEvent *event)
{
    const int start = selectionStart();
    const QString selected = selectedText();
    const bool tripleClick = event->button() == Qt::LeftButton && m_sinceDoubleClick.isValid()
        && !m_sinceDoubleClick.hasExpired(QGuiApplication::styleHints()->mouseDoubleClickInterval())
        && (event->position().toPoint() - m_doubleClickAt).manhattanLength() < QApplication::startDragDistance();
    m_sinceDoubleClick.invalidate();
    QLabel::mousePressEvent(event);
    // QLabel's triple click selects a line of its document, which may be a line drawn or
    // several lines of its own text. What shows a part leaves whole anyway.
    m_selectingLines.reset();
    if (tripleClick && selectableByMouse() && hasSelectedText() && !showsPart()) {
        const Span clicked
            = m_doubleClickedWord.to > m_doubleClickedWord.from ? m_doubleClickedWord : selectedDocumentSpan();
        m_selectingLines = wholeLines(sourceSpan(clicked));
        selectSource(*m_selectingLines);
    }
    // QLabel keeps the selection only for a plain left press on it, one that may drag it;
    // a triple click selects, also where its line is the word the double click selected.
    m_dragFrom.reset();
    if (selectableByMouse() && event->button() == Qt::LeftButton && !(event->modifiers() & Qt::ShiftModifier)
        && !tripleClick && !selected.isEmpty() && selectionStart() == start && selectedText() == selected)
        m_dragFrom = event->position().toPoint();
}

void CopyableLabel::mouseMoveEvent(QMouseEvent *event)
{
    if (m_dragFrom && (event->buttons() & Qt::LeftButton)) {
        if ((event->position().toPoint() - *m_dragFrom).manhattanLength() > QApplication::startDragDistance()) {
            m_dragFrom.reset();
            startDrag();
        }
        // QLabel's own drag would carry the lines as drawn.
        event->accept();
        return;
    }
    m_dragFrom.reset();
    QLabel::mouseMoveEvent(event);
    if (m_selectingLines && (event->buttons() & Qt::LeftButton)) {
        // QLabel's text control goes on by its document's blocks, which are not the
        // label's lines: those a U+2028 ends share one, as all do on a label of one line.
        // From the line clicked to the one under the pointer.
        Span lines = *m_selectingLines;
        if (const std::optional<int> at = documentPositionAt(event->position())) {
            const qsizetype reached = sourcePosition(*at);
            const Span line = wholeLines({reached, reached});
            lines = {std::min(lines.from, line.from), std::max(lines.to, line.to)};
        }
        selectSource(lines);
    }
}

void CopyableLabel::mouseReleaseEvent(QMouseEvent *event)
{
    m_dragFrom.reset();
    if (event->button() == Qt::LeftButton)
        m_selectingLines.reset();
    QLabel::mouseReleaseEvent(event);
}

void CopyableLabel::mouseDoubleClickEvent(QMouseEvent *event)
{
    QLabel::mouseDoubleClickEvent(event);
    if (event->button() == Qt::LeftButton) {
        m_doubleClickAt = event->position().toPoint();
        m_sinceDoubleClick.start();
        m_doubleClickedWord = selectedDocumentSpan();
    }
}

std::optional<int> CopyableLabel::documentPositionAt(QPointF point) const
{
    // The document of QLabel's text control, its only one.
    const auto *document = findChild<QTextDocument *>();
    if (!document)
        return std::nullopt;
    // Where QLabel lays its document out: within its contents less the margin, and less
    // the indent at each edge it is aligned to, centred vertically unless aligned to the
    // top or the bottom.
    QRect area = contentsRect().adjusted(margin(), margin(), -margin(), -margin());
    const Qt::Alignment align = QStyle::visualAlignment(document->defaultTextOption().textDirection(), alignment());
    int indent = this->indent();
    if (indent < 0 && frameWidth())
        indent = fontMetrics().horizontalAdvance(u'x') / 2 - margin();
    if (indent > 0) {
        if (align & Qt::AlignLeft)
            area.setLeft(area.left() + indent);
        if (align & Qt::AlignRight)
            area.setRight(area.right() - indent);
        if (align & Qt::AlignTop)
            area.setTop(area.top() + indent);
        if (align & Qt::AlignBottom)
            area.setBottom(area.bottom() - indent);
    }
    QAbstractTextDocumentLayout *layout = document->documentLayout();
    const qreal height = layout->documentSize().height();
    qreal top = area.top();
    if (alignment() & Qt::AlignVCenter)
        top += std::max((area.height() - height) / 2, qreal(0));
    else if (alignment() & Qt::AlignBottom)
        top += std::max(area.height() - height, qreal(0));
    const int position = layout->hitTest(point - QPointF(area.left(), top), Qt::FuzzyHit);
    if (position < 0)
        return std::nullopt;
    return position;
}

CopyableLabel::Span CopyableLabel::sourceSpan(Span document) const
{
    return {sourcePosition(document.from), sourcePosition(document.to)};
}

CopyableLabel::Span CopyableLabel::wholeLines(Span source) const
{
    const QString own = sourceText();
    const auto isLineEnd = [](QChar c) {
        return c == u'\n' || c == u'\r' || c == QChar::LineSeparator || c == QChar::ParagraphSeparator;
    };
    Span lines = source;
    while (lines.from > 0 && !isLineEnd(own[lines.from - 1]))
        --lines.from;
    // A stretch that ends just after a line end ends that line; CR LF is one line end.
    if (lines.to > lines.from && isLineEnd(own[lines.to - 1])) {
        --lines.to;
        if (lines.to > lines.from && own[lines.to] == u'\n' && own[lines.to - 1] == u'\r')
            --lines.to;
    } else {
        while (lines.to < own.size() && !isLineEnd(own[lines.to]))
            ++lines.to;
    }
    return lines;
}

void CopyableLabel::selectSource(Span source)
{
    const int start = documentPosition(source.from);
    setSelection(start, documentPosition(source.to) - start);
}

int CopyableLabel::documentPosition(qsizetype position) const
{
    // Positions of the document stand in order in the label's own text.
    const QString shown = text();
    int low = 0;
    int high = int(shown.size() - shown.count(QStringLiteral("\r\n")));
    while (low < high) {
        const int middle = low + (high - low) / 2;
        if (sourcePosition(middle) < position)
            low = middle + 1;
        else
            high = middle;
    }
    return low;
}

void CopyableLabel::offerSelection() const
{
    QClipboard *clipboard = QGuiApplication::clipboard();
    if (selectableByMouse() && hasSelectedText() && clipboard->supportsSelection())
        clipboard->setMimeData(createMimeDataFromSelection(), QClipboard::Selection);
}

void CopyableLabel::startDrag()
{
    // Qt deletes the drag once the platform is done with it: on X11 the program it was
    // dropped on asks for its text after exec() returns. It is the application's, so that
    // the label going meanwhile does not take the text with it.
    auto *drag = new QDrag(QGuiApplication::instance());
    drag->setMimeData(createMimeDataFromSelection());
    drag->exec(Qt::CopyAction);
}
