// The source folders form layers: each may include its own folder and those below it,
// never one above, so the records and helpers build and test without the bridge or the
// view model.

#include "support/TestSupport.h"

#include <QDirIterator>
#include <QFile>
#include <QRegularExpression>
#include <QTest>

namespace {

const QStringList layers{"support", "models", "services", "stores", "views", "app"};

QString sourceRoot()
{
    return QDir(TestSupport::fixturesDir() + QStringLiteral("/../../src")).canonicalPath();
}

} // namespace

class TestSourceLayers final : public QObject
{
    Q_OBJECT

private slots:
    void includesOnlyLowerLayers_data()
    {
        QTest::addColumn<QString>("layer");
        for (const QString &layer : layers)
            QTest::newRow(qPrintable(layer)) << layer;
    }

    void includesOnlyLowerLayers()
    {
        QFETCH(QString, layer);
        const qsizetype rank = layers.indexOf(layer);
        const QRegularExpression include(QStringLiteral("^\\s*#\\s*include\\s*\"([a-z]+)/"),
                                         QRegularExpression::MultilineOption);

        QStringList upward;
        int files = 0;
        QDirIterator sources(sourceRoot() + u'/' + layer, {"*.h", "*.cpp"}, QDir::Files,
                             QDirIterator::Subdirectories);
        while (sources.hasNext()) {
            QFile source(sources.next());
            QVERIFY2(source.open(QIODevice::ReadOnly), qPrintable(source.fileName()));
            ++files;
            auto matches = include.globalMatch(QString::fromUtf8(source.readAll()));
            while (matches.hasNext()) {
                const QString target = matches.next().captured(1);
                if (layers.indexOf(target) > rank)
                    upward << QFileInfo(source.fileName()).fileName() + QStringLiteral(" -> ") + target;
            }
        }
        QVERIFY2(files > 0, qPrintable(sourceRoot()));
        QVERIFY2(upward.isEmpty(), qPrintable(upward.join(QStringLiteral(", "))));
    }
};

QTEST_GUILESS_MAIN(TestSourceLayers)
#include "TestSourceLayers.moc"
