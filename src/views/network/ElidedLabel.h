#pragma once

#include <QLabel>
#include <QStringList>

// A plain-text label that breaks its text anywhere (paths and identifiers have no blanks
// to break at) and shows at most maxLines lines, ending the last one with "…" when the
// text goes on; 0 lines means no limit. text() stays the whole text.
class ElidedLabel final : public QLabel
{
    Q_OBJECT

public:
    explicit ElidedLabel(int maxLines, QWidget *parent = nullptr);

    // The lines as drawn at a width.
    QStringList linesFor(int width) const;

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;
    bool hasHeightForWidth() const override { return true; }
    int heightForWidth(int width) const override;

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    int m_maxLines;
};
