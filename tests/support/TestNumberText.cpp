#include "support/NumberText.h"

#include <QTest>

#include <cmath>
#include <limits>

class TestNumberText final : public QObject
{
    Q_OBJECT

private slots:
    // printf's rounding: exact halves go to the even neighbour, other values to the
    // nearest; a value only close to a half is rounded by what it really is.
    void fixed_data()
    {
        QTest::addColumn<double>("value");
        QTest::addColumn<int>("decimals");
        QTest::addColumn<QString>("text");
        QTest::newRow("2.5 to even") << 2.5 << 0 << "2";
        QTest::newRow("3.5 to even") << 3.5 << 0 << "4";
        QTest::newRow("0.5 to even") << 0.5 << 0 << "0";
        QTest::newRow("-2.5 to even") << -2.5 << 0 << "-2";
        QTest::newRow("-0.4 keeps its sign") << -0.4 << 0 << "-0";
        QTest::newRow("2.25 to even") << 2.25 << 1 << "2.2";
        QTest::newRow("2.75 to even") << 2.75 << 1 << "2.8";
        QTest::newRow("2.35 is below the half") << 2.35 << 1 << "2.4";
        QTest::newRow("0.15 is below the half") << 0.15 << 1 << "0.1";
        QTest::newRow("whole number") << 20.0 << 0 << "20";
        QTest::newRow("pads decimals") << 2.0 << 1 << "2.0";
        QTest::newRow("largest double, every digit")
            << std::numeric_limits<double>::max() << 1
            << QStringLiteral("179769313486231570814527423731704356798070567525844996598917476803157260780028538760"
                              "589558632766878171540458953514382464234321326889464182768467546703537516986049910576"
                              "551282076245490090389328944075868508455133942304583236903222948165808559332123348274"
                              "797826204144723168738177180919299881250404026184124858368.0");
        QTest::newRow("nan") << std::nan("") << 0 << "nan";
        QTest::newRow("infinity") << std::numeric_limits<double>::infinity() << 1 << "inf";
    }

    void fixed()
    {
        QFETCH(double, value);
        QFETCH(int, decimals);
        QFETCH(QString, text);
        QCOMPARE(NumberText::fixed(value, decimals), text);
    }
};

QTEST_GUILESS_MAIN(TestNumberText)
#include "TestNumberText.moc"
