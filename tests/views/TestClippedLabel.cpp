// A label of outside text gives exactly the characters the user selected, whatever its
// line ends (LF, CR LF, CR, U+2028, U+2029 and mixtures), by Ctrl+C, by its 复制 menu, by
// the X primary selection and by a drag, however the selection was made (a drag across it,
// a double or triple click, a triple click and a drag on, Ctrl+A, Shift with arrows or a
// click); the line feeds it inserts
// where it breaks a long line stay out. Another program on the desktop reads the primary
// selection and takes a drop as the label gave them. A message counts and cuts its
// characters as Qt's boundary finder over the whole text has them.

#include "SelectionRoads.h"
#include "support/TestSupport.h"
#include "views/components/ClippedLabel.h"

#include <QApplication>
#include <QClipboard>
#include <QContextMenuEvent>
#include <QMenu>
#include <QProcess>
#include <QRegularExpression>
#include <QStandardPaths>
#include <QStyleHints>
#include <QTest>
#include <QTextBoundaryFinder>
#include <QVBoxLayout>

#include <algorithm>
#include <memory>
#include <utility>

namespace {

enum class Copy { byKeys, byMenu };

// The ways a person makes a selection in a label.
enum class Road { drag, doubleClick, tripleClick, tripleClickAndDrag, selectAll, shiftArrows, shiftClick };

// A selectable label, shown at a width in a window of its own.
struct Shown
{
    QWidget host;
    ClippedLabel *label = nullptr;

    Shown(int maxLines, const QString &text, int width)
    {
        auto *layout = new QVBoxLayout(&host);
        layout->setContentsMargins(0, 0, 0, 0);
        label = new ClippedLabel(maxLines, &host);
        label->setTextInteractionFlags(Qt::TextSelectableByMouse);
        label->setFullText(text);
        layout->addWidget(label);
        layout->addStretch();
        host.resize(width, 400);
        host.show();
    }

    // The middle of a drawn word: each drawn line is a line of the label's document.
    QPoint pointOf(const QString &word) const { return pointAt(word, true); }
    // Just inside the drawn word's start.
    QPoint pointBefore(const QString &word) const { return pointAt(word, false); }

    QPoint pointAt(const QString &word, bool middle) const
    {
        const QStringList lines = label->text().split(u'\n');
        const QFontMetrics metrics = label->fontMetrics();
        const QRect inner = label->contentsRect();
        const int top = inner.top() + (inner.height() - int(lines.size()) * metrics.height()) / 2;
        for (int row = 0; row < lines.size(); ++row) {
            const qsizetype column = lines.at(row).indexOf(word);
            if (column >= 0) {
                return {inner.left() + metrics.horizontalAdvance(lines.at(row).left(column))
                            + (middle ? metrics.horizontalAdvance(word) / 2 : 1),
                        top + row * metrics.height() + metrics.height() / 2};
            }
        }
        return {};
    }

    // Selects as a person does, by one road: at a word, and to another where the road
    // stretches from one point to another.
    void select(Road road, const QString &at, const QString &to) const
    {
        QVERIFY2(!pointOf(at).isNull(), qPrintable(at + QStringLiteral(" is not drawn")));
        QVERIFY2(to.isEmpty() || !pointOf(to).isNull(), qPrintable(to + QStringLiteral(" is not drawn")));
        switch (road) {
        case Road::drag:
            SelectionRoads::selectByMouse(label, pointBefore(at), pointBefore(to));
            break;
        case Road::doubleClick:
            QTest::mouseDClick(label, Qt::LeftButton, {}, pointOf(at));
            break;
        case Road::tripleClick:
            // The hand moves a little while the button is down.
            QTest::mouseDClick(label, Qt::LeftButton, {}, pointOf(at));
            QTest::mousePress(label, Qt::LeftButton, {}, pointOf(at));
            QTest::mouseMove(label, pointOf(at) + QPoint(2, 1));
            QTest::mouseRelease(label, Qt::LeftButton, {}, pointOf(at) + QPoint(2, 1));
            break;
        case Road::tripleClickAndDrag: {
            // The button of the third click stays down while the pointer goes to the other
            // word: it selects on, and drags nothing, also from a line of the one word the
            // double click selected.
            const QList<QDrag *> before = SelectionRoads::dragsHeld();
            QTest::mouseDClick(label, Qt::LeftButton, {}, pointOf(at));
            QTest::mousePress(label, Qt::LeftButton, {}, pointOf(at));
            QTest::mouseMove(label, (pointOf(at) + pointOf(to)) / 2);
            QTest::mouseMove(label, pointOf(to));
            QTest::mouseRelease(label, Qt::LeftButton, {}, pointOf(to));
            QVERIFY2(SelectionRoads::dragsStartedSince(before).isEmpty(), "a drag started");
            break;
        }
        case Road::selectAll:
            QTest::mouseClick(label, Qt::LeftButton, {}, pointOf(at));
            QTest::keySequence(label, QKeySequence::SelectAll);
            break;
        case Road::shiftArrows:
            // Where keys may select too: down over every drawn line, then to the end of the last.
            label->setTextInteractionFlags(Qt::TextSelectableByMouse | Qt::TextSelectableByKeyboard);
            QTest::mouseClick(label, Qt::LeftButton, {}, pointBefore(at));
            for (qsizetype line = 0; line <= label->text().count(u'\n'); ++line)
                QTest::keyClick(label, Qt::Key_Down, Qt::ShiftModifier);
            QTest::keyClick(label, Qt::Key_End, Qt::ShiftModifier);
            break;
        case Road::shiftClick:
            QTest::mouseClick(label, Qt::LeftButton, {}, pointBefore(at));
            QTest::mouseClick(label, Qt::LeftButton, Qt::ShiftModifier, pointBefore(to));
            break;
        }
    }

