/*
 * A text field that decides between sending and breaking the line, and sizes itself to its text.
 * Key presses consult a flag that the input method events keep current, and each change of the
 * document's size leads to a new fixed height.
 */
#include "AIQuestionEdit.h"

#include <QAbstractTextDocumentLayout>
#include <QInputMethodEvent>
#include <QKeyEvent>
#include <QTextBlock>
#include <QTextLayout>

#include <algorithm>

namespace {
constexpr int fewestLines = 2;
constexpr int mostLines = 4;
} // namespace

AIQuestionEdit::AIQuestionEdit(QWidget *parent)
    : QPlainTextEdit(parent)
{
    setTabChangesFocus(true);
    setLineWrapMode(QPlainTextEdit::WidgetWidth);
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    connect(document()->documentLayout(), &QAbstractTextDocumentLayout::documentSizeChanged, this,
            &AIQuestionEdit::fitHeight);
    // The signal reports later changes only, so the first height is set here.
    fitHeight();
}

void AIQuestionEdit::keyPressEvent(QKeyEvent *event)
{
    const bool isReturn = event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter;
    if (!isReturn || m_composing) {
        QPlainTextEdit::keyPressEvent(event);
        return;
    }
    if (event->modifiers() & Qt::ShiftModifier) {
        textCursor().insertText(QStringLiteral("\n"));
        ensureCursorVisible();
    } else {
        Q_EMIT submitted();
    }
    event->accept();
}

void AIQuestionEdit::inputMethodEvent(QInputMethodEvent *event)
{
    // Updated before the base class handles the event. The preedit text is empty again after a
    // commit or a cancelled composition.
    m_composing = !event->preeditString().isEmpty();
    QPlainTextEdit::inputMethodEvent(event);
}

int AIQuestionEdit::heightForLines(int lines) const
{
    const QMargins margins = contentsMargins();
    const QMargins viewport = viewportMargins();
    // With a line spacing of 20, a document margin of 4 and no other margins, two lines need 48
    // pixels and four need 88.
    return lines * fontMetrics().lineSpacing() + int(2 * document()->documentMargin()) + margins.top()
           + margins.bottom() + viewport.top() + viewport.bottom();
}

void AIQuestionEdit::fitHeight()
{
    // The plain-text layout counts its size in lines.
    const int lines = int(document()->documentLayout()->documentSize().height());
    // One line still gets the height of two, three get three, and nine get four and scroll.
    setFixedHeight(heightForLines(std::clamp(lines, fewestLines, mostLines)));
}

QSize AIQuestionEdit::sizeHint() const
{
    return {320, heightForLines(fewestLines)};
}

QSize AIQuestionEdit::minimumSizeHint() const
{
    return {120, heightForLines(fewestLines)};
}
