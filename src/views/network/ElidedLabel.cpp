#include "ElidedLabel.h"

#include <QPainter>
#include <QTextLayout>

#include <algorithm>

ElidedLabel::ElidedLabel(int maxLines, QWidget *parent)
    : QLabel(parent)
    , m_maxLines(maxLines)
{
    setTextFormat(Qt::PlainText);
    // QLabel resets the policy's height-for-width on every setText and keeps it only for
    // wrapping text; the lines themselves are ours.
    setWordWrap(true);
    // Grows into the row and shrinks below its text, which it then breaks or elides.
    QSizePolicy policy(QSizePolicy::Expanding, QSizePolicy::Preferred);
    policy.setHeightForWidth(true);
    setSizePolicy(policy);
}

QStringList ElidedLabel::linesFor(int width) const
{
    const QString full = text();
    if (full.isEmpty() || width <= 0)
        return {};
    QTextLayout layout(full, font());
    QTextOption option;
    option.setWrapMode(QTextOption::WrapAnywhere);
    layout.setTextOption(option);
    QStringList lines;
    layout.beginLayout();
    for (QTextLine line = layout.createLine(); line.isValid(); line = layout.createLine()) {
        line.setLineWidth(width);
        if (m_maxLines > 0 && lines.size() == m_maxLines - 1) {
            // The last line allowed takes the rest of the text, elided.
            const QString rest = full.mid(line.textStart());
            lines.append(fontMetrics().elidedText(rest, Qt::ElideRight, width));
            break;
        }
        lines.append(full.mid(line.textStart(), line.textLength()));
    }
    layout.endLayout();
    return lines;
}

QSize ElidedLabel::sizeHint() const
{
    const int width = fontMetrics().horizontalAdvance(text()) + 2;
    return {width, heightForWidth(width)};
}

QSize ElidedLabel::minimumSizeHint() const
{
    return {fontMetrics().averageCharWidth() * 4, fontMetrics().height()};
}

int ElidedLabel::heightForWidth(int width) const
{
    const auto lines = qsizetype(std::max<qsizetype>(1, linesFor(width).size()));
    return int(lines) * fontMetrics().lineSpacing();
}

void ElidedLabel::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.setPen(palette().color(foregroundRole()));
    painter.setFont(font());
    const int lineSpacing = fontMetrics().lineSpacing();
    const QStringList lines = linesFor(width());
    // Centred in the height the layout gives, like a label beside taller buttons.
    int y = std::max(0, (height() - int(lines.size()) * lineSpacing) / 2);
    for (const QString &line : lines) {
        painter.drawText(QRect(0, y, width(), lineSpacing), Qt::AlignLeft | Qt::AlignVCenter, line);
        y += lineSpacing;
    }
}
