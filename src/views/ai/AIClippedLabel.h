#pragma once

#include <QLabel>
#include <QString>

// A plain-text label that shows at most a number of lines at its width, the last one cut
// with "…", and never asks for more width than it is given, so a long path or snippet
// cannot widen the page. The whole text stays in fullText(); what is shown is selectable
// when the caller makes it so.
class AIClippedLabel final : public QLabel
{
    Q_OBJECT

public:
    explicit AIClippedLabel(int maxLines, QWidget *parent = nullptr);

    void setFullText(const QString &text);
    QString fullText() const { return m_fullText; }

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;
    bool hasHeightForWidth() const override { return true; }
    int heightForWidth(int width) const override;

protected:
    void resizeEvent(QResizeEvent *event) override;
    void changeEvent(QEvent *event) override;

private:
    QStringList linesFor(int width) const;
    void refresh();

    int m_maxLines;
    QString m_fullText;
};
