#pragma once

#include <QScrollArea>

struct PageContext;
class QLabel;

// The text of the last project or file summary, in a tinted frame of its own that
// scrolls a long text; absent until a summary writes one.
class AIResultView final : public QScrollArea
{
    Q_OBJECT

public:
    explicit AIResultView(const PageContext &context, QWidget *parent = nullptr);

    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    QLabel *m_text;
};
