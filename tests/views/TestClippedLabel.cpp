// A label of outside text gives exactly the characters the user selected, whatever its
// line ends (LF, CR LF, CR, U+2028, U+2029 and mixtures), by Ctrl+C, by its 复制 menu, by
// the X primary selection and by a drag, from a word chosen with a double click or from a
// stretch across lines; the line feeds it inserts where it breaks a long line stay out. A message counts and cuts its
// characters as Qt's boundary finder over the whole text has them.

#include "SelectionRoads.h"
#include "views/components/ClippedLabel.h"

#include <QApplication>
#include <QClipboard>
#include <QContextMenuEvent>
#include <QMenu>
#include <QRegularExpression>
#include <QTest>
#include <QTextBoundaryFinder>
#include <QVBoxLayout>

#include <utility>

namespace {

enum class Copy { byKeys, byMenu };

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

    // A long command broken for the width, selected with the mouse from inside its first
    // line to inside its last, leaves by the X primary selection and by a drag as its own
    // characters, line ends and all; a cut one leaves whole. Each carries plain text only.
    void selectionLeavesByEveryRoad_data()
    {
        QTest::addColumn<int>("maxLines");
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("selectedTo");
        QTest::addColumn<QString>("expected");
        for (const auto &[name, ends] : lineEnds()) {
            const QString command = QStringLiteral("python3 -m pip install --upgrade pip setuptools wheel") + ends.at(0)
                + QStringLiteral("pip install -r requirements.txt --index-url https://pypi.example.org/simple")
                + ends.at(1) + QStringLiteral("echo done") + ends.at(2) + QStringLiteral("echo foxtrot");
            const qsizetype from = command.indexOf(QStringLiteral("thon3"));
            QTest::newRow((QByteArray(name) + ", wrapped command").constData())
                << 0 << command << QStringLiteral("trot") << command.mid(from, command.indexOf(QStringLiteral("trot")) - from);
            QTest::newRow((QByteArray(name) + ", cut to two lines").constData())
                << 2 << command << QStringLiteral("install") << command;
        }
    }

    void selectionLeavesByEveryRoad()
    {
        QFETCH(int, maxLines);
        QFETCH(QString, text);
        QFETCH(QString, selectedTo);
        QFETCH(QString, expected);
        Shown shown(maxLines, text, 200);
        QVERIFY(QTest::qWaitForWindowExposed(&shown.host));
        QVERIFY2(shown.label->text().count(u'\n') >= (maxLines == 0 ? 5 : 1), qPrintable(shown.label->text()));
        SelectionRoads::selectByMouse(shown.label, shown.pointBefore(QStringLiteral("thon3")), shown.pointBefore(selectedTo));
        QVERIFY(shown.label->hasSelectedText());
        const QStringList plainText{QStringLiteral("text/plain")};
        const SelectionRoads::Carried primary = SelectionRoads::primarySelection(shown.label);
        QCOMPARE(primary.text, expected);
        QCOMPARE(primary.formats, plainText);
        const SelectionRoads::Carried dragged = SelectionRoads::dragged(shown.label, shown.pointOf(QStringLiteral("-m")));
        QCOMPARE(dragged.text, expected);
        QCOMPARE(dragged.formats, plainText);
    }

    // The desktop's own primary selection, where there is one (X11): what a middle click
    // pastes after a selection by dragging across the text or by a double click.
    void primarySelectionOfTheDesktop_data() { selectionLeavesByEveryRoad_data(); }

    void primarySelectionOfTheDesktop()
    {
        QFETCH(int, maxLines);
        QFETCH(QString, text);
        QFETCH(QString, selectedTo);
        QFETCH(QString, expected);
        QClipboard *clipboard = QGuiApplication::clipboard();
        if (!clipboard->supportsSelection())
            QSKIP("this platform has no primary selection");
        Shown shown(maxLines, text, 200);
        QVERIFY(QTest::qWaitForWindowExposed(&shown.host));
        SelectionRoads::selectByMouse(shown.label, shown.pointBefore(QStringLiteral("thon3")), shown.pointBefore(selectedTo));
        QTRY_COMPARE(clipboard->text(QClipboard::Selection), expected);
        QCOMPARE(clipboard->mimeData(QClipboard::Selection)->formats(), QStringList{QStringLiteral("text/plain")});
        if (maxLines == 0) {
            QTest::mouseDClick(shown.label, Qt::LeftButton, {}, shown.pointOf(QStringLiteral("foxtrot")));
            QTRY_COMPARE(clipboard->text(QClipboard::Selection), QStringLiteral("foxtrot"));
        }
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
