/*
 * Builds the placeholder report by setting six texts on a default report; flags stay false,
 * numbers zero and optional parts without a value.
 */
#include "SecurityModels.h"

SecurityStatusReport SecurityStatusReport::placeholder()
{
    SecurityStatusReport report;
    report.encryption.currentMode = QStringLiteral("未检测");
    report.tempFiles.status = QStringLiteral("unknown");
    report.tempFiles.label = QStringLiteral("未检测");
    report.ai.status = QStringLiteral("unknown");
    report.ai.providerLabel = QStringLiteral("未选择");
    report.ai.providerLocation = QStringLiteral("unknown");
    return report;
}
