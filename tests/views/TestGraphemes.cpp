// Characters as a person sees them are counted and cut where Qt's boundary finder over
// the whole text has its boundaries next to a character of a script whose syllables Qt
// finds itself, whatever script the blanks, digits and punctuation take from the text
// around them; between other characters (blanks, emoji, line ends) Unicode's own rules
// hold, which the finder breaks within such a script's run. Never inside a surrogate pair
// or a CR LF; flags pair from the start of their run; a prepended mark stays with what
// follows it. A text shown from a position starts where Qt's finder and Unicode's own
// rules both have a boundary, before a character that is no mark.

#include "views/components/Graphemes.h"

#include <QList>
#include <QRandomGenerator>
#include <QTest>
#include <QTextBoundaryFinder>

#include <algorithm>

namespace {

bool regionalIndicator(QStringView text, qsizetype at)
{
    if (at < 0 || at + 1 >= text.size() || !text[at].isHighSurrogate() || !text[at + 1].isLowSurrogate())
        return false;
    const char32_t ucs4 = QChar::surrogateToUcs4(text[at], text[at + 1]);
    return ucs4 >= 0x1F1E6 && ucs4 <= 0x1F1FF;
}

// The finder's boundaries, but that regional indicators pair from the start of their run
// whatever stands before it (Unicode's GB12 and GB13): after an emoji or © the finder
// starts the pairs one late.
QList<qsizetype> finderBoundaries(QStringView text)
{
    QTextBoundaryFinder finder(QTextBoundaryFinder::Grapheme, text.data(), text.size());
    QList<qsizetype> boundaries{0};
    for (qsizetype at = finder.toNextBoundary(); at > 0; at = finder.toNextBoundary())
        boundaries.append(at);
    for (qsizetype start = 0; start < text.size(); ++start) {
        if (!regionalIndicator(text, start) || regionalIndicator(text, start - 2))
            continue;
        qsizetype end = start;
        while (regionalIndicator(text, end))
            end += 2;
        for (qsizetype inner = start + 2; inner < end; inner += 2) {
            boundaries.removeAll(inner);
            if ((inner - start) % 4 == 0)
                boundaries.append(inner);
        }
    }
    std::sort(boundaries.begin(), boundaries.end());
    return boundaries;
}

// The scripts whose syllables Qt's finder works out itself.
bool syllabic(char32_t ucs4)
{
    static const QList<QChar::Script> scripts{
        QChar::Script_Devanagari, QChar::Script_Bengali, QChar::Script_Gurmukhi, QChar::Script_Gujarati,
        QChar::Script_Oriya,      QChar::Script_Tamil,   QChar::Script_Telugu,   QChar::Script_Kannada,
        QChar::Script_Malayalam,  QChar::Script_Sinhala, QChar::Script_Thai,     QChar::Script_Lao,
        QChar::Script_Tibetan,    QChar::Script_Myanmar, QChar::Script_Khmer,
    };
    return scripts.contains(QChar::script(ucs4));
}

// Whether the code unit at a position belongs to a character of such a script.
bool inSyllabicScript(const QString &text, qsizetype at)
{
    const QChar unit = text.at(at);
    if (unit.isLowSurrogate() && at > 0 && text.at(at - 1).isHighSurrogate())
        return syllabic(QChar::surrogateToUcs4(text.at(at - 1), unit));
    if (unit.isHighSurrogate() && at + 1 < text.size() && text.at(at + 1).isLowSurrogate())
        return syllabic(QChar::surrogateToUcs4(unit, text.at(at + 1)));
    return syllabic(unit.unicode());
}

// Every boundary, from 0 to the end: the finder over the whole text next to a character
// of a syllabic script, the finder over the run of other characters alone between two of
// them; none inside a surrogate pair or a CR LF.
QList<qsizetype> wholeTextBoundaries(const QString &text)
{
    const QList<qsizetype> whole = finderBoundaries(text);
    QList<qsizetype> boundaries{0};
    for (qsizetype at = 1; at < text.size(); ++at) {
        const QChar before = text.at(at - 1);
        const QChar after = text.at(at);
        if ((before.isHighSurrogate() && after.isLowSurrogate()) || (before == u'\r' && after == u'\n'))
            continue;
        bool boundary = whole.contains(at);
        if (!inSyllabicScript(text, at - 1) && !inSyllabicScript(text, at)) {
            qsizetype start = at - 1;
            while (start > 0 && !inSyllabicScript(text, start - 1))
                --start;
            qsizetype end = at + 1;
            while (end < text.size() && !inSyllabicScript(text, end))
                ++end;
            boundary = finderBoundaries(QStringView(text).sliced(start, end - start)).contains(at - start);
        }
        if (boundary)
            boundaries.append(at);
    }
    if (!text.isEmpty())
        boundaries.append(text.size());
    return boundaries;
}

// Whether the character at a position is a mark (general category M).
bool isMark(const QString &text, qsizetype at)
{
    char32_t ucs4 = text.at(at).unicode();
    if (QChar::isHighSurrogate(ucs4) && at + 1 < text.size() && text.at(at + 1).isLowSurrogate())
        ucs4 = QChar::surrogateToUcs4(text.at(at), text.at(at + 1));
    const QChar::Category category = QChar::category(ucs4);
    return category == QChar::Mark_NonSpacing || category == QChar::Mark_SpacingCombining
        || category == QChar::Mark_Enclosing;
}

// The text's first code points, for a message.
QString codePoints(const QString &text)
{
    QStringList points;
    for (char32_t ucs4 : text.toUcs4().mid(0, 40))
        points.append(QStringLiteral("%1").arg(uint(ucs4), 4, 16, QLatin1Char('0')).toUpper());
    return points.join(u' ') + (text.size() > 40 ? QStringLiteral(" …") : QString());
}

// The first disagreement of count, endOfFirst, boundaryAtOrBefore and boundaryAtOrAfter
// with the boundaries above, at every count and position; empty when there is none.
QString disagreement(const QString &text)
{
    const QList<qsizetype> boundaries = wholeTextBoundaries(text);
    const qsizetype length = boundaries.size() - 1;
    const QString where = QStringLiteral(" in [") + codePoints(text) + u']';
    if (Graphemes::count(text) != length)
        return QStringLiteral("count %1, expected %2").arg(Graphemes::count(text)).arg(length) + where;
    for (qsizetype n = -1; n <= length + 1; ++n) {
        const qsizetype expected = n <= 0 ? 0 : boundaries.at(std::min(n, length));
        if (Graphemes::endOfFirst(text, n) != expected)
            return QStringLiteral("endOfFirst(%1) %2, expected %3").arg(n).arg(Graphemes::endOfFirst(text, n)).arg(expected)
                + where;
    }
    for (qsizetype position = -1; position <= text.size() + 1; ++position) {
        const auto past = std::upper_bound(boundaries.cbegin(), boundaries.cend(), position);
        const auto next = std::lower_bound(boundaries.cbegin(), boundaries.cend(), position);
        const qsizetype before = past == boundaries.cbegin() ? 0 : *(past - 1);
        const qsizetype after = next == boundaries.cend() ? text.size() : *next;
        if (Graphemes::boundaryAtOrBefore(text, position) != before
            || Graphemes::boundaryAtOrAfter(text, position) != after)
            return QStringLiteral("boundaryAtOrBefore(%1) %2, expected %3; boundaryAtOrAfter %4, expected %5")
                       .arg(position)
                       .arg(Graphemes::boundaryAtOrBefore(text, position))
                       .arg(before)
                       .arg(Graphemes::boundaryAtOrAfter(text, position))
                       .arg(after)
                + where;
    }
    return {};
}

// Pieces that mixed make texts whose boundaries hang on their neighbours: marks of the
// scripts Qt tailors, the blanks, digits and punctuation that take a script from the text
// around them, letters that start runs of their own, emoji sequences and line ends.
const QStringList &pieces()
{
    static const QStringList all{
        QStringLiteral(" "), QStringLiteral("1"), QStringLiteral(","), QStringLiteral("-"), QStringLiteral("a"),
        QStringLiteral("Z"), QStringLiteral("错"), QStringLiteral("，"), QStringLiteral("\t"), QStringLiteral("\n"),
        QStringLiteral("\r"), QStringLiteral("\r\n"), QStringLiteral("\u2028"), QStringLiteral("\u00A0"),
        QStringLiteral("\u0301"), QStringLiteral("\u0436"), QStringLiteral("\u05D0"), QStringLiteral("\u0628"),
        // Devanagari: consonants, virama, vowel signs, a nukta, an independent vowel.
        QStringLiteral("\u0915"), QStringLiteral("\u0937"), QStringLiteral("\u094D"), QStringLiteral("\u093F"),
        QStringLiteral("\u0947"), QStringLiteral("\u093C"), QStringLiteral("\u0905"), QStringLiteral("\u0902"),
        // Bengali, Gurmukhi, Tamil, Telugu, Malayalam, Sinhala.
        QStringLiteral("\u0995"), QStringLiteral("\u09BF"), QStringLiteral("\u09CD"), QStringLiteral("\u0A3F"),
        QStringLiteral("\u0B95"), QStringLiteral("\u0BBF"), QStringLiteral("\u0BCD"), QStringLiteral("\u0C15"),
        QStringLiteral("\u0C3F"), QStringLiteral("\u0D15"), QStringLiteral("\u0D3F"), QStringLiteral("\u0DC3"),
        QStringLiteral("\u0DD2"), QStringLiteral("\U000111E1"),
        // Thai, Lao, Tibetan, Myanmar, Khmer.
        QStringLiteral("\u0E01"), QStringLiteral("\u0E31"), QStringLiteral("\u0E34"), QStringLiteral("\u0E48"),
        QStringLiteral("\u0E40"), QStringLiteral("\u0E33"), QStringLiteral("\u0E81"), QStringLiteral("\u0EB4"),
        QStringLiteral("\u0EC8"), QStringLiteral("\u0EB3"), QStringLiteral("\u0F40"), QStringLiteral("\u0F71"),
        QStringLiteral("\u0F90"), QStringLiteral("\u1000"), QStringLiteral("\u102C"), QStringLiteral("\u1039"),
        QStringLiteral("\u1031"), QStringLiteral("\u1780"), QStringLiteral("\u17B6"), QStringLiteral("\u17D2"),
        QStringLiteral("\u17C1"),
        // Hangul syllables and jamo.
        QStringLiteral("\uD55C"), QStringLiteral("\u1100"), QStringLiteral("\u1161"), QStringLiteral("\u11A8"),
        // Emoji: a face, skin tone, joiner, variation selector, regional indicators.
        QStringLiteral("\U0001F600"), QStringLiteral("\U0001F468"), QStringLiteral("\U0001F3FD"),
        QStringLiteral("\u200D"), QStringLiteral("\uFE0F"), QStringLiteral("\U0001F1E8"), QStringLiteral("\U0001F1F3"),
        QStringLiteral("\u200C"),
        // Half a surrogate pair.
        QString(QChar(0xD83D)), QString(QChar(0xDE00)),
    };
    return all;
}

} // namespace

