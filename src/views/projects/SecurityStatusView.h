#pragma once

#include <QString>
#include <QWidget>

class LauncherViewModel;
class QLabel;
struct PageContext;

// One read-only report of what affects privacy and security: chat encryption, the Hub on
// this machine, the temporary-file service, the Syncthing API and the AI provider. The
// report is requested anew each time the page is created and on 刷新.
class SecurityStatusView final : public QWidget
{
    Q_OBJECT

public:
    explicit SecurityStatusView(const PageContext &context, QWidget *parent = nullptr);

private:
    QWidget *encryptionSection();
    QWidget *hubSection();
    QWidget *tempFileSection();
    QWidget *syncthingSection();
    QWidget *aiSection();

    LauncherViewModel &m_viewModel;
};

// A title in its fixed column beside a selectable value.
class SecurityStatusRow final : public QWidget
{
    Q_OBJECT

public:
    explicit SecurityStatusRow(const QString &title, QWidget *parent = nullptr);

    void setValue(const QString &value);
    QString title() const;
    QString value() const;

private:
    QLabel *m_title;
    QLabel *m_value;
};
