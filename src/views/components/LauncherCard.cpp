#include "LauncherCard.h"

#include "DesignSystem.h"
#include "StatusIcon.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QPainterPath>
#include <QVBoxLayout>

using namespace DesignSystem;

LauncherCard::LauncherCard(const QString &title, const QString &systemImage, QWidget *parent)
    : QFrame(parent)
{
    // Not Maximum: that caps the card at its size hint, which counts a wrapping text as
    // one line, so rows that grow with their width's lines would be cut off.
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Preferred);
    auto *outer = new QVBoxLayout(this);
    outer->setContentsMargins(Spacing::cardPadding, Spacing::cardPadding, Spacing::cardPadding,
                              Spacing::cardPadding);
    outer->setSpacing(Spacing::cardSpacing);

    auto *heading = new QHBoxLayout;
    heading->setSpacing(6);
    // A section of a form has a title only.
    if (!systemImage.isEmpty()) {
        const int side = QFontMetrics(headlineFont()).height();
        auto *icon = new StatusIcon(side, side, this);
        icon->set(systemImage);
        heading->addWidget(icon);
    }
    m_title = new QLabel(title, this);
    m_title->setObjectName(QStringLiteral("cardTitle"));
    m_title->setTextFormat(Qt::PlainText);
    m_title->setFont(headlineFont());
    heading->addWidget(m_title);
    heading->addStretch();
    outer->addLayout(heading);

    m_content = new QVBoxLayout;
    m_content->setSpacing(Spacing::row);
    outer->addLayout(m_content);
}

void LauncherCard::setTitle(const QString &title)
{
    m_title->setText(title);
}

void LauncherCard::addWidget(QWidget *widget)
{
    m_content->addWidget(widget);
}

void LauncherCard::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const QRectF box = QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5);
    QPainterPath path;
    path.addRoundedRect(box, Spacing::cardRadius, Spacing::cardRadius);
    // A "regular material": the base colour lifted a little off the window.
    QColor fill = palette().color(QPalette::Base);
    fill.setAlphaF(0.7f);
    painter.fillPath(path, fill);
    QPen pen(color(Tone::secondary, palette(), 0.18), 1.0, Qt::SolidLine, Qt::FlatCap, Qt::MiterJoin);
    pen.setMiterLimit(10);
    painter.setPen(pen);
    painter.drawPath(path);
}
