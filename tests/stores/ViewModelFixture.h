#pragma once

// What every view-model test sets up: a configuration file in a temporary folder and the
// real view model on it, next to the fake control program that records its runs.

#include "models/GlobalLauncherConfig.h"
#include "stores/LauncherViewModel.h"
#include "support/FakeControlProgram.h"
#include "support/TestSupport.h"

#include <QByteArray>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QString>
#include <QTemporaryDir>

#include <memory>

namespace ViewModelTesting {

// Writes the configuration where the view model will look for it, folders included.
inline void writeConfig(const QString &path, const GlobalLauncherConfig &config)
{
    QDir().mkpath(QFileInfo(path).absolutePath());
    QFile file(path);
    if (file.open(QIODevice::WriteOnly))
        file.write(config.toJson());
}

// Owns the configuration file and the view model built on it. With an unwritable file
// every save fails; the view model then starts from the defaults and gets the wanted
// configuration in memory.
class ViewModelFixture final
{
public:
    explicit ViewModelFixture(const GlobalLauncherConfig &config, bool writable = true)
    {
        if (writable) {
            m_path = m_dir.filePath(QStringLiteral("QuillmeshLauncher/config.json"));
            writeConfig(m_path, config);
        } else {
            // A plain file where the folder should be: the folder cannot be created.
            const QString blocker = m_dir.filePath(QStringLiteral("blocker"));
            QFile file(blocker);
            if (file.open(QIODevice::WriteOnly))
                file.write("not a folder");
            m_path = blocker + QStringLiteral("/config.json");
        }
        m_viewModel = std::make_unique<LauncherViewModel>(m_path);
        if (!writable)
            m_viewModel->setConfig(config);
    }

    ~ViewModelFixture() { TestSupport::waitForChildProcesses(); }
    ViewModelFixture(const ViewModelFixture &) = delete;
    ViewModelFixture &operator=(const ViewModelFixture &) = delete;

    LauncherViewModel &viewModel() { return *m_viewModel; }
    const LauncherViewModel &viewModel() const { return *m_viewModel; }
    LauncherViewModel *operator->() { return m_viewModel.get(); }

    // A path in the fixture's temporary folder.
    QString path(const QString &name) const { return m_dir.filePath(name); }

    QByteArray savedBytes() const
    {
        QFile file(m_path);
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
    }

    GlobalLauncherConfig savedConfig() const { return GlobalLauncherConfig::fromJson(savedBytes()); }

private:
    QTemporaryDir m_dir;
    QString m_path;
    std::unique_ptr<LauncherViewModel> m_viewModel;
};

// Each run of the fake as its command words and flags, joined by blanks.
inline QStringList commandLines(const FakeControlProgram &fake)
{
    QStringList lines;
    for (const QJsonObject &run : fake.runs())
        lines.append(FakeControlProgram::commandOf(run).join(u' '));
    return lines;
}

} // namespace ViewModelTesting
