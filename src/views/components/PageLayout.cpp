#include "PageLayout.h"

#include "DesignSystem.h"
#include "ScrollToFocus.h"

#include <QApplication>
#include <QFrame>
#include <QScrollArea>
#include <QVBoxLayout>

namespace PageLayout {

QVBoxLayout *scrolling(QWidget *page)
{
    auto *outer = new QVBoxLayout(page);
    outer->setContentsMargins(0, 0, 0, 0);
    QScrollArea *scroll = ScrollToFocus::makeArea(page);
    scroll->setObjectName(QStringLiteral("pageScroll"));
    scroll->setWidgetResizable(true);
    scroll->setFrameShape(QFrame::NoFrame);
    // The pages wrap their texts and break their rows to the view's width; a page that
    // still needs more shows the bar, and the follower then scrolls sideways to the focus.
    scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    // It holds controls: Tab goes to them, and the area scrolls to the focused one.
    scroll->setFocusPolicy(Qt::NoFocus);
    auto *content = new QWidget(scroll);
    content->setObjectName(QStringLiteral("pageContent"));
    auto *body = new QVBoxLayout(content);
    const int margin = DesignSystem::Spacing::page;
    body->setContentsMargins(margin, margin, margin, margin);
    body->setSpacing(DesignSystem::Spacing::section);
    scroll->setWidget(content);
    outer->addWidget(scroll);
    return body;
}

QWidget *divider(QWidget *parent)
{
    auto *line = new QFrame(parent);
    line->setObjectName(QStringLiteral("divider"));
    line->setFrameShape(QFrame::NoFrame);
    line->setFixedHeight(1);
    line->setAutoFillBackground(true);
    DesignSystem::followPalette(line, [line] {
        QPalette palette = line->palette();
        palette.setColor(QPalette::Window,
                         DesignSystem::color(DesignSystem::Tone::secondary, QApplication::palette(), 0.22));
        line->setPalette(palette);
    });
    return line;
}

} // namespace PageLayout
