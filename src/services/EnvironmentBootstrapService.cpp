/*
 * Turns the set-up options into a single run of the control program and returns its decoded reply
 * as a result. The client is held by reference and must outlive the service and its running calls.
 */
#include "EnvironmentBootstrapService.h"

#include "ControlCLIClient.h"

EnvironmentBootstrapService::EnvironmentBootstrapService(const ControlCLIClient &controlClient)
    : m_controlClient(controlClient)
{
}

QCoro::Task<EnvironmentBootstrapResult> EnvironmentBootstrapService::bootstrap(QString profile, bool installDeps,
                                                                               bool verifyClient,
                                                                               GlobalLauncherConfig config) const
{
    QStringList arguments{QStringLiteral("environment"), QStringLiteral("bootstrap"), QStringLiteral("--profile"),
                          profile};
    if (!config.venvPath.isEmpty())
        arguments << QStringLiteral("--venv-path") << config.venvPath;
    if (installDeps)
        arguments << QStringLiteral("--install-deps");
    if (verifyClient)
        arguments << QStringLiteral("--verify-client");
    // No payload is demanded here, so request() lets a reply without one through to asResult().
    // config is moved only now, after venvPath was read.
    const auto envelope = co_await m_controlClient.request<EnvironmentBootstrapEnvelope>(
        std::move(arguments), std::nullopt, std::move(config));
    co_return envelope.asResult();
}
