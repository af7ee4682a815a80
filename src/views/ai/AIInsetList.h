#pragma once

#include <QScrollArea>

class AIRowStack;

// A short list of row widgets on an inset background, as high as its rows within a
// least and a most height, scrolling inside the most.
class AIInsetList final : public QScrollArea
{
    Q_OBJECT

public:
    AIInsetList(int minimumHeight, int maximumHeight, QWidget *parent = nullptr);

    void setRows(const QList<QWidget *> &rows);
    QList<QWidget *> rows() const;

    QSize sizeHint() const override;

private:
    int m_minimumHeight;
    int m_maximumHeight;
    AIRowStack *m_rows;
};
