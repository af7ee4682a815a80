#include "models/GlobalLauncherConfig.h"
#include "stores/GlobalConfigStore.h"
#include "support/PreferredInterpreter.h"
#include "support/ProjectRootResolver.h"
#include "support/UserFacingError.h"

#include <QDir>
#include <QFile>
#include <QJsonDocument>
#include <QJsonObject>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>

#include <cerrno>
#include <csignal>
#include <cstring>
#include <functional>
#include <memory>
#include <optional>

#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

Q_DECLARE_METATYPE(GlobalLauncherConfig)

namespace {

void writeFile(const QString &path, const QByteArray &content)
{
    QDir().mkpath(QFileInfo(path).absolutePath());
    QFile file(path);
    QVERIFY(file.open(QIODevice::WriteOnly));
    QCOMPARE(file.write(content), content.size());
}

QByteArray readFile(const QString &path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return {};
    return file.readAll();
}

void makeProject(const QString &root)
{
    writeFile(root + "/src/app/main.py", {});
    writeFile(root + "/src/app/control.py", {});
    writeFile(root + "/requirements.txt", {});
}

// Runs work in a child process whose files cannot grow past limit bytes. SIGXFSZ is
// ignored there, so a write beyond the limit fails with EFBIG, as on a full disk; the
// suite runs as root, so a permission failure could not stand in. Returns what work
// returned, or a note that the child died.
QString inChildWithFileSizeLimit(rlim_t limit, const std::function<QString()> &work)
{
    int channel[2];
    if (pipe(channel) != 0)
        return QStringLiteral("no pipe");
    const pid_t child = fork();
    if (child == 0) {
        close(channel[0]);
        std::signal(SIGXFSZ, SIG_IGN);
        const rlimit fileSize{limit, limit};
        setrlimit(RLIMIT_FSIZE, &fileSize);
        const QByteArray outcome = work().toUtf8();
        const bool sent = write(channel[1], outcome.constData(), size_t(outcome.size())) == outcome.size();
        _exit(sent ? 0 : 1);
    }
    close(channel[1]);
    QByteArray outcome;
    char buffer[4096];
    for (ssize_t count; (count = read(channel[0], buffer, sizeof buffer)) > 0;)
        outcome.append(buffer, count);
    close(channel[0]);
    int status = 0;
    if (child < 0 || waitpid(child, &status, 0) != child || !WIFEXITED(status) || WEXITSTATUS(status) != 0)
        return QStringLiteral("the child died");
    return QString::fromUtf8(outcome);
}

// A directory entry as it stands, links not followed: its type, size, device, and where a
// link leads.
struct FileNode
{
    mode_t type = 0;
    qint64 size = -1;
    dev_t device = 0;
    QString linkTarget;

    static FileNode at(const QString &path)
    {
        struct stat info {};
        if (::lstat(QFile::encodeName(path).constData(), &info) != 0)
            return {};
        return {mode_t(info.st_mode & S_IFMT), qint64(info.st_size), info.st_rdev,
                S_ISLNK(info.st_mode) ? QFile::symLinkTarget(path) : QString()};
    }

    bool operator==(const FileNode &) const = default;
};

char *toString(const FileNode &node)
{
    return QTest::toString(QStringLiteral("type %1, %2 bytes, device %3, link to '%4'")
                               .arg(node.type, 0, 8)
                               .arg(node.size)
                               .arg(qulonglong(node.device))
                               .arg(node.linkTarget));
}

GlobalLauncherConfig config(QString root, QString python, QString profile, QString venv, bool onboarded,
                            QString mode)
{
    return {std::move(root), std::move(python), std::move(profile), std::move(venv), onboarded, std::move(mode)};
}

} // namespace

class TestGlobalConfigStore final : public QObject
{
    Q_OBJECT

private:
    QTemporaryDir m_machine;   // the detected project and an empty working directory
    QString m_detectedRoot;
    QString m_preferred;
    QString m_originalWorkingDirectory;
    std::unique_ptr<QTemporaryDir> m_home; // a fresh configuration folder per test

    QString configPath() const { return m_home->path() + "/QuillmeshLauncher/config.json"; }
    GlobalConfigStore store() const { return GlobalConfigStore(configPath()); }

