/*
 * Feeds OutputLineBuffer with chunks cut at awkward places and checks the lines handed to the
 * callback, the unfinished rest in pending(), and the memory held. Each append reports the lines
 * it completes at once and keeps what follows the last line feed for the next append; clear()
 * drops that rest. The second test watches capacity(), so that one very long line does not leave
 * its storage behind.
 */
#include "services/OutputLineBuffer.h"

#include <QByteArrayList>
#include <QTest>

class TestOutputLineBuffer final : public QObject
{
    Q_OBJECT

private slots:
    // Chunks arrive however the pipe cut them; the lines come out whole, byte for byte.
    void cutsLines_data()
    {
        QTest::addColumn<QByteArrayList>("chunks");
        QTest::addColumn<QByteArrayList>("lines");
        QTest::addColumn<QByteArray>("pending");

        QTest::newRow("empty lines kept") << QByteArrayList{"x\n\ny\n"} << QByteArrayList{"x", "", "y"} << QByteArray();
        QTest::newRow("a, two feeds, b") << QByteArrayList{"a\n\nb"} << QByteArrayList{"a", ""} << QByteArray("b");
        QTest::newRow("line across chunks") << QByteArrayList{"ab", "c\n"} << QByteArrayList{"abc"} << QByteArray();
        QTest::newRow("line across three chunks, feed alone")
            << QByteArrayList{"a", "b", "\n"} << QByteArrayList{"ab"} << QByteArray();
        // The first chunk ends two bytes into a three-byte UTF-8 sequence. The buffer joins bytes
        // and decodes nothing, so the character comes out whole.
        QTest::newRow("character cut between chunks")
            << QByteArrayList{"\xe4\xb8", "\xad\xe6\x96\x87\n"} << QByteArrayList{"\xe4\xb8\xad\xe6\x96\x87"} << QByteArray();
        QTest::newRow("character cut, next line follows")
            << QByteArrayList{"x\xe4", "\xb8\xad\nnext\nta"} << QByteArrayList{"x\xe4\xb8\xad", "next"} << QByteArray("ta");
        // Only the line feed is taken off; a carriage return before it belongs to the line and is
        // left to the receiver.
        QTest::newRow("carriage return stays") << QByteArrayList{"a\r\n"} << QByteArrayList{"a\r"} << QByteArray();
        QTest::newRow("no feed at all") << QByteArrayList{"abc", "def"} << QByteArrayList{} << QByteArray("abcdef");
        QTest::newRow("empty chunk") << QByteArrayList{"a", "", "\n"} << QByteArrayList{"a"} << QByteArray();
        // The lengths are given because a QByteArray made from a plain literal would end at the
        // NUL.
        QTest::newRow("NUL inside a line") << QByteArrayList{QByteArray("a\0b\n", 4)} << QByteArrayList{QByteArray("a\0b", 3)}
                                           << QByteArray();
    }

    void cutsLines()
    {
        QFETCH(QByteArrayList, chunks);
        QFETCH(QByteArrayList, lines);
        QFETCH(QByteArray, pending);

        OutputLineBuffer buffer;
        QByteArrayList seen;
        // The callback gets a view, so the line is copied before the buffer changes again.
        for (const QByteArray &chunk : chunks)
            buffer.append(chunk, [&](QByteArrayView line) { seen.append(line.toByteArray()); });
        QCOMPARE(seen, lines);
        QCOMPARE(buffer.pending().toByteArray(), pending);

        // Rows such as "abcdef" without a feed still have a rest here. If clear() kept it, the
        // next line would read "abcdefz".
        buffer.clear();
        seen.clear();
        buffer.append("z\n", [&](QByteArrayView line) { seen.append(line.toByteArray()); });
        QCOMPARE(seen, QByteArrayList{"z"}); // nothing carried over after clearing
    }

    // A line grown long over many chunks gives its memory back once its line feed has come,
    // and an unfinished one once the buffer is cleared.
    void givesBackALongLinesMemory()
    {
        OutputLineBuffer buffer;
        const QByteArray chunk(32 * 1024, 'x');
        // No line has this size, so a callback that never ran cannot pass for an empty line.
        qsizetype lineBytes = -1;
        const auto onLine = [&](QByteArrayView line) { lineBytes = line.size(); };
        for (int i = 0; i < 64; ++i)
            buffer.append(chunk, onLine);
        // Without a feed all 64 chunks of 32 KiB must be held, 2 MiB in all.
        QVERIFY(buffer.capacity() >= 64 * chunk.size());

        // One append ends the long line and begins a new one. The four bytes of "next" must not
        // stay in the 2 MiB block, hence the limit of 1024 below.
        buffer.append("\nnext", onLine);
        QCOMPARE(lineBytes, 64 * chunk.size());
        QCOMPARE(buffer.pending().toByteArray(), QByteArray("next"));
        QVERIFY2(buffer.capacity() < 1024, qPrintable(QString::number(buffer.capacity())));
        buffer.append("\n", onLine);
        QCOMPARE(lineBytes, 4);
        // With nothing pending the storage itself is released, not just marked as empty.
        QCOMPARE(buffer.capacity(), 0);

        // The same growth again, but no feed follows, so only clear() can give the memory back.
        for (int i = 0; i < 64; ++i)
            buffer.append(chunk, onLine);
        buffer.clear();
        QCOMPARE(buffer.capacity(), 0);
    }
};

QTEST_GUILESS_MAIN(TestOutputLineBuffer)
#include "TestOutputLineBuffer.moc"