class TestGraphemes final : public QObject
{
    Q_OBJECT

private slots:
    // Marks of the scripts Qt tailors after a blank, a digit or punctuation, at the start,
    // within a run of their own script and within CJK and ASCII runs; words of those
    // scripts; emoji sequences, CR LF and Hangul.
    void agreesWithTheBoundaries_data()
    {
        QTest::addColumn<QString>("text");
        const QString family = QStringLiteral("\U0001F468\u200D\U0001F469\u200D\U0001F467");
        const struct
        {
            const char *row;
            QString text;
        } cases[] = {
            {"Devanagari sign after a blank, alone", QStringLiteral(" \u093F")},
            {"Devanagari sign after a blank, after a letter", QStringLiteral("a \u093F")},
            {"Devanagari sign after a digit in an ASCII run", QStringLiteral("make build 1\u093F done")},
            {"Devanagari sign after punctuation in a CJK run", QStringLiteral("错误，\u093F错误")},
            {"Devanagari sign after a blank in a Devanagari run", QStringLiteral("\u0915 \u093F")},
            {"Devanagari sign at the start", QStringLiteral("\u093Fabc")},
            {"Hindi words", QStringLiteral("\u0928\u092E\u0938\u094D\u0924\u0947 \u0926\u0941\u0928\u093F\u092F\u093E")},
            {"Hindi then a sign after a blank and a Latin word", QStringLiteral("\u0928\u092E\u0938\u094D\u0924\u0947 abc \u093F")},
            {"Bengali sign after a digit", QStringLiteral("1\u09BE \u0995\u09CD\u09B7")},
            {"Bengali word after a letter and a blank", QStringLiteral("x \u09AC\u09BE\u0982\u09B2\u09BE")},
            {"Tamil sign after punctuation", QStringLiteral(",\u0BBF")},
            {"Tamil word in an ASCII run", QStringLiteral("name: \u0BA4\u0BAE\u0BBF\u0BB4\u0BCD ok")},
            {"Telugu, Kannada, Malayalam signs after blanks", QStringLiteral(" \u0C3F \u0CBF \u0D3F")},
            {"Sinhala word and an archaic number", QStringLiteral("\u0DC3\u0DD2\u0D82\u0DC4\u0DBD 1\U000111E1")},
            {"Thai sign after a digit, alone", QStringLiteral("1\u0E31")},
            {"Thai sign after a digit, after a letter", QStringLiteral("a1\u0E31")},
            {"Thai sign after a digit in a CJK run", QStringLiteral("错误1\u0E31错误")},
            {"Thai sign after a blank in a Thai run", QStringLiteral("\u0E01 1\u0E31")},
            {"Thai words with digits", QStringLiteral("\u0E2A\u0E27\u0E31\u0E2A\u0E14\u0E35 123 \u0E04\u0E23\u0E31\u0E1A")},
            {"Lao sign after punctuation, alone", QStringLiteral(",\u0EB4")},
            {"Lao sign after punctuation, after a letter", QStringLiteral("a,\u0EB4")},
            {"Lao sign after punctuation in a Thai run", QStringLiteral("\u0E01,\u0EB4")},
            {"Lao words", QStringLiteral("\u0E9E\u0EB2\u0EAA\u0EB2\u0EA5\u0EB2\u0EA7")},
            {"Tibetan sign after a blank", QStringLiteral(" \u0F71 \u0F56\u0F7C\u0F51\u0F0B")},
            {"Myanmar sign after a blank", QStringLiteral("a \u102C \u1019\u103C\u1014\u103A\u1019\u102C")},
            {"Khmer sign after a blank", QStringLiteral(" \u17B6 \u1797\u17B6\u179F\u17B6\u1781\u17D2\u1798\u17C2\u179A")},
            {"blanks before a Thai word at the start", QStringLiteral("   12 \u0E01\u0E31")},
            {"a family and skin tones", family + QStringLiteral(" \U0001F44D\U0001F3FD\U0001F44D")},
            {"flags after a letter", QStringLiteral("a\U0001F1E8\U0001F1F3\U0001F1EF\U0001F1F5\U0001F1E8")},
            {"flags after an emoji", QStringLiteral("\U0001F389\U0001F1E8\U0001F1F3\U0001F1EF\U0001F1F5")},
            {"flag after ©, a half after it", QStringLiteral("\u00A9\U0001F1E8\U0001F1F3\U0001F1EF")},
            {"flags after an emoji in a Devanagari run",
             QStringLiteral("\u0915 \U0001F600\U0001F1E8\U0001F1F3 \u0915")},
            {"flags after an emoji in a Thai run, a mark after them",
             QStringLiteral("\u0E01\U0001F600\U0001F1E8\U0001F1F3\U0001F1EF\U0001F1F5\u0301\u0E01")},
            {"CR LF", QStringLiteral("a\r\nb\r\r\n\n\r")},
            {"CR LF before a Devanagari sign", QStringLiteral("1\r\n\u093F")},
            {"Hangul syllables and jamo", QStringLiteral("\uD55C\uAD6D\uC5B4 \u1112\u1161\u11AB ab\u1100\u1161c")},
            {"accents", QStringLiteral("e\u0301 a\u0301\u0302b")},
            {"prepended marks before digits, in a Devanagari run and after a Latin word",
             QStringLiteral("\u0915 \u06001 \u06DD2 \u0915 ab \u06053 \U000110BD4")},
            {"half a surrogate pair", QString(QChar(0xD83D)) + QStringLiteral("a") + QChar(0xDE00) + QStringLiteral("\u093F")},
            {"empty", QString()},
            // Blanks, a digit and an accent at the start take the script of the word after
            // them: the finder over them alone would join the accent to its digit.
            {"an accent on a digit before a Devanagari word at the start", QStringLiteral("1\u0301 \u0915\u093F")},
            {"an accent on a digit before a Thai word at the start", QStringLiteral(" 1\u0301 \u0E01\u0E31 a")},
            {"Korean words, then a Thai sign joining a digit",
             QStringLiteral("\uD55C\uAD6D\uC5B4 \uB2E8\uC5B4 1\u0E31 \uD55C")},
            // 804 characters in 1,204 code units: after a Latin letter every Thai sign joins its digit.
            {"long message", QStringLiteral("ok") + QStringLiteral(" 1\u0E31").repeated(400) + QStringLiteral("ab")},
            // Longer than a part the finder reads at a time, split at the words of the script.
            {"long Hindi text with emoji, flags and CR LF",
             QStringLiteral("\u0924\u094D\u0930\u0941\u091F\u093F: \u092A\u0948\u0915\u0947\u091C "
                            "\u0928\u0939\u0940\u0902, \u0915\u0943\u092A\u092F\u093E \u0964 "
                            "\U0001F600\U0001F1E8\U0001F1F3 1\u0301\r\n")
                 .repeated(40)},
            {"long Thai text after a Latin word",
             QStringLiteral("ok ")
                 + QStringLiteral("\u0E2A\u0E27\u0E31\u0E2A\u0E14\u0E35 \u0E04\u0E23\u0E31\u0E1A 1\u0E31 ").repeated(120)},
            {"long Myanmar and Khmer text with signs after blanks",
             QStringLiteral("\u1019\u103C\u1014\u103A\u1019\u102C \u102C \u1797\u17B6\u179F\u17B6 \u17B6, ")
                 .repeated(90)},
            {"long Korean text with Devanagari signs after blanks",
             QStringLiteral("\uC624\uB958: \uD328\uD0A4\uC9C0 \u093F \u1100\u1161 ").repeated(120)},
        };
        for (const auto &[row, text] : cases)
            QTest::newRow(row) << text;
    }

