#include "ProcessStateText.h"

#include "support/LabelTable.h"

namespace ProcessStateText {

QString of(ChatProcessState state)
{
    return LabelTable::label(rawValue(state), {{"notConfigured", "未配置"},
                                               {"stopped", "已停止"},
                                               {"launching", "启动中"},
                                               {"running", "运行中"},
                                               {"stopping", "停止中"},
                                               {"exited", "已退出"},
                                               {"failed", "启动失败"}});
}

} // namespace ProcessStateText
