#pragma once

#include <QString>
#include <QWidget>

struct PageContext;
class LauncherViewModel;
class QVBoxLayout;

// Administration of the Hub on this machine: its status, the administrator's
// registration or login and token, storage counts, and the guarded destruction of its
// local content.
class AdminDangerView final : public QWidget
{
    Q_OBJECT

public:
    explicit AdminDangerView(const PageContext &context, QWidget *parent = nullptr);

    // The typed phrase that, with an authenticated administrator on a running local Hub,
    // enables the destruction. Compared exactly; the status's own phrase is not used.
    static const QString destroyPhrase;

private:
    void buildHubStatus(QVBoxLayout *column);
    void buildAdministrator(QVBoxLayout *column);
    void buildCounts(QVBoxLayout *column);
    void buildDestroy(QVBoxLayout *column);
    // A caption above a masked field bound to one of the view model's password texts.
    QWidget *adminSecureField(const QString &title, const QString &objectName,
                              const QString &(LauncherViewModel::*get)() const,
                              void (LauncherViewModel::*set)(const QString &),
                              void (LauncherViewModel::*changed)());
    void rebuildDestroyResult();

    LauncherViewModel &m_viewModel;
    QVBoxLayout *m_destroyResult = nullptr;
};
