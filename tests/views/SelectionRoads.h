#pragma once

// The ways a selection leaves a label besides Ctrl+C and its menu, taken as a person
// takes them: the X primary selection after selecting with the mouse, and a drag of the
// selection.

#include "views/components/CopyableLabel.h"

#include <QClipboard>
#include <QDrag>
#include <QGuiApplication>
#include <QMimeData>
#include <QStyleHints>
#include <QTest>

#include <memory>

namespace SelectionRoads {

// What one way out carries: its text and every format it offers.
struct Carried
{
    QString text;
    QStringList formats;
};

inline Carried carried(const QMimeData *data)
{
    return data ? Carried{data->text(), data->formats()} : Carried{QStringLiteral("<nothing>"), {}};
}

// Selects from one point to another with the mouse, as a person drags across text.
inline void selectByMouse(QWidget *label, QPoint from, QPoint to)
{
    QTest::mousePress(label, Qt::LeftButton, {}, from);
    QTest::mouseMove(label, (from + to) / 2);
    QTest::mouseMove(label, to);
    QTest::mouseRelease(label, Qt::LeftButton, {}, to);
}

// What the X primary selection holds after the selection was made. Where the platform
// has none (offscreen), what the label gives the primary selection when it has one.
inline Carried primarySelection(const CopyableLabel *label)
{
    QClipboard *clipboard = QGuiApplication::clipboard();
    if (clipboard->supportsSelection())
        return carried(clipboard->mimeData(QClipboard::Selection));
    const std::unique_ptr<QMimeData> data(label->createMimeDataFromSelection());
    return carried(data.get());
}

// The drags started since the application held those given. The offscreen platform's
// drag ends at once, without a drop; its QDrag, the application's, is still there until
// the events go on.
inline QList<QDrag *> dragsHeld()
{
    return QGuiApplication::instance()->findChildren<QDrag *>(Qt::FindDirectChildrenOnly);
}

inline QList<QDrag *> dragsStartedSince(const QList<QDrag *> &before)
{
    QList<QDrag *> started = dragsHeld();
    started.removeIf([&before](QDrag *drag) { return before.contains(drag); });
    return started;
}

// What a drag of the selection carries: pressed on the selection at a point and moved away.
inline Carried dragged(QWidget *label, QPoint on)
{
    const QPoint away = on + QPoint(QGuiApplication::styleHints()->startDragDistance() + 20, 0);
    const QList<QDrag *> before = dragsHeld();
    QTest::mousePress(label, Qt::LeftButton, {}, on);
    QTest::mouseMove(label, away);
    const QList<QDrag *> started = dragsStartedSince(before);
    const Carried drag = started.isEmpty() ? Carried{QStringLiteral("<no drag>"), {}} : carried(started.last()->mimeData());
    QTest::mouseRelease(label, Qt::LeftButton, {}, away);
    return drag;
}

} // namespace SelectionRoads
