#include "ClippedLabel.h"

#include "Graphemes.h"

#include <QEvent>
#include <QTextLayout>

#include <algorithm>
#include <cmath>

namespace {

// No line at any window width holds more characters than this; the rest is never laid out.
constexpr qsizetype charactersPerLine = 1000;
// Where the lines are not limited (identifiers, paths), a bound all the same.
constexpr qsizetype unlimitedCharacters = 16 * charactersPerLine;
// The natural width of a long text; the layout may give more.
constexpr int naturalWidthLimit = 480;

// At most count code units of the text, without half a character at the end.
QString beginning(const QString &text, qsizetype count)
{
    return text.left(Graphemes::boundaryAtOrBefore(text, count));
}

// The carriage return of a CR LF: the pair ends one line, and Qt's text document holds it
// as one position.
bool startsCrLf(QStringView text, qsizetype position)
{
    return text[position] == u'\r' && position + 1 < text.size() && text[position + 1] == u'\n';
}

bool isLineEnd(QChar c)
{
    return c == u'\n' || c == u'\r' || c == QChar::LineSeparator || c == QChar::ParagraphSeparator;
}

// The text with each line end (LF, CR LF, CR, U+2028, U+2029) as one mark: the label
// draws a line end as one character.
QString withLineEndsAs(QStringView text, QChar mark)
{
    QString drawn;
    drawn.reserve(text.size());
    for (qsizetype i = 0; i < text.size(); ++i) {
        if (!startsCrLf(text, i))
            drawn.append(isLineEnd(text[i]) ? mark : text[i]);
    }
    return drawn;
}

} // namespace

ClippedLabel::ClippedLabel(int maxLines, QWidget *parent)
    : CopyableLabel(QStringLiteral("clippedLabelMenu"), parent)
    , m_maxLines(std::max(0, maxLines))
{
    // The lines are ours; QLabel's own wrapping would lay out the whole text again.
    setWordWrap(false);
    // Grows into the row and shrinks below its text, which it then breaks or elides.
    QSizePolicy policy(QSizePolicy::Expanding, QSizePolicy::Preferred);
    policy.setHeightForWidth(true);
    setSizePolicy(policy);
}

ClippedLabel *ClippedLabel::forMessage(int maxLines, QWidget *parent)
{
    auto *label = new ClippedLabel(maxLines, parent);
    label->setCharacterLimit(messageLimit);
    return label;
}

void ClippedLabel::setFullText(const QString &text)
{
    if (text == m_fullText && !this->text().isNull())
        return;
    m_fullText = text;
    updateLayoutText();
    updateGeometry();
    refresh();
}

void ClippedLabel::setCharacterLimit(qsizetype limit)
{
    m_characterLimit = std::max<qsizetype>(0, limit);
    updateLayoutText();
    updateGeometry();
    refresh();
}

QString ClippedLabel::boundedMessage(const QString &text, qsizetype limit)
{
    // No text has more characters than code units.
    if (limit <= 0 || text.size() <= limit)
        return text;
    const qsizetype length = Graphemes::count(text);
    if (length <= limit)
        return text;
    return text.left(Graphemes::endOfFirst(text, limit)) + QStringLiteral("…（共 ") + QString::number(length)
        + QStringLiteral(" 字符）");
}

void ClippedLabel::updateLayoutText()
{
    const qsizetype bound = m_maxLines > 0 ? m_maxLines * charactersPerLine : unlimitedCharacters;
    if (m_characterLimit > 0 && m_fullText.size() > m_characterLimit)
        m_layoutText = boundedMessage(m_fullText, m_characterLimit);
    else if (m_fullText.size() > bound)
        m_layoutText = beginning(m_fullText, bound) + QChar(0x2026);
    else
        m_layoutText = m_fullText;
}

QStringList ClippedLabel::linesFor(int width) const
{
    QStringList lines;
    for (const DrawnLine &line : drawnLines(width))
        lines.append(line.text);
    return lines;
}

