// Sizes, dates and percentages of records: the guard cases show "-", the rest follows the
// locale (fixed here to American English in UTC so the texts are known).

#include "FixedLocale.h"
#include "views/components/DisplayFormat.h"

#include <QLocale>
#include <QTest>

#include <cmath>
#include <limits>

// Feeds boundary values to three static formatters and compares the exact texts. A function ending
// in _data fills a table, and its namesake runs once per row, fetching columns by name, so names
// and types must match in both. The rows share nothing but the locale set at the start.
class TestDisplayFormat final : public QObject
{
    Q_OBJECT

private slots:
    // Runs before the first row; otherwise the expected texts would depend on the machine's
    // language and time zone.
    void initTestCase() { useFixedLocale(); }

    void fileSize_data()
    {
        QTest::addColumn<qint64>("bytes");
        QTest::addColumn<QString>("shown");
        QTest::newRow("zero") << qint64(0) << "0 bytes";
        QTest::newRow("bytes") << qint64(999) << "999 bytes";
        QTest::newRow("kilobytes") << qint64(2048) << "2.0 kB";
        // Shows that units are decimal: with a step of 1024 this would be about 1.4.
        QTest::newRow("megabytes") << qint64(1500000) << "1.5 MB";
        QTest::newRow("largest") << std::numeric_limits<qint64>::max() << "9.2 EB";
        QTest::newRow("negative") << qint64(-1) << "-";
        // This value has no positive counterpart in 64 bits, so negating it before the sign check
        // would overflow.
        QTest::newRow("smallest") << std::numeric_limits<qint64>::min() << "-";
    }

    void fileSize()
    {
        QFETCH(qint64, bytes);
        QFETCH(QString, shown);
        QCOMPARE(DisplayFormat::fileSize(bytes), shown);
    }

    void shortDate_data()
    {
        QTest::addColumn<double>("seconds");
        QTest::addColumn<QString>("shown");
        QTest::newRow("a time") << 1712345678.5 << "4/5/24 7:34 PM";
        QTest::newRow("first second") << 1.0 << "1/1/70 12:00 AM";
        QTest::newRow("last of year 9999") << 253402300799.0 << "12/31/99 11:59 PM";
        QTest::newRow("zero") << 0.0 << "-";
        QTest::newRow("negative") << -86400.0 << "-";
        // One second after the last accepted value, where year 10000 begins.
        QTest::newRow("past year 9999") << 253402300800.0 << "-";
        QTest::newRow("huge") << 1e300 << "-";
        // NaN fails every ordering comparison, so a plain range test for bad values would let it
        // through.
        QTest::newRow("nan") << std::nan("") << "-";
        QTest::newRow("infinity") << std::numeric_limits<double>::infinity() << "-";
        QTest::newRow("minus infinity") << -std::numeric_limits<double>::infinity() << "-";
    }

    void shortDate()
    {
        QFETCH(double, seconds);
        QFETCH(QString, shown);
        QCOMPARE(DisplayFormat::shortDate(seconds), shown);
    }

    void percent_data()
    {
        QTest::addColumn<double>("value");
        QTest::addColumn<QString>("shown");
        QTest::newRow("zero") << 0.0 << "0%";
        QTest::newRow("rounds up") << 87.6 << "88%";
        QTest::newRow("99.6") << 99.6 << "100%";
        // Rounding halves up would give 1% here; the 1.5 row gives 2% under either rule.
        QTest::newRow("a half rounds to even") << 0.5 << "0%";
        QTest::newRow("a half rounds up to even") << 1.5 << "2%";
        QTest::newRow("whole") << 100.0 << "100%";
        // Values are already percentages and are not clamped.
        QTest::newRow("as received above 100") << 250.0 << "250%";
        QTest::newRow("nan") << std::nan("") << "-";
        QTest::newRow("infinity") << std::numeric_limits<double>::infinity() << "-";
        QTest::newRow("minus infinity") << -std::numeric_limits<double>::infinity() << "-";
    }

    void percent()
    {
        QFETCH(double, value);
        QFETCH(QString, shown);
        QCOMPARE(DisplayFormat::percent(value), shown);
    }
};

// Only a core application is created, so the formatters must work without a GUI.
QTEST_GUILESS_MAIN(TestDisplayFormat)
#include "TestDisplayFormat.moc"