    void agreesWithTheBoundaries()
    {
        QFETCH(QString, text);
        const QString wrong = disagreement(text);
        QVERIFY2(wrong.isEmpty(), qPrintable(wrong));
    }

    // After a word of a syllabic script and a blank, an emoji, an emoji sequence and a CR
    // LF are one character each, as a person sees them; the script's own syllables stay
    // as Qt finds them. Each count and each cut lands between those characters.
    void cutsBetweenWholeCharacters_data()
    {
        QTest::addColumn<QStringList>("characters");
        const QString face = QStringLiteral("\U0001F600");
        const QString family = QStringLiteral("\U0001F468\u200D\U0001F469\u200D\U0001F467");
        const QString crLf = QStringLiteral("\r\n");
        const struct
        {
            const char *row;
            QStringList characters;
        } cases[] = {
            {"Devanagari, blank, emoji", {QStringLiteral("\u0915"), QStringLiteral(" "), face, face}},
            {"Thai, blank, emoji", {QStringLiteral("\u0E01"), QStringLiteral(" "), face, face}},
            {"Khmer, blank, emoji", {QStringLiteral("\u1780"), QStringLiteral(" "), face, face}},
            {"Myanmar, blank, emoji", {QStringLiteral("\u1000"), QStringLiteral(" "), face, face}},
            {"Tibetan, blank, emoji", {QStringLiteral("\u0F40"), QStringLiteral(" "), face, face}},
            {"Devanagari, blank, CR LF", {QStringLiteral("\u0915"), QStringLiteral(" "), crLf, QStringLiteral("\u0915")}},
            {"Thai, blank, CR LF", {QStringLiteral("\u0E01"), QStringLiteral(" "), crLf, crLf, QStringLiteral("a")}},
            {"Khmer, blank, CR LF", {QStringLiteral("\u1780"), QStringLiteral(" "), crLf}},
            {"Myanmar, blank, CR LF, emoji", {QStringLiteral("\u1000"), QStringLiteral(" "), crLf, face}},
            {"Tibetan, blank, CR LF", {QStringLiteral("\u0F40"), QStringLiteral(" "), crLf, QStringLiteral("\u0F40")}},
            {"Hindi word, blank, emoji",
             {QStringLiteral("\u0928"), QStringLiteral("\u092E"), QStringLiteral("\u0938\u094D\u0924\u0947"),
              QStringLiteral(" "), face}},
            {"Thai word, blank, skin tone",
             {QStringLiteral("\u0E2A"), QStringLiteral("\u0E27\u0E31"), QStringLiteral("\u0E2A"),
              QStringLiteral("\u0E14\u0E35"), QStringLiteral(" "), QStringLiteral("\U0001F44D\U0001F3FD")}},
            {"Khmer, blank, flags",
             {QStringLiteral("\u1781\u17D2\u1798\u17C2"), QStringLiteral("\u179A"), QStringLiteral(" "),
              QStringLiteral("\U0001F1E8\U0001F1F3"), QStringLiteral("\U0001F1EF\U0001F1F5")}},
            {"Tibetan, blank, a family",
             {QStringLiteral("\u0F56\u0F7C"), QStringLiteral("\u0F51"), QStringLiteral("\u0F0B"), QStringLiteral(" "), family}},
            {"Devanagari, emoji without a blank", {QStringLiteral("\u0915"), face, QStringLiteral("\u0915")}},
            {"Sinhala, blank, an archaic digit beyond U+FFFF",
             {QStringLiteral("\u0DC3"), QStringLiteral(" "), QStringLiteral("\U000111E1")}},
            {"party popper, flag", {QStringLiteral("\U0001F389"), QStringLiteral("\U0001F1E8\U0001F1F3")}},
            {"©, flags",
             {QStringLiteral("\u00A9"), QStringLiteral("\U0001F1E8\U0001F1F3"), QStringLiteral("\U0001F1EF\U0001F1F5")}},
            {"Devanagari, blank, emoji, flag",
             {QStringLiteral("\u0915"), QStringLiteral(" "), face, QStringLiteral("\U0001F1E8\U0001F1F3")}},
        };
        for (const auto &[row, characters] : cases)
            QTest::newRow(row) << characters;
        // A prepended mark (Unicode's Prepend) stays with what follows it, a digit too.
        for (const char32_t mark : {U'\u0600', U'\u0601', U'\u0602', U'\u0603', U'\u0604', U'\u0605', U'\u06DD',
                                    U'\U000110BD'}) {
            const QString prepended = QString::fromUcs4(&mark, 1);
            const QByteArray code = QByteArray::number(uint(mark), 16).toUpper().rightJustified(4, '0');
            QTest::newRow(("U+" + code + " before a digit").constData())
                << QStringList{prepended + u'1', QStringLiteral("2"), QStringLiteral(" "),
                               prepended + QStringLiteral("\u0661"), QStringLiteral("\u0662")};
        }
    }