QList<ClippedLabel::DrawnLine> ClippedLabel::drawnLines(int width) const
{
    if (m_layoutText.isEmpty())
        return {DrawnLine{}};
    if (width <= 0) {
        // Not laid out yet: the bounded text as it is.
        return {DrawnLine{m_maxLines == 1 ? withLineEndsAs(m_layoutText, u' ') : m_layoutText, 0}};
    }

    // The layout breaks its line at a line separator, and only there.
    const QString text = withLineEndsAs(m_layoutText, QChar::LineSeparator);
    const QFontMetrics metrics = fontMetrics();
    QTextLayout layout(text, font());
    QTextOption option;
    option.setWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
    layout.setTextOption(option);
    QList<DrawnLine> lines;
    layout.beginLayout();
    for (QTextLine line = layout.createLine(); line.isValid(); line = layout.createLine()) {
        line.setLineWidth(width);
        if (m_maxLines > 0 && lines.size() == m_maxLines - 1) {
            // The last line shown takes the rest of the text, cut to fit.
            QString rest = text.mid(line.textStart());
            rest.replace(QChar::LineSeparator, u' ');
            const QString shown = metrics.elidedText(rest, Qt::ElideRight, width);
            lines.append({shown, line.textStart(), shown == rest});
            break;
        }
        QString piece = text.mid(line.textStart(), line.textLength());
        // A line end of the text's own ends its line; it is drawn as the break.
        if (piece.endsWith(QChar::LineSeparator))
            piece.chop(1);
        lines.append({piece, line.textStart()});
    }
    layout.endLayout();
    if (lines.isEmpty())
        lines.append(DrawnLine{});
    return lines;
}

qsizetype ClippedLabel::sourcePosition(qsizetype shownPosition) const
{
    // Each drawn line is a line of the label's document, joined to the next by one
    // position. Unbroken text not laid out yet is one line, in which the document holds
    // each line end (a CR LF too) as one position, as drawn lines do.
    qsizetype lineStart = 0;
    for (const DrawnLine &line : m_drawn) {
        if (shownPosition <= lineStart + line.text.size())
            return afterDocumentPositions(m_fullText, line.start + (shownPosition - lineStart));
        lineStart += line.text.size() + 1;
    }
    return m_fullText.size();
}

void ClippedLabel::refresh()
{
    // Until it is shown its width is no layout's: the text unbroken.
    m_drawn = drawnLines(isVisible() ? contentsRect().width() : 0);
    m_cut = m_layoutText != m_fullText
        || std::any_of(m_drawn.cbegin(), m_drawn.cend(), [](const DrawnLine &line) { return !line.inPlace; });
    QStringList lines;
    for (const DrawnLine &line : std::as_const(m_drawn))
        lines.append(line.text);
    setText(lines.join(u'\n'));
    // QLabel drops height-for-width from the policy with each text that it does not wrap.
    QSizePolicy policy = sizePolicy();
    if (!policy.hasHeightForWidth()) {
        policy.setHeightForWidth(true);
        setSizePolicy(policy);
    }
}

QSize ClippedLabel::sizeHint() const
{
    const QMargins margins = contentsMargins();
    const QString widest = withLineEndsAs(beginning(m_layoutText, charactersPerLine), u' ');
    // Fractional advances: the rounded width could be a hair short and cut a text that fits.
    const int natural
        = std::min(int(std::ceil(QFontMetricsF(font()).horizontalAdvance(widest))) + 2, naturalWidthLimit);
    const int width = natural + margins.left() + margins.right();
    return {width, heightForWidth(width)};
}

QSize ClippedLabel::minimumSizeHint() const
{
    const QMargins margins = contentsMargins();
    return {fontMetrics().horizontalAdvance(QStringLiteral("……")) + margins.left() + margins.right(),
            heightForWidth(-1)};
}

int ClippedLabel::heightForWidth(int width) const
{
    const QMargins margins = contentsMargins();
    const int inner = width < 0 ? -1 : width - margins.left() - margins.right();
    const qsizetype count = inner < 0 ? 1 : linesFor(inner).size();
    return int(count) * fontMetrics().lineSpacing() + margins.top() + margins.bottom();
}

void ClippedLabel::resizeEvent(QResizeEvent *event)
{
    CopyableLabel::resizeEvent(event);
    refresh();
}

void ClippedLabel::showEvent(QShowEvent *event)
{
    CopyableLabel::showEvent(event);
    refresh();
}

void ClippedLabel::changeEvent(QEvent *event)
{
    CopyableLabel::changeEvent(event);
    if (event->type() == QEvent::FontChange)
        refresh();
}
