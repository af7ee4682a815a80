#pragma once

#include <QWidget>

struct PageContext;
class LauncherViewModel;
class QVBoxLayout;

// The selected profile's Hub settings (transport, address, log level) with a reachability
// test, and the Hubs found on the local network, one of which can be adopted.
class HubView final : public QWidget
{
    Q_OBJECT

public:
    explicit HubView(const PageContext &context, QWidget *parent = nullptr);

private:
    void buildSettings(QVBoxLayout *column);
    void buildDiscovery(QVBoxLayout *column);
    void buildProfile(QVBoxLayout *column);
    void rebuildHubRows();
    void refreshCurrentMarks();

    LauncherViewModel &m_viewModel;
    QVBoxLayout *m_hubRows = nullptr;
};
