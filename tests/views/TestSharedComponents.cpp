// The shared page components: the badge's status table, the quiet icons of the empty
// state and the metric tile, tooltips that show their text exactly, the stepper that
// never rewrites a loaded value, the bindings that write back only what the user did,
// tones that read on any palette's grounds, and the row of widgets that wraps.

#include "AssistiveInput.h"
#include "Appearance.h"
#include "Contrast.h"
#include "PageTesting.h"
#include "stores/ViewModelTesting.h"
#include "views/components/Bindings.h"
#include "views/components/ClippedLabel.h"
#include "views/components/DesignSystem.h"
#include "views/components/EmptyStateView.h"
#include "views/components/FlowLayout.h"
#include "views/components/IconProvider.h"
#include "views/components/Labels.h"
#include "views/components/RowList.h"
#include "views/components/StatusBadge.h"
#include "views/components/StatusMetric.h"
#include "views/components/Stepper.h"

#include <QApplication>
#include <QClipboard>
#include <QContextMenuEvent>
#include <QGuiApplication>
#include <QLabel>
#include <QMenu>
#include <QPushButton>
#include <QSet>
#include <QSignalSpy>
#include <QStandardPaths>
#include <QTest>
#include <QHBoxLayout>
#include <QVBoxLayout>

#include <memory>

using namespace ViewModelTesting;
using DesignSystem::Tone;

Q_DECLARE_METATYPE(DesignSystem::Tone)

class TestSharedComponents final : public QObject
{
    Q_OBJECT

private slots:
    // A tone given once follows the system's later switch to a dark appearance and back.
    void foregroundFollowsTheAppearance()
    {
        QLabel label(QStringLiteral("可用: Python 3.11.6"));
        DesignSystem::setForeground(&label, DesignSystem::Tone::green);
        DesignSystem::setForeground(&label, DesignSystem::Tone::orange); // one follower still
        const QColor light = label.palette().color(QPalette::WindowText);
        {
            const Appearance::Switch dark(true);
            const QColor drawn = label.palette().color(QPalette::WindowText);
            QCOMPARE(drawn, DesignSystem::color(DesignSystem::Tone::orange, QApplication::palette()));
            QVERIFY(drawn != light);
        }
        QCOMPARE(label.palette().color(QPalette::WindowText), light);
    }

    void initTestCase() { QStandardPaths::setTestModeEnabled(true); }

    void badgeStyle_data()
    {
        QTest::addColumn<QString>("status");
        QTest::addColumn<QString>("icon");
        QTest::addColumn<Tone>("tone");
        const QString check = QStringLiteral("checkmark.circle.fill");
        const QString cross = QStringLiteral("xmark.octagon.fill");
        const QString warning = QStringLiteral("exclamationmark.triangle.fill");
        for (const char *status : {"done", "ok", "running", "connected"})
            QTest::newRow(status) << status << check << Tone::green;
        QTest::newRow("failed") << "failed" << cross << Tone::red;
        QTest::newRow("error") << "error" << cross << Tone::red;
        QTest::newRow("skippable") << "skippable" << "forward.circle.fill" << Tone::secondary;
        QTest::newRow("warning") << "warning" << warning << Tone::orange;
        QTest::newRow("upper case") << "OK" << warning << Tone::orange;
        QTest::newRow("mixed case") << "Error" << warning << Tone::orange;
        QTest::newRow("trailing blank") << "done " << warning << Tone::orange;
        QTest::newRow("empty") << "" << warning << Tone::orange;
    }

    void badgeStyle()
    {
        QFETCH(QString, status);
        QFETCH(QString, icon);
        QFETCH(Tone, tone);
        const StatusBadge::Style style = StatusBadge::styleFor(status);
        QCOMPARE(style.systemImage, icon);
        QCOMPARE(style.tone, tone);
        StatusBadge badge(QStringLiteral("<b>就绪</b>"), status);
        QCOMPARE(badge.label(), QStringLiteral("<b>就绪</b>"));
    }

