#pragma once

// The rows of the network pages' forms: a titled card holding labelled rows (title on the
// left, control or value beside it) and horizontal button rows.

#include "FormLayout.h"
#include "views/components/DesignSystem.h"
#include "views/components/Labels.h"
#include "views/components/LauncherCard.h"

#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QVBoxLayout>

namespace FormRows {

// A form section: a card with a title and no icon, added to the page's column.
inline LauncherCard *section(const QString &title, QVBoxLayout *column, QWidget *parent)
{
    auto *card = new LauncherCard(title, QString(), parent);
    column->addWidget(card);
    return card;
}

// The labelled rows of a section, added below what the section holds so far.
inline QFormLayout *form(LauncherCard *card)
{
    auto *form = new FormLayout;
    form->setContentsMargins(0, 0, 0, 0);
    form->setLabelAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    form->setFormAlignment(Qt::AlignLeft | Qt::AlignTop);
    form->setFieldGrowthPolicy(QFormLayout::ExpandingFieldsGrow);
    form->setRowWrapPolicy(QFormLayout::DontWrapRows);
    form->setHorizontalSpacing(24);
    form->setVerticalSpacing(DesignSystem::Spacing::row + 2);
    card->contentLayout()->addLayout(form);
    return form;
}

// The title is the control's buddy: a screen reader calls the control by it.
inline void addRow(QFormLayout *form, const QString &title, QWidget *control)
{
    QLabel *label = Labels::plain(title);
    label->setBuddy(control);
    form->addRow(label, control);
}

// A row whose value is a text; returns the value's label.
inline QLabel *addValueRow(QFormLayout *form, const QString &title, const QString &objectName)
{
    QLabel *value = Labels::plain();
    value->setObjectName(objectName);
    addRow(form, title, value);
    return value;
}

// A horizontal row of buttons and texts, centred vertically, added to the section.
inline QHBoxLayout *buttonRow(QVBoxLayout *layout)
{
    auto *row = new QHBoxLayout;
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(DesignSystem::Spacing::row);
    layout->addLayout(row);
    return row;
}

// An empty record text shows as "-".
inline QString orDash(const QString &text)
{
    return text.isEmpty() ? QStringLiteral("-") : text;
}

} // namespace FormRows
