#include "Graphemes.h"

#include <QTextBoundaryFinder>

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
bool tailoredScript(char32_t ucs4)
{
    if (outsideTailoredScripts(ucs4))
        return false;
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

// Where the first code point of a tailored script at or after from starts; the text's
// size when there is none.
qsizetype firstTailored(QStringView text, qsizetype from)
{
    const char16_t *units = text.utf16();
    for (qsizetype at = from; at < text.size(); ++at) {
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
    return text.size();
}

// The end of the part that starts at a split: up to the last split before the next
// tailored script (or the text's end) when there is one before it, else from the split
// through the tailored script to the next split.
qsizetype partEnd(QStringView text, qsizetype from, bool *tailored)
{
    const qsizetype first = firstTailored(text, from);
    *tailored = false;
    if (first == text.size())
        return first;
    qsizetype split = first;
    while (split > from && !splitsRuns(text, split))
        --split;
    if (split > from)
        return split;
    *tailored = true;
    qsizetype end = first + 1;
    while (!splitsRuns(text, end))
        ++end;
    return end;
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
    QTextBoundaryFinder finder() const
    {
        return QTextBoundaryFinder(QTextBoundaryFinder::Grapheme, m_text.data() + m_start, m_end - m_start);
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
            QTextBoundaryFinder finder = pieces.finder();
            while (finder.toNextBoundary() >= 0)
                ++found;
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
            QTextBoundaryFinder finder = pieces.finder();
            qsizetype at = 0;
            for (qsizetype next = 0; left > 0 && (next = finder.toNextBoundary()) >= 0; --left)
                at = next;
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
    QTextBoundaryFinder finder = pieces.finder();
    finder.setPosition(position - pieces.start());
    if (finder.isAtBoundary())
        return position;
    return pieces.start() + finder.toPreviousBoundary();
}

} // namespace Graphemes
