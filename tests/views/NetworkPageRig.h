#pragma once

// What the tests of the Hub, device, administration and Syncthing pages share: the real
// view model over the fake project with a recording desktop seam, the page under test,
// and lookups of its controls by object name.

#include "RecordingWorkspace.h"
#include "stores/ViewModelTesting.h"
#include "views/components/ClippedLabel.h"
#include "views/shell/PageContext.h"

#include <QCoreApplication>
#include <QJsonObject>
#include <QLabel>
#include <QTest>
#include <QWidget>

#include <memory>

class NetworkPageRig final
{
public:
    // With selectProfile a profile is selected, as after the initial load.
    explicit NetworkPageRig(bool selectProfile = true)
        : m_viewModel(ViewModelTesting::projectConfig())
    {
        if (selectProfile) {
            ProfileSummary profile = ViewModelTesting::profileNamed(QStringLiteral("pellan"));
            profile.configDir = QStringLiteral("/data/pellan/config");
            m_viewModel->setSelectedProfile(profile);
        }
    }

    LauncherViewModel &viewModel() { return m_viewModel.viewModel(); }
    LauncherViewModel *operator->() { return &m_viewModel.viewModel(); }
    FakeControlProgram &fake() { return m_fake; }
    RecordingWorkspace &workspace() { return m_workspace; }
    QStringList commands() const { return ViewModelTesting::commandLines(m_fake); }

    // Shorthand: these words answer {"ok": true} plus the payload.
    void answer(const QString &words, const QJsonObject &payload, double sleepSeconds = 0)
    {
        QJsonObject reply = payload;
        reply.insert(QStringLiteral("ok"), true);
        QJsonObject response{{"json", reply}};
        if (sleepSeconds > 0)
            response.insert(QStringLiteral("sleep"), sleepSeconds);
        m_fake.answer(words, response);
    }

    // A new page, as the window creates one on navigation.
    template <typename Page>
    std::unique_ptr<Page> open()
    {
        return std::make_unique<Page>(PageContext{m_viewModel.viewModel(), m_workspace});
    }

private:
    FakeControlProgram m_fake;
    ViewModelTesting::ViewModelFixture m_viewModel;
    RecordingWorkspace m_workspace;
};

// The one control of that name below the page; fails the test when there is none.
template <typename T>
T *control(QWidget *page, const QString &objectName)
{
    T *found = page->findChild<T *>(objectName);
    if (!found)
        qWarning("no control named %s", qPrintable(objectName));
    return found;
}

// The text of the label of that name.
inline QString labelText(QWidget *page, const QString &objectName)
{
    auto *label = control<QLabel>(page, objectName);
    return label ? label->text() : QStringLiteral("<missing>");
}

// Shown on the page, whether or not the page itself is on screen.
inline bool showsOn(QWidget *page, QWidget *widget)
{
    return widget && widget->isVisibleTo(page);
}

// Shows the page as a window of that size and lets its layouts settle.
inline bool showAt(QWidget *page, const QSize &size)
{
    page->resize(size);
    page->show();
    const bool exposed = QTest::qWaitForWindowExposed(page);
    // A pass of layouts may ask for another: the size of a card follows its rows.
    for (int pass = 0; pass < 5; ++pass)
        QCoreApplication::processEvents();
    return exposed;
}

// The cases of a long value: loaded before the page opens, or arriving while it shows.
inline void addArrivalRows()
{
    QTest::addColumn<bool>("arrivesWhileShown");
    QTest::newRow("loaded before the page opens") << false;
    QTest::newRow("arrives while it shows") << true;
}

// How many lines of its font the label has room for, less what the widget around it
// cuts off.
inline int roomForLines(const ClippedLabel *label)
{
    const QRect shown = label->geometry().intersected(label->parentWidget()->rect());
    return shown.height() / label->fontMetrics().lineSpacing();
}

// The label's lines against its height, for a failure message.
inline QString lineReport(const ClippedLabel *label)
{
    return QString::number(label->linesFor(label->width()).size()) + QStringLiteral(" lines in ")
         + QString::number(label->height()) + QStringLiteral(" px");
}

// Shows the page as wide as the window's page column, then narrower: the label shows the
// whole text in more lines each time, has room for them, and the widget below it moves
// down rather than overlap it.
inline void checkGrowsWithItsLines(QWidget *page, const ClippedLabel *label, const QString &text, const QWidget *below)
{
    int linesBefore = 1;
    for (const int width : {980, 640}) {
        QVERIFY(showAt(page, QSize(width, 760)));
        const QStringList lines = label->linesFor(label->width());
        QVERIFY2(lines.size() > linesBefore, qPrintable(QString::number(lines.size())));
        QCOMPARE(lines.join(QString()), text);
        QVERIFY2(roomForLines(label) >= lines.size(), qPrintable(lineReport(label)));
        QVERIFY(below->geometry().top() >= label->geometry().bottom());
        linesBefore = int(lines.size());
    }
}
