/*
 * Pins down the sidebar's items: their order, raw values, titles and icon names, and the lookup
 * from raw value back to item. The first table holds one row per item in display order, and its
 * test checks both directions of the mapping. The second feeds near misses to the lookup, which
 * has to answer with no item.
 */
#include "models/SidebarItem.h"

#include <QTest>

// Needed so that the enum can be a column type in the test table.
Q_DECLARE_METATYPE(SidebarItem)

class TestSidebarItem final : public QObject
{
    Q_OBJECT

private slots:
    void itemsInSidebarOrder_data()
    {
        QTest::addColumn<SidebarItem>("item");
        QTest::addColumn<QString>("rawValue");
        QTest::addColumn<QString>("title");
        QTest::addColumn<QString>("systemImage");
        QTest::addColumn<int>("position");
        // Counts rows as they are added, so the order of the calls below is the expected order:
        // overview gets 0 and ai gets 11. An item put in the middle moves all later ones.
        int position = 0;
        // The raw value doubles as the row's name. Titles are read as UTF-8 because some are
        // Chinese; the other texts are plain ASCII.
        const auto row = [&](SidebarItem item, const char *raw, const char *title, const char *image) {
            QTest::newRow(raw) << item << QString::fromLatin1(raw) << QString::fromUtf8(title)
                               << QString::fromLatin1(image) << position++;
        };
        row(SidebarItem::overview, "overview", "概览", "speedometer");
        row(SidebarItem::profiles, "profiles", "Profiles", "person.crop.circle");
        row(SidebarItem::install, "install", "安装工作台", "shippingbox.and.arrow.backward");
        row(SidebarItem::environment, "environment", "环境检查", "checklist");
        row(SidebarItem::hub, "hub", "Hub", "network");
        row(SidebarItem::devices, "devices", "设备", "desktopcomputer");
        row(SidebarItem::admin, "admin", "Admin", "exclamationmark.shield");
        row(SidebarItem::syncthing, "syncthing", "Syncthing", "arrow.triangle.2.circlepath");
        row(SidebarItem::sync, "sync", "项目同步", "folder.badge.gearshape");
        row(SidebarItem::security, "security", "安全状态", "lock.shield");
        row(SidebarItem::logs, "logs", "日志", "doc.text.magnifyingglass");
        row(SidebarItem::ai, "ai", "AI 项目助手", "sparkles");
    }

    // Each item at its place in the sidebar, with its texts, and found again by its raw value.
    void itemsInSidebarOrder()
    {
        QFETCH(SidebarItem, item);
        QFETCH(QString, rawValue);
        QFETCH(QString, title);
        QFETCH(QString, systemImage);
        QFETCH(int, position);

        const QList<SidebarItem> items = SidebarItems::allCases();
        // Comes before at(), because a failed QCOMPARE leaves the function and so keeps a short
        // list from being indexed past its end. The number must change along with the rows.
        QCOMPARE(items.size(), 12);
        QCOMPARE(items.at(position), item);
        QCOMPARE(SidebarItems::rawValue(item), rawValue);
        QCOMPARE(SidebarItems::title(item), title);
        QCOMPARE(SidebarItems::systemImage(item), systemImage);
        QCOMPARE(SidebarItems::fromRawValue(rawValue), std::optional<SidebarItem>(item));
    }

    // The lookup must match exactly, without trimming blanks or folding case.
    void unknownRawValuesNameNoItem_data()
    {
        QTest::addColumn<QString>("text");
        QTest::newRow("capital first letter") << "Overview";
        QTest::newRow("all capitals") << "AI";
        QTest::newRow("trailing blank") << "overview ";
        QTest::newRow("leading blank") << " logs";
        // The title Hub differs from the raw value hub by one capital, so a lookup by title would
        // be caught here.
        QTest::newRow("title instead of raw value") << "Hub";
        QTest::newRow("empty") << "";
        QTest::newRow("prefix of a raw value") << "sync ";
    }

    void unknownRawValuesNameNoItem()
    {
        QFETCH(QString, text);
        QCOMPARE(SidebarItems::fromRawValue(text), std::nullopt);
    }
};

QTEST_GUILESS_MAIN(TestSidebarItem)
#include "TestSidebarItem.moc"