    // The placeholder's and the tile's icons are quiet, at their own sizes, whatever the
    // theme's colours (its folder is blue).
    void quietIcons_data()
    {
        QTest::addColumn<QString>("component");
        QTest::addColumn<QString>("systemImage");
        QTest::addColumn<int>("side");
        QTest::newRow("empty state") << "emptyStateIcon" << "folder.badge.questionmark" << 34;
        QTest::newRow("metric, terminal") << "metricIcon" << "terminal" << 16;
        QTest::newRow("metric, return") << "metricIcon" << "return" << 16;
    }

    void quietIcons()
    {
        QFETCH(QString, component);
        QFETCH(QString, systemImage);
        QFETCH(int, side);
        IconProvider::useFallbackTheme();
        std::unique_ptr<QWidget> widget;
        if (component == u"emptyStateIcon")
            widget = std::make_unique<EmptyStateView>(QStringLiteral("暂无项目同步绑定"), systemImage);
        else
            widget = std::make_unique<StatusMetric>(QStringLiteral("状态"), QStringLiteral("运行中"), systemImage);
        auto *icon = widget->findChild<QLabel *>(component);
        QVERIFY(icon);
        const QPixmap pixmap = icon->pixmap();
        QCOMPARE(pixmap.size() / pixmap.devicePixelRatio(), QSize(side, side));
        const QString off = Contrast::offColour(pixmap.toImage(), DesignSystem::color(Tone::secondary, icon->palette()));
        QVERIFY2(off.isEmpty(), qPrintable(off));
    }

    // A tooltip shows its text as written, whatever characters it holds.
    void toolTipShowsTheTextExactly_data()
    {
        QTest::addColumn<QString>("text");
        QTest::newRow("ampersand") << "/srv/R&D projects";
        QTest::newRow("markup") << "<b>x</b>";
        QTest::newRow("less than") << "a < b";
        QTest::newRow("an entity") << "&amp; &lt;";
        QTest::newRow("quotes") << "say \"hi\" 'x'";
        QTest::newRow("plain") << "打开";
        QTest::newRow("two blanks") << "/srv/a  b";
        QTest::newRow("line break") << "第一行\n第二行";
    }

    void toolTipShowsTheTextExactly()
    {
        QFETCH(QString, text);
        QWidget widget;
        Labels::setToolTip(&widget, text);
        QCOMPARE(PageTesting::shownToolTip(&widget), text);

        // No text, no tooltip (an empty markup one would still pop up).
        Labels::setToolTip(&widget, QString());
        QVERIFY(widget.toolTip().isEmpty());
    }

    void stepperShowsALoadedValueAsItIs()
    {
        Stepper stepper(2, 120, 1, [](double value) { return QString::asprintf("超时 %.0f 秒", value); });
        QSignalSpy stepped(&stepper, &Stepper::valueStepped);
        stepper.setValue(500);
        QCOMPARE(stepper.value(), 500.0);
        QCOMPARE(stepper.title(), QStringLiteral("超时 500 秒"));
        QCOMPARE(stepped.count(), 0);

        // Only a step clamps: from above the range, down goes to the upper end.
        stepper.stepBy(-1);
        QCOMPARE(stepper.value(), 120.0);
        QCOMPARE(stepped.count(), 1);
        stepper.stepBy(1);
        QCOMPARE(stepped.count(), 1); // already at the end: no change, no signal
        stepper.setValue(2.5);
        stepper.stepBy(-1);
        QCOMPARE(stepper.value(), 2.0);
    }

    void stepperBindingWritesOnlyUserSteps()
    {
        ViewModelFixture vm(projectConfig());
        AISettings settings = vm->aiSettings();
        settings.maxFileBytes = 1000; // below the range and off the grid
        vm->setAiSettings(settings);
        Stepper stepper(1024, 1048576, 16384,
                        [](double value) { return QString::asprintf("文件 %lld KB", qint64(value) / 1024); });
        QSignalSpy changes(&vm.viewModel(), &LauncherViewModel::aiSettingsChanged);
        Bindings::bindStepper(&stepper, &vm.viewModel(), &LauncherViewModel::aiSettingsChanged,
                              Bindings::field(&vm.viewModel(), &LauncherViewModel::aiSettings,
                                              &LauncherViewModel::setAiSettings, &AISettings::maxFileBytes));
        QCOMPARE(stepper.title(), QStringLiteral("文件 0 KB"));
        QCOMPARE(vm->aiSettings().maxFileBytes, qint64(1000));
        QCOMPARE(changes.count(), 0);

        stepper.stepBy(1);
        QCOMPARE(vm->aiSettings().maxFileBytes, qint64(17384));
        QCOMPARE(changes.count(), 1);
    }

