/*
 * Checks interpreters with PythonInterpreterResolver::validate, using a fake Python and a fake
 * project, and tests compactOutput by itself. A validation runs three probes, for the version, the
 * control program and PySide6, and folds them into two flags, a summary and details in three
 * sections. The cases steer the fakes through environment variables, which the probes inherit.
 * initTestCase writes the control scripts that later rows refer to, and cleanup() takes back
 * variables, search path and working directory after each case.
 */
#include "services/PythonInterpreterResolver.h"

#include "support/TestSupport.h"

#include <QDir>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QTemporaryDir>
#include <QTest>

#include <cstdio>

using PythonInterpreterResolver::compactOutput;

Q_DECLARE_METATYPE(PythonInterpreterStatus)

namespace {

const QString kAllGood = QStringLiteral("可用: Python 3.11.6");
const QString kPySideMissing = QStringLiteral("control 可用，但 PySide6 不可用");
// Also the summary when PySide6 is missing as well: a failing control program takes precedence.
const QString kControlMissing = QStringLiteral("control CLI 不可用");

// The three labelled sections of the details.
QStringList sectionsOf(const QString &details)
{
    // A blank line parts the sections. Splitting there is reliable because compactOutput drops
    // blank lines, so no section's own text can contain one.
    return details.split(QStringLiteral("\n\n"));
}

} // namespace

class TestPythonInterpreterResolver final : public QObject
{
    Q_OBJECT

private:
    QTemporaryDir m_dir;
    QString m_failingControl;  // a control script whose profile list fails with a traceback
    QString m_floodingControl; // one that floods standard output
    QString m_originalWorkingDirectory;
    QByteArray m_originalPath;
    // The names set since the last cleanup(), which unsets them and empties the list.
    QStringList m_variables;

    // Cases set variables through this function so that cleanup() knows of them. One set with
    // qputenv alone would leak into the next case, except PATH, which cleanup() restores itself.
    void setVariable(const QString &name, const QString &value)
    {
        qputenv(name.toLocal8Bit().constData(), value.toLocal8Bit());
        m_variables.append(name);
    }

    // Writes a script that answers only the command "profile list". Returns a null string if the
    // file cannot be opened, which initTestCase checks. The file is closed, and so written out,
    // when the function returns.
    QString writeControlScript(const QString &name, const QJsonObject &response)
    {
        const QString path = m_dir.filePath(name);
        QFile file(path);
        if (!file.open(QIODevice::WriteOnly))
            return {};
        const QJsonObject script{{"responses", QJsonObject{{"profile list", response}}}};
        file.write(QJsonDocument(script).toJson());
        return path;
    }

    // Reads a log with one JSON object per line. A log that was never written gives an empty list,
    // so the size check in the caller fails before first() is reached.
    QList<QJsonObject> controlLog(const QString &path)
    {
        QFile file(path);
        QList<QJsonObject> entries;
        if (!file.open(QIODevice::ReadOnly))
            return entries;
        for (const QByteArray &line : file.readAll().split('\n')) {
            // The line feed at the end of the log leaves an empty last piece, which is no entry.
            if (!line.isEmpty())
                entries.append(QJsonDocument::fromJson(line).object());
        }
        return entries;
    }

    // Waits for the asynchronous validation, so that the cases can treat it as a plain call.
    static PythonInterpreterStatus check(const QString &executable, const QString &projectRoot)
    {
        return TestSupport::await(PythonInterpreterResolver::validate(executable, projectRoot));
    }

private slots:
    void initTestCase()
    {
        // The probes inherit our standard input and the fake control program reads it to its end.
        QVERIFY(std::freopen("/dev/null", "r", stdin));
        QVERIFY(m_dir.isValid());
        m_failingControl = writeControlScript(
            "failing.json",
            {{"stderr", "Traceback (most recent call last):\n  File \"control.py\", line 3\nRuntimeError: broken\n"},
             {"exit", 3}});
        // 300000 characters on standard output exceed what a pipe usually holds, so the program
        // can finish only if someone reads while it runs. The short line on standard error shows
        // how the two streams are joined.
        m_floodingControl = writeControlScript(
            "flooding.json", {{"stdout", "x"}, {"stdout_repeat", 300000}, {"stderr", "tail line\n"}});
        QVERIFY(!m_failingControl.isEmpty() && !m_floodingControl.isEmpty());
        m_originalWorkingDirectory = QDir::currentPath();
        m_originalPath = qgetenv("PATH");
    }

    // Qt Test calls this after each test function and each data row, also when a check failed and
    // left the function early. A case therefore needs no undoing of its own.
    void cleanup()
    {
        for (const QString &name : std::as_const(m_variables))
            qunsetenv(name.toLocal8Bit().constData());
        m_variables.clear();
        qputenv("PATH", m_originalPath);
        QDir::setCurrent(m_originalWorkingDirectory);
    }

