#include "AIResultView.h"

#include "stores/LauncherViewModel.h"
#include "views/components/Bindings.h"
#include "views/components/FocusRing.h"
#include "views/components/Labels.h"
#include "views/shell/PageContext.h"

#include <QPainter>
#include <QPainterPath>

#include <algorithm>

using namespace DesignSystem;

namespace {
constexpr int fewestPixels = 120;
constexpr int mostPixels = 320;
} // namespace

AIResultView::AIResultView(const PageContext &context, QWidget *parent)
    : QScrollArea(parent)
{
    setObjectName(QStringLiteral("AIResultView"));
    LauncherViewModel *vm = &context.viewModel;
    setWidgetResizable(true);
    setFrameShape(QFrame::NoFrame);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setMinimumHeight(fewestPixels);
    setMaximumHeight(mostPixels);
    viewport()->setAutoFillBackground(false);
    // A long summary is read by scrolling it with the keys.
    FocusRing::setReadable(this);
    m_text = Labels::selectable(QString(), this);
    m_text->setObjectName(QStringLiteral("summaryText"));
    m_text->setWordWrap(true);
    m_text->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    m_text->setContentsMargins(10, 10, 10, 10);
    m_text->setAutoFillBackground(false);
    setWidget(m_text);
    Bindings::watch(this, vm, {&LauncherViewModel::aiSummaryChanged}, [this, vm] {
        m_text->setText(vm->aiSummary());
        setVisible(!vm->aiSummary().isEmpty());
        updateGeometry();
    });
}

QSize AIResultView::sizeHint() const
{
    const int width = std::max(viewport()->width(), 200);
    const int content = m_text->heightForWidth(width);
    return {QScrollArea::sizeHint().width(), std::clamp(content, fewestPixels, mostPixels)};
}

void AIResultView::paintEvent(QPaintEvent *event)
{
    {
        QPainter painter(viewport());
        painter.setRenderHint(QPainter::Antialiasing);
        QPainterPath path;
        path.addRoundedRect(QRectF(viewport()->rect()), Spacing::cardRadius, Spacing::cardRadius);
        painter.fillPath(path, color(Tone::secondary, palette(), 0.08));
    }
    QScrollArea::paintEvent(event);
}
