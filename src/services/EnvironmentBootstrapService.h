#pragma once

#include "models/EnvironmentModels.h"
#include "models/GlobalLauncherConfig.h"

#include <QString>

#include <QCoroTask>

class ControlCLIClient;

// The one-click environment set-up. It runs through the view model's own client, which
// also serves the verification and the manual commands.
class EnvironmentBootstrapService final
{
public:
    explicit EnvironmentBootstrapService(const ControlCLIClient &controlClient);

    const ControlCLIClient &controlClient() const noexcept { return m_controlClient; }

    // May take long (it can install packages); no time-out of its own. The venv path
    // comes from the configuration.
    QCoro::Task<EnvironmentBootstrapResult> bootstrap(QString profile, bool installDeps, bool verifyClient,
                                                      GlobalLauncherConfig config) const;

private:
    const ControlCLIClient &m_controlClient;
};