    // What the clipboard holds after copying the selection one way.
    QString copied(Copy how, QPoint menuAt) const
    {
        QGuiApplication::clipboard()->clear();
        if (how == Copy::byKeys) {
            QTest::keySequence(label, QKeySequence::Copy);
            return QGuiApplication::clipboard()->text();
        }
        QContextMenuEvent event(QContextMenuEvent::Mouse, menuAt, label->mapToGlobal(menuAt));
        QApplication::sendEvent(label, &event);
        auto *menu = label->findChild<QMenu *>(QStringLiteral("clippedLabelMenu"));
        if (!menu)
            return QStringLiteral("<no menu>");
        QAction *copy = menu->findChild<QAction *>(QStringLiteral("copySelection"));
        if (!copy || !copy->isEnabled() || copy->text() != QStringLiteral("复制"))
            return QStringLiteral("<no 复制>");
        QTest::mouseClick(menu, Qt::LeftButton, {}, menu->actionGeometry(copy).center());
        menu->close();
        return QGuiApplication::clipboard()->text();
    }
};

// The line ends a text from outside may have, alone and mixed.
QList<std::pair<const char *, QStringList>> lineEnds()
{
    const QString lf = QStringLiteral("\n");
    const QString crLf = QStringLiteral("\r\n");
    const QString cr = QStringLiteral("\r");
    const QString lineSeparator = QStringLiteral("\u2028");
    const QString paragraphSeparator = QStringLiteral("\u2029");
    return {
        {"LF", {lf, lf, lf}},
        {"CR LF", {crLf, crLf, crLf}},
        {"CR", {cr, cr, cr}},
        {"U+2028", {lineSeparator, lineSeparator, lineSeparator}},
        {"U+2029", {paragraphSeparator, paragraphSeparator, paragraphSeparator}},
        {"mixed", {crLf, cr + crLf, lineSeparator + lf + paragraphSeparator}},
    };
}

QString linesWith(const QStringList &ends)
{
    return QStringLiteral("alpha") + ends.at(0) + QStringLiteral("bravo") + ends.at(1) + QStringLiteral("charlie delta")
        + ends.at(2) + QStringLiteral("echo foxtrot");
}

// The line of the text, between its line ends, that holds a word.
QString lineOf(const QString &text, const QString &word)
{
    static const QRegularExpression lineEnd(QStringLiteral("[\n\r\u2028\u2029]"));
    const qsizetype at = text.indexOf(word);
    const qsizetype from = text.lastIndexOf(lineEnd, at) + 1;
    const qsizetype to = text.indexOf(lineEnd, at);
    return text.mid(from, to < 0 ? -1 : to - from);
}

// The lines of the text, between its line ends, from the one that holds a word to the one
// that holds another, in either order.
QString linesOf(const QString &text, const QString &word, const QString &otherWord)
{
    const QString one = lineOf(text, word);
    const QString other = lineOf(text, otherWord);
    const qsizetype oneAt = text.indexOf(one);
    const qsizetype otherAt = text.indexOf(other);
    const qsizetype from = std::min(oneAt, otherAt);
    return text.mid(from, std::max(oneAt + one.size(), otherAt + other.size()) - from);
}

// A long command with the line ends given, broken for a narrow label.
QString commandWith(const QStringList &ends)
{
    return QStringLiteral("python3 -m pip install --upgrade pip setuptools wheel") + ends.at(0)
        + QStringLiteral("pip install -r requirements.txt --index-url https://pypi.example.org/simple") + ends.at(1)
        + QStringLiteral("echo done") + ends.at(2) + QStringLiteral("echo foxtrot");
}

// The text printed by desktop_peer after "text", or what it printed instead.
QString peerText(const QByteArray &output)
{
    for (const QByteArray &line : output.split('\n')) {
        if (line.startsWith("text"))
            return QString::fromUtf8(QByteArray::fromBase64(line.mid(5)));
    }
    return QStringLiteral("<no text in: ") + QString::fromUtf8(output) + u'>';
}

// What another program on the desktop reads from the X primary selection. The label's
// program answers it from its event loop, which runs while waiting.
QString primaryReadByAnotherProgram()
{
    QProcess peer;
    peer.start(QStringLiteral(DESKTOP_PEER), {QStringLiteral("primary")});
    if (!QTest::qWaitFor([&peer] { return peer.state() == QProcess::NotRunning; }, 20000))
        return QStringLiteral("<the reader hangs>");
    return peerText(peer.readAllStandardOutput());
}

// Waits for a line that a peer prints, with the event loop running.
bool waitForLine(QProcess &peer, QByteArray &output, const QByteArray &line)
{
    return QTest::qWaitFor(
        [&] {
            output += peer.readAllStandardOutput();
            return output.startsWith(line) || output.contains('\n' + line);
        },
        20000);
}

// The finder over the whole text: where its first count characters end, and how many it has.
qsizetype finderEndOfFirst(const QString &text, qsizetype count)
{
    QTextBoundaryFinder finder(QTextBoundaryFinder::Grapheme, text);
    qsizetype at = 0;
    for (; count > 0 && at < text.size(); --count)
        at = finder.toNextBoundary();
    return at;
}

qsizetype finderCount(const QString &text)
{
    QTextBoundaryFinder finder(QTextBoundaryFinder::Grapheme, text);
    qsizetype found = 0;
    while (finder.toNextBoundary() >= 0)
        ++found;
    return found;
}

} // namespace

