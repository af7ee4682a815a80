#pragma once

#include <QFrame>
#include <QList>

class QScrollArea;
class QVBoxLayout;

// A short list of row widgets on a rounded, lightly outlined background, with a thin line
// between rows; it scrolls when the rows need more height than it has.
class InsetList final : public QFrame
{
    Q_OBJECT

public:
    explicit InsetList(QWidget *parent = nullptr);

    // Replaces the rows; the old ones are deleted once control returns to the event loop,
    // so a row may replace the list from one of its own handlers.
    void setRows(const QList<QWidget *> &rows);
    QList<QWidget *> rows() const { return m_rows; }

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    QScrollArea *m_scroll;
    QWidget *m_content = nullptr;
    QList<QWidget *> m_rows;
};