    // A complete, valid file; each row changes one thing.
    QByteArray completeFile(const QString &key, const QJsonValue &value) const
    {
        QJsonObject object{{"projectRoot", "/work/chat"},
                           {"pythonExecutable", "/opt/py/bin/python3"},
                           {"selectedProfile", "alice"},
                           {"venvPath", "/work/chat/.venv"},
                           {"hasCompletedOnboarding", true},
                           {"installMode", "manual"}};
        if (!key.isEmpty())
            object.insert(key, value);
        return QJsonDocument(object).toJson(QJsonDocument::Compact);
    }

    GlobalLauncherConfig completeConfig() const
    {
        return config("/work/chat", "/opt/py/bin/python3", "alice", "/work/chat/.venv", true, "manual");
    }

    // What a link of the row's kind leads to, made outside the configuration folder: empty
    // for a pipe that stands in the file's place itself, nothing when it cannot be made here.
    std::optional<QString> makeTarget(const QString &kind) const
    {
        const QString elsewhere = m_home->path() + "/elsewhere";
        if (!QDir().mkpath(elsewhere))
            return std::nullopt;
        if (kind == "fifo")
            return QString();
        if (kind == "fifo link") {
            const QString fifo = elsewhere + "/pipe";
            return ::mkfifo(QFile::encodeName(fifo).constData(), 0600) == 0 ? std::optional(fifo) : std::nullopt;
        }
        if (kind == "device link")
            return deviceLikeZero(elsewhere + "/zero");
        if (kind == "dangling link")
            return elsewhere + "/nothing";
        if (kind == "folder link")
            return elsewhere;
        // A valid record padded with zero bytes to one byte over the bound (sparse).
        const QString huge = elsewhere + "/huge.json";
        QFile file(huge);
        if (!file.open(QIODevice::WriteOnly) || file.write(completeConfig().toJson()) <= 0
            || !file.resize(GlobalConfigStore::maxConfigBytes + 1))
            return std::nullopt;
        return huge;
    }

    // A device node of the test's own that reads as /dev/zero, so that a save written through
    // a link could replace nothing of the machine's. Without the right to make one, the link
    // leads to /dev/zero itself, which only root could replace: then there is none.
    static std::optional<QString> deviceLikeZero(const QString &path)
    {
        struct stat zero {};
        if (::stat("/dev/zero", &zero) == 0
            && ::mknod(QFile::encodeName(path).constData(), S_IFCHR | 0600, zero.st_rdev) == 0)
            return path;
        if (::geteuid() == 0)
            return std::nullopt;
        return QStringLiteral("/dev/zero");
    }

private slots:
    void initTestCase()
    {
        QStandardPaths::setTestModeEnabled(true);
        QVERIFY(m_machine.isValid());
        m_detectedRoot = m_machine.path() + "/chat";
        makeProject(m_detectedRoot);
        QVERIFY(QDir().mkpath(m_machine.path() + "/elsewhere"));
        m_preferred = PythonInterpreterResolver::preferredExecutable();
        m_originalWorkingDirectory = QDir::currentPath();
    }

    void init()
    {
        // Detection finds the project through the variable; the working directory holds none.
        qputenv("QLM_PROJECT_ROOT", m_detectedRoot.toLocal8Bit());
        QVERIFY(QDir::setCurrent(m_machine.path() + "/elsewhere"));
        m_home = std::make_unique<QTemporaryDir>();
        QVERIFY(m_home->isValid());
    }

    void cleanup()
    {
        qunsetenv("QLM_PROJECT_ROOT");
        QDir::setCurrent(m_originalWorkingDirectory);
        m_home.reset();
    }

    void defaultFollowsTheMachine()
    {
        QCOMPARE(GlobalLauncherConfig::makeDefault(),
                 config(m_detectedRoot, m_preferred, "", m_detectedRoot + "/.venv", false, "automatic"));

        qunsetenv("QLM_PROJECT_ROOT");
        if (ProjectRootResolver::detectProjectRoot())
            QSKIP("the test binary lies inside a project");
        QCOMPARE(GlobalLauncherConfig::makeDefault(), config("", m_preferred, "", "", false, "automatic"));
    }

