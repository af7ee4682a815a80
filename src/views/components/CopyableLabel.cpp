#include "CopyableLabel.h"

#include <QApplication>
#include <QClipboard>
#include <QContextMenuEvent>
#include <QDrag>
#include <QKeyEvent>
#include <QMenu>
#include <QMimeData>
#include <QMouseEvent>
#include <QPointer>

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

void CopyableLabel::mousePressEvent(QMouseEvent *event)
{
    const int start = selectionStart();
    const QString selected = selectedText();
    QLabel::mousePressEvent(event);
    // QLabel keeps the selection only for a plain left press on it, one that may drag it.
    m_dragFrom.reset();
    if (selectableByMouse() && event->button() == Qt::LeftButton && !(event->modifiers() & Qt::ShiftModifier)
        && !selected.isEmpty() && selectionStart() == start && selectedText() == selected)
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
}

void CopyableLabel::mouseReleaseEvent(QMouseEvent *event)
{
    m_dragFrom.reset();
    QLabel::mouseReleaseEvent(event);
    if (event->button() == Qt::LeftButton)
        offerSelection();
}

void CopyableLabel::mouseDoubleClickEvent(QMouseEvent *event)
{
    QLabel::mouseDoubleClickEvent(event);
    if (event->button() == Qt::LeftButton)
        offerSelection();
}

void CopyableLabel::offerSelection() const
{
    QClipboard *clipboard = QGuiApplication::clipboard();
    if (selectableByMouse() && hasSelectedText() && clipboard->supportsSelection())
        clipboard->setMimeData(createMimeDataFromSelection(), QClipboard::Selection);
}

void CopyableLabel::startDrag()
{
    QPointer<QDrag> drag = new QDrag(this);
    drag->setMimeData(createMimeDataFromSelection());
    // The drag runs an event loop of its own, in which the label may go.
    drag->exec(Qt::CopyAction);
    if (drag)
        drag->deleteLater();
}
