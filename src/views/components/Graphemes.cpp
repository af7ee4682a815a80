#include "Graphemes.h"

#include <QTextBoundaryFinder>

#include <algorithm>
#include <array>
#include <iterator>
#include <utility>

namespace Graphemes {

namespace {

// Two of these side by side always stand as two characters under Unicode's rules, and
// they leave those rules nothing of what came before: none of them joins with a
// neighbour. Printable ASCII, tab and line feed, the common CJK ideographs, CJK
// punctuation and the full-width forms: most of any text.
bool standsAlone(char16_t u)
{
    return (u >= 0x20 && u <= 0x7e) || u == u'\t' || u == u'\n' || (u >= 0x4e00 && u <= 0x9fff)
        || (u >= 0x3001 && u <= 0x3011) || (u >= 0xff01 && u <= 0xff5e);
}

// Whether the code unit may join what follows even where that stands alone: a CR (a LF),
// a prepended concatenation mark (anything), half a surrogate pair.
bool joinsWhatFollows(char16_t u)
{
    return u == u'\r' || QChar::isSurrogate(u) || (u >= 0x0600 && u <= 0x0605) || u == 0x06dd || u == 0x070f
        || u == 0x0890 || u == 0x0891 || u == 0x08e2 || u == 0x0d4e;
}

// A boundary under Unicode's rules whatever the text around it: before a character that
// stands alone, after one that does not join it.
bool certainBoundary(QStringView text, qsizetype position)
{
    const char16_t *units = text.utf16();
    return position <= 0 || position >= text.size()
        || (standsAlone(units[position]) && (standsAlone(units[position - 1]) || !joinsWhatFollows(units[position - 1])));
}

// No code point below U+0900, from U+2000 to U+A7FF (punctuation, symbols, kana, CJK, Yi)
// or from U+AA80 to the end of the basic plane but for the surrogates (Hangul syllables,
// the full-width forms) belongs to a script whose boundaries Qt tailors: most of any text.
bool outsideTailoredScripts(char32_t ucs4)
{
    return ucs4 < 0x0900 || (ucs4 >= 0x2000 && ucs4 < 0xa800) || (ucs4 >= 0xaa80 && ucs4 < 0xd800)
        || (ucs4 >= 0xe000 && ucs4 <= 0xffff);
}

// Qt tailors the boundaries of these scripts to their syllables (and Thai to libthai's
// cells): within a run of one of them, from the run's start. Lao stands with Thai here:
// counting it in costs only speed.
bool ofTailoredScript(char32_t ucs4)
{
    switch (QChar::script(ucs4)) {
    case QChar::Script_Devanagari:
    case QChar::Script_Bengali:
    case QChar::Script_Gurmukhi:
    case QChar::Script_Gujarati:
    case QChar::Script_Oriya:
    case QChar::Script_Tamil:
    case QChar::Script_Telugu:
    case QChar::Script_Kannada:
    case QChar::Script_Malayalam:
    case QChar::Script_Sinhala:
    case QChar::Script_Thai:
    case QChar::Script_Lao:
    case QChar::Script_Tibetan:
    case QChar::Script_Myanmar:
    case QChar::Script_Khmer:
        return true;
    default:
        return false;
    }
}

// Where most of those scripts' code points lie, looked up once: a run of them asks for
// the script of each.
constexpr char32_t tableStart = 0x0900;
constexpr char32_t tableEnd = 0x2000;
const std::array<bool, tableEnd - tableStart> tailoredTable = [] {
    std::array<bool, tableEnd - tableStart> tailored{};
    for (char32_t at = tableStart; at < tableEnd; ++at)
        tailored[at - tableStart] = ofTailoredScript(at);
    return tailored;
}();

inline bool tailoredScript(char32_t ucs4)
{
    if (outsideTailoredScripts(ucs4))
        return false;
    return ucs4 < tableEnd ? tailoredTable[ucs4 - tableStart] : ofTailoredScript(ucs4);
}

// A letter of a script whose boundaries Qt leaves to Unicode's rules: an ASCII letter, a
// common ideograph or a Hangul syllable.
bool untailoredLetter(char16_t u)
{
    // Asked of most code units of a text: the rest of the basic Latin and below first.
    if (u < 0x4e00)
        return char16_t((u | 0x20) - u'a') <= u'z' - u'a';
    return u <= 0x9fa5 || (u >= 0xac00 && u <= 0xd7a3);
}

// A consonant or independent vowel of a script whose boundaries Qt tailors: a letter that
// no syllable takes in after a character that stands alone, and no mark.
bool tailoredLetter(char16_t u)
{
    const bool letterRange = (u >= 0x0900 && u < 0x0d80 && (u & 0x7f) >= 0x05 && (u & 0x7f) <= 0x39)
        || (u >= 0x0d85 && u <= 0x0dc6) || (u >= 0x0e01 && u <= 0x0e2e) || (u >= 0x0e81 && u <= 0x0eae)
        || (u >= 0x0f40 && u <= 0x0f6c) || (u >= 0x1000 && u <= 0x102a) || (u >= 0x1780 && u <= 0x17b3);
    // Unassigned code points in those ranges have no script of their own.
    return letterRange && tailoredScript(u);
}

// Qt gives blanks, digits, punctuation and marks the script of the run they stand in, at
// the start of a text the script of the first letter after them: " \u093F" alone is a
// Devanagari run, after "a" part of a Latin one. A letter of an untailored script after a
// character that stands alone ends any run before it and starts an untailored one: there
// the finder over the text from that point sees the same runs as over the whole.
bool startsUntailoredRun(QStringView text, qsizetype position)
{
    if (position <= 0 || position >= text.size())
        return true;
    return standsAlone(text.utf16()[position - 1]) && untailoredLetter(text.utf16()[position]);
}

// The same holds at a consonant of a tailored script after a character that stands alone:
// it starts a run of its script or goes on with one, and a syllable (a Thai cell) of its
// own, since none of those scripts' syllables takes in a blank, digit or punctuation mark.
// Every word of a Hindi or Thai text starts at one, so the finder never goes through a
// whole long text for a cut near its start.
bool splitsRuns(QStringView text, qsizetype position)
{
    return startsUntailoredRun(text, position)
        || (standsAlone(text.utf16()[position - 1]) && tailoredLetter(text.utf16()[position]));
}

// Where the first code point of a tailored script from from to before to starts; to
// when there is none.
qsizetype firstTailored(QStringView text, qsizetype from, qsizetype to)
{
    const char16_t *units = text.utf16();
    for (qsizetype at = from; at < to; ++at) {
        char32_t ucs4 = units[at];
        if (outsideTailoredScripts(ucs4))
            continue;
        if (QChar::isHighSurrogate(ucs4) && at + 1 < text.size() && QChar::isLowSurrogate(units[at + 1]))
            ucs4 = QChar::surrogateToUcs4(char16_t(ucs4), units[at + 1]);
        if (tailoredScript(ucs4))
            return at;
        if (ucs4 > 0xffff)
            ++at;
    }
    return to;
}

// How much of the text a part looks through at a time for the next tailored script, and
// how long a part with one grows before it ends at the next split: a count or a cut near
// the start of a long text does not read it to its end, and the finder is not started
// anew for each word.
constexpr qsizetype lookAhead = 4096;
constexpr qsizetype tailoredPartSize = 1024;
constexpr qsizetype finderPieceSize = 256;

// The end of the part that starts at a split: up to the last split before the next
// tailored script (or the text's end, or the end of a stretch without one) when there is
// one before it, else from the split through the tailored script to the next split that
// starts an untailored run, or to a split at least tailoredPartSize code units on.
qsizetype partEnd(QStringView text, qsizetype from, bool *tailored)
{
    *tailored = false;
    qsizetype first = from;
    for (;;) {
        // No split stands before the stretch looked through.
        const qsizetype looked = first;
        const qsizetype to = std::min(text.size(), looked + lookAhead);
        first = firstTailored(text, looked, to);
        if (first == text.size())
            return first;
        qsizetype split = first;
        while (split > std::max(from, looked) && !splitsRuns(text, split))
            --split;
        if (split > std::max(from, looked))
            return split;
        if (first < to)
            break;
    }
    *tailored = true;
    const char16_t *units = text.utf16();
    // The letter first: most code units of such a run are none of them.
    const qsizetype longEnough = std::min(text.size(), from + tailoredPartSize);
    qsizetype end = first + 1;
    for (; end < longEnough; ++end) {
        if (untailoredLetter(units[end]) && standsAlone(units[end - 1]))
            return end;
    }
    for (; end < text.size(); ++end) {
        if ((untailoredLetter(units[end]) || tailoredLetter(units[end])) && standsAlone(units[end - 1]))
            return end;
    }
    return text.size();
}

// Whether a regional indicator (half of a flag) starts at the position.
bool regionalIndicatorAt(QStringView text, qsizetype at)
{
    const char16_t *units = text.utf16();
    return at >= 0 && at + 1 < text.size() && units[at] == 0xd83c && units[at + 1] >= 0xdde6 && units[at + 1] <= 0xddff;
}

// Calls mark(boundary) for each of the finder's boundaries over the text alone, after its
// start, in order, until it returns false. Regional indicators pair from the start of
// their run, as Unicode has them: right after an emoji or © the finder pairs each with
// the next flag's first half.
template <typename Mark>
void forEachFinderBoundary(QStringView text, Mark mark)
{
    QTextBoundaryFinder finder(QTextBoundaryFinder::Grapheme, text.data(), text.size());
    for (qsizetype at = finder.toNextBoundary(); at > 0; at = finder.toNextBoundary()) {
        if (regionalIndicatorAt(text, at - 2) && regionalIndicatorAt(text, at)) {
            // The first boundary the finder has within a run of them; the run's start is
            // its own.
            qsizetype start = at - 2;
            while (regionalIndicatorAt(text, start - 2))
                start -= 2;
            qsizetype end = at;
            while (regionalIndicatorAt(text, end))
                end += 2;
            for (qsizetype pair = start + 4; pair < end; pair += 4) {
                if (!mark(pair))
                    return;
            }
            finder.setPosition(end);
            if (!finder.isAtBoundary())
                continue;
            at = end;
        }
        if (!mark(at))
            return;
    }
}

// Whether the code point at a position is of a tailored script; its code units in length.
inline bool tailoredAt(QStringView text, qsizetype at, qsizetype *length)
{
    const char16_t *units = text.utf16();
    char32_t ucs4 = units[at];
    *length = 1;
    if (ucs4 < tableStart)
        return false;
    if (ucs4 < tableEnd)
        return tailoredTable[ucs4 - tableStart];
    if (outsideTailoredScripts(ucs4))
        return false;
    if (QChar::isHighSurrogate(ucs4) && at + 1 < text.size() && QChar::isLowSurrogate(units[at + 1])) {
        ucs4 = QChar::surrogateToUcs4(char16_t(ucs4), units[at + 1]);
        *length = 2;
    }
    return tailoredScript(ucs4);
}

// Whether a boundary at the position would split a surrogate pair or a CR LF.
inline bool splitsPair(QStringView text, qsizetype at)
{
    const char16_t *units = text.utf16();
    return at > 0 && at < text.size()
        && ((QChar::isHighSurrogate(units[at - 1]) && QChar::isLowSurrogate(units[at]))
            || (units[at - 1] == u'\r' && units[at] == u'\n'));
}

// The boundaries of a piece of a run of a tailored script, after its start. Qt's finder
// cuts such a run into the script's syllables by code units, and whatever else stands in
// the run, the blanks, emoji and line ends between the syllables, into single code units:
// half an emoji would count as a character, and a cut could split it or a CR LF. The
// finder's boundaries hold where a character of the script is on either side; elsewhere
// Unicode's own rules, as the finder has them over those other characters alone.
template <typename Mark>
void forEachTailoredBoundary(QStringView piece, Mark mark)
{
    QTextBoundaryFinder finder(QTextBoundaryFinder::Grapheme, piece.data(), piece.size());
    qsizetype next = finder.toNextBoundary();
    // The finder's boundaries up to a position, the end of a run of the script; whatever
    // the rules around it, a surrogate pair and a CR LF stay whole. Only where the run
    // holds a code point of two units can one of them split: elsewhere the units on either
    // side of each are of the script, or stand at the piece's end.
    const auto finderUpTo = [&](qsizetype until, bool mayHoldPair) {
        for (; next > 0 && next <= until; next = finder.toNextBoundary()) {
            if (!(mayHoldPair && splitsPair(piece, next)) && !mark(next))
                return false;
        }
        return true;
    };
    const char16_t *units = piece.utf16();
    qsizetype length = 0;
    for (qsizetype at = 0; at < piece.size();) {
        // Most of such a run lies in the table: one look a code unit. A lone code unit of
        // another script between two of the script, a blank between words, is the finder's
        // on both sides and has nothing within: it goes with the run.
        const auto inTable = [units](qsizetype at) {
            return char16_t(units[at] - tableStart) < tableEnd - tableStart && tailoredTable[units[at] - tableStart];
        };
        bool wide = false;
        for (;;) {
            while (at < piece.size()) {
                if (inTable(at))
                    ++at;
                else if (units[at] < tableEnd && at + 1 < piece.size() && inTable(at + 1))
                    at += 2;
                else
                    break;
            }
            if (at >= piece.size() || !tailoredAt(piece, at, &length))
                break;
            at += length;
            wide = wide || length > 1;
        }
        if (!finderUpTo(at, wide))
            return;
        const qsizetype start = at;
        while (at < piece.size() && !tailoredAt(piece, at, &length))
            at += length;
        const QStringView others = piece.sliced(start, at - start);
        qsizetype inner = 1;
        for (; inner < others.size() && certainBoundary(others, inner); ++inner) {
            if (!mark(start + inner))
                return;
        }
        if (inner < others.size()) {
            // Their end stays the finder's over the whole piece.
            bool going = true;
            forEachFinderBoundary(others, [&](qsizetype boundary) {
                if (boundary >= others.size())
                    return false;
                if (boundary >= inner)
                    going = mark(start + boundary);
                return going;
            });
            if (!going)
                return;
        }
        while (next > 0 && next < at)
            next = finder.toNextBoundary();
    }
    finderUpTo(piece.size(), true);
}

// The text in consecutive pieces whose boundaries the finder over each piece alone gives
// as over the whole text: away from tailored scripts runs of characters of one code unit
// each, or from one certain boundary to the next; around a tailored script from the split
// before it to the split after it.
class Pieces
{
public:
    // From a point that splits runs.
    explicit Pieces(QStringView text, qsizetype from = 0)
        : m_text(text)
        , m_end(from)
    {
    }

