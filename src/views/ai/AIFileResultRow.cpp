/*
 * Turns a whole composed row into one button: the layout holds icon, name, path and size, while
 * QAbstractButton supplies clicks and keyboard handling. Its labels ignore the mouse, so a press
 * on text reaches the button. Selection is set from outside through setSelectedFile and changes
 * only the icon; a click does not select by itself. Hover, press and focus are drawn in paintEvent
 * behind the child widgets.
 */
#include "AIFileResultRow.h"

#include "AIStatusIcon.h"
#include "views/components/ClippedLabel.h"
#include "views/components/DisplayFormat.h"
#include "views/components/FocusRing.h"
#include "views/components/Labels.h"

#include <QHBoxLayout>
#include <QPainter>
#include <QPainterPath>
#include <QVBoxLayout>

using namespace DesignSystem;

AIFileResultRow::AIFileResultRow(const ProjectFileSearchResult &result, QWidget *parent)
    : QAbstractButton(parent)
    , m_result(result)
{
    setObjectName(QStringLiteral("AIFileResultRow"));
    setFocusPolicy(Qt::StrongFocus);
    FocusRing::setDrawnByControl(this);
    setCursor(Qt::PointingHandCursor);
    // The button has no text of its own, as the names are in child labels, so screen readers need
    // this name.
    setAccessibleName(result.relativePath);
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);

    auto *row = new QHBoxLayout(this);
    row->setContentsMargins(6, 4, 6, 4);
    m_icon = new AIStatusIcon(this);
    m_icon->setObjectName(QStringLiteral("fileIcon"));
    row->addWidget(m_icon);
    auto *names = new QVBoxLayout;
    names->setSpacing(2);
    QLabel *name = Labels::plain(result.fileName, this);
    name->setObjectName(QStringLiteral("fileName"));
    auto *path = new ClippedLabel(1, this);
    path->setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);
    path->setObjectName(QStringLiteral("filePath"));
    path->setFont(captionFont());
    setForeground(path, Tone::secondary);
    path->setFullText(result.relativePath);
    names->addWidget(name);
    names->addWidget(path);
    row->addLayout(names, 1);
    QLabel *size = Labels::caption(DisplayFormat::fileSize(result.size), this);
    size->setObjectName(QStringLiteral("fileSize"));
    row->addWidget(size);
    // The labels let presses through to the row.
    for (QLabel *label : findChildren<QLabel *>())
        label->setAttribute(Qt::WA_TransparentForMouseEvents);
    // Gives the icon its first symbol, so it must come after m_icon is created.
    setSelectedFile(false);
}

void AIFileResultRow::setSelectedFile(bool selected)
{
    m_selected = selected;
    // The tone is the same in both states; only the symbol tells a selected row from the others.
    m_icon->setSymbol(selected ? QStringLiteral("checkmark.circle.fill") : QStringLiteral("doc.text"), Tone::secondary);
    update();
}

QSize AIFileResultRow::sizeHint() const
{
    return layout()->sizeHint();
}

QSize AIFileResultRow::minimumSizeHint() const
{
    return layout()->minimumSize();
}

void AIFileResultRow::paintEvent(QPaintEvent *)
{
    // At rest nothing is painted, and the parent's background shows through.
    if (!m_hovered && !hasFocus() && !isDown())
        return;
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    if (m_hovered || isDown()) {
        // A press uses opacity 0.16 and a plain hover 0.08. A press from the keyboard counts too,
        // since isDown does not depend on the pointer.
        QPainterPath path;
        path.addRoundedRect(QRectF(rect()), 6, 6);
        painter.fillPath(path, color(Tone::accent, palette(), isDown() ? 0.16 : 0.08));
    }
    // Drawn after the fill so that the ring lies on top of it.
    if (hasFocus())
        FocusRing::paint(painter, rect(), palette(), 6);
}

void AIFileResultRow::enterEvent(QEnterEvent *event)
{
    // The flag is what paintEvent reads, so each change needs an update to be seen.
    m_hovered = true;
    update();
    QAbstractButton::enterEvent(event);
}

void AIFileResultRow::leaveEvent(QEvent *event)
{
    m_hovered = false;
    update();
    QAbstractButton::leaveEvent(event);
}