    void cutsBetweenWholeCharacters()
    {
        QFETCH(QStringList, characters);
        const QString text = characters.join(QString());
        QCOMPARE(Graphemes::count(text), characters.size());
        QList<qsizetype> ends{0};
        for (const QString &character : characters)
            ends.append(ends.last() + character.size());
        for (qsizetype n = 0; n <= characters.size(); ++n)
            QCOMPARE(Graphemes::endOfFirst(text, n), ends.at(n));
        for (qsizetype position = 0; position <= text.size(); ++position) {
            const auto next = std::upper_bound(ends.cbegin(), ends.cend(), position);
            QCOMPARE(Graphemes::boundaryAtOrBefore(text, position), *(next - 1));
        }
        // A long message of them is cut after whole characters.
        const QString message = text.repeated(300);
        const qsizetype cut = Graphemes::endOfFirst(message, 500);
        QCOMPARE(cut, (500 / characters.size()) * text.size() + ends.at(500 % characters.size()));
        QCOMPARE(Graphemes::count(message), 300 * characters.size());
    }

    // A text shown from any position inside a sentence of each script whose boundaries Qt
    // tailors starts at the first point at or after it that is a boundary of Qt's finder
    // over the whole sentence and of Unicode's own rules, before a character that is no
    // mark. Unicode's are ICU 72's grapheme clusters, written out between bars. Qt's
    // finder breaks before most marks of Myanmar, which Unicode keeps with their letter,
    // and Unicode breaks before its visarga and tall aa.
    void cutsStartWhole_data()
    {
        QTest::addColumn<QString>("clusters");
        const struct
        {
            const char *script;
            QString clusters;
        } sentences[] = {
            {"Devanagari",
             QStringLiteral("पै|के|ज| |स्था|पि|त| |न|हीं| |हो| |स|का|,| |कृ|प|या| |पु|नः| |प्र|या|स| |क|रें|।")},
            {"Bengali", QStringLiteral("প্যা|কে|জ| |ই|ন|স্ট|ল| |ক|রা| |যা|য়|নি|,| |আ|বা|র| |চে|ষ্টা| |ক|রু|ন|।")},
            {"Gurmukhi",
             QStringLiteral("ਪੈ|ਕੇ|ਜ| |ਸ|ਥਾ|ਪ|ਤ| |ਨ|ਹੀਂ| |ਹੋ| |ਸ|ਕਿ|ਆ|,| |ਕਿ|ਰ|ਪਾ| |ਕ|ਰ|ਕੇ| |ਦੁ|ਬਾ|ਰਾ| |ਕੋ|ਸ਼ਿ|ਸ਼| "
                            "|ਕ|ਰੋ|।")},
            {"Gujarati",
             QStringLiteral("પે|કે|જ| |ઇ|ન્સ્ટો|લ| |થ|ઈ| |શ|ક્યું| |ન|હીં|,| |કૃ|પા| |ક|રી|ને| |ફ|રી| |પ્ર|યા|સ| "
                            "|ક|રો|.")},
            {"Oriya",
             QStringLiteral("ପ୍ୟା|କେ|ଜ୍| |ସ୍ଥା|ପ|ନ| |ହୋ|ଇ|ପା|ରି|ଲା| |ନା|ହିଁ|,| |ଦ|ୟା|କ|ରି| |ପୁ|ଣି| |ଚେ|ଷ୍ଟା| "
                            "|କ|ର|ନ୍ତୁ|।")},
            {"Tamil",
             QStringLiteral("தொ|கு|ப்|பை| |நி|று|வ| |மு|டி|ய|வி|ல்|லை|,| |மீ|ண்|டு|ம்| |மு|ய|ற்|சி|க்|க|வு|ம்|.")},
            {"Telugu",
             QStringLiteral("ప్యా|కే|జీ|ని| |ఇ|న్\u200C|స్టా|ల్| |చే|య|డం| |సా|ధ్యం| |కా|లే|దు|,| |ద|య|చే|సి| "
                            "|మ|ళ్ళీ| |ప్ర|య|త్నిం|చం|డి|.")},
            {"Kannada",
             QStringLiteral("ಪ್|ಯಾ|ಕೇ|ಜ್| |ಅ|ನ್|ನು| |ಸ್|ಥಾ|ಪಿ|ಸ|ಲು| |ಸಾ|ಧ್|ಯ|ವಾ|ಗ|ಲಿ|ಲ್|ಲ|,| |ದ|ಯ|ವಿ|ಟ್|ಟು| "
                            "|ಮ|ತ್|ತೆ| |ಪ್|ರ|ಯ|ತ್|ನಿ|ಸಿ|.")},
            {"Malayalam",
             QStringLiteral("പാ|ക്കേ|ജ്| |ഇ|ൻ|സ്റ്റാ|ൾ| |ചെ|യ്യാ|ൻ| |ക|ഴി|ഞ്ഞി|ല്ല|,| |ദ|യ|വാ|യി| |വീ|ണ്ടും| "
                            "|ശ്ര|മി|ക്കു|ക|.")},
            {"Sinhala",
             QStringLiteral("පැ|කේ|ජ|ය| |ස්|ථා|ප|න|ය| |ක|ළ| |නො|හැ|කි| |වි|ය|,| |ක|රු|ණා|ක|ර| |නැ|ව|ත| |උ|ත්|සා|හ| "
                            "|ක|ර|න්|න|.")},
            {"Thai",
             QStringLiteral("ไ|ม่|ส|า|ม|า|ร|ถ|ทำ|ก|า|ร|ติ|ด|ตั้|ง|แ|พ็|ก|เ|ก|จ|ไ|ด้| "
                            "|ก|รุ|ณ|า|ล|อ|ง|ใ|ห|ม่|อี|ก|ค|รั้|ง")},
            {"Lao",
             QStringLiteral("ບໍ່|ສ|າ|ມ|າ|ດ|ຕິ|ດ|ຕັ້|ງ|ແ|ພັ|ກ|ເ|ກ|ດ|ໄ|ດ້|,| |ກ|ະ|ລຸ|ນ|າ|ລ|ອ|ງ|ໃ|ໝ່|ອີ|ກ|ຄັ້|ງ| "
                            "|ກຳ|ລັ|ງ|.")},
            {"Tibetan",
             QStringLiteral("ཐུ|མ|་|སྒྲི|ལ|་|འ|ཛུ|ག|ས|་|སྐྲུ|ན|་|བྱེ|ད|་|མ|་|ཐུ|བ|།| "
                            "|ཡ|ང|་|བ|སྐྱ|ར|་|ཚོ|ད|་|ལྟ|་|བྱེ|ད|་|རོ|ག|ས|།")},
            {"Myanmar",
             QStringLiteral("ပ|က်|ကေ့|ဂျ်|ကို| |ထ|ည့်|သွ|င်|း|၍| |မ|ရ|ပ|ါ|။| |ကျေ|း|ဇူ|း|ပြု|၍| "
                            "|ထ|ပ်|မံ|ကြို|း|စ|ာ|း|ပ|ါ|။")},
            {"Khmer", QStringLiteral("មិ|ន|អា|ច|ដំ|ឡើ|ង|ក|ញ្|ច|ប់|បា|ន|ទេ| |សូ|ម|ព្|យា|យា|ម|ម្|ត|ង|ទៀ|ត|។")},
        };
        for (const auto &[script, clusters] : sentences)
            QTest::newRow(script) << clusters;
    }

