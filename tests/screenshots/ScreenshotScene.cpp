/*
 * Keeps the scenes that static Registration objects append before main, in a function-local list
 * created on first use.
 */
#include "ScreenshotScene.h"

namespace {

QList<ScreenshotScene> &registry()
{
    static QList<ScreenshotScene> scenes;
    return scenes;
}

} // namespace

ScreenshotScene::Registration::Registration(ScreenshotScene scene)
{
    registry().append(std::move(scene));
}

const QList<ScreenshotScene> &ScreenshotScene::all()
{
    return registry();
}