    // A loaded value off the list shows no selection and is never replaced by the picker.
    void choiceBinding()
    {
        ViewModelFixture vm(projectConfig());
        QComboBox combo;
        for (const char *level : {"DEBUG", "INFO", "WARNING"})
            combo.addItem(QString::fromLatin1(level), QString::fromLatin1(level));
        ProfileLauncherSettings settings = vm->launcherSettings();
        settings.logLevel = QStringLiteral("TRACE");
        vm->setLauncherSettings(settings);
        QSignalSpy changes(&vm.viewModel(), &LauncherViewModel::launcherSettingsChanged);
        Bindings::bindChoice(&combo, &vm.viewModel(), &LauncherViewModel::launcherSettingsChanged,
                             Bindings::field(&vm.viewModel(), &LauncherViewModel::launcherSettings,
                                             &LauncherViewModel::setLauncherSettings,
                                             &ProfileLauncherSettings::logLevel));
        QCOMPARE(combo.currentIndex(), -1);

        settings.logLevel = QStringLiteral("INFO");
        vm->setLauncherSettings(settings);
        QCOMPARE(combo.currentIndex(), 1);
        settings.logLevel = QStringLiteral("info");
        vm->setLauncherSettings(settings);
        QCOMPARE(combo.currentIndex(), -1);
        QCOMPARE(vm->launcherSettings().logLevel, QStringLiteral("info"));
        QCOMPARE(changes.count(), 2);

        combo.setCurrentIndex(2);
        QCOMPARE(vm->launcherSettings().logLevel, QStringLiteral("WARNING"));

        // Moving through the open list, as a pointer over an entry or an arrow key does,
        // chooses nothing; an assistive tool's toggle of an entry chooses it and closes
        // the list.
        combo.show();
        combo.showPopup();
        QAbstractItemView *list = combo.view();
        list->setCurrentIndex(list->model()->index(1, 0));
        QTest::keyClick(list, Qt::Key_Up);
        QCOMPARE(list->currentIndex().row(), 0);
        QCOMPARE(vm->launcherSettings().logLevel, QStringLiteral("WARNING"));
        QVERIFY(AssistiveInput::choose(&combo, QStringLiteral("INFO")));
        QCOMPARE(vm->launcherSettings().logLevel, QStringLiteral("INFO"));
        QCOMPARE(combo.currentIndex(), 1);
        QVERIFY(!list->isVisible());
    }

    void textBinding()
    {
        ViewModelFixture vm(projectConfig());
        QLineEdit edit;
        Bindings::bindText(&edit, &vm.viewModel(), &LauncherViewModel::configChanged,
                           Bindings::field(&vm.viewModel(), &LauncherViewModel::config, &LauncherViewModel::setConfig,
                                           &GlobalLauncherConfig::venvPath));
        QCOMPARE(edit.text(), venv());
        QSignalSpy changes(&vm.viewModel(), &LauncherViewModel::configChanged);
        edit.setFocus();
        edit.end(false);
        QTest::keyClicks(&edit, QStringLiteral("-2"));
        QCOMPARE(vm->config().venvPath, venv() + "-2");
        QCOMPARE(changes.count(), 2); // one per keystroke, nothing echoed back
        QCOMPARE(edit.cursorPosition(), edit.text().size());
    }


    // Palettes the pages are not walked in (a Mac's light and dark windows, a pale dark
    // theme) still get tones that read on their window, fields and cards, of their hue.
    void tonesReadOnAnyPalette_data()
    {
        QTest::addColumn<QColor>("window");
        QTest::addColumn<QColor>("base");
        QTest::addColumn<QColor>("text");
        QTest::addColumn<QColor>("highlight");
        QTest::addColumn<QColor>("button");
        QTest::newRow("Mac light") << QColor(0xec, 0xec, 0xec) << QColor(Qt::white) << QColor(Qt::black)
                                   << QColor(0xb3, 0xd7, 0xff) << QColor(Qt::white);
        QTest::newRow("Mac dark") << QColor(0x32, 0x32, 0x32) << QColor(0x1e, 0x1e, 0x1e) << QColor(0xdf, 0xdf, 0xdf)
                                  << QColor(0x3f, 0x63, 0x8b) << QColor(0x5a, 0x5a, 0x5a);
        QTest::newRow("pale dark") << QColor(0x48, 0x48, 0x48) << QColor(0x3a, 0x3a, 0x3a) << QColor(0xcc, 0xcc, 0xcc)
                                   << QColor(0x5a, 0x9b, 0xe6) << QColor(0x55, 0x55, 0x55);
    }

