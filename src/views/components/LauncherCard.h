#pragma once

#include <QFrame>
#include <QString>

class QLabel;
class QVBoxLayout;

// A titled section card: an icon and headline heading above the caller's content, on a
// rounded, lightly outlined background that spans the available width.
class LauncherCard final : public QFrame
{
    Q_OBJECT

public:
    // An empty systemImage: a heading without an icon.
    LauncherCard(const QString &title, const QString &systemImage, QWidget *parent = nullptr);

    void setTitle(const QString &title);

    // Where the caller adds the card's rows, below the heading.
    QVBoxLayout *contentLayout() const { return m_content; }
    void addWidget(QWidget *widget);

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    QLabel *m_title;
    QVBoxLayout *m_content;
};