    void venvPathFor_data()
    {
        QTest::addColumn<QString>("root");
        QTest::addColumn<QString>("venv");
        QTest::newRow("plain") << "/p" << "/p/.venv";
        QTest::newRow("trailing separator") << "/p/" << "/p/.venv";
        QTest::newRow("doubled trailing separator") << "/p//" << "/p/.venv";
        QTest::newRow("file-system root") << "/" << "/.venv";
        QTest::newRow("empty root") << "" << "";
    }

    void venvPathFor()
    {
        QFETCH(QString, root);
        QFETCH(QString, venv);
        QCOMPARE(GlobalLauncherConfig::venvPathFor(root), venv);
    }

    void unreadableFileGivesDefaultsAndWritesNothing_data()
    {
        QTest::addColumn<bool>("folderInPlace");
        QTest::newRow("no file") << false;
        QTest::newRow("folder in place of the file") << true;
    }

    void unreadableFileGivesDefaultsAndWritesNothing()
    {
        QFETCH(bool, folderInPlace);
        if (folderInPlace)
            QVERIFY(QDir().mkpath(configPath()));

        QCOMPARE(store().load(), GlobalLauncherConfig::makeDefault());

        QCOMPARE(QFileInfo(configPath()).isDir(), folderInPlace);
        QCOMPARE(QFileInfo::exists(QFileInfo(configPath()).absolutePath()), folderInPlace);
        QVERIFY(!QFileInfo::exists(store().invalidCopyPath()));
    }

    // What stands in place of the file is no regular file of a sane size: reading it would
    // block for ever (a pipe nobody writes) or never end (a device). The defaults come at
    // once; what stood there is moved aside whole, unread, and the first save writes a new
    // file beside it without writing into any pipe or device.
    void fileThatIsNotReadIsSetAside_data()
    {
        QTest::addColumn<QString>("kind");
        QTest::newRow("named pipe") << "fifo";
        QTest::newRow("link to a device") << "device link";
        QTest::newRow("link to a pipe") << "fifo link";
        QTest::newRow("link to nothing") << "dangling link";
        QTest::newRow("larger than the bound") << "huge";
        QTest::newRow("link to a file larger than the bound") << "huge link";
    }

    void fileThatIsNotReadIsSetAside()
    {
        QFETCH(QString, kind);
        const QString path = configPath();
        QVERIFY(QDir().mkpath(QFileInfo(path).absolutePath()));
        const std::optional<QString> made = makeTarget(kind);
        if (!made)
            QSKIP("what the link leads to cannot be made here");
        const QString target = *made;
        if (target.isEmpty()) {
            QCOMPARE(::mkfifo(QFile::encodeName(path).constData(), 0600), 0);
        } else if (kind == "huge") {
            QVERIFY(QFile::rename(target, path));
        } else {
            QVERIFY(QFile::link(target, path));
        }
        const FileNode before = FileNode::at(path);
        const FileNode targetBefore = FileNode::at(target);
        const QString folder = QFileInfo(path).absolutePath();
        const auto entries = [&] { return QDir(folder).entryList(QDir::AllEntries | QDir::System | QDir::NoDotAndDotDot); };

        QCOMPARE(store().load(), GlobalLauncherConfig::makeDefault());

        QCOMPARE(entries(), QStringList{"config.json.invalid"});
        QCOMPARE(FileNode::at(store().invalidCopyPath()), before);

        store().save(completeConfig());
        QCOMPARE(entries(), (QStringList{"config.json", "config.json.invalid"}));
        QCOMPARE(FileNode::at(path).type, mode_t(S_IFREG));
        QCOMPARE(store().load(), completeConfig());
        QCOMPARE(FileNode::at(store().invalidCopyPath()), before);
        if (!target.isEmpty() && kind != "huge")
            QCOMPARE(FileNode::at(target), targetBefore);
    }

    // A link made after the load leads nowhere a file can be written: the save replaces the
    // link with the file, and the pipe, the device or the folder stays as it was, nothing is
    // created where a dangling link points. The copy of an undecodable file is written alike.
    void saveReplacesALinkToNoRegularFile_data()
    {
        QTest::addColumn<QString>("kind");
        QTest::addColumn<bool>("copy"); // the link stands where the copy goes, not the file
        QTest::newRow("link to a pipe") << "fifo link" << false;
        QTest::newRow("link to a device") << "device link" << false;
        QTest::newRow("link to nothing") << "dangling link" << false;
        QTest::newRow("link to a folder") << "folder link" << false;
        QTest::newRow("copy over a link to a pipe") << "fifo link" << true;
        QTest::newRow("copy over a link to a device") << "device link" << true;
    }