Q_DECLARE_METATYPE(Copy)
Q_DECLARE_METATYPE(Road)

class TestClippedLabel final : public QObject
{
    Q_OBJECT

private slots:
    // A word chosen with a double click after two line ends, on a label of all its lines
    // and on one of a single line (which shows each line end as a blank), copies as itself.
    void doubleClickedWordCopiesAsItself_data()
    {
        QTest::addColumn<int>("maxLines");
        QTest::addColumn<QString>("text");
        QTest::addColumn<Copy>("how");
        for (const auto &[name, ends] : lineEnds()) {
            for (int maxLines : {0, 1}) {
                for (Copy how : {Copy::byKeys, Copy::byMenu}) {
                    const QByteArray row = QByteArray(name) + (maxLines == 1 ? ", one line" : ", all lines")
                        + (how == Copy::byKeys ? ", Ctrl+C" : ", 复制");
                    QTest::newRow(row.constData()) << maxLines << linesWith(ends) << how;
                }
            }
        }
    }

    void doubleClickedWordCopiesAsItself()
    {
        QFETCH(int, maxLines);
        QFETCH(QString, text);
        QFETCH(Copy, how);
        Shown shown(maxLines, text, 600);
        QVERIFY(QTest::qWaitForWindowExposed(&shown.host));
        // Each of the text's own line ends, a CR LF too, starts a drawn line.
        const qsizetype lineEnds = QString(text).replace(QStringLiteral("\r\n"), QStringLiteral("\n")).count(
            QRegularExpression(QStringLiteral("[\n\r\u2028\u2029]")));
        QCOMPARE(shown.label->text().split(u'\n').size(), maxLines == 1 ? 1 : lineEnds + 1);
        for (const QString &word : {QStringLiteral("delta"), QStringLiteral("foxtrot")}) {
            const QPoint at = shown.pointOf(word);
            QTest::mouseDClick(shown.label, Qt::LeftButton, {}, at);
            QCOMPARE(shown.label->selectedText(), word);
            QCOMPARE(shown.copied(how, at), word);
        }
        QCOMPARE(shown.label->fullText(), text);
    }

