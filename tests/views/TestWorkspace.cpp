// Files named by records come from folders other devices fill: only an existing regular
// file is opened; one that could run when opened is revealed instead; anything else does
// nothing.

#include "RecordingWorkspace.h"

#include <QDir>
#include <QFile>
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
};

QTEST_GUILESS_MAIN(TestWorkspace)
#include "TestWorkspace.moc"
