#include "ClippedLabel.h"

#include <QClipboard>
#include <QContextMenuEvent>
#include <QEvent>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QMenu>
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

// The first count characters, without a half surrogate pair at the end.
QString beginning(const QString &text, qsizetype count)
{
    if (count > 0 && count < text.size() && text.at(count - 1).isHighSurrogate())
        --count;
    return text.left(count);
}

} // namespace

ClippedLabel::ClippedLabel(int maxLines, QWidget *parent)
    : QLabel(parent)
    , m_maxLines(std::max(0, maxLines))
{
    setTextFormat(Qt::PlainText);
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
    updateGeometry();
    refresh();
}

void ClippedLabel::setCharacterLimit(qsizetype limit)
{
    m_characterLimit = std::max<qsizetype>(0, limit);
    updateGeometry();
    refresh();
}

QString ClippedLabel::boundedMessage(const QString &text, qsizetype limit)
{
    if (limit <= 0 || text.size() <= limit)
        return text;
    return beginning(text, limit) + QStringLiteral("…（共 ") + QString::number(text.size()) + QStringLiteral(" 字符）");
}

QString ClippedLabel::layoutText() const
{
    if (m_characterLimit > 0 && m_fullText.size() > m_characterLimit)
        return boundedMessage(m_fullText, m_characterLimit);
    const qsizetype bound = m_maxLines > 0 ? m_maxLines * charactersPerLine : unlimitedCharacters;
    if (m_fullText.size() > bound)
        return beginning(m_fullText, bound) + QChar(0x2026);
    return m_fullText;
}

bool ClippedLabel::isCut() const
{
    if (layoutText() != m_fullText)
        return true;
    QString whole = m_fullText;
    if (m_maxLines == 1)
        whole.replace(u'\n', u' ');
    else
        whole.remove(u'\n');
    return linesFor(contentsRect().width()).join(QString()) != whole;
}

QStringList ClippedLabel::linesFor(int width) const
{
    QString text = layoutText();
    if (m_maxLines == 1)
        text.replace(u'\n', u' ');
    else
        text.replace(u'\n', QChar::LineSeparator);
    const QFontMetrics metrics = fontMetrics();
    if (text.isEmpty())
        return {QString()};
    if (width <= 0) {
        // Not laid out yet: the bounded text as it is.
        text.replace(QChar::LineSeparator, u'\n');
        return {text};
    }

    QTextLayout layout(text, font());
    QTextOption option;
    option.setWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
    layout.setTextOption(option);
    QStringList lines;
    layout.beginLayout();
    for (QTextLine line = layout.createLine(); line.isValid(); line = layout.createLine()) {
        line.setLineWidth(width);
        if (m_maxLines > 0 && lines.size() == m_maxLines - 1) {
            // The last line shown takes the rest of the text, cut to fit.
            QString rest = text.mid(line.textStart());
            rest.replace(QChar::LineSeparator, u' ');
            lines.append(metrics.elidedText(rest, Qt::ElideRight, width));
            break;
        }
        QString piece = text.mid(line.textStart(), line.textLength());
        piece.remove(QChar::LineSeparator);
        lines.append(piece);
    }
    layout.endLayout();
    if (lines.isEmpty())
        lines.append(QString());
    return lines;
}

void ClippedLabel::refresh()
{
    // Until it is shown its width is no layout's: the text unbroken.
    setText(linesFor(isVisible() ? contentsRect().width() : 0).join(u'\n'));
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
    QString widest = beginning(layoutText(), charactersPerLine);
    widest.replace(u'\n', u' ');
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
    QLabel::resizeEvent(event);
    refresh();
}

void ClippedLabel::showEvent(QShowEvent *event)
{
    QLabel::showEvent(event);
    refresh();
}

void ClippedLabel::changeEvent(QEvent *event)
{
    QLabel::changeEvent(event);
    if (event->type() == QEvent::FontChange)
        refresh();
}

void ClippedLabel::contextMenuEvent(QContextMenuEvent *event)
{
    // Qt's own menu would copy the shown beginning only.
    if (!(textInteractionFlags() & Qt::TextSelectableByMouse) || !isCut()) {
        QLabel::contextMenuEvent(event);
        return;
    }
    auto *menu = new QMenu(this);
    menu->setAttribute(Qt::WA_DeleteOnClose);
    menu->setObjectName(QStringLiteral("clippedLabelMenu"));
    QAction *copy = menu->addAction(QStringLiteral("复制全文"));
    copy->setObjectName(QStringLiteral("copyWholeText"));
    connect(copy, &QAction::triggered, this, [this] { QGuiApplication::clipboard()->setText(m_fullText); });
    menu->popup(event->globalPos());
}

void ClippedLabel::keyPressEvent(QKeyEvent *event)
{
    // Copying a selection of a cut text copies the whole text: the shown part is only its
    // beginning.
    if (event->matches(QKeySequence::Copy) && hasSelectedText() && isCut()) {
        QGuiApplication::clipboard()->setText(m_fullText);
        event->accept();
        return;
    }
    QLabel::keyPressEvent(event);
}
