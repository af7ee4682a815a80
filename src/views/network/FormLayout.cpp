#include "FormLayout.h"

void FormLayout::setGeometry(const QRect &rect)
{
    QFormLayout::setGeometry(rect);
    // With less room than it asked for, short rows are no sign of stale ones.
    if (!hasHeightForWidth() || rect.height() < heightForWidth(rect.width()) || !cutsAField())
        return;
    // Measures the rows afresh; the layout pass this invalidation asks for finds them right.
    invalidate();
    QFormLayout::setGeometry(rect);
}

bool FormLayout::cutsAField() const
{
    for (int i = 0; i < count(); ++i) {
        const QLayoutItem *item = itemAt(i);
        if (item->isEmpty() || !item->hasHeightForWidth())
            continue;
        const QRect shown = item->geometry();
        if (shown.height() < item->heightForWidth(shown.width()))
            return true;
    }
    return false;
}
