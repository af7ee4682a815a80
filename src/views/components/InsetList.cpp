#include "InsetList.h"

#include "DesignSystem.h"

#include <QPainter>
#include <QPainterPath>
#include <QScrollArea>
#include <QVBoxLayout>

using namespace DesignSystem;

namespace {

class Separator final : public QWidget
{
public:
    explicit Separator(QWidget *parent)
        : QWidget(parent)
    {
        setFixedHeight(1);
    }

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter painter(this);
        painter.fillRect(rect().adjusted(12, 0, -12, 0), color(Tone::secondary, palette(), 0.2));
    }
};

} // namespace

InsetList::InsetList(QWidget *parent)
    : QFrame(parent)
    , m_scroll(new QScrollArea(this))
{
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(1, 4, 1, 4);
    m_scroll->setWidgetResizable(true);
    m_scroll->setFrameShape(QFrame::NoFrame);
    m_scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    m_scroll->viewport()->setAutoFillBackground(false);
    layout->addWidget(m_scroll);
    setRows({});
}

void InsetList::setRows(const QList<QWidget *> &rows)
{
    if (m_content) {
        m_content->hide();
        m_scroll->takeWidget();
        m_content->deleteLater();
    }
    m_content = new QWidget;
    m_content->setAutoFillBackground(false);
    auto *column = new QVBoxLayout(m_content);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    for (qsizetype i = 0; i < rows.size(); ++i) {
        if (i > 0)
            column->addWidget(new Separator(m_content));
        column->addWidget(rows[i]);
    }
    column->addStretch();
    m_scroll->setWidget(m_content);
    m_rows = rows;
}

void InsetList::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    QPainterPath path;
    path.addRoundedRect(QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5), Spacing::cardRadius, Spacing::cardRadius);
    painter.fillPath(path, palette().color(QPalette::Base));
    painter.setPen(QPen(color(Tone::secondary, palette(), 0.25), 1.0));
    painter.drawPath(path);
}
