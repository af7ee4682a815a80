#include "FocusReturn.h"

#include <QScopedValueRollback>
#include <QWidget>

namespace FocusReturn {

namespace {

// Qt sends the focus events from within setFocus, so the mark lasts exactly as long.
bool givingBack = false;

} // namespace

void giveBack(QWidget *control)
{
    const QScopedValueRollback marked(givingBack, true);
    control->setFocus(Qt::OtherFocusReason);
}

bool isGivingBack()
{
    return givingBack;
}

} // namespace FocusReturn
