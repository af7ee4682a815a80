#include "AISettingsModels.h"

#include "support/LabelTable.h"

#include <QUrl>

#include <array>

QString AISettings::providerLocation() const
{
    const QString local = QStringLiteral("本地");
    const QString unknown = QStringLiteral("未知");
    // The two local tools count as local whatever their base URL says.
    if (providerType == u"ollama" || providerType == u"lm_studio")
        return local;

    // Strict parsing and no scheme guessing: "localhost:1234" is a scheme and a path, no host.
    const QUrl url(baseUrl, QUrl::StrictMode);
    if (!url.isValid())
        return unknown;
    const QString host = url.host().toLower(); // an IPv6 literal comes without its brackets
    if (host.isEmpty())
        return unknown;
    static constexpr std::array<QStringView, 4> localHosts{u"127.0.0.1", u"localhost", u"::1", u"0.0.0.0"};
    for (const QStringView candidate : localHosts) {
        if (host == candidate)
            return local;
    }
    return QStringLiteral("远程");
}

QString AISettings::providerLabel(const QString &providerType)
{
    return LabelTable::label(providerType,
                             {{"ollama", "Ollama"}, {"lm_studio", "LM Studio"}, {"openai_compatible", "OpenAI-compatible"}},
                             QStringLiteral("未选择"));
}