    // A stretch from inside the first line to inside the last copies the text's own line
    // ends between, and none of the line feeds the label inserts where it breaks a long
    // line for its width.
    void stretchAcrossLinesCopiesItsLineEnds_data()
    {
        QTest::addColumn<int>("maxLines");
        QTest::addColumn<QString>("text");
        QTest::addColumn<int>("width");
        QTest::addColumn<Copy>("how");
        const QString identifier = QStringLiteral("a1b2c3d4e5f6").repeated(6);
        for (const auto &[name, ends] : lineEnds()) {
            const struct
            {
                const char *label;
                int maxLines;
                QString text;
                int width;
            } labels[] = {
                {"all lines", 0, linesWith(ends), 600},
                {"one line", 1, linesWith(ends), 600},
                {"lines broken for the width", 0,
                 QStringLiteral("alpha") + ends.at(0) + identifier + ends.at(1) + identifier + ends.at(2)
                     + QStringLiteral("echo foxtrot"),
                 160},
            };
            for (const auto &label : labels) {
                for (Copy how : {Copy::byKeys, Copy::byMenu}) {
                    const QByteArray row = QByteArray(name) + ", " + label.label + (how == Copy::byKeys ? ", Ctrl+C" : ", 复制");
                    QTest::newRow(row.constData()) << label.maxLines << label.text << label.width << how;
                }
            }
        }
    }

    void stretchAcrossLinesCopiesItsLineEnds()
    {
        QFETCH(int, maxLines);
        QFETCH(QString, text);
        QFETCH(int, width);
        QFETCH(Copy, how);
        Shown shown(maxLines, text, width);
        QVERIFY(QTest::qWaitForWindowExposed(&shown.host));
        const QString drawn = shown.label->text();
        if (width < 200)
            QVERIFY2(drawn.count(u'\n') > 3, qPrintable(drawn));
        // From "pha" of the first word to "fox" of the last.
        const qsizetype from = drawn.indexOf(QStringLiteral("pha"));
        const qsizetype to = drawn.indexOf(QStringLiteral("trot"));
        shown.label->setSelection(int(from), int(to - from));
        const qsizetype wholeFrom = text.indexOf(QStringLiteral("pha"));
        QCOMPARE(shown.copied(how, shown.pointOf(QStringLiteral("echo"))),
                 text.mid(wholeFrom, text.indexOf(QStringLiteral("trot")) - wholeFrom));
        shown.label->setSelection(0, int(drawn.size()));
        QCOMPARE(shown.copied(how, shown.pointOf(QStringLiteral("echo"))), text);
    }

