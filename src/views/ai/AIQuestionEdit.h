#pragma once

#include <QPlainTextEdit>

// The multi-line question field: Return (or Enter) submits, Shift+Return breaks the line.
// While an input method composes (Chinese input), keys are left to it: its Return commits
// the composition and submits nothing. Grows from two to four lines, then scrolls.
class AIQuestionEdit final : public QPlainTextEdit
{
    Q_OBJECT

public:
    explicit AIQuestionEdit(QWidget *parent = nullptr);

    bool isComposing() const { return m_composing; }

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

Q_SIGNALS:
    void submitted();

protected:
    void keyPressEvent(QKeyEvent *event) override;
    void inputMethodEvent(QInputMethodEvent *event) override;

private:
    int heightForLines(int lines) const;
    void fitHeight();

    bool m_composing = false;
};
