#pragma once

#include <QList>
#include <QWidget>

class QVBoxLayout;

// A column of row widgets that a list property rebuilds as a whole.
class AIRowStack final : public QWidget
{
    Q_OBJECT

public:
    explicit AIRowStack(int spacing, QWidget *parent = nullptr);

    // Replaces the rows; the stack owns them. Old rows leave at once and are deleted
    // later, since one of them may be what changed the list.
    void setRows(const QList<QWidget *> &rows);
    QList<QWidget *> rows() const;

    QVBoxLayout *column() const { return m_layout; }

private:
    QVBoxLayout *m_layout;
};