    void saveReplacesALinkToNoRegularFile()
    {
        QFETCH(QString, kind);
        QFETCH(bool, copy);
        const QString linkPath = copy ? store().invalidCopyPath() : configPath();
        QVERIFY(QDir().mkpath(QFileInfo(linkPath).absolutePath()));
        const std::optional<QString> made = makeTarget(kind);
        if (!made)
            QSKIP("what the link leads to cannot be made here");
        const QString target = *made;
        QVERIFY(QFile::link(target, linkPath));
        const FileNode targetBefore = FileNode::at(target);
        const QByteArray undecodable = completeFile("projectRoot", 42);

        QByteArray expected;
        if (copy) {
            writeFile(configPath(), undecodable);
            store().load();
            expected = undecodable;
        } else {
            store().save(completeConfig());
            expected = completeConfig().toJson();
        }

        QCOMPARE(FileNode::at(linkPath).type, mode_t(S_IFREG));
        QCOMPARE(readFile(linkPath), expected);
        QCOMPARE(FileNode::at(target), targetBefore);
        QCOMPARE(QDir(QFileInfo(linkPath).absolutePath()).entryList(QDir::Files | QDir::Hidden | QDir::System).size(),
                 copy ? 2 : 1);
    }

    // As dotfile managers keep it: the target is rewritten and the link stays.
    void saveWritesThroughALinkToAFile()
    {
        const QString target = m_home->path() + "/dotfiles/config.json";
        writeFile(target, completeFile("installMode", "automatic"));
        QVERIFY(QDir().mkpath(QFileInfo(configPath()).absolutePath()));
        QVERIFY(QFile::link(target, configPath()));

        store().save(completeConfig());

        QCOMPARE(QFileInfo(configPath()).symLinkTarget(), target);
        QCOMPARE(readFile(target), completeConfig().toJson());
        QCOMPARE(store().load(), completeConfig());
        QVERIFY(!QFileInfo::exists(store().invalidCopyPath()));
    }

    void loadNormalises_data()
    {
        QTest::addColumn<QByteArray>("file");
        QTest::addColumn<GlobalLauncherConfig>("expected");
        QTest::addColumn<bool>("rewritten");

        QTest::newRow("complete and valid") << completeFile({}, {}) << completeConfig() << false;
        QTest::newRow("only the profile")
            << QByteArray(R"({"selectedProfile":"alice"})")
            << config(m_detectedRoot, m_preferred, "alice", m_detectedRoot + "/.venv", false, "automatic") << true;
        QTest::newRow("nulls are missing keys")
            << QByteArray(R"({"projectRoot":null,"pythonExecutable":null,"selectedProfile":null,)"
                          R"("venvPath":null,"hasCompletedOnboarding":null,"installMode":null})")
            << config(m_detectedRoot, m_preferred, "", m_detectedRoot + "/.venv", false, "automatic") << true;

        GlobalLauncherConfig automatic = completeConfig();
        automatic.installMode = "automatic";
        QTest::newRow("install mode with a capital") << completeFile("installMode", "Manual") << automatic << true;
        QTest::newRow("unknown install mode") << completeFile("installMode", "auto") << automatic << true;

        GlobalLauncherConfig preferred = completeConfig();
        preferred.pythonExecutable = m_preferred;
        QTest::newRow("python3 is replaced") << completeFile("pythonExecutable", "python3") << preferred << true;
        QTest::newRow("empty interpreter") << completeFile("pythonExecutable", "") << preferred << true;

        GlobalLauncherConfig detected = completeConfig();
        detected.projectRoot = m_detectedRoot;
        QTest::newRow("empty root is detected, venv kept")
            << completeFile("projectRoot", "") << detected << true;

        QTest::newRow("root with a trailing separator")
            << QByteArray(R"({"projectRoot":"/p/","venvPath":"","pythonExecutable":"/x/python3"})")
            << config("/p/", "/x/python3", "", "/p/.venv", false, "automatic") << true;
        // The venv follows the file's root, not the one the machine would detect.
        QTest::newRow("venv from the file's root")
            << QByteArray(R"({"projectRoot":"/p","pythonExecutable":"/x/python3"})")
            << config("/p", "/x/python3", "", "/p/.venv", false, "automatic") << true;

        GlobalLauncherConfig movedRoot = completeConfig();
        movedRoot.projectRoot = "/moved/chat";
        QTest::newRow("a set venv is never changed")
            << completeFile("projectRoot", "/moved/chat") << movedRoot << false;
        QTest::newRow("unknown key is ignored") << completeFile("theme", "dark") << completeConfig() << false;
    }

