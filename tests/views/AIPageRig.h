#pragma once

// The AI page over the real view model and the fake control program: profile alice
// selected (nothing loaded), every command answered, a recording desktop seam.

#include "RecordingWorkspace.h"
#include "stores/ProjectActionRig.h"
#include "views/ai/AIPlaceholderView.h"
#include "views/shell/PageContext.h"

#include <QAbstractButton>
#include <QCheckBox>
#include <QClipboard>
#include <QComboBox>
#include <QGuiApplication>
#include <QInputMethodEvent>
#include <QLabel>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QElapsedTimer>
#include <QTest>

#include <memory>

// Types text as an input method commits it, which also reaches CJK characters (key
// clicks carry only Latin-1).
inline void typeText(QWidget *widget, const QString &text)
{
    widget->setFocus();
    QInputMethodEvent commit;
    commit.setCommitString(text);
    QCoreApplication::sendEvent(widget, &commit);
}

class AIPageRig final
{
public:
    LauncherViewModel &vm() { return m_rig.vm(); }
    ProjectActionRig &actions() { return m_rig; }
    RecordingWorkspace &workspace() { return m_workspace; }
    PageContext context() { return PageContext{m_rig.vm(), m_workspace}; }

    // A new page, not shown yet.
    AIPlaceholderView &build()
    {
        m_page = std::make_unique<AIPlaceholderView>(context());
        m_page->resize(1000, 1400);
        return *m_page;
    }
    // A new page, shown.
    AIPlaceholderView &show()
    {
        build().show();
        return *m_page;
    }
    void close() { m_page.reset(); }
    AIPlaceholderView &page() { return *m_page; }

    template <typename T = QWidget>
    T *find(const QString &name)
    {
        T *found = m_page->findChild<T *>(name);
        if (!found)
            qWarning("no widget %s", qPrintable(name));
        return found;
    }

    // Every run since the last call, once the fake has been quiet for a while (the jobs
    // the page started have then finished).
    QStringList settle()
    {
        QStringList runs;
        QElapsedTimer quiet;
        quiet.start();
        QElapsedTimer total;
        total.start();
        while (quiet.elapsed() < 1000 && total.elapsed() < 60000) {
            QTest::qWait(25);
            const QStringList more = m_rig.takeRuns();
            runs += more;
            if (!more.isEmpty() || TestSupport::childProcessCount() > 0)
                quiet.restart();
        }
        return runs;
    }

    // Settles and returns the runs sorted, for jobs that interleave.
    QStringList settleSorted()
    {
        QStringList runs = settle();
        runs.sort();
        return runs;
    }

private:
    ProjectActionRig m_rig;
    RecordingWorkspace m_workspace;
    std::unique_ptr<AIPlaceholderView> m_page;
};
