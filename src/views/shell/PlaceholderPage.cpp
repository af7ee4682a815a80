#include "PlaceholderPage.h"

#include "views/components/EmptyStateView.h"

#include <QVBoxLayout>

PlaceholderPage::PlaceholderPage(const QString &pageName, const QString &title, QWidget *parent)
    : QWidget(parent)
{
    setObjectName(pageName);
    auto *layout = new QVBoxLayout(this);
    layout->addWidget(new EmptyStateView(title, QStringLiteral("wand.and.stars"), this));
}
