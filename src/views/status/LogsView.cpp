#include "LogsView.h"

#include "LogFilterProxy.h"
#include "LogListModel.h"
#include "ProcessStateText.h"
#include "models/LogEntry.h"
#include "services/ChatProcessController.h"
#include "stores/LauncherViewModel.h"
#include "views/components/Bindings.h"
#include "views/components/Buttons.h"
#include "views/components/ClippedLabel.h"
#include "views/components/DesignSystem.h"
#include "views/components/FlowLayout.h"
#include "views/components/Labels.h"
#include "views/components/StatusMetric.h"
#include "views/shell/PageContext.h"
#include "views/shell/Workspace.h"

#include <QApplication>
#include <QButtonGroup>
#include <QHBoxLayout>
#include <QHash>
#include <QKeyEvent>
#include <QLabel>
#include <QListView>
#include <QPainter>
#include <QPainterPath>
#include <QPushButton>
#include <QStyle>
#include <QStyledItemDelegate>
#include <QUuid>
#include <QVBoxLayout>

#include <algorithm>
#include <array>
#include <cmath>
#include <functional>

using namespace DesignSystem;

namespace {

constexpr int pageSpacing = 10;
constexpr int filterWidth = 330;
constexpr int listPadding = 10;
constexpr int listRadius = 6;
constexpr int rowSpacing = 4;
constexpr int tagWidth = 48; // at the least; a larger font widens it to the widest tag
constexpr int tagGap = 8;

struct FilterSegment
{
    const char *text;
    const char *value;
};

constexpr FilterSegment filterSegments[] = {
    {"全部", "all"}, {"stdout", "stdout"}, {"stderr", "stderr"}, {"事件", "event"}, {"错误", "fatal"},
};

QFont lineFont()
{
    QFont font = monospacedFont();
    font.setPointSizeF(captionFont().pointSizeF());
    return font;
}

// Breaks a line to a width: at the last blank before the edge, or anywhere in a word
// wider than the line; blanks at a line's end hang past it. Advances are summed per
// character from a cache, so measuring a captured line never shapes it; painting breaks
// the same way, so a row is always as tall as its lines.
class LineWrapper final
{
public:
    explicit LineWrapper(const QFont &font)
        : m_metrics(font)
    {
    }

    // Where each visual line after the first begins.
    QList<qsizetype> breaks(QStringView text, qreal width) const
    {
        QList<qsizetype> starts;
        qreal x = 0;
        qsizetype lineStart = 0;
        qsizetype afterBlank = -1; // where a line may start after the last blank
        qreal xAfterBlank = 0;
        for (qsizetype i = 0; i < text.size();) {
            const char32_t code = QChar::isHighSurrogate(text[i].unicode()) && i + 1 < text.size()
                                      ? QChar::surrogateToUcs4(text[i], text[i + 1])
                                      : char32_t(text[i].unicode());
            const qsizetype length = code > 0xffff ? 2 : 1;
            const qreal advance = advanceOf(code);
            const bool blank = code == u' ';
            if (!blank && x + advance > width && i > lineStart) {
                if (afterBlank > lineStart) {
                    lineStart = afterBlank;
                    x -= xAfterBlank;
                } else {
                    lineStart = i;
                    x = 0;
                }
                starts.append(lineStart);
                afterBlank = -1;
            }
            x += advance;
            if (blank) {
                afterBlank = i + length;
                xAfterBlank = x;
            }
            i += length;
        }
        return starts;
    }

    const QFontMetricsF &metrics() const { return m_metrics; }

private:
    qreal advanceOf(char32_t code) const
    {
        if (code < m_ascii.size()) {
            qreal &known = m_ascii[code];
            if (known < 0)
                known = measured(code);
            return known;
        }
        auto found = m_others.constFind(code);
        if (found == m_others.cend())
            found = m_others.insert(code, measured(code));
        return *found;
    }

    qreal measured(char32_t code) const { return m_metrics.horizontalAdvance(QString::fromUcs4(&code, 1)); }

    QFontMetricsF m_metrics;
    mutable std::array<qreal, 128> m_ascii = filled();
    mutable QHash<char32_t, qreal> m_others;

    static std::array<qreal, 128> filled()
    {
        std::array<qreal, 128> values;
        values.fill(-1);
        return values;
    }
};

// A log row: the tag in its colour, then the line in a monospaced font, wrapped to the
// list's width. Heights are kept per entry and width, so a new line is measured once.
class LogRowDelegate final : public QStyledItemDelegate
{
public:
    explicit LogRowDelegate(QListView *view)
        : QStyledItemDelegate(view)
        , m_view(view)
        , m_tagFont(captionFont())
        , m_textFont(lineFont())
        , m_wrapper(m_textFont)
        , m_lineHeight(int(std::ceil(std::max(m_wrapper.metrics().height(), QFontMetricsF(m_tagFont).height()))))
        , m_tagWidth(widestTag(m_tagFont))
    {
    }

