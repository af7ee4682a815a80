#include "Graphemes.h"

#include <QTextBoundaryFinder>
#include <QVarLengthArray>

#include <algorithm>
#include <bitset>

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

// A boundary under Unicode's rules whatever the text around it.
bool certainBoundary(QStringView text, qsizetype position)
{
    return position <= 0 || position >= text.size()
        || (standsAlone(text.utf16()[position - 1]) && standsAlone(text.utf16()[position]));
}

// No code point below U+0900 or from U+2000 to U+A7FF (punctuation, symbols, kana, CJK,
// Yi) belongs to a script whose boundaries Qt tailors: most of any text.
bool outsideTailoredScripts(char32_t ucs4)
{
    return ucs4 < 0x0900 || (ucs4 >= 0x2000 && ucs4 < 0xa800);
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
const std::bitset<tableEnd - tableStart> tailoredTable = [] {
    std::bitset<tableEnd - tableStart> tailored;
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

// Qt gives blanks, digits, punctuation and marks the script of the run they stand in, at
// the start of a text the script of the first letter after them: " \u093F" alone is a
// Devanagari run, after "a" part of a Latin one. A Latin letter or a common ideograph
// that follows a certain boundary ends any run before it and starts an untailored one:
// there the finder over the text from that point sees the same runs as over the whole.
bool splitsRuns(QStringView text, qsizetype position)
{
    if (position <= 0 || position >= text.size())
        return true;
    const char16_t u = text[position].unicode();
    const bool letter = (u >= u'a' && u <= u'z') || (u >= u'A' && u <= u'Z') || (u >= 0x4e00 && u <= 0x9fa5);
    return letter && certainBoundary(text, position);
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

// How much of the text a part looks through at a time for the next tailored script: a
// count or a cut near the start of a long text does not read it to its end.
constexpr qsizetype lookAhead = 4096;

// The end of the part that starts at a split: up to the last split before the next
// tailored script (or the text's end, or the end of a stretch without one) when there is
// one before it, else from the split through the tailored script to the next split.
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
    qsizetype end = first + 1;
    while (!splitsRuns(text, end))
        ++end;
    return end;
}

// Calls mark(boundary) for each of the finder's boundaries over the text alone, after its
// start, in order, until it returns false.
template <typename Mark>
void forEachFinderBoundary(QStringView text, Mark mark)
{
    QTextBoundaryFinder finder(QTextBoundaryFinder::Grapheme, text.data(), text.size());
    for (qsizetype at = finder.toNextBoundary(); at > 0; at = finder.toNextBoundary()) {
        if (!mark(at))
            return;
    }
}

// The code point at a position, a surrogate pair whole.
char32_t codePointAt(QStringView text, qsizetype at)
{
    const QChar unit = text[at];
    if (unit.isHighSurrogate() && at + 1 < text.size() && text[at + 1].isLowSurrogate())
        return QChar::surrogateToUcs4(unit, text[at + 1]);
    return unit.unicode();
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
    QVarLengthArray<bool, 512> boundary(piece.size() + 1, false);
    forEachFinderBoundary(piece, [&boundary](qsizetype at) {
        boundary[at] = true;
        return true;
    });
    for (qsizetype at = 0; at < piece.size();) {
        const qsizetype start = at;
        char32_t ucs4 = 0;
        while (at < piece.size() && !tailoredScript(ucs4 = codePointAt(piece, at)))
            at += ucs4 > 0xffff ? 2 : 1;
        const QStringView others = piece.sliced(start, at - start);
        qsizetype inner = 1;
        while (inner < others.size() && certainBoundary(others, inner))
            boundary[start + inner++] = true;
        if (inner < others.size()) {
            std::fill(boundary.begin() + start + 1, boundary.begin() + at, false);
            // Their end stays the finder's over the whole piece.
            forEachFinderBoundary(others, [&boundary, start, &others](qsizetype next) {
                if (next < others.size())
                    boundary[start + next] = true;
                return true;
            });
        }
        if (at < piece.size())
            at += ucs4 > 0xffff ? 2 : 1;
    }
    for (qsizetype at = 1; at <= piece.size(); ++at) {
        // Whatever the rules around it, a surrogate pair and a CR LF stay whole.
        const bool inside = at < piece.size()
            && ((piece[at - 1].isHighSurrogate() && piece[at].isLowSurrogate())
                || (piece[at - 1] == u'\r' && piece[at] == u'\n'));
        if (boundary[at] && !inside && !mark(at))
            return;
    }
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
            while (!certainBoundary(m_text, end))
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
    qsizetype from = position;
    while (!splitsRuns(text, from))
        --from;
    Pieces pieces(text, from);
    while (pieces.next() && pieces.end() <= position) {
    }
    if (pieces.start() == position || pieces.unitsAreCharacters())
        return position;
    const qsizetype within = position - pieces.start();
    qsizetype previous = 0;
    pieces.forEachBoundary([&previous, within](qsizetype at) {
        if (at > within)
            return false;
        previous = at;
        return true;
    });
    return pieces.start() + previous;
}

} // namespace Graphemes
