#pragma once

#include <QWidget>

class LauncherViewModel;
class QLabel;
class StatusBadge;
struct PageContext;

// The first-run screen, shown instead of the sidebar and pages: what the workbench does,
// how far the Python set-up is, a way to skip, the choice of automatic or manual set-up,
// and the install wizard below, where the set-up is done and onboarding is finished.
class OnboardingView final : public QWidget
{
    Q_OBJECT

public:
    explicit OnboardingView(const PageContext &context, QWidget *parent = nullptr);

    // The badge's text for a set-up status; exact comparison.
    static QString statusLabel(const QString &status);

protected:
    void showEvent(QShowEvent *event) override;

private:
    QWidget *buildHeader();
    QWidget *buildModeCard();

    LauncherViewModel &m_viewModel;
    bool m_shown = false;
};
