#pragma once

#include "views/components/DesignSystem.h"

#include <QString>
#include <QWidget>

struct PageContext;
class LauncherViewModel;
class QGroupBox;
class QLineEdit;
class QToolButton;

// The selected profile's Syncthing connection (REST address, a new API key, time-out),
// its test, the local instance's state and this machine's Syncthing device id.
class SyncthingView final : public QWidget
{
    Q_OBJECT

public:
    explicit SyncthingView(const PageContext &context, QWidget *parent = nullptr);

    // How the status badge shows a state code: exact, case-sensitive; an unknown code
    // keeps its own text in the secondary tone.
    struct StateStyle
    {
        QString systemImage;
        DesignSystem::Tone tone;
    };
    static StateStyle styleForState(const QString &state);

private:
    QGroupBox *apiSection();
    QGroupBox *statusSection();
    QGroupBox *deviceSection();
    void setShowAPIKey(bool show);

    LauncherViewModel &m_viewModel;
    // Page-local: a typed key shows in clear only after the user asks, until the page goes.
    bool m_showAPIKey = false;
    QLineEdit *m_apiKeyField = nullptr;
    QToolButton *m_showKeyButton = nullptr;
};
