#pragma once

#include <QWidget>

struct PageContext;

// The model provider settings of the selected profile: provider, address, model, key and
// the limits of what is sent, with save, connection test, the saved-state line and the
// warning for a provider that may run elsewhere.
class AIProviderSection final : public QWidget
{
    Q_OBJECT

public:
    explicit AIProviderSection(const PageContext &context, QWidget *parent = nullptr);

    // The warning under the buttons: what a provider outside this machine receives.
    static QString remoteWarningText();
    // Shown for "远程" and, since where it runs is not known, for "未知".
    static bool showsRemoteWarning(const QString &providerLocation);
};