    bool next()
    {
        m_start = m_end;
        if (m_start >= m_text.size())
            return false;
        if (m_start >= m_partEnd)
            m_partEnd = partEnd(m_text, m_start, &m_tailored);
        if (m_tailored) {
            m_end = m_partEnd;
            m_unitsAreCharacters = false;
            return true;
        }
        qsizetype end = m_start + 1;
        m_unitsAreCharacters = certainBoundary(m_text, end);
        if (m_unitsAreCharacters) {
            while (end < m_partEnd && certainBoundary(m_text, end + 1))
                ++end;
        } else {
            // A part may end where no boundary is certain, before a Hangul syllable. The
            // finder starts up for no fewer than finderPieceSize code units where it can.
            while (end < m_partEnd && (end - m_start < finderPieceSize || !certainBoundary(m_text, end)))
                ++end;
        }
        m_end = end;
        return true;
    }

    qsizetype start() const { return m_start; }
    qsizetype end() const { return m_end; }
    qsizetype size() const { return m_end - m_start; }
    // Whether each code unit of the piece is a character of its own.
    bool unitsAreCharacters() const { return m_unitsAreCharacters; }
    // Calls mark(boundary) for each character boundary of the piece after its start, as a
    // position in the piece, in order, until it returns false.
    template <typename Mark>
    void forEachBoundary(Mark mark) const
    {
        const QStringView piece = m_text.sliced(m_start, m_end - m_start);
        if (m_tailored)
            forEachTailoredBoundary(piece, mark);
        else
            forEachFinderBoundary(piece, mark);
    }

private:
    QStringView m_text;
    qsizetype m_start = 0;
    qsizetype m_end = 0;
    qsizetype m_partEnd = 0;
    bool m_tailored = false;
    bool m_unitsAreCharacters = false;
};

// The pieces from the split at or before a position inside the text, up to the one that
// holds it (where it starts, or inside).
Pieces piecesFrom(QStringView text, qsizetype position)
{
    qsizetype from = position;
    while (!splitsRuns(text, from))
        --from;
    return Pieces(text, from);
}

// The first character boundary at or after a position inside the text that accept(boundary)
// takes; the text's end when there is none. Only the pieces from the split before it on to
// the one that holds that boundary are read.
template <typename Accept>
qsizetype firstBoundaryFrom(QStringView text, qsizetype position, Accept accept)
{
    for (Pieces piece = piecesFrom(text, position); piece.next();) {
        if (piece.end() <= position)
            continue;
        if (piece.start() >= position && accept(piece.start()))
            return piece.start();
        if (piece.unitsAreCharacters()) {
            for (qsizetype at = std::max(position, piece.start() + 1); at < piece.end(); ++at) {
                if (accept(at))
                    return at;
            }
            continue;
        }
        // Its end is the next piece's start.
        qsizetype found = -1;
        piece.forEachBoundary([&](qsizetype boundary) {
            const qsizetype at = piece.start() + boundary;
            if (at >= piece.end())
                return false;
            if (at >= position && accept(at))
                found = at;
            return found < 0;
        });
        if (found >= 0)
            return found;
    }
    return text.size();
}

// Unicode's Prepend: these stay with what follows them, anything but a control.
bool prepended(char32_t ucs4)
{
    return (ucs4 >= 0x0600 && ucs4 <= 0x0605) || ucs4 == 0x06dd || ucs4 == 0x070f || ucs4 == 0x0890 || ucs4 == 0x0891
        || ucs4 == 0x08e2 || ucs4 == 0x0d4e || ucs4 == 0x110bd || ucs4 == 0x110cd || ucs4 == 0x111c2 || ucs4 == 0x111c3
        || ucs4 == 0x1193f || ucs4 == 0x11941 || ucs4 == 0x11a3a || (ucs4 >= 0x11a84 && ucs4 <= 0x11a89)
        || ucs4 == 0x11d46 || ucs4 == 0x11f02;
}

// Unicode's controls, after and before which a character always ends: line ends, control
// codes, format characters that join nothing. Half a surrogate pair alone is none, as ICU
// has it.
bool unicodeControl(char32_t ucs4)
{
    switch (QChar::category(ucs4)) {
    case QChar::Other_Control:
    case QChar::Separator_Line:
    case QChar::Separator_Paragraph:
        return true;
    case QChar::Other_Format:
        return ucs4 != 0x200c && ucs4 != 0x200d && !prepended(ucs4) && !(ucs4 >= 0xe0020 && ucs4 <= 0xe007f);
    default:
        return false;
    }
}

// The code point that starts at a position, and the one that ends there.
char32_t codePointAt(QStringView text, qsizetype at)
{
    const char16_t *units = text.utf16();
    if (QChar::isHighSurrogate(units[at]) && at + 1 < text.size() && QChar::isLowSurrogate(units[at + 1]))
        return QChar::surrogateToUcs4(units[at], units[at + 1]);
    return units[at];
}

char32_t codePointBefore(QStringView text, qsizetype at)
{
    const char16_t *units = text.utf16();
    if (QChar::isLowSurrogate(units[at - 1]) && at >= 2 && QChar::isHighSurrogate(units[at - 2]))
        return QChar::surrogateToUcs4(units[at - 2], units[at - 1]);
    return units[at - 1];
}

// A consonant of the scripts whose conjuncts ICU's clusters keep as one character, as
// Unicode's own rules do from 15.1 on: Devanagari, Bengali, Gujarati, Oriya, Telugu,
// Malayalam.
bool linkingConsonant(char32_t ucs4)
{
    static constexpr std::pair<char16_t, char16_t> ranges[] = {
        {0x0915, 0x0939}, {0x0958, 0x095f}, {0x0978, 0x097f}, {0x0995, 0x09a8}, {0x09aa, 0x09b0}, {0x09b2, 0x09b2},
        {0x09b6, 0x09b9}, {0x09dc, 0x09dd}, {0x09df, 0x09df}, {0x09f0, 0x09f1}, {0x0a95, 0x0aa8}, {0x0aaa, 0x0ab0},
        {0x0ab2, 0x0ab3}, {0x0ab5, 0x0ab9}, {0x0af9, 0x0af9}, {0x0b15, 0x0b28}, {0x0b2a, 0x0b30}, {0x0b32, 0x0b33},
        {0x0b35, 0x0b39}, {0x0b5c, 0x0b5d}, {0x0b5f, 0x0b5f}, {0x0b71, 0x0b71}, {0x0c15, 0x0c28}, {0x0c2a, 0x0c39},
        {0x0c58, 0x0c5a}, {0x0d15, 0x0d3a},
    };
    if (ucs4 < 0x0915 || ucs4 > 0x0d3a)
        return false;
    return std::any_of(std::begin(ranges), std::end(ranges),
                       [ucs4](const auto &range) { return ucs4 >= range.first && ucs4 <= range.second; });
}

// Whether a consonant at the position is the second of a conjunct: after a consonant of
// those scripts and a virama of theirs, with only combining marks and joiners between.
// Qt's finder, a script's syllables at a time, may break there between two scripts.
bool insideConjunct(QStringView text, qsizetype at)
{
    if (!linkingConsonant(codePointAt(text, at)))
        return false;
    bool virama = false;
    for (qsizetype back = at; back > 0;) {
        const char32_t ucs4 = codePointBefore(text, back);
        const bool combining = ucs4 == 0x200d
            || (QChar::combiningClass(ucs4) != 0 && QChar::category(ucs4) != QChar::Mark_SpacingCombining);
        if (!combining)
            return virama && linkingConsonant(ucs4);
        virama = virama || ucs4 == 0x094d || ucs4 == 0x09cd || ucs4 == 0x0acd || ucs4 == 0x0b4d || ucs4 == 0x0c4d
            || ucs4 == 0x0d4d;
        back -= QChar::requiresSurrogates(ucs4) ? 2 : 1;
    }
    return false;
}

// Whether a text may start at a character boundary inside it and read whole by any
// reckoning. Qt's finder tailors the boundaries of a syllabic script: it breaks before
// marks that Unicode's own rules keep with what stands before them (Myanmar's asat and
// medials), and Unicode breaks before some that it keeps (Myanmar's visarga). Where no
// such script stands on either side the boundary is Unicode's already.
bool startsWhole(QStringView text, qsizetype at)
{
    const char32_t ucs4 = codePointAt(text, at);
    switch (QChar::category(ucs4)) {
    case QChar::Mark_NonSpacing:
    case QChar::Mark_SpacingCombining:
    case QChar::Mark_Enclosing:
        return false;
    default:
        break;
    }
    // Unicode ends a character after a control and before one.
    const char32_t before = codePointBefore(text, at);
    if (unicodeControl(before) || unicodeControl(ucs4))
        return true;
    // What else it joins to what stands before: joiners, emoji modifiers and tags, the
    // sara am of Thai and Lao, the sound marks of half-width kana.
    if (ucs4 == 0x0e33 || ucs4 == 0x0eb3 || ucs4 == 0x200c || ucs4 == 0x200d || ucs4 == 0xff9e || ucs4 == 0xff9f
        || (ucs4 >= 0x1f3fb && ucs4 <= 0x1f3ff) || (ucs4 >= 0xe0020 && ucs4 <= 0xe007f))
        return false;
    return !prepended(before) && !insideConjunct(text, at);
}

} // namespace

qsizetype count(QStringView text)
{
    qsizetype found = 0;
    for (Pieces pieces(text); pieces.next();) {
        if (pieces.unitsAreCharacters()) {
            found += pieces.size();
        } else {
            pieces.forEachBoundary([&found](qsizetype) {
                ++found;
                return true;
            });
        }
    }
    return found;
}

qsizetype endOfFirst(QStringView text, qsizetype count)
{
    qsizetype left = count;
    qsizetype end = 0;
    for (Pieces pieces(text); left > 0 && pieces.next();) {
        if (pieces.unitsAreCharacters()) {
            if (left <= pieces.size())
                return pieces.start() + left;
            left -= pieces.size();
        } else {
            qsizetype at = 0;
            pieces.forEachBoundary([&at, &left](qsizetype next) {
                at = next;
                return --left > 0;
            });
            if (left == 0)
                return pieces.start() + at;
        }
        end = pieces.end();
    }
    return end;
}

qsizetype boundaryAtOrBefore(QStringView text, qsizetype position)
{
    if (position <= 0)
        return 0;
    if (position >= text.size())
        return text.size();
    Pieces piece = piecesFrom(text, position);
    while (piece.next() && piece.end() <= position) {
    }
    if (piece.start() == position || piece.unitsAreCharacters())
        return position;
    const qsizetype within = position - piece.start();
    qsizetype before = piece.start();
    piece.forEachBoundary([&before, &piece, within](qsizetype at) {
        if (at <= within)
            before = piece.start() + at;
        return at < within;
    });
    return before;
}

qsizetype boundaryAtOrAfter(QStringView text, qsizetype position)
{
    if (position <= 0)
        return 0;
    if (position >= text.size())
        return text.size();
    return firstBoundaryFrom(text, position, [](qsizetype) { return true; });
}

qsizetype cutStartAtOrAfter(QStringView text, qsizetype position)
{
    if (position <= 0)
        return 0;
    if (position >= text.size())
        return text.size();
    return firstBoundaryFrom(text, position, [text](qsizetype at) { return startsWhole(text, at); });
}

} // namespace Graphemes
