#pragma once

#include <QStringView>

// Characters as a person sees them (grapheme clusters): a letter with its accents, an
// emoji with its modifiers and joined people, a syllable of Thai or Hindi, as Qt's
// boundary finder over the whole text has them, but for the blanks, emoji and line ends
// within a run of a script whose syllables Qt finds itself: those follow Unicode's own
// rules, so that no count or cut ever splits a surrogate pair or a CR LF, and a flag is
// one character wherever it stands. Counting a text of megabytes stays quick: only
// stretches that may combine go through the finder, each with all the text around it that
// its result depends on, and a cut near a text's start reads only its beginning.
namespace Graphemes {

// How many characters the text shows.
qsizetype count(QStringView text);

// Where the first count characters end, as a position in the text.
qsizetype endOfFirst(QStringView text, qsizetype count);

// The last character boundary at or before the position.
qsizetype boundaryAtOrBefore(QStringView text, qsizetype position);

// The first character boundary at or after the position.
qsizetype boundaryAtOrAfter(QStringView text, qsizetype position);

// Where a text shown from the position on starts: the first character boundary at or
// after it that Unicode's own rules have too (ICU's grapheme clusters), before a character
// that is no mark. Qt and Unicode part some syllables of Myanmar apart differently, and a
// text that started at either's boundary could start with a lone mark.
qsizetype cutStartAtOrAfter(QStringView text, qsizetype position);

} // namespace Graphemes
