#pragma once

// What the page tests share beyond the view-model fixtures.

#include "support/FakeControlProgram.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QTextDocument>
#include <QThread>
#include <QWidget>

namespace PageTesting {

// The text a widget's tooltip shows: Qt draws it as markup when it guesses so
// (Qt::mightBeRichText), and as it is otherwise.
inline QString shownToolTip(const QWidget *widget)
{
    const QString tip = widget->toolTip();
    if (!Qt::mightBeRichText(tip))
        return tip;
    QTextDocument document;
    document.setHtml(tip);
    return document.toPlainText();
}

// Lets the jobs a page started run to their ends: returns once the fake control program
// has not been started for quietMs, so that no job outlives the view model of the test.
inline void waitUntilQuiet(const FakeControlProgram &fake, int quietMs = 1000, int limitMs = 60000)
{
    QElapsedTimer total;
    total.start();
    QElapsedTimer quiet;
    quiet.start();
    qsizetype seen = fake.runs().size();
    while (total.elapsed() < limitMs && quiet.elapsed() < quietMs) {
        QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
        QThread::msleep(10);
        const qsizetype runs = fake.runs().size();
        if (runs != seen || TestSupport::childProcessCount() > 0) {
            seen = runs;
            quiet.restart();
        }
    }
}

} // namespace PageTesting