    void loadNormalises()
    {
        QFETCH(QByteArray, file);
        QFETCH(GlobalLauncherConfig, expected);
        QFETCH(bool, rewritten);
        writeFile(configPath(), file);

        QCOMPARE(store().load(), expected);

        const QByteArray onDisk = readFile(configPath());
        if (rewritten) {
            QCOMPARE(onDisk, expected.toJson());
        } else {
            QCOMPARE(onDisk, file);
        }
        QVERIFY(!QFileInfo::exists(store().invalidCopyPath()));
    }

    void nothingDetectedLeavesRootAndVenvEmpty()
    {
        qunsetenv("QLM_PROJECT_ROOT");
        if (ProjectRootResolver::detectProjectRoot())
            QSKIP("the test binary lies inside a project");
        const QByteArray file = completeFile("projectRoot", "").replace("/work/chat/.venv", "");
        writeFile(configPath(), file);

        GlobalLauncherConfig expected = completeConfig();
        expected.projectRoot.clear();
        expected.venvPath.clear();
        QCOMPARE(store().load(), expected);
        QCOMPARE(readFile(configPath()), file);
    }

    void undecodableFileIsKeptAside_data()
    {
        QTest::addColumn<QByteArray>("file");
        QTest::newRow("number as the root")
            << QByteArray(R"({"projectRoot":42,"selectedProfile":"alice","installMode":"manual"})");
        QTest::newRow("text as the flag") << QByteArray(R"({"selectedProfile":"alice","hasCompletedOnboarding":"yes"})");
        QTest::newRow("not an object") << QByteArray(R"(["alice"])");
        QTest::newRow("cut short") << QByteArray(R"({"selectedProfile":"alice")");
        QTest::newRow("empty file") << QByteArray();
    }

    // Every other key of such a file is ignored, but the user's values survive the load and
    // the saves that follow it.
    void undecodableFileIsKeptAside()
    {
        QFETCH(QByteArray, file);
        writeFile(configPath(), file);
        writeFile(store().invalidCopyPath(), "an older copy");

        const GlobalLauncherConfig loaded = store().load();

        QCOMPARE(loaded, GlobalLauncherConfig::makeDefault());
        QCOMPARE(readFile(store().invalidCopyPath()), file);
        // The defaults need no rule unless the machine has no candidate interpreter.
        if (m_preferred != "python3")
            QCOMPARE(readFile(configPath()), file);

        store().save(loaded);
        QCOMPARE(GlobalLauncherConfig::fromJson(readFile(configPath())), loaded);
        QCOMPARE(readFile(store().invalidCopyPath()), file);
    }

    void unknownKeyIsDroppedAtNextSave()
    {
        writeFile(configPath(), completeFile("theme", "dark"));
        const GlobalLauncherConfig loaded = store().load();
        store().save(loaded);

        const QJsonObject saved = QJsonDocument::fromJson(readFile(configPath())).object();
        QVERIFY(!saved.contains("theme"));
        QCOMPARE(saved.size(), 6);
    }