    QSize sizeHint(const QStyleOptionViewItem &, const QModelIndex &index) const override
    {
        const int width = textWidth();
        if (width != m_measuredWidth || m_heights.size() > 4 * ChatProcessController::maxEntries) {
            m_heights.clear();
            m_measuredWidth = width;
        }
        const QUuid id = index.data(LogListModel::idRole).toUuid();
        auto known = m_heights.constFind(id);
        if (known == m_heights.cend()) {
            const qsizetype lines = m_wrapper.breaks(index.data(Qt::DisplayRole).toString(), width).size() + 1;
            known = m_heights.insert(id, int(lines) * m_lineHeight);
        }
        return {width + m_tagWidth + tagGap, *known + rowSpacing};
    }

    void paint(QPainter *painter, const QStyleOptionViewItem &option, const QModelIndex &index) const override
    {
        const QRect row = option.rect.adjusted(0, 0, 0, -rowSpacing);
        const bool selected = option.state & QStyle::State_Selected;
        // Only a selected row has a ground of its own; the rest stay on the list's tint.
        if (selected || (option.state & QStyle::State_HasFocus)) {
            QStyleOptionViewItem background = option;
            initStyleOption(&background, index);
            background.text.clear();
            background.rect = row;
            const QWidget *widget = option.widget;
            QStyle *style = widget ? widget->style() : QApplication::style();
            style->drawControl(QStyle::CE_ItemViewItem, &background, painter, widget);
        }

        const QPalette &palette = option.palette;
        QColor tagColor;
        if (index.data(LogListModel::streamRole).toString() == u"stderr")
            tagColor = color(Tone::red, palette);
        else if (index.data(LogListModel::hasEventRole).toBool())
            tagColor = color(Tone::blue, palette);
        else
            tagColor = color(Tone::secondary, palette);
        const QColor textColor = palette.color(selected ? QPalette::HighlightedText : QPalette::Text);

        painter->save();
        painter->setFont(m_tagFont);
        painter->setPen(selected ? textColor : tagColor);
        painter->drawText(QRect(row.left(), row.top(), m_tagWidth, m_lineHeight), Qt::AlignLeft | Qt::AlignVCenter,
                          index.data(LogListModel::tagRole).toString());

        painter->setFont(m_textFont);
        painter->setPen(textColor);
        const QString text = index.data(Qt::DisplayRole).toString();
        const int left = row.left() + m_tagWidth + tagGap;
        const int width = row.width() - m_tagWidth - tagGap;
        QList<qsizetype> starts = m_wrapper.breaks(text, width);
        starts.prepend(0);
        for (qsizetype line = 0; line < starts.size(); ++line) {
            const qsizetype from = starts[line];
            const qsizetype to = line + 1 < starts.size() ? starts[line + 1] : text.size();
            const QRect box(left, row.top() + int(line) * m_lineHeight, width, m_lineHeight);
            painter->drawText(box, Qt::AlignLeft | Qt::AlignVCenter | Qt::TextSingleLine | Qt::TextDontClip,
                              text.mid(from, to - from));
        }
        painter->restore();
    }

private:
    int textWidth() const { return std::max(1, m_view->viewport()->width() - m_tagWidth - tagGap); }

    static int widestTag(const QFont &font)
    {
        const QFontMetricsF metrics(font);
        qreal widest = tagWidth;
        for (const QString &tag : {QStringLiteral("stdout"), QStringLiteral("stderr"), QStringLiteral("event")})
            widest = std::max(widest, metrics.horizontalAdvance(tag));
        return int(std::ceil(widest));
    }

    QListView *m_view;
    QFont m_tagFont;
    QFont m_textFont;
    LineWrapper m_wrapper;
    int m_lineHeight;
    int m_tagWidth;
    mutable QHash<QUuid, int> m_heights;
    mutable int m_measuredWidth = -1;
};

// The list on its rounded, lightly tinted ground; Copy copies the selected lines' texts.
class LogListView final : public QListView
{
public:
    explicit LogListView(QWidget *parent)
        : QListView(parent)
    {
        setFrameShape(QFrame::NoFrame);
        setViewportMargins(listPadding, listPadding, listPadding, listPadding);
        viewport()->setAutoFillBackground(false);
        setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
        setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
        setVerticalScrollMode(QAbstractItemView::ScrollPerPixel);
        setResizeMode(QListView::Adjust);
        setSelectionMode(QAbstractItemView::ExtendedSelection);
        setEditTriggers(QAbstractItemView::NoEditTriggers);
        setTextElideMode(Qt::ElideNone);
    }

