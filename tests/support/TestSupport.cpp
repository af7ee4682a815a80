#include "TestSupport.h"

namespace TestSupport {

QString fixturesDir()
{
    return QStringLiteral(VANTOREL_FIXTURES_DIR);
}

QString fakeProjectDir()
{
    return fixturesDir() + QStringLiteral("/fake_project");
}

QString fakePythonPath()
{
    return fixturesDir() + QStringLiteral("/fake_python");
}

} // namespace TestSupport