    void tonesReadOnAnyPalette()
    {
        QFETCH(QColor, window);
        QFETCH(QColor, base);
        QFETCH(QColor, text);
        QFETCH(QColor, highlight);
        QFETCH(QColor, button);
        QPalette palette;
        palette.setColor(QPalette::Window, window);
        palette.setColor(QPalette::WindowText, text);
        palette.setColor(QPalette::Button, button);
        palette.setColor(QPalette::ButtonText, text);
        palette.setColor(QPalette::Base, base);
        palette.setColor(QPalette::AlternateBase, base);
        palette.setColor(QPalette::Text, text);
        palette.setColor(QPalette::Highlight, highlight);
        palette.setColor(QPalette::HighlightedText, Qt::white);
        const QColor card = QColor::fromRgbF(base.redF() * 0.7f + window.redF() * 0.3f,
                                             base.greenF() * 0.7f + window.greenF() * 0.3f,
                                             base.blueF() * 0.7f + window.blueF() * 0.3f);
        // Green, red, orange and blue keep their hue within a few degrees.
        const QList<std::pair<Tone, int>> tones{{Tone::green, 133}, {Tone::red, 1},     {Tone::orange, 30},
                                                {Tone::blue, 212},  {Tone::secondary, -1}, {Tone::accent, -1}};
        for (const auto &[tone, hue] : tones) {
            const QColor c = DesignSystem::color(tone, palette);
            for (const QColor &ground : {window, base, card})
                QVERIFY2(DesignSystem::contrastRatio(c, ground) >= 4.5,
                         qPrintable(c.name() + QStringLiteral(" on ") + ground.name()));
            if (hue >= 0) {
                const int off = qAbs(c.hslHue() - hue);
                QVERIFY2(std::min(off, 360 - off) <= 12, qPrintable(c.name()));
            }
        }
        const QColor fill = DesignSystem::prominentFill(palette);
        QVERIFY2(DesignSystem::contrastRatio(DesignSystem::prominentForeground(palette), fill) >= 4.5,
                 qPrintable(fill.name()));
    }

    // The row keeps its widgets on one line where they fit, the right-aligned one at the
    // right edge, and wraps them onto further lines where they do not, never overlapping.
    void flowWrapsWhatDoesNotFit_data()
    {
        QTest::addColumn<int>("width");
        QTest::addColumn<int>("lines");
        QTest::newRow("all fit") << 400 << 1;
        QTest::newRow("last wraps") << 250 << 2;
        QTest::newRow("one a line") << 110 << 3;
    }

    void flowWrapsWhatDoesNotFit()
    {
        QFETCH(int, width);
        QFETCH(int, lines);
        QWidget row;
        auto *flow = new FlowLayout(&row, 10, 5);
        flow->setContentsMargins(0, 0, 0, 0);
        QList<QWidget *> items;
        for (int i = 0; i < 3; ++i) {
            auto *item = new QWidget(&row);
            item->setFixedSize(100, 20);
            flow->addWidget(item);
            items.append(item);
        }
        flow->setAlignment(items.last(), Qt::AlignRight);
        QCOMPARE(flow->heightForWidth(width), lines * 20 + (lines - 1) * 5);
        row.resize(width, flow->heightForWidth(width));
        row.show();
        flow->activate();
        QSet<int> tops;
        for (int i = 0; i < items.size(); ++i) {
            QVERIFY(row.rect().contains(items[i]->geometry()));
            tops.insert(items[i]->y());
            for (int j = i + 1; j < items.size(); ++j)
                QVERIFY(!items[i]->geometry().intersects(items[j]->geometry()));
        }
        QCOMPARE(int(tops.size()), lines);
        QCOMPARE(items.last()->geometry().right(), width - 1);
    }