    std::function<void()> copySelection;

protected:
    bool event(QEvent *event) override
    {
        if (event->type() != QEvent::Paint)
            return QListView::event(event);
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        QPainterPath path;
        path.addRoundedRect(QRectF(rect()), listRadius, listRadius);
        QColor ground = palette().color(QPalette::WindowText);
        ground.setAlphaF(0.1f * 0.35f * 2); // a quaternary tint at 0.35, doubled on this lighter window
        painter.fillPath(path, ground);
        return true;
    }

    void keyPressEvent(QKeyEvent *event) override
    {
        if (event->matches(QKeySequence::Copy) && copySelection) {
            copySelection();
            return;
        }
        QListView::keyPressEvent(event);
    }
};

// What a segment needs to show its text whole: the text and the style's margins around it.
int segmentTextWidth(const QAbstractButton &button)
{
    const QStyle *style = button.style();
    return button.fontMetrics().horizontalAdvance(button.text()) + style->pixelMetric(QStyle::PM_ButtonMargin, nullptr, &button)
        + 2 * style->pixelMetric(QStyle::PM_DefaultFrameWidth, nullptr, &button);
}

} // namespace

LogsView::LogsView(const PageContext &context, QWidget *parent)
    : QWidget(parent)
    , m_viewModel(context.viewModel)
    , m_workspace(context.workspace)
    , m_controller(context.viewModel.processController())
    , m_model(new LogListModel(m_controller, this))
    , m_filtered(new LogFilterProxy(m_model, this))
{
    setObjectName(QStringLiteral("LogsView"));
    auto *page = new QVBoxLayout(this);
    page->setSpacing(pageSpacing);
    page->addWidget(header());

    ClippedLabel *error = ClippedLabel::forMessage(0, this);
    error->setObjectName(QStringLiteral("logsError"));
    error->setTextInteractionFlags(Qt::TextSelectableByMouse);
    setForeground(error, Tone::red);
    page->addWidget(error);
    ChatProcessController *controller = m_controller;
    Bindings::watch(error, controller, {&ChatProcessController::lastErrorChanged}, [error, controller] {
        const std::optional<QString> &lastError = controller->lastError();
        error->setFullText(lastError.value_or(QString()));
        // An empty error still shows, as an empty line.
        error->setVisible(lastError.has_value());
    });

    auto *list = new LogListView(this);
    list->setObjectName(QStringLiteral("logsList"));
    list->setAccessibleName(QStringLiteral("日志"));
    list->setItemDelegate(new LogRowDelegate(list));
    list->setModel(m_filtered);
    list->copySelection = [this] {
        QStringList lines;
        const QModelIndexList rows = m_list->selectionModel()->selectedRows();
        QList<int> order;
        for (const QModelIndex &row : rows)
            order.append(row.row());
        std::sort(order.begin(), order.end());
        for (int row : order)
            if (const LogEntry *entry = m_filtered->entry(row))
                lines.append(entry->text);
        if (!lines.isEmpty())
            m_workspace.copyText(lines.join(u'\n'));
    };
    m_list = list;
    page->addWidget(list, 1);

    // Connected after the proxy, so that the filtered rows are current when it runs.
    connect(m_model, &QAbstractItemModel::rowsInserted, this, &LogsView::followNewLines);
    connect(m_model, &QAbstractItemModel::modelReset, this, &LogsView::followNewLines);
    for (auto signal : {&QAbstractItemModel::rowsInserted, &QAbstractItemModel::rowsRemoved})
        connect(m_filtered, signal, this, &LogsView::updateCopyEnabled);
    connect(m_filtered, &QAbstractItemModel::modelReset, this, &LogsView::updateCopyEnabled);
    connect(m_filtered, &QAbstractItemModel::layoutChanged, this, &LogsView::updateCopyEnabled);
    updateCopyEnabled();
}

