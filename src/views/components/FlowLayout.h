#pragma once

#include <QLayout>
#include <QList>

// A row of widgets that wraps onto further lines when it is narrower than they are, for
// header rows whose actions would otherwise be drawn over one another in a small window.
// An item aligned right (setAlignment(widget, Qt::AlignRight)) takes its line's free
// space before it, like a stretch in a box layout.
class FlowLayout final : public QLayout
{
public:
    explicit FlowLayout(QWidget *parent = nullptr, int horizontalSpacing = -1, int verticalSpacing = -1);
    ~FlowLayout() override;

    // A row of controls in a widget of its own (the layout's parentWidget()), without
    // margins, to stand in a page's column or a form's field: a row that breaks where a
    // larger font leaves it too little room, so that the page never needs to be wider
    // than the window.
    static FlowLayout *row(QWidget *parent, int horizontalSpacing = -1, int verticalSpacing = -1);

    void addItem(QLayoutItem *item) override;
    int count() const override;
    QLayoutItem *itemAt(int index) const override;
    QLayoutItem *takeAt(int index) override;

    Qt::Orientations expandingDirections() const override;
    bool hasHeightForWidth() const override;
    int heightForWidth(int width) const override;
    QSize minimumSize() const override;
    QSize sizeHint() const override;
    void setGeometry(const QRect &rect) override;

private:
    int arrange(const QRect &rect, bool apply) const;
    int horizontalGap() const;
    int verticalGap() const;

    QList<QLayoutItem *> m_items;
    int m_horizontalSpacing;
    int m_verticalSpacing;
};