    // A long command broken for the width, selected by each road a person takes, leaves by
    // the X primary selection and by a drag as its own characters, line ends and all; a
    // triple click takes the whole line of the command it is on, and dragged on, the lines
    // from that one to the one it reaches and no further; a cut one leaves whole by every
    // road. Each carries plain text only.
    void selectionLeavesByEveryRoad_data()
    {
        QTest::addColumn<int>("maxLines");
        QTest::addColumn<int>("width");
        QTest::addColumn<QString>("text");
        QTest::addColumn<Road>("road");
        QTest::addColumn<QString>("at");
        QTest::addColumn<QString>("to");
        QTest::addColumn<QString>("dragOn");
        QTest::addColumn<QString>("expected");
        for (const auto &[name, ends] : lineEnds()) {
            const QString command = commandWith(ends);
            const qsizetype from = command.indexOf(QStringLiteral("thon3"));
            const QString across = command.mid(from, command.indexOf(QStringLiteral("trot")) - from);
            const QString th = QStringLiteral("thon3");
            const QString dash = QStringLiteral("-m");
            QTest::newRow((QByteArray(name) + ", wrapped command, dragged across").constData())
                << 0 << 200 << command << Road::drag << th << QStringLiteral("trot") << dash << across;
            QTest::newRow((QByteArray(name) + ", cut to two lines, dragged across").constData())
                << 2 << 200 << command << Road::drag << th << QStringLiteral("install") << dash << command;
            // A triple click dragged on to another line: on the wrapped command, on the cut
            // one, and on one line as wide as the text, which draws each line end as a blank.
            const QString done = QStringLiteral("done");
            const QString requirements = QStringLiteral("requirements");
            const QString lines = linesWith(ends);
            const QString bravo = QStringLiteral("bravo");
            const QString delta = QStringLiteral("delta");
            const QString foxtrot = QStringLiteral("foxtrot");
            const struct
            {
                const char *name;
                int maxLines;
                int width;
                QString text;
                QString at;
                QString to;
                QString expected;
            } tripleClickDrags[] = {
                {"wrapped command, triple click dragged down two lines", 0, 200, command, dash, done,
                 linesOf(command, dash, done)},
                {"wrapped command, triple click dragged up a line", 0, 200, command, done, requirements,
                 linesOf(command, done, requirements)},
                {"cut to two lines, triple click dragged down", 2, 200, command, th, QStringLiteral("install"),
                 command},
                {"one line, triple click dragged on", 1, 600, lines, bravo, delta, linesOf(lines, bravo, delta)},
                {"one line, triple click dragged back", 1, 600, lines, foxtrot, delta, linesOf(lines, foxtrot, delta)},
            };
            for (const auto &row : tripleClickDrags) {
                QTest::newRow((QByteArray(name) + ", " + row.name).constData())
                    << row.maxLines << row.width << row.text << Road::tripleClickAndDrag << row.at << row.to << row.at
                    << row.expected;
            }
            if (QByteArray(name) != "mixed")
                continue;
            const struct
            {
                const char *name;
                Road road;
                QString at;
                QString to;
                QString dragOn;
                QString wrapped;
            } roads[] = {
                {"double click", Road::doubleClick, QStringLiteral("setuptools"), {}, QStringLiteral("setuptools"),
                 QStringLiteral("setuptools")},
                {"triple click on the first line", Road::tripleClick, dash, {}, dash, lineOf(command, dash)},
                {"triple click on a line between two", Road::tripleClick, QStringLiteral("requirements"), {},
                 QStringLiteral("requirements"), lineOf(command, QStringLiteral("requirements"))},
                {"Ctrl+A", Road::selectAll, dash, {}, dash, command},
                {"Shift with arrows", Road::shiftArrows, th, {}, dash, command.mid(from)},
                {"Shift+click", Road::shiftClick, th, QStringLiteral("trot"), dash, across},
            };
            for (const auto &road : roads) {
                QTest::newRow((QByteArray(name) + ", wrapped command, " + road.name).constData())
                    << 0 << 200 << command << road.road << road.at << road.to << road.dragOn << road.wrapped;
                // The cut label draws only the first line's beginning.
                const QString cutAt = road.at == dash || road.at == th ? road.at : th;
                QTest::newRow((QByteArray(name) + ", cut to two lines, " + road.name).constData())
                    << 2 << 200 << command << road.road << cutAt
                    << (road.to.isEmpty() ? road.to : QStringLiteral("install"))
                    << (road.dragOn == road.at ? cutAt : dash) << command;
            }
        }
    }

    void selectionLeavesByEveryRoad()
    {
        QFETCH(int, maxLines);
        QFETCH(int, width);
        QFETCH(QString, text);
        QFETCH(Road, road);
        QFETCH(QString, at);
        QFETCH(QString, to);
        QFETCH(QString, dragOn);
        QFETCH(QString, expected);
        Shown shown(maxLines, text, width);
        QVERIFY(QTest::qWaitForWindowExposed(&shown.host));
        // Broken into many lines, cut to two, or all of it on one.
        const qsizetype breaks = shown.label->text().count(u'\n');
        QVERIFY2(maxLines == 1 ? breaks == 0 && shown.label->text().endsWith(QStringLiteral("foxtrot"))
                               : breaks >= (maxLines == 0 ? 5 : 1),
                 qPrintable(shown.label->text()));
        shown.select(road, at, to);
        if (QTest::currentTestFailed())
            return;
        QVERIFY(shown.label->hasSelectedText());
        const QStringList plainText{QStringLiteral("text/plain")};
        const SelectionRoads::Carried primary = SelectionRoads::primarySelection(shown.label);
        QCOMPARE(primary.text, expected);
        QCOMPARE(primary.formats, plainText);
        QCOMPARE(shown.copied(Copy::byKeys, {}), expected);
        // A press soon after a double click would be a triple click.
        if (road == Road::doubleClick)
            QTest::qWait(QGuiApplication::styleHints()->mouseDoubleClickInterval() + 100);
        const SelectionRoads::Carried dragged = SelectionRoads::dragged(shown.label, shown.pointOf(dragOn));
        QCOMPARE(dragged.text, expected);
        QCOMPARE(dragged.formats, plainText);
    }