// The tiles on the left and the filter with its actions on the right; in a window too
// narrow for both, the actions wrap onto a line of their own.
QWidget *LogsView::header()
{
    auto *row = new QWidget(this);
    row->setObjectName(QStringLiteral("logsHeader"));
    auto *layout = new FlowLayout(row);
    layout->setContentsMargins(0, 0, 0, 0);

    auto *tiles = new QWidget(row);
    auto *tilesLayout = new QHBoxLayout(tiles);
    tilesLayout->setContentsMargins(0, 0, 0, 0);
    auto *state = new StatusMetric(QStringLiteral("状态"), QString(), QStringLiteral("terminal"), tiles);
    state->setObjectName(QStringLiteral("logsStateTile"));
    auto *exitCode = new StatusMetric(QStringLiteral("退出码"), QString(), QStringLiteral("return"), tiles);
    exitCode->setObjectName(QStringLiteral("logsExitCodeTile"));
    tilesLayout->addWidget(state, 0, Qt::AlignVCenter);
    tilesLayout->addWidget(exitCode, 0, Qt::AlignVCenter);
    layout->addWidget(tiles);
    ChatProcessController *controller = m_controller;
    Bindings::watch(state, controller, {&ChatProcessController::stateChanged},
                    [state, controller] { state->setValue(ProcessStateText::of(controller->state())); });
    Bindings::watch(exitCode, controller, {&ChatProcessController::exitCodeChanged}, [exitCode, controller] {
        const std::optional<int> &code = controller->exitCode();
        exitCode->setValue(code ? QString::number(*code) : QStringLiteral("-"));
    });

    auto *actions = new QWidget(row);
    actions->setObjectName(QStringLiteral("logsActions"));
    auto *actionsLayout = new QHBoxLayout(actions);
    actionsLayout->setContentsMargins(0, 0, 0, 0);
    // A segmented picker: one checked segment at a time.
    auto *filter = new QWidget(actions);
    filter->setObjectName(QStringLiteral("logsFilter"));
    auto *segments = new QHBoxLayout(filter);
    segments->setContentsMargins(0, 0, 0, 0);
    segments->setSpacing(0);
    auto *group = new QButtonGroup(filter);
    group->setExclusive(true);
    for (const FilterSegment &segment : filterSegments) {
        QPushButton *button = Buttons::segment(QString::fromUtf8(segment.text), filter);
        const QString value = QString::fromLatin1(segment.value);
        button->setObjectName(QStringLiteral("logsFilter_") + value);
        button->setChecked(value == m_filtered->filter());
        button->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
        group->addButton(button);
        segments->addWidget(button);
        connect(button, &QPushButton::clicked, this, [this, value] { setFilter(value); });
    }
    // Wider only where a larger font needs it to show each segment's text whole.
    int segmentsWidth = 0;
    for (QAbstractButton *button : group->buttons()) {
        button->setMinimumWidth(segmentTextWidth(*button));
        segmentsWidth += button->minimumWidth();
    }
    filter->setFixedWidth(std::max(filterWidth, segmentsWidth));
    filter->setAccessibleName(QStringLiteral("筛选"));
    QLabel *filterLabel = Labels::plain(QStringLiteral("筛选"), actions);
    actionsLayout->addWidget(filterLabel);
    actionsLayout->addWidget(filter);

    m_copy = Buttons::labeled(QStringLiteral("复制"), QStringLiteral("doc.on.doc"), actions);
    m_copy->setObjectName(QStringLiteral("logsCopy"));
    QPushButton *clear = Buttons::labeled(QStringLiteral("清空"), QStringLiteral("trash"), actions);
    clear->setObjectName(QStringLiteral("logsClear"));
    actionsLayout->addWidget(m_copy);
    actionsLayout->addWidget(clear);
    layout->addWidget(actions);
    layout->setAlignment(actions, Qt::AlignRight);
    connect(m_copy, &QPushButton::clicked, this, &LogsView::copyVisible);
    // All lines go, not only the visible ones; state, exit code, error and log file stay.
    connect(clear, &QPushButton::clicked, this, [controller] { controller->clearEntries(); });
    return row;
}

void LogsView::setFilter(const QString &filter)
{
    // A filter change keeps the scroll position where the list leaves it.
    m_filtered->setFilter(filter);
}

QString LogsView::visibleText() const
{
    QStringList lines;
    lines.reserve(m_filtered->rowCount());
    for (int row = 0; row < m_filtered->rowCount(); ++row) {
        if (const LogEntry *entry = m_filtered->entry(row))
            lines.append(QStringLiteral("[") + entry->stream + QStringLiteral("] ") + entry->text);
    }
    return lines.join(u'\n');
}

void LogsView::copyVisible()
{
    m_model->synchronize(); // lines captured since the last batch count as shown
    m_workspace.copyText(visibleText());
    m_viewModel.setStatusMessage(QStringLiteral("日志已复制"));
}

// A captured line (a batch of them under a flood) brings the newest visible line to the
// bottom edge, also once the ring is full; an emptied list has nothing to show.
void LogsView::followNewLines()
{
    const int rows = m_filtered->rowCount();
    if (rows == 0)
        return;
    m_list->scrollTo(m_filtered->index(rows - 1, 0), QAbstractItemView::PositionAtBottom);
}

void LogsView::updateCopyEnabled()
{
    m_copy->setEnabled(m_filtered->rowCount() > 0);
}
