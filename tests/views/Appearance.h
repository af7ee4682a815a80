#pragma once

// The two appearances the pages are looked at and tested in: the style's own light
// palette and a dark one like a Mac's, both under Fusion so that every machine draws
// them alike.

#include <QApplication>
#include <QPalette>
#include <QStyle>
#include <QStyleFactory>
#include <QTest>

namespace Appearance {

inline QPalette darkPalette()
{
    QPalette palette;
    const QColor window(0x32, 0x32, 0x32);
    const QColor text(0xe8, 0xe8, 0xe8);
    palette.setColor(QPalette::Window, window);
    palette.setColor(QPalette::WindowText, text);
    palette.setColor(QPalette::Base, QColor(0x1e, 0x1e, 0x1e));
    palette.setColor(QPalette::AlternateBase, QColor(0x2a, 0x2a, 0x2a));
    palette.setColor(QPalette::Text, text);
    palette.setColor(QPalette::Button, QColor(0x45, 0x45, 0x45));
    palette.setColor(QPalette::ButtonText, text);
    palette.setColor(QPalette::BrightText, Qt::white);
    palette.setColor(QPalette::ToolTipBase, QColor(0x45, 0x45, 0x45));
    palette.setColor(QPalette::ToolTipText, text);
    palette.setColor(QPalette::PlaceholderText, QColor(0x8c, 0x8c, 0x8c));
    palette.setColor(QPalette::Highlight, QColor(0x00, 0x58, 0xd0));
    palette.setColor(QPalette::HighlightedText, Qt::white);
    palette.setColor(QPalette::Link, QColor(0x4d, 0xa3, 0xff));
    palette.setColor(QPalette::Light, QColor(0x5a, 0x5a, 0x5a));
    palette.setColor(QPalette::Midlight, QColor(0x4a, 0x4a, 0x4a));
    palette.setColor(QPalette::Mid, QColor(0x2a, 0x2a, 0x2a));
    palette.setColor(QPalette::Dark, QColor(0x1a, 0x1a, 0x1a));
    palette.setColor(QPalette::Shadow, Qt::black);
    const QColor disabled(0x80, 0x80, 0x80);
    for (QPalette::ColorRole role : {QPalette::WindowText, QPalette::Text, QPalette::ButtonText})
        palette.setColor(QPalette::Disabled, role, disabled);
    palette.setColor(QPalette::Disabled, QPalette::Highlight, QColor(0x50, 0x50, 0x50));
    return palette;
}

// Fusion in its light or the dark palette, for the whole application; windows made
// afterwards take it.
inline void use(bool dark)
{
    if (QApplication::style()->name().compare(u"fusion", Qt::CaseInsensitive) != 0)
        QApplication::setStyle(QStyleFactory::create(QStringLiteral("Fusion")));
    QApplication::setPalette(dark ? darkPalette() : QApplication::style()->standardPalette());
}

// The application in the dark palette while it lives, when dark, as after the system
// switched its appearance; the palette before comes back at its end.
class Switch final
{
public:
    explicit Switch(bool dark)
        : m_before(QApplication::palette())
        , m_dark(dark)
    {
        if (m_dark)
            QApplication::setPalette(darkPalette());
    }
    ~Switch()
    {
        if (m_dark)
            QApplication::setPalette(m_before);
    }
    Switch(const Switch &) = delete;
    Switch &operator=(const Switch &) = delete;

private:
    QPalette m_before;
    bool m_dark;
};

// A test's two rows, light and dark, in a column "dark".
inline void rows()
{
    QTest::addColumn<bool>("dark");
    QTest::newRow("light") << false;
    QTest::newRow("dark") << true;
}

} // namespace Appearance