    void cutsStartWhole()
    {
        QFETCH(QString, clusters);
        const QString text = QString(clusters).remove(u'|');
        QList<qsizetype> unicode{0};
        for (const QString &cluster : clusters.split(u'|'))
            unicode.append(unicode.last() + cluster.size());
        const QList<qsizetype> qt = finderBoundaries(text);
        const auto startsWhole = [&](qsizetype at) {
            return at == text.size() || (qt.contains(at) && unicode.contains(at) && !isMark(text, at));
        };
        for (qsizetype position = 1; position < text.size(); ++position) {
            qsizetype expected = position;
            while (!startsWhole(expected))
                ++expected;
            const qsizetype cut = Graphemes::cutStartAtOrAfter(text, position);
            QVERIFY2(cut == expected, qPrintable(QStringLiteral("from %1: %2, expected %3, in [%4]")
                                                     .arg(position)
                                                     .arg(cut)
                                                     .arg(expected)
                                                     .arg(codePoints(text.mid(position)))));
        }
    }

    // Texts mixed at random from pieces whose boundaries hang on their neighbours, short
    // ones and long ones, always the same for the same seed.
    void agreesOnRandomMixtures()
    {
        QRandomGenerator random(20240611);
        const QStringList &all = pieces();
        for (int round = 0; round < 3000; ++round) {
            const int count = round < 2800 ? random.bounded(1, 9) : random.bounded(40, 160);
            QString text;
            for (int i = 0; i < count; ++i)
                text += all.at(random.bounded(int(all.size())));
            const QString wrong = disagreement(text);
            QVERIFY2(wrong.isEmpty(), qPrintable(wrong));
        }
    }

    // Mixtures longer than the parts the finder reads at a time.
    void agreesOnLongRandomMixtures()
    {
        QRandomGenerator random(20250101);
        const QStringList &all = pieces();
        for (int round = 0; round < 12; ++round) {
            QString text;
            for (int i = random.bounded(700, 1100); i > 0; --i)
                text += all.at(random.bounded(int(all.size())));
            const QString wrong = disagreement(text);
            QVERIFY2(wrong.isEmpty(), qPrintable(wrong));
        }
    }
};

QTEST_GUILESS_MAIN(TestGraphemes)
#include "TestGraphemes.moc"