    // The desktop's own primary selection, where there is one (X11): what a middle click
    // pastes in this program and what another program reads, after a selection by each road.
    void primarySelectionOfTheDesktop_data() { selectionLeavesByEveryRoad_data(); }

    void primarySelectionOfTheDesktop()
    {
        QFETCH(int, maxLines);
        QFETCH(int, width);
        QFETCH(QString, text);
        QFETCH(Road, road);
        QFETCH(QString, at);
        QFETCH(QString, to);
        QFETCH(QString, expected);
        QClipboard *clipboard = QGuiApplication::clipboard();
        if (!clipboard->supportsSelection())
            QSKIP("this platform has no primary selection");
        Shown shown(maxLines, text, width);
        QVERIFY(QTest::qWaitForWindowExposed(&shown.host));
        shown.select(road, at, to);
        if (QTest::currentTestFailed())
            return;
        QTRY_COMPARE(clipboard->text(QClipboard::Selection), expected);
        QCOMPARE(clipboard->mimeData(QClipboard::Selection)->formats(), QStringList{QStringLiteral("text/plain")});
        QCOMPARE(primaryReadByAnotherProgram(), expected);
    }

    // A selection dragged with the real pointer onto another program's window arrives there
    // as the label gives it, also when the label is gone before that program asks for it.
    void dropOntoAnotherProgram_data()
    {
        QTest::addColumn<int>("maxLines");
        QTest::addColumn<QString>("text");
        QTest::addColumn<Road>("road");
        QTest::addColumn<QString>("expected");
        QTest::addColumn<bool>("labelGoesFirst");
        const QString venv = QStringLiteral("python3 -m venv .venv");
        const QString command = commandWith(lineEnds().last().second);
        const qsizetype from = command.indexOf(QStringLiteral("thon3"));
        const QString across = command.mid(from, command.indexOf(QStringLiteral("trot")) - from);
        QTest::newRow("a one-line command, all of it") << 0 << venv << Road::selectAll << venv << false;
        QTest::newRow("a wrapped command, dragged across") << 0 << command << Road::drag << across << false;
        QTest::newRow("a cut command") << 2 << command << Road::selectAll << command << false;
        QTest::newRow("a wrapped command, the label gone before the text is asked")
            << 0 << command << Road::drag << across << true;
    }

    void dropOntoAnotherProgram()
    {
        QFETCH(int, maxLines);
        QFETCH(QString, text);
        QFETCH(Road, road);
        QFETCH(QString, expected);
        QFETCH(bool, labelGoesFirst);
        if (QGuiApplication::platformName() != u"xcb")
            QSKIP("drops onto another program are tested on X11");
        // Qt's drag follows the real pointer, which only XTEST moves.
        const QString xdotool = QStandardPaths::findExecutable(QStringLiteral("xdotool"));
        if (xdotool.isEmpty())
            QSKIP("xdotool is not installed");
        auto shown = std::make_unique<Shown>(maxLines, text, 200);
        shown->host.move(0, 0);
        QVERIFY(QTest::qWaitForWindowExposed(&shown->host));
        shown->select(road, QStringLiteral("thon3"), road == Road::drag ? QStringLiteral("trot") : QString());
        if (QTest::currentTestFailed())
            return;
        QVERIFY(shown->label->hasSelectedText());

        QProcess peer;
        QStringList peerArguments{QStringLiteral("drop"), QStringLiteral("600"), QStringLiteral("100")};
        if (labelGoesFirst)
            peerArguments.append(QStringLiteral("--later"));
        peer.start(QStringLiteral(DESKTOP_PEER), peerArguments);
        QByteArray output;
        QVERIFY2(waitForLine(peer, output, "ready"), output.constData());
        const QPoint on = shown->label->mapToGlobal(shown->pointOf(QStringLiteral("-m")));
        const QPoint onto(700, 200);
        const auto number = [](int value) { return QString::number(value); };
        QProcess pointer;
        pointer.start(xdotool, {QStringLiteral("mousemove"), number(on.x()), number(on.y()), QStringLiteral("sleep"),
                                QStringLiteral("0.3"), QStringLiteral("mousedown"), QStringLiteral("1"),
                                QStringLiteral("sleep"), QStringLiteral("0.2"), QStringLiteral("mousemove"),
                                number(on.x() + 40), number(on.y()), QStringLiteral("sleep"), QStringLiteral("0.2"),
                                QStringLiteral("mousemove"), number(onto.x()), number(onto.y()), QStringLiteral("sleep"),
                                QStringLiteral("0.3"), QStringLiteral("mousemove"), number(onto.x() + 10),
                                number(onto.y() + 10), QStringLiteral("sleep"), QStringLiteral("0.3"),
                                QStringLiteral("mouseup"), QStringLiteral("1")});
        QVERIFY2(waitForLine(peer, output, "dropped"), output.constData());
        if (labelGoesFirst) {
            shown.reset();
            QTest::qWait(100);
            peer.write("\n");
        }
        QVERIFY2(waitForLine(peer, output, "text"), output.constData());
        QCOMPARE(peerText(output), expected);
        QVERIFY(TestSupport::waitForEnd(pointer, 20000));
        peer.kill();
        TestSupport::waitForEnd(peer);
    }

