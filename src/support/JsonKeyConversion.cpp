#include "JsonKeyConversion.h"

#include <QList>

namespace JsonKeyConversion {

namespace {
// Upper-cases the first code point and lower-cases the rest, independent of locale.
QString capitalized(QStringView piece)
{
    const qsizetype firstLength = (piece.size() > 1 && piece.at(0).isHighSurrogate()
                                   && piece.at(1).isLowSurrogate()) ? 2 : 1;
    return piece.first(firstLength).toString().toUpper()
        + piece.sliced(firstLength).toString().toLower();
}
} // namespace

QString fromSnakeCase(QStringView key)
{
    const auto underscore = u'_';
    qsizetype first = 0;
    while (first < key.size() && key.at(first) == underscore)
        ++first;
    if (first == key.size())
        return key.toString(); // empty, or underscores only
    qsizetype last = key.size() - 1;
    while (key.at(last) == underscore)
        --last;

    const QStringView middle = key.sliced(first, last - first + 1);
    if (!middle.contains(underscore))
        return key.toString();

    QString result = key.first(first).toString();
    bool firstPiece = true;
    for (const QStringView piece : middle.split(underscore, Qt::SkipEmptyParts)) {
        result += firstPiece ? piece.toString().toLower() : capitalized(piece);
        firstPiece = false;
    }
    result += key.sliced(last + 1);
    return result;
}

} // namespace JsonKeyConversion
