#pragma once

// The application's font made larger, as a person sets it for their eyes, for the tests and
// pictures of pages at a larger font.

#include <QApplication>
#include <QFont>

// The application's font larger by some points for as long as it lives; widgets made
// meanwhile take it.
class LargerFont final
{
public:
    explicit LargerFont(qreal points)
        : m_original(QApplication::font())
    {
        QFont larger = m_original;
        larger.setPointSizeF(m_original.pointSizeF() + points);
        QApplication::setFont(larger);
    }
    ~LargerFont() { QApplication::setFont(m_original); }
    LargerFont(const LargerFont &) = delete;
    LargerFont &operator=(const LargerFont &) = delete;

private:
    const QFont m_original;
};