    // The set-up installs Adwaita as the fallback theme; a name it lacks shows the style's
    // icon and makes Qt read hicolor's index while the first window is built.
    // Tab runs through a list's rows where the list is, in the order they are laid out,
    // whichever list was filled last: here the first list is rebuilt after the second.
    void rowListTabOrderFollowsTheLayout()
    {
        QWidget host;
        auto *layout = new QVBoxLayout(&host);
        auto *before = new QPushButton(QStringLiteral("before"), &host);
        auto *upper = new RowList({.spacing = 4}, &host);
        auto *lower = new RowList(RowList::roundedInset(), &host);
        auto *after = new QPushButton(QStringLiteral("after"), &host);
        for (QWidget *widget : {static_cast<QWidget *>(before), static_cast<QWidget *>(upper),
                                static_cast<QWidget *>(lower), static_cast<QWidget *>(after)})
            layout->addWidget(widget);
        // A row whose buttons are made right to left but laid out left to right.
        const auto row = [](const QString &name) {
            auto *widget = new QWidget;
            auto *line = new QHBoxLayout(widget);
            auto *right = new QPushButton(name + QStringLiteral(" right"), widget);
            auto *left = new QPushButton(name + QStringLiteral(" left"), widget);
            line->addWidget(left);
            line->addWidget(right);
            return widget;
        };
        host.show();
        QVERIFY(QTest::qWaitForWindowExposed(&host));
        upper->setRows({row("a")});
        lower->setRows({row("c")});
        upper->setRows({row("a2"), row("b2")});
        // The rows show with the page's next layout pass; until then the list is not
        // drawn without rows.
        QVERIFY(!upper->updatesEnabled());
        QCoreApplication::sendPostedEvents();
        QVERIFY(upper->updatesEnabled());
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);

        QStringList walk;
        QWidget *at = before;
        for (int steps = 0; at != after && steps < 20; ++steps) {
            do
                at = at->nextInFocusChain();
            while (!(at->focusPolicy() & Qt::TabFocus) || !at->isVisible());
            // The buttons only: a scroll area's own stop is another matter.
            if (auto *button = qobject_cast<QPushButton *>(at))
                walk.append(button->text());
        }
        QCOMPARE(walk, QStringList({"a2 left", "a2 right", "b2 left", "b2 right", "c left", "c right", "after"}));
        QCOMPARE(upper->rebuilds(), 2);

