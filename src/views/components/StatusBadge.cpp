#include "StatusBadge.h"

#include "IconProvider.h"

#include <QPainter>
#include <QPainterPath>

using namespace DesignSystem;

namespace {
constexpr int horizontalPadding = 8;
constexpr int verticalPadding = 5;
constexpr int iconGap = 4;
} // namespace

StatusBadge::Style StatusBadge::styleFor(const QString &status)
{
    if (status == u"done" || status == u"ok" || status == u"running" || status == u"connected")
        return {QStringLiteral("checkmark.circle.fill"), Tone::green};
    if (status == u"failed" || status == u"error")
        return {QStringLiteral("xmark.octagon.fill"), Tone::red};
    if (status == u"skippable")
        return {QStringLiteral("forward.circle.fill"), Tone::secondary};
    return {QStringLiteral("exclamationmark.triangle.fill"), Tone::orange};
}

StatusBadge::StatusBadge(const QString &label, const QString &status, QWidget *parent)
    : QWidget(parent)
    , m_label(label)
    , m_status(status)
{
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    setAccessibleName(label);
    updateIcon();
}

void StatusBadge::setLabel(const QString &label)
{
    if (label == m_label)
        return;
    m_label = label;
    setAccessibleName(label);
    updateGeometry();
    update();
}

void StatusBadge::setStatus(const QString &status)
{
    if (status == m_status)
        return;
    m_status = status;
    updateIcon();
    update();
}

void StatusBadge::updateIcon()
{
    const Style style = styleFor(m_status);
    m_icon = IconProvider::icon(style.systemImage, style.tone, this);
}

QFont StatusBadge::badgeFont() const
{
    QFont font = captionFont();
    font.setWeight(QFont::DemiBold);
    return font;
}

QSize StatusBadge::sizeHint() const
{
    const QFontMetrics metrics(badgeFont());
    const int iconSide = metrics.height();
    return {horizontalPadding * 2 + iconSide + iconGap + metrics.horizontalAdvance(m_label),
            verticalPadding * 2 + metrics.height()};
}

void StatusBadge::paintEvent(QPaintEvent *)
{
    const Style style = styleFor(m_status);
    const QColor tone = color(style.tone, palette());
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const QRectF box = QRectF(rect());
    QPainterPath capsule;
    capsule.addRoundedRect(box, box.height() / 2, box.height() / 2);
    painter.fillPath(capsule, color(style.tone, palette(), 0.12));

    const QFont font = badgeFont();
    const QFontMetrics metrics(font);
    const int iconSide = metrics.height();
    const QRect iconRect(horizontalPadding, (height() - iconSide) / 2, iconSide, iconSide);
    // The icon takes the badge's colour, as a template image would.
    m_icon.paint(&painter, iconRect);

    painter.setFont(font);
    painter.setPen(tone);
    const QRect textRect(iconRect.right() + 1 + iconGap, 0, width() - iconRect.right() - iconGap - horizontalPadding,
                         height());
    painter.drawText(textRect, Qt::AlignVCenter | Qt::AlignLeft | Qt::TextSingleLine, m_label);
}
