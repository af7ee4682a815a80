#include "support/ProjectRootResolver.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <QTest>

namespace {

void touch(const QString &path)
{
    QVERIFY(QDir().mkpath(QFileInfo(path).absolutePath()));
    QFile file(path);
    QVERIFY(file.open(QIODevice::WriteOnly));
}

} // namespace

class TestProjectRootResolver final : public QObject
{
    Q_OBJECT

private:
    QTemporaryDir m_dir;
    QString m_root;      // a project
    QString m_partial;   // inside it: main.py and requirements.txt, but no control.py
    QString m_unrelated; // no project above it
    QString m_originalWorkingDirectory;

    // A root outside our control (the test binary inside a project) would answer first.
    bool applicationFolderIsInAProject() const
    {
        return ProjectRootResolver::findProjectRoot(QCoreApplication::applicationDirPath()).has_value();
    }

private slots:
    void initTestCase()
    {
        QVERIFY(m_dir.isValid());
        m_root = m_dir.path() + "/chat";
        touch(m_root + "/src/app/main.py");
        touch(m_root + "/src/app/control.py");
        touch(m_root + "/requirements.txt");
        QVERIFY(QDir().mkpath(m_root + "/src/app/ui"));
        m_partial = m_root + "/vendor/other";
        touch(m_partial + "/src/app/main.py");
        touch(m_partial + "/requirements.txt");
        m_unrelated = m_dir.path() + "/unrelated/deep";
        QVERIFY(QDir().mkpath(m_unrelated));
        m_originalWorkingDirectory = QDir::currentPath();
    }

    void cleanup()
    {
        qunsetenv("QLM_PROJECT_ROOT");
        QDir::setCurrent(m_originalWorkingDirectory);
    }

    void findWalksUpToTheNearestRoot_data()
    {
        QTest::addColumn<QString>("start");
        QTest::addColumn<QString>("expected"); // relative to the temporary folder; empty: none
        QTest::newRow("the root itself") << "chat" << "chat";
        QTest::newRow("trailing separator") << "chat/" << "chat";
        QTest::newRow("sub-folder") << "chat/src/app/ui" << "chat";
        QTest::newRow("dot segments") << "chat/src/./app/../app/ui/.." << "chat";
        QTest::newRow("doubled separators") << "chat//src///app" << "chat";
        QTest::newRow("dot-dot into the root") << "unrelated/../chat/src" << "chat";
        QTest::newRow("without control.py, continues above") << "chat/vendor/other/src" << "chat";
        QTest::newRow("no project above") << "unrelated/deep" << "";
        QTest::newRow("missing folder under the root") << "chat/not/there" << "chat";
    }

    void findWalksUpToTheNearestRoot()
    {
        QFETCH(QString, start);
        QFETCH(QString, expected);
        const auto found = ProjectRootResolver::findProjectRoot(m_dir.path() + '/' + start);
        if (expected.isEmpty())
            QCOMPARE(found, std::nullopt);
        else
            QCOMPARE(found, std::optional<QString>(m_dir.path() + '/' + expected));
    }

    void fileSystemRootEndsTheSearch()
    {
        if (QFileInfo::exists("/src/app/control.py"))
            QSKIP("this machine has a project at /");
        QCOMPARE(ProjectRootResolver::findProjectRoot("/"), std::nullopt);
    }

    void environmentVariableComesFirst()
    {
        QDir::setCurrent(m_unrelated);
        qputenv("QLM_PROJECT_ROOT", (m_root + "/src/app").toLocal8Bit());
        QCOMPARE(ProjectRootResolver::candidateStartFolders().value(0), m_root + "/src/app");
        QCOMPARE(ProjectRootResolver::detectProjectRoot(), std::optional<QString>(m_root));
    }

    // Each candidate that finds nothing hands over to the working directory.
    void workingDirectoryFollows_data()
    {
        QTest::addColumn<bool>("variableSet");
        QTest::addColumn<QString>("variable");
        QTest::newRow("variable unset") << false << QString();
        QTest::newRow("variable empty") << true << QString();
        QTest::newRow("variable without a project") << true << m_unrelated;
    }

    void workingDirectoryFollows()
    {
        QFETCH(bool, variableSet);
        QFETCH(QString, variable);
        if (variableSet)
            qputenv("QLM_PROJECT_ROOT", variable.toLocal8Bit());
        QVERIFY(QDir::setCurrent(m_root + "/src"));

        const QStringList candidates = ProjectRootResolver::candidateStartFolders();
        QCOMPARE(candidates.first(), variable.isEmpty() ? m_root + "/src" : variable);
        QCOMPARE(ProjectRootResolver::detectProjectRoot(), std::optional<QString>(m_root));
    }

    void nothingFoundAnywhere()
    {
        if (applicationFolderIsInAProject())
            QSKIP("the test binary lies inside a project");
        qputenv("QLM_PROJECT_ROOT", m_unrelated.toLocal8Bit());
        QVERIFY(QDir::setCurrent("/"));
        QCOMPARE(ProjectRootResolver::candidateStartFolders(),
                 (QStringList{m_unrelated, "/", QCoreApplication::applicationDirPath()}));
        QCOMPARE(ProjectRootResolver::detectProjectRoot(), std::nullopt);
    }

    void isValidProjectRoot_data()
    {
        QTest::addColumn<QString>("path");
        QTest::addColumn<bool>("valid");
        QTest::newRow("the root") << m_root << true;
        QTest::newRow("empty") << QString() << false;
        QTest::newRow("sub-folder of a root") << m_root + "/src" << false;
        QTest::newRow("without control.py") << m_partial << false;
        QTest::newRow("missing folder") << m_root + "/gone" << false;
    }

    void isValidProjectRoot()
    {
        QFETCH(QString, path);
        QFETCH(bool, valid);
        // Inside the root, a check that read an empty path as the working directory or searched
        // upward would wrongly pass.
        QVERIFY(QDir::setCurrent(m_root + "/src"));
        QCOMPARE(ProjectRootResolver::isValidProjectRoot(path), valid);
    }
};

QTEST_GUILESS_MAIN(TestProjectRootResolver)
#include "TestProjectRootResolver.moc"
