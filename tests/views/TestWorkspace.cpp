// Files named by records come from folders other devices fill: only an existing regular
// file is opened; one that could run when opened is revealed instead; anything else does
// nothing.

#include "RecordingWorkspace.h"
#include "views/shell/DesktopWorkspace.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <QTest>

namespace {

enum class Kind { regular, missing, folder, executable, desktop, emptyPath };

QString make(const QTemporaryDir &dir, Kind kind, const QString &name)
{
    const QString path = dir.filePath(name);
    switch (kind) {
    case Kind::emptyPath:
        return QString();
    case Kind::missing:
        return path;
    case Kind::folder:
        QDir().mkpath(path);
        return path;
    case Kind::regular:
    case Kind::executable:
    case Kind::desktop: {
        QFile file(path);
        if (!file.open(QIODevice::WriteOnly))
            return QString();
        file.write("content\n");
        file.close();
        if (kind == Kind::executable)
            file.setPermissions(file.permissions() | QFileDevice::ExeOwner);
        return path;
    }
    }
    return path;
}

} // namespace

class TestWorkspace final : public QObject
{
    Q_OBJECT

private slots:
    void openRecordFile_data()
    {
        QTest::addColumn<int>("kind");
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("outcome");
        QTest::newRow("regular file") << int(Kind::regular) << "notes.md" << "open";
        QTest::newRow("missing") << int(Kind::missing) << "gone.md" << "nothing";
        QTest::newRow("folder") << int(Kind::folder) << "docs" << "nothing";
        QTest::newRow("executable") << int(Kind::executable) << "build.sh" << "reveal";
        QTest::newRow(".desktop") << int(Kind::desktop) << "tool.desktop" << "reveal";
        QTest::newRow(".Desktop") << int(Kind::desktop) << "tool.Desktop" << "reveal";
        QTest::newRow("empty path") << int(Kind::emptyPath) << "" << "nothing";
    }

    void openRecordFile()
    {
        QFETCH(int, kind);
        QFETCH(QString, name);
        QFETCH(QString, outcome);
        QTemporaryDir dir;
        const QString path = make(dir, Kind(kind), name);
        QVERIFY(Kind(kind) == Kind::emptyPath || !path.isEmpty());

        RecordingWorkspace workspace;
        workspace.openRecordFile(path);

        QCOMPARE(workspace.openedFiles, outcome == "open" ? QStringList{path} : QStringList{});
        QCOMPARE(workspace.revealedFiles, outcome == "reveal" ? QStringList{path} : QStringList{});
        QVERIFY(workspace.openedUrls.isEmpty());
    }

    // Revealing only shows the file's place, so any non-empty path is passed on.
    void revealRecordFile_data()
    {
        QTest::addColumn<QString>("path");
        QTest::addColumn<QStringList>("revealed");
        QTest::newRow("a path") << "/sync/g1/docs/a.md" << QStringList{"/sync/g1/docs/a.md"};
        QTest::newRow("empty path") << "" << QStringList{};
    }

    void revealRecordFile()
    {
        QFETCH(QString, path);
        QFETCH(QStringList, revealed);
        RecordingWorkspace workspace;
        workspace.revealRecordFile(path);
        QCOMPARE(workspace.revealedFiles, revealed);
        QVERIFY(workspace.openedFiles.isEmpty());
    }

    // Finder is asked for the item itself, a folder too, as one argument that open never
    // reads as one of its options; a record's path may be relative to the working folder.
    void finderRevealArguments_data()
    {
        QTest::addColumn<int>("kind");
        QTest::addColumn<QString>("name");
        QTest::addColumn<bool>("relative");
        QTest::newRow("file") << int(Kind::regular) << "notes.md" << false;
        QTest::newRow("folder") << int(Kind::folder) << "docs" << false;
        QTest::newRow("blanks and quotes") << int(Kind::regular) << R"(my "draft" 'v2' notes.md)" << false;
        QTest::newRow("leading dash") << int(Kind::regular) << "-R --args.md" << true;
        QTest::newRow("relative folder") << int(Kind::folder) << "-docs" << true;
    }

    void finderRevealArguments()
    {
        QFETCH(int, kind);
        QFETCH(QString, name);
        QFETCH(bool, relative);
        QTemporaryDir dir;
        const QString path = make(dir, Kind(kind), name);
        QVERIFY(!path.isEmpty());

        const QString previous = QDir::currentPath();
        QVERIFY(QDir::setCurrent(dir.path()));
        const QStringList arguments = DesktopWorkspace::finderRevealArguments(relative ? name : path);
        QVERIFY(QDir::setCurrent(previous));

        QCOMPARE(arguments.size(), 2);
        QCOMPARE(arguments.at(0), QStringLiteral("-R"));
        QVERIFY2(QFileInfo(arguments.at(1)).isAbsolute(), qPrintable(arguments.at(1)));
        QCOMPARE(QFileInfo(arguments.at(1)).canonicalFilePath(), QFileInfo(path).canonicalFilePath());
        if (!relative)
            QCOMPARE(arguments.at(1), path);
    }
};

QTEST_GUILESS_MAIN(TestWorkspace)
#include "TestWorkspace.moc"