        // Focus in a replaced row stays in the list, at the same row and the same stop of
        // it, not somewhere else.
        QApplication::setActiveWindow(&host);
        QVERIFY(QTest::qWaitForWindowActive(&host));
        upper->rows().at(1)->findChildren<QPushButton *>().first()->setFocus();
        upper->setRows({row("a3"), row("b3")});
        QCoreApplication::sendPostedEvents();
        auto *focused = qobject_cast<QPushButton *>(QApplication::focusWidget());
        QVERIFY(focused);
        QCOMPARE(focused->text(), QStringLiteral("b3 right"));
    }

    // A message line shows the beginning of a long text with its length; copying a
    // selection of it copies the whole text, a short one copies as Qt does.
    void messageLineCopiesTheWholeText_data()
    {
        QTest::addColumn<int>("length");
        QTest::newRow("cut") << 5000;
        QTest::newRow("whole") << 40;
    }

    void messageLineCopiesTheWholeText()
    {
        QFETCH(int, length);
        QWidget host;
        auto *layout = new QVBoxLayout(&host);
        ClippedLabel *line = ClippedLabel::forMessage(0, &host);
        line->setTextInteractionFlags(Qt::TextSelectableByMouse);
        layout->addWidget(line);
        const QString text = QString(length, u'e');
        line->setFullText(text);
        host.resize(600, 400);
        host.show();
        QVERIFY(QTest::qWaitForWindowExposed(&host));
        const bool cut = length > ClippedLabel::messageLimit;
        QCOMPARE(line->text().remove(u'\n'),
                 cut ? text.left(900) + QStringLiteral("…（共 5000 字符）") : text);
        QCOMPARE(ClippedLabel::boundedMessage(text), cut ? text.left(900) + QStringLiteral("…（共 5000 字符）") : text);

        QGuiApplication::clipboard()->clear();
        line->setSelection(0, 10);
        line->setFocus();
        QTest::keySequence(line, QKeySequence::Copy);
        QCOMPARE(QGuiApplication::clipboard()->text(), cut ? text : text.left(10));

        // The context menu of a cut line offers the whole text, of a whole one the selection.
        QGuiApplication::clipboard()->clear();
        QContextMenuEvent menuEvent(QContextMenuEvent::Keyboard, QPoint(5, 5), line->mapToGlobal(QPoint(5, 5)));
        QApplication::sendEvent(line, &menuEvent);
        auto *menu = line->findChild<QMenu *>(QStringLiteral("clippedLabelMenu"));
        QVERIFY(menu);
        menu->findChild<QAction *>(cut ? QStringLiteral("copyWholeText") : QStringLiteral("copySelection"))->trigger();
        QCOMPARE(QGuiApplication::clipboard()->text(), cut ? text : text.left(10));
        menu->close();
    }

    // Copying from a label, by Ctrl+C or by its context menu, gives the characters of its
    // own text that the selection covers: the lines it breaks for its width add no line
    // feed, its own line feeds stay. A cut text copies whole from any selection.
    void copyGivesTheLabelsOwnText_data()
    {
        QTest::addColumn<int>("maxLines");
        QTest::addColumn<bool>("message");
        QTest::addColumn<QString>("text");
        QTest::addColumn<int>("width");
        QTest::addColumn<bool>("whole");
        QTest::addColumn<bool>("byMenu");
        QTest::addColumn<bool>("cut");
        struct Label
        {
            const char *row;
            int maxLines;
            bool message;
            QString text;
            int width;
            bool cut;
        };
        const QString command = QStringLiteral("python3 -m venv /srv/projects/quillmesh/.venv && "
                                               ".venv/bin/pip install -r requirements.txt");
        const QList<Label> labels{
            {"one line", 0, false, QStringLiteral("make build"), 400, false},
            {"wrapped command", 0, false, command, 160, false},
            {"wrapped identifier", 0, false, QStringLiteral("a1b2c3d4e5f6").repeated(10), 160, false},
            {"wrapped message with its own line feed", 0, true,
             QStringLiteral("无法连接 Syncthing：连接被拒绝，请确认它已启动\n修复：在终端运行 syncthing serve --no-browser"),
             160, false},
            {"two lines that fit", 2, false, QStringLiteral("Folder ID abcd-1234 on the device of the office"), 200,
             false},
            {"one line shown with its line feed as a blank", 1, false, QStringLiteral("first\nsecond"), 400, false},
            {"cut message", 0, true, QStringLiteral("e").repeated(5000), 400, true},
            {"cut to its line", 1, false, command, 160, true},
        };
        for (const Label &label : labels) {
            for (bool whole : {true, false}) {
                for (bool byMenu : {false, true}) {
                    const QByteArray row = QByteArray(label.row) + (whole ? ", whole" : ", part")
                        + (byMenu ? ", menu" : ", Ctrl+C");
                    QTest::newRow(row.constData()) << label.maxLines << label.message << label.text << label.width
                                                   << whole << byMenu << label.cut;
                }
            }
        }
    }

    void copyGivesTheLabelsOwnText()
    {
        QFETCH(int, maxLines);
        QFETCH(bool, message);
        QFETCH(QString, text);
        QFETCH(int, width);
        QFETCH(bool, whole);
        QFETCH(bool, byMenu);
        QFETCH(bool, cut);
        QWidget host;
        auto *layout = new QVBoxLayout(&host);
        layout->setContentsMargins(0, 0, 0, 0);
        ClippedLabel *label = message ? ClippedLabel::forMessage(maxLines, &host) : new ClippedLabel(maxLines, &host);
        label->setTextInteractionFlags(Qt::TextSelectableByMouse);
        label->setFullText(text);
        layout->addWidget(label);
        layout->addStretch();
        host.resize(width, 300);
        host.show();
        QVERIFY(QTest::qWaitForWindowExposed(&host));
        const QString drawn = label->text();
        if (width < 200 && !cut)
            QVERIFY2(drawn.count(u'\n') > text.count(u'\n'), qPrintable(drawn));

        // A part: all but three characters at each end, which stand where the text's own do.
        const int from = whole ? 0 : 3;
        label->setSelection(from, int(drawn.size()) - 2 * from);
        QVERIFY(label->hasSelectedText());
        QGuiApplication::clipboard()->clear();
        if (byMenu) {
            QContextMenuEvent menuEvent(QContextMenuEvent::Keyboard, QPoint(5, 5), label->mapToGlobal(QPoint(5, 5)));
            QApplication::sendEvent(label, &menuEvent);
            auto *menu = label->findChild<QMenu *>(QStringLiteral("clippedLabelMenu"));
            QVERIFY(menu);
            QAction *copy = menu->findChild<QAction *>(cut ? QStringLiteral("copyWholeText") : QStringLiteral("copySelection"));
            QVERIFY(copy && copy->isEnabled());
            copy->trigger();
            menu->close();
        } else {
            label->setFocus();
            QTest::keySequence(label, QKeySequence::Copy);
        }
        const QString expected = cut || whole ? text : text.mid(from, text.size() - 2 * from);
        QCOMPARE(QGuiApplication::clipboard()->text(), expected);
        QCOMPARE(label->fullText(), text);
    }

    // A message is cut after, and counted in, the characters a person sees: an emoji, an
    // accented letter, a flag or a family is one character and never split.
    void messageCountsTheCharactersShown_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("shown");
        const QString a899 = QString(899, u'a');
        const QString tail = QString(200, u'b');
        const QString accented = QStringLiteral("e\u0301");
        const QString family = QStringLiteral("\U0001F468\u200D\U0001F469\u200D\U0001F467");
        const QString flags = QStringLiteral("\U0001F1E8\U0001F1F3\U0001F1EF\U0001F1F5");
        const QString emoji = QStringLiteral("\U0001F600");
        QTest::newRow("475 emoji, within the limit") << emoji.repeated(475) << emoji.repeated(475);
        QTest::newRow("901 emoji") << emoji.repeated(901) << emoji.repeated(900) + QStringLiteral("…（共 901 字符）");
        QTest::newRow("an accent just past the cut stays with its letter")
            << a899 + accented + tail << a899 + accented + QStringLiteral("…（共 1100 字符）");
        QTest::newRow("a family at the cut stays whole")
            << a899 + family + tail << a899 + family + QStringLiteral("…（共 1100 字符）");
        QTest::newRow("two flags at the cut, the first kept")
            << a899 + flags + tail << a899 + flags.left(4) + QStringLiteral("…（共 1101 字符）");
        QTest::newRow("Chinese") << QStringLiteral("错误").repeated(600)
                                 << QStringLiteral("错误").repeated(450) + QStringLiteral("…（共 1200 字符）");
        QTest::newRow("a line feed ends a character") << QStringLiteral("\r\n").repeated(901)
                                                      << QStringLiteral("\r\n").repeated(900) + QStringLiteral("…（共 901 字符）");
    }

    void messageCountsTheCharactersShown()
    {
        QFETCH(QString, text);
        QFETCH(QString, shown);
        QCOMPARE(ClippedLabel::boundedMessage(text), shown);
        QWidget host;
        auto *layout = new QVBoxLayout(&host);
        ClippedLabel *line = ClippedLabel::forMessage(0, &host);
        layout->addWidget(line);
        line->setFullText(text);
        QCOMPARE(line->text(), shown);
        QCOMPARE(line->fullText(), text);
    }

    void everyIconIsInTheFallbackTheme()
    {
        IconProvider::useFallbackTheme();
        if (!QIcon::hasThemeIcon(QStringLiteral("folder")))
            QSKIP("the Adwaita icon theme is not installed");
        QStringList missing;
        for (const QString &symbol : IconProvider::symbolNames()) {
            if (!QIcon::hasThemeIcon(IconProvider::themeName(symbol)))
                missing.append(symbol + QLatin1Char('=') + IconProvider::themeName(symbol));
        }
        QVERIFY2(missing.isEmpty(), qPrintable(missing.join(QLatin1String(", "))));
    }
};

QTEST_MAIN(TestSharedComponents)
#include "TestSharedComponents.moc"
