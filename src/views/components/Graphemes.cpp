#include "Graphemes.h"

#include <QTextBoundaryFinder>

#include <algorithm>

namespace Graphemes {

namespace {

// Two of these side by side always stand as two characters, whatever comes before or
// after: none of them joins with a neighbour. Printable ASCII, tab and line feed, the
// common CJK ideographs, CJK punctuation and the full-width forms: most of any text.
bool standsAlone(QChar c)
{
    const char16_t u = c.unicode();
    return (u >= 0x20 && u <= 0x7e) || u == u'\t' || u == u'\n' || (u >= 0x4e00 && u <= 0x9fff)
        || (u >= 0x3001 && u <= 0x3011) || (u >= 0xff01 && u <= 0xff5e);
}

// A boundary that needs no look at the text around it.
bool certainBoundary(QStringView text, qsizetype position)
{
    return position <= 0 || position >= text.size()
        || (standsAlone(text[position - 1]) && standsAlone(text[position]));
}

// The end of the stretch that starts at from: the next certain boundary.
qsizetype stretchEnd(QStringView text, qsizetype from)
{
    qsizetype end = from + 1;
    while (!certainBoundary(text, end))
        ++end;
    return end;
}

QTextBoundaryFinder finderOver(QStringView stretch)
{
    return QTextBoundaryFinder(QTextBoundaryFinder::Grapheme, stretch.data(), stretch.size());
}

} // namespace

qsizetype count(QStringView text)
{
    qsizetype found = 0;
    for (qsizetype start = 0; start < text.size();) {
        const qsizetype end = stretchEnd(text, start);
        if (end - start == 1) {
            ++found;
        } else {
            QTextBoundaryFinder finder = finderOver(text.sliced(start, end - start));
            while (finder.toNextBoundary() >= 0)
                ++found;
        }
        start = end;
    }
    return found;
}

qsizetype endOfFirst(QStringView text, qsizetype count)
{
    qsizetype left = count;
    qsizetype start = 0;
    while (start < text.size() && left > 0) {
        const qsizetype end = stretchEnd(text, start);
        if (end - start == 1) {
            --left;
        } else {
            QTextBoundaryFinder finder = finderOver(text.sliced(start, end - start));
            qsizetype at = 0;
            for (qsizetype next = 0; left > 0 && (next = finder.toNextBoundary()) >= 0; --left)
                at = next;
            if (at < end - start)
                return start + at;
        }
        start = end;
    }
    return start;
}

qsizetype boundaryAtOrBefore(QStringView text, qsizetype position)
{
    if (position <= 0)
        return 0;
    if (position >= text.size())
        return text.size();
    qsizetype start = position;
    while (!certainBoundary(text, start))
        --start;
    if (start == position)
        return position;
    // Whether the position breaks depends on the text before it and the character at it.
    const qsizetype end = std::min(text.size(), position + 2);
    QTextBoundaryFinder finder = finderOver(text.sliced(start, end - start));
    finder.setPosition(position - start);
    if (finder.isAtBoundary())
        return position;
    return start + std::max<qsizetype>(0, finder.toPreviousBoundary());
}

} // namespace Graphemes
