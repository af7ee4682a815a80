#include "AIRowStack.h"

#include <QVBoxLayout>

AIRowStack::AIRowStack(int spacing, QWidget *parent)
    : QWidget(parent)
{
    m_layout = new QVBoxLayout(this);
    m_layout->setContentsMargins(0, 0, 0, 0);
    m_layout->setSpacing(spacing);
}

void AIRowStack::setRows(const QList<QWidget *> &rows)
{
    const QList<QWidget *> old = this->rows();
    while (QLayoutItem *item = m_layout->takeAt(0))
        delete item;
    for (QWidget *row : old) {
        row->hide();
        row->setParent(nullptr);
        row->deleteLater();
    }
    for (QWidget *row : rows) {
        row->setParent(this);
        m_layout->addWidget(row);
        row->show();
    }
    updateGeometry();
}

QList<QWidget *> AIRowStack::rows() const
{
    QList<QWidget *> found;
    for (int i = 0; i < m_layout->count(); ++i) {
        if (QWidget *row = m_layout->itemAt(i)->widget())
            found.append(row);
    }
    return found;
}