    void compactOutput_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<int>("maxLines");
        QTest::addColumn<int>("maxCharacters");
        QTest::addColumn<QString>("expected");

        QTest::newRow("empty") << "" << 6 << 900 << "";
        // The ideographic space U+3000 counts as white space, like the tab and the carriage
        // return, so that line is dropped too.
        QTest::newRow("only blank lines") << "\n  \r\n\t\n\u3000\n" << 6 << 900 << "";
        QTest::newRow("blank and white-space-only lines dropped")
            << "first\n\n   \n\t\nsecond\n" << 6 << 900 << "first\nsecond";
        QTest::newRow("ten lines keep the last six")
            << "1\n2\n3\n4\n5\n6\n7\n8\n9\n10" << 6 << 900 << "5\n6\n7\n8\n9\n10";
        // Both limits keep the end of the text: of 1000 characters the 100 at the front go.
        QTest::newRow("1000 characters keep the last 900")
            << QString(100, u'a') + QString(900, u'b') << 6 << 900 << QString(900, u'b');
        // The last two lines, "bbbb" and "cccc", make nine characters with the line feed between
        // them. Keeping six leaves "b", the line feed and "cccc", so the join counts as a
        // character.
        QTest::newRow("lines first, then characters across the joins")
            << "aaaa\nbbbb\ncccc" << 2 << 6 << "b\ncccc";
        // Blank lines go, but the lines that remain are not trimmed, which keeps the indentation
        // of a traceback readable.
        QTest::newRow("indentation and trailing blanks kept")
            << "Traceback (most recent call last):\n  File \"x.py\", line 1\n    raise X  \nX: boom" << 6 << 900
            << "Traceback (most recent call last):\n  File \"x.py\", line 1\n    raise X  \nX: boom";
        QTest::newRow("carriage return and line feed is one break") << "a\r\nb\r\n" << 6 << 900 << "a\nb";
        // Six different separators give seven lines, all joined again with a plain line feed. The
        // limit of ten keeps it from hiding a separator that was missed.
        QTest::newRow("every newline character breaks")
            << QString::fromUtf16(u"a\u2028b\u2029c\u0085d\ve\ff\rg") << 10 << 900 << "a\nb\nc\nd\ne\nf\ng";
        // Characters are counted as a reader sees them. An e with its combining accent is two code
        // units but one character, so a limit of 2 keeps four code units and drops the x.
        QTest::newRow("combining accents count once")
            << QString::fromUtf16(u"xe\u0301e\u0301") << 6 << 2 << QString::fromUtf16(u"e\u0301e\u0301");
        // Three emoji held together by two joiners take eight code units yet count as one. A cut
        // by code units would tear the sequence or split a surrogate pair.
        QTest::newRow("emoji sequence counts once")
            << QString::fromUtf16(u"ab\U0001F468\u200D\U0001F469\u200D\U0001F467") << 6 << 1
            << QString::fromUtf16(u"\U0001F468\u200D\U0001F469\u200D\U0001F467");
        // Two regional indicators form one flag, so a limit of 2 has room for the "b" as well.
        QTest::newRow("flag counts once")
            << QString::fromUtf16(u"ab\U0001F1E8\U0001F1F3") << 6 << 2
            << QString::fromUtf16(u"b\U0001F1E8\U0001F1F3");
        QTest::newRow("shorter than the limits") << "one" << 6 << 900 << "one";
        // Zero means that nothing is kept, not that there is no limit.
        QTest::newRow("zero lines") << "one\ntwo" << 0 << 900 << "";
        QTest::newRow("zero characters") << "one\ntwo" << 6 << 0 << "";
    }

    void compactOutput()
    {
        QFETCH(QString, text);
        QFETCH(int, maxLines);
        QFETCH(int, maxCharacters);
        QFETCH(QString, expected);
        // Inside the class the plain name means the test slot; the leading :: reaches the function
        // brought in by the using declaration.
        QCOMPARE(::compactOutput(text, maxLines, maxCharacters), expected);
    }

    void validate_data()
    {
        QTest::addColumn<QStringList>("environment"); // NAME=value
        QTest::addColumn<QString>("version");
        QTest::addColumn<bool>("controlOK");
        QTest::addColumn<bool>("pySideOK");
        QTest::addColumn<QString>("summary");

        QTest::newRow("all usable") << QStringList{} << "3.11.6" << true << true << kAllGood;
        QTest::newRow("PySide6 missing")
            << QStringList{"FAKE_PYTHON_PYSIDE=missing"} << "3.11.6" << true << false << kPySideMissing;
        // The probes are judged separately: PySide6 stays usable although the control program
        // fails.
        QTest::newRow("control failing")
            << QStringList{"FAKE_CONTROL_SCRIPT=" + m_failingControl} << "3.11.6" << false << true << kControlMissing;
        QTest::newRow("control failing, PySide6 missing")
            << QStringList{"FAKE_CONTROL_SCRIPT=" + m_failingControl, "FAKE_PYTHON_PYSIDE=missing"} << "3.11.6"
            << false << false << kControlMissing;
        // A probe ended by a signal counts as failed, and only that probe; the version and the
        // control program are still reported.
        QTest::newRow("PySide6 probe killed by a signal")
            << QStringList{"FAKE_PYTHON_CRASH=pyside"} << "3.11.6" << true << false << kPySideMissing;
        QTest::newRow("control probe killed by a signal")
            << QStringList{"FAKE_PYTHON_CRASH=control"} << "3.11.6" << false << true << kControlMissing;
        QTest::newRow("every probe killed by a signal")
            << QStringList{"FAKE_PYTHON_CRASH=all"} << "" << false << false << kControlMissing;
        // The version is taken from standard error when standard output has none.
        QTest::newRow("version only on standard error")
            << QStringList{"FAKE_PYTHON_VERSION_STREAM=stderr"} << "3.11.6" << true << true << kAllGood;
        // The first line that is not blank gives the version, and "Python " is taken out of it.
        QTest::newRow("version after blank lines")
            << QStringList{"FAKE_PYTHON_VERSION_TEXT=\n  \nPython 3.12.1"} << "3.12.1" << true << true
            << QStringLiteral("可用: Python 3.12.1");
        // Only the word and one blank after it are removed, so two leading blanks remain in the
        // version. The summary puts its own "Python " before them, which makes three blanks in a
        // row.
        QTest::newRow("leading blanks of the version kept")
            << QStringList{"FAKE_PYTHON_VERSION_TEXT=  Python 3.12.1"} << "  3.12.1" << true << true
            << QStringLiteral("可用: Python   3.12.1");
    }

    void validate()
    {
        QFETCH(QStringList, environment);
        QFETCH(QString, version);
        QFETCH(bool, controlOK);
        QFETCH(bool, pySideOK);
        QFETCH(QString, summary);
        // The entry is split at its first equals sign only, so a value may contain more of them.
        for (const QString &entry : environment)
            setVariable(entry.section(u'=', 0, 0), entry.section(u'=', 1));

        const PythonInterpreterStatus status = check(TestSupport::fakePythonPath(), TestSupport::fakeProjectDir());

        QCOMPARE(status.executable, TestSupport::fakePythonPath());
        QCOMPARE(status.version, version);
        QCOMPARE(status.controlOK, controlOK);
        QCOMPARE(status.pySideOK, pySideOK);
        QCOMPARE(status.summary, summary);
        const QStringList sections = sectionsOf(status.details);
        // Checked before the sections are indexed: a failed comparison ends the function here.
        QCOMPARE(sections.size(), 3);
        QVERIFY(sections[0].startsWith("Python: "));
        QVERIFY(sections[1].startsWith("control: "));
        QVERIFY(sections[2].startsWith("PySide6: "));
    }

    void detailsHoldEachProbesCompactedOutput()
    {
        PythonInterpreterStatus status = check(TestSupport::fakePythonPath(), TestSupport::fakeProjectDir());
        QCOMPARE(status.details, "Python: Python 3.11.6\n\ncontrol: {\"ok\":true}\n\nPySide6: PySide6 OK");

        setVariable("FAKE_CONTROL_SCRIPT", m_failingControl);
        setVariable("FAKE_PYTHON_PYSIDE", "missing");
        status = check(TestSupport::fakePythonPath(), TestSupport::fakeProjectDir());
        // The traceback keeps its line breaks and indentation but loses the final line feed.
        // value(1) gives an empty string if the section is absent, so the comparison fails without
        // an out-of-range access.
        QCOMPARE(sectionsOf(status.details).value(1),
                 "control: Traceback (most recent call last):\n  File \"control.py\", line 3\nRuntimeError: broken");
        QCOMPARE(sectionsOf(status.details).value(2), "PySide6: ModuleNotFoundError: No module named 'PySide6'");
    }

    // A probe that writes far more than a pipe holds still ends; standard error follows
    // standard output without a separator before the output is cut to 900 characters.
    void floodedOutputIsDrainedAndCompacted()
    {
        setVariable("FAKE_CONTROL_SCRIPT", m_floodingControl);
        const PythonInterpreterStatus status = check(TestSupport::fakePythonPath(), TestSupport::fakeProjectDir());
        // Output on standard error alone does not make the probe fail.
        QVERIFY(status.controlOK);
        // "tail line" has 9 characters, so 891 of the 900 kept are left for the x's directly
        // before it.
        QCOMPARE(sectionsOf(status.details).value(1), "control: " + QString(891, u'x') + "tail line");
    }

    void missingInterpreterPath()
    {
        // A setting with a slash is taken as a path. Nothing can be started there, so each probe
        // fails in the same way and the three sections carry the same launch error.
        const QString missing = m_dir.filePath("no/such/python3");
        const PythonInterpreterStatus status = check(missing, TestSupport::fakeProjectDir());

        QCOMPARE(status.executable, missing);
        QCOMPARE(status.version, QString());
        QVERIFY(!status.controlOK);
        QVERIFY(!status.pySideOK);
        QCOMPARE(status.summary, kControlMissing);
        const QStringList sections = sectionsOf(status.details);
        QCOMPARE(sections.size(), 3);
        // Cuts off the label to get the bare error, whose wording depends on the system and is
        // therefore only compared with the other sections.
        const QString launchError = sections[0].mid(QStringLiteral("Python: ").size());
        QVERIFY(!launchError.trimmed().isEmpty());
        QCOMPARE(sections[1], "control: " + launchError);
        QCOMPARE(sections[2], "PySide6: " + launchError);
    }

    void settingWithoutSlashIsLookedUpInTheSearchPath()
    {
        // The fixtures come first so that the fake is found by name; the original path stays
        // behind them for other programs. cleanup() puts PATH back.
        qputenv("PATH", QFile::encodeName(TestSupport::fixturesDir()) + ':' + m_originalPath);
        const PythonInterpreterStatus status = check("fake_python", TestSupport::fakeProjectDir());
        // The status reports the setting as it was given, not the path at which it was found.
        QCOMPARE(status.executable, QStringLiteral("fake_python"));
        QCOMPARE(status.summary, kAllGood);
    }

    // /usr/bin/env runs but finds nothing: its own message stands where the version would.
    void settingMissingFromTheSearchPath()
    {
        const QString name = QStringLiteral("vantorel-no-such-python");
        const PythonInterpreterStatus status = check(name, TestSupport::fakeProjectDir());
        QVERIFY(!status.controlOK);
        QVERIFY(!status.pySideOK);
        QCOMPARE(status.summary, kControlMissing);
        // The message arrives on standard error, which the version probe falls back to, so it ends
        // up in the version field even though nothing is usable.
        QVERIFY2(status.version.contains(name), qPrintable(status.version));
        QVERIFY(sectionsOf(status.details).value(1).contains(name));
    }

    void controlProbeRunsInTheRootWithItAsModulePath()
    {
        const QString log = m_dir.filePath("root.log");
        setVariable("FAKE_CONTROL_LOG", log);
        // An inherited module path must be replaced, not extended: the log is expected to show the
        // root alone.
        setVariable("PYTHONPATH", "/inherited/elsewhere");
        const QString root = TestSupport::fakeProjectDir();

        QVERIFY(check(TestSupport::fakePythonPath(), root).controlOK);

        const QList<QJsonObject> entries = controlLog(log);
        QCOMPARE(entries.size(), 1); // only the control probe runs the program
        const QJsonObject entry = entries.first();
        QCOMPARE(entry.value("argv").toArray(), (QJsonArray{"--project-root", root, "profile", "list"}));
        QCOMPARE(entry.value("cwd").toString(), root);
        QCOMPARE(entry.value("pythonpath").toString(), root);
        QCOMPARE(entry.value("unbuffered").toString(), QStringLiteral("1"));
    }

    void emptyRootKeepsTheWorkingDirectory()
    {
        const QString log = m_dir.filePath("empty-root.log");
        setVariable("FAKE_CONTROL_LOG", log);
        // With an empty root the probe stays in the current directory, so that directory has to be
        // the one with the fake project.
        QVERIFY(QDir::setCurrent(TestSupport::fakeProjectDir()));

        // The status is ignored; this case is judged by what the control program logged.
        check(TestSupport::fakePythonPath(), QString());

        const QList<QJsonObject> entries = controlLog(log);
        QCOMPARE(entries.size(), 1);
        const QJsonObject entry = entries.first();
        // The empty root is still passed as an argument, so --project-root does not swallow
        // "profile".
        QCOMPARE(entry.value("argv").toArray(), (QJsonArray{"--project-root", "", "profile", "list"}));
        QCOMPARE(entry.value("cwd").toString(), TestSupport::fakeProjectDir());
        // Compared as a JSON value because toString() would also turn a missing or null entry into
        // an empty string. The module path has to be present and empty.
        QCOMPARE(entry.value("pythonpath"), QJsonValue(QString()));
    }
};

QTEST_GUILESS_MAIN(TestPythonInterpreterResolver)
#include "TestPythonInterpreterResolver.moc"
