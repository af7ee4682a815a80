/*
 * Keeps the whole string and gives QLabel only the lines that fit the current width. linesFor
 * measures and cuts, refresh writes its result into the label, and heightForWidth counts the same
 * lines, so the height asked for agrees with the text shown. A new text, a resize and a font
 * change all lead to refresh.
 */
#include "AIClippedLabel.h"

#include <QEvent>
#include <QTextLayout>

#include <algorithm>
#include <cmath>

AIClippedLabel::AIClippedLabel(int maxLines, QWidget *parent)
    : QLabel(parent)
    , m_maxLines(std::max(1, maxLines))
{
    setTextFormat(Qt::PlainText);
    setWordWrap(false);
    setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);
}

void AIClippedLabel::setFullText(const QString &text)
{
    // Until a text has been set QLabel's own text is null, so a first call with an empty string
    // still goes through.
    if (text == m_fullText && !this->text().isNull())
        return;
    m_fullText = text;
    // The size hint comes from the full text, so the layout must hear of a change even when the
    // clipped text stays the same.
    updateGeometry();
    refresh();
}

QStringList AIClippedLabel::linesFor(int width) const
{
    QString text = m_fullText;
    // QTextLayout breaks a line at a LineSeparator, not at a newline. A one-line label has no
    // second line to break to, so its newlines become spaces.
    if (m_maxLines == 1)
        text.replace(u'\n', u' ');
    else
        text.replace(u'\n', QChar::LineSeparator);
    const QFontMetrics metrics = fontMetrics();
    // Before the first layout there may be no width yet; one entry still comes back, so callers
    // can count on a line.
    if (width <= 0)
        return {text.isEmpty() ? QString() : metrics.elidedText(text, Qt::ElideRight, 1)};

    QTextLayout layout(text, font());
    QTextOption option;
    option.setWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
    layout.setTextOption(option);
    QStringList lines;
    layout.beginLayout();
    while (lines.size() < m_maxLines) {
        QTextLine line = layout.createLine();
        if (!line.isValid())
            break;
        line.setLineWidth(width);
        // With m_maxLines at 3, the third line starts where the layout puts it and runs to the end
        // of the text. Later breaks become spaces because elidedText works on a single line.
        if (lines.size() == m_maxLines - 1) {
            // The last line shown takes the rest of the text, cut to fit.
            QString rest = text.mid(line.textStart());
            rest.replace(QChar::LineSeparator, u' ');
            lines.append(metrics.elidedText(rest, Qt::ElideRight, width));
            break;
        }
        QString piece = text.mid(line.textStart(), line.textLength());
        // A forced break counts in the line's length; left in, it would double the newline that
        // refresh joins with.
        piece.remove(QChar::LineSeparator);
        lines.append(piece);
    }
    layout.endLayout();
    if (lines.isEmpty())
        lines.append(QString());
    return lines;
}

void AIClippedLabel::refresh()
{
    setText(linesFor(contentsRect().width()).join(u'\n'));
}

QSize AIClippedLabel::sizeHint() const
{
    const QMargins margins = contentsMargins();
    QString widest = m_fullText;
    widest.replace(u'\n', u' ');
    // Fractional advances: the rounded width could be a hair short and cut a text that fits.
    const int natural = std::min(int(std::ceil(QFontMetricsF(font()).horizontalAdvance(widest))) + 2, 480);
    // A text advancing 100.3 gives 101 + 2 = 103, and one advancing 700 stops at 480; the height
    // is counted at that width plus margins.
    const int width = natural + margins.left() + margins.right();
    return {width, heightForWidth(width)};
}

QSize AIClippedLabel::minimumSizeHint() const
{
    const QMargins margins = contentsMargins();
    return {fontMetrics().horizontalAdvance(QStringLiteral("……")) + margins.left() + margins.right(),
            heightForWidth(-1)};
}

int AIClippedLabel::heightForWidth(int width) const
{
    const QMargins margins = contentsMargins();
    // A negative width, as minimumSizeHint passes, or one narrower than the margins counts as a
    // single line.
    const int inner = width < 0 ? -1 : width - margins.left() - margins.right();
    const qsizetype count = inner < 0 ? 1 : linesFor(inner).size();
    return int(count) * fontMetrics().lineSpacing() + margins.top() + margins.bottom();
}

void AIClippedLabel::resizeEvent(QResizeEvent *event)
{
    QLabel::resizeEvent(event);
    refresh();
}

void AIClippedLabel::changeEvent(QEvent *event)
{
    QLabel::changeEvent(event);
    if (event->type() == QEvent::FontChange)
        refresh();
}