    // The first save creates the missing folders; the file is pretty-printed with sorted keys
    // and reads back as the same record.
    void saveWritesSortedKeysAndReadsBack()
    {
        const GlobalLauncherConfig written =
            config("/Users/李/chat project", "/opt/py/bin/python3", "测试", "/Users/李/chat project/.venv", true,
                   "manual");
        QVERIFY(!QFileInfo::exists(QFileInfo(configPath()).absolutePath()));

        store().save(written);

        const QString text = QString::fromUtf8(readFile(configPath()));
        const QStringList keys{"hasCompletedOnboarding", "installMode", "projectRoot",
                               "pythonExecutable", "selectedProfile", "venvPath"};
        qsizetype previous = -1;
        for (const QString &key : keys) {
            const qsizetype at = text.indexOf('"' + key + '"');
            QVERIFY2(at > previous, qPrintable(key));
            previous = at;
        }
        QVERIFY(text.contains("\n    \"installMode\""));
        const QJsonObject object = QJsonDocument::fromJson(text.toUtf8()).object();
        QCOMPARE(object.size(), 6);
        QVERIFY(object.value("hasCompletedOnboarding").isBool());
        QCOMPARE(store().load(), written);

        // Replacing the file leaves no temporary file behind.
        store().save(completeConfig());
        QCOMPARE(store().load(), completeConfig());
        QCOMPARE(QDir(QFileInfo(configPath()).absolutePath()).entryList(QDir::Files | QDir::Hidden),
                 QStringList{"config.json"});
    }

    void saveFailsWhenTheFolderCannotBeCreated()
    {
        // A file holds the folder's name, so the folder cannot be created.
        const QString blocker = m_home->path() + "/QuillmeshLauncher";
        writeFile(blocker, "old content");

        QString description;
        try {
            store().save(completeConfig());
        } catch (const PlatformError &error) {
            description = error.description();
        }
        QVERIFY2(description.contains(blocker), qPrintable(description));
        QVERIFY(description.size() > blocker.size() + 2);
        QCOMPARE(readFile(blocker), QByteArray("old content"));

        // load cannot read it either: the defaults, and nothing changes.
        QCOMPARE(store().load(), GlobalLauncherConfig::makeDefault());
        QCOMPARE(readFile(blocker), QByteArray("old content"));
    }

    // A write that fails half-way (here at the file-size limit) fails the save with the
    // system's reason and leaves every file exactly as it was: no cut-off config.json, no
    // cut-off copy, no temporary file.
    void failedWriteKeepsTheOldFiles_data()
    {
        QTest::addColumn<QByteArray>("file");
        QTest::addColumn<bool>("save"); // else load
        QTest::newRow("save") << completeFile({}, {}) << true;
        QTest::newRow("load-time rewrite") << completeFile("installMode", "Manual") << false;
        QTest::newRow("copy of an undecodable file") << completeFile("projectRoot", 42) << false;
    }

    void failedWriteKeepsTheOldFiles()
    {
        QFETCH(QByteArray, file);
        QFETCH(bool, save);
        writeFile(configPath(), file);
        const QByteArray olderCopy = "an older copy";
        writeFile(store().invalidCopyPath(), olderCopy);
        const rlim_t limit = 16;
        QVERIFY(file.size() > qsizetype(limit) && completeConfig().toJson().size() > qsizetype(limit));

        const QString outcome = inChildWithFileSizeLimit(limit, [&] {
            try {
                if (save)
                    store().save(completeConfig());
                else
                    store().load();
                return QStringLiteral("returned");
            } catch (const PlatformError &error) {
                return QStringLiteral("failed: ") + error.description();
            }
        });

        if (save) {
            QVERIFY2(outcome.startsWith("failed: " + configPath() + ": "), qPrintable(outcome));
            QVERIFY2(outcome.endsWith(QString::fromLocal8Bit(std::strerror(EFBIG))), qPrintable(outcome));
        } else {
            QCOMPARE(outcome, QStringLiteral("returned"));
        }
        QCOMPARE(readFile(configPath()), file);
        QCOMPARE(readFile(store().invalidCopyPath()), olderCopy);
        QCOMPARE(QDir(QFileInfo(configPath()).absolutePath()).entryList(QDir::Files | QDir::Hidden, QDir::Name),
                 (QStringList{"config.json", "config.json.invalid"}));
    }

    void defaultLocationIsThePerUserConfigFolder()
    {
#ifdef Q_OS_MACOS
        const auto location = QStandardPaths::GenericDataLocation;
#else
        const auto location = QStandardPaths::GenericConfigLocation;
#endif
        const QString expected = QStandardPaths::writableLocation(location) + "/QuillmeshLauncher/config.json";
        QCOMPARE(GlobalConfigStore().configPath(), expected);
        QCOMPARE(GlobalConfigStore().configURL(), QUrl::fromLocalFile(expected));
    }
};

QTEST_GUILESS_MAIN(TestGlobalConfigStore)
#include "TestGlobalConfigStore.moc"
