// The palettes that dark desktop themes hand to Qt programs, for the tests and the screenshots.
// Header only, so that the screenshot tool needs no test library.
#pragma once

#include <QPalette>

namespace kvo::test {

// GNOME's Adwaita dark, as Qt's GTK platform theme passes it on.
inline QPalette DarkPalette() {
  QPalette palette(QColor(238, 238, 236), QColor(53, 53, 53), QColor(80, 80, 80),
                   QColor(27, 27, 27), QColor(40, 40, 40), QColor(255, 255, 255), Qt::white,
                   QColor(45, 45, 45), QColor(53, 53, 53));
  palette.setColor(QPalette::Highlight, QColor(21, 83, 158));
  palette.setColor(QPalette::HighlightedText, Qt::white);
  return palette;
}

// A high-contrast black scheme: white text on black everywhere.
inline QPalette HighContrastDarkPalette() {
  QPalette palette(Qt::white, Qt::black, QColor(128, 128, 128), QColor(64, 64, 64),
                   QColor(96, 96, 96), Qt::white, Qt::white, Qt::black, Qt::black);
  palette.setColor(QPalette::Highlight, QColor(26, 235, 255));
  palette.setColor(QPalette::HighlightedText, Qt::black);
  return palette;
}

}  // namespace kvo::test
