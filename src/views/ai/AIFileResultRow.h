#pragma once

#include "models/ProjectIndexModels.h"

#include <QAbstractButton>

class AIStatusIcon;

// One hit of the AI file search: pressing anywhere in it selects the file.
class AIFileResultRow final : public QAbstractButton
{
    Q_OBJECT

public:
    explicit AIFileResultRow(const ProjectFileSearchResult &result, QWidget *parent = nullptr);

    const ProjectFileSearchResult &result() const { return m_result; }
    // Shows the check mark of the selected file.
    void setSelectedFile(bool selected);
    bool isSelectedFile() const { return m_selected; }

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

protected:
    void paintEvent(QPaintEvent *event) override;
    void enterEvent(QEnterEvent *event) override;
    void leaveEvent(QEvent *event) override;

private:
    ProjectFileSearchResult m_result;
    AIStatusIcon *m_icon;
    bool m_selected = false;
    bool m_hovered = false;
};