    // A message shows its first 900 characters and counts them as the finder over the
    // whole text does: a blank, digit or punctuation mark before a Thai or Indic mark takes
    // the script of the text before it.
    void messageCountsAsTheFinder_data()
    {
        QTest::addColumn<QString>("text");
        QTest::newRow("Thai signs joining digits after a Latin word")
            << QStringLiteral("ok") + QStringLiteral(" 1\u0E31").repeated(400) + QStringLiteral("ab");
        QTest::newRow("Devanagari signs joining blanks after a Latin word")
            << QStringLiteral("Error:") + QStringLiteral(" \u093F").repeated(500);
        QTest::newRow("Devanagari signs standing alone in a Devanagari run")
            << QStringLiteral("\u0915") + QStringLiteral(" \u093F").repeated(500);
        QTest::newRow("Lao signs after punctuation in a Thai message")
            << QStringLiteral("\u0E02\u0E49\u0E2D") + QStringLiteral(" ,\u0EB4").repeated(300);
    }

    void messageCountsAsTheFinder()
    {
        QFETCH(QString, text);
        const qsizetype length = finderCount(text);
        const QString expected = length <= ClippedLabel::messageLimit
            ? text
            : text.left(finderEndOfFirst(text, ClippedLabel::messageLimit)) + QStringLiteral("…（共 ")
                + QString::number(length) + QStringLiteral(" 字符）");
        QCOMPARE(ClippedLabel::boundedMessage(text), expected);
        QWidget host;
        ClippedLabel *line = ClippedLabel::forMessage(0, &host);
        line->setFullText(text);
        QCOMPARE(line->text(), expected);
    }

    // A flag is one character wherever it stands, also right after an emoji or ©, where
    // Qt's finder pairs each half with the next flag's.
    void messageCountsFlagsWhole_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("expected");
        const QString partyFlag = QStringLiteral("\U0001F389\U0001F1E8\U0001F1F3");
        QTest::newRow("450 party poppers with flags, whole") << partyFlag.repeated(450) << partyFlag.repeated(450);
        const QString copyrightFlags = QStringLiteral("\u00A9\U0001F1E8\U0001F1F3\U0001F1EF\U0001F1F5");
        QTest::newRow("301 × © and two flags, cut after 300")
            << copyrightFlags.repeated(301) << copyrightFlags.repeated(300) + QStringLiteral("…（共 903 字符）");
        QTest::newRow("flags after an emoji in a Hindi message, cut after a whole flag")
            << QStringLiteral("\u0915 \U0001F600") + QStringLiteral("\U0001F1EF\U0001F1F5").repeated(1000)
            << QStringLiteral("\u0915 \U0001F600") + QStringLiteral("\U0001F1EF\U0001F1F5").repeated(897)
                + QStringLiteral("…（共 1003 字符）");
    }

    void messageCountsFlagsWhole()
    {
        QFETCH(QString, text);
        QFETCH(QString, expected);
        QCOMPARE(ClippedLabel::boundedMessage(text), expected);
        QWidget host;
        ClippedLabel *line = ClippedLabel::forMessage(0, &host);
        line->setFullText(text);
        QCOMPARE(line->text(), expected);
    }
};

QTEST_MAIN(TestClippedLabel)
#include "TestClippedLabel.moc"
