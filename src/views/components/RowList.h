#pragma once

#include <QFrame>
#include <QList>
#include <QMargins>

#include <any>

class QScrollArea;
class QVBoxLayout;

// The rows a page builds from a record's list, in one column. A new list replaces the
// rows as a whole: the new rows go into a fresh container that is not on screen, the
// container takes the old one's place in one step, and the old rows are deleted once
// control returns to the event loop (a row may replace the list from its own handler).
// So a rebuild lays the page out once, whatever the number of rows. After the swap the
// Tab order runs through the new rows in their visual order, between the widgets before
// and after the list. A list that scrolls within its own height keeps its scroll position
// (clamped to the new rows) and the height its rows need.
class RowList final : public QFrame
{
    Q_OBJECT

public:
    enum class Dividers { none, line, insetLine };
    // none: a plain column as tall as its rows. The others scroll within the list's
    // height: rounded, an outlined rounded base; panel, a framed base as tall as its
    // rows between the minimum and maximum height.
    enum class Frame { none, rounded, panel };

    struct Look
    {
        int spacing = 0;
        Dividers dividers = Dividers::none;
        QMargins margins;
        Frame frame = Frame::none;
    };

    // Rows on an outlined rounded base, thin lines between them.
    static Look roundedInset() { return {.dividers = Dividers::insetLine, .frame = Frame::rounded}; }
    // Rows close together on a framed base.
    static Look panel() { return {.spacing = 2, .margins = QMargins(10, 6, 10, 6), .frame = Frame::panel}; }

    explicit RowList(const Look &look, QWidget *parent = nullptr);

    // Replaces the rows; the list owns them from here. Build them without a parent or
    // with one that is not on screen.
    void setRows(const QList<QWidget *> &rows);
    QList<QWidget *> rows() const { return m_rows; }

    // Shows one row per item, made by makeRow(item); a list equal to the one shown keeps
    // its rows. True when the rows were rebuilt.
    template <typename Item, typename MakeRow>
    bool showItems(const QList<Item> &items, MakeRow makeRow)
    {
        if (const auto *shown = std::any_cast<QList<Item>>(&m_shownItems); shown && *shown == items)
            return false;
        m_shownItems = items;
        QList<QWidget *> rows;
        rows.reserve(items.size());
        for (const Item &item : items)
            rows.append(makeRow(item));
        setRows(rows);
        return true;
    }
    // How many times rows were put in place; a list that did not change puts none.
    int rebuilds() const { return m_rebuilds; }

    QSize sizeHint() const override;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;
    void paintEvent(QPaintEvent *event) override;

private:
    QWidget *makeContainer(const QList<QWidget *> &rows) const;
    void orderTabs(const QList<QWidget *> &rows);
    void holdPicture();
    void releasePicture();
    void focusRowStop(QWidget *row, qsizetype position);
    void scrollFocusIntoView();

    Look m_look;
    QScrollArea *m_scroll = nullptr;
    QVBoxLayout *m_holder;
    QWidget *m_container = nullptr;
    QList<QWidget *> m_rows;
    bool m_pictureHeld = false;
    std::any m_shownItems;
    int m_rebuilds = 0;
};
