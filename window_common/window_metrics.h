// Shared by both windows: layouts are written in twips, and the windows' fonts.
#pragma once

#include <QFont>
#include <QLabel>
#include <QRect>
#include <QSize>

#include "window_tables/window_table.h"

namespace kvo::window {

using tables::kTwipsPerPixel;
using tables::TwipsToPixels;

constexpr QRect TwipsRect(int left, int top, int width, int height) {
  return QRect(TwipsToPixels(left), TwipsToPixels(top), TwipsToPixels(width),
               TwipsToPixels(height));
}
constexpr QSize TwipsSize(int width, int height) {
  return QSize(TwipsToPixels(width), TwipsToPixels(height));
}

// Makes a scalable face for "MS Sans Serif" from Debian's fonts-wine known to Qt when installed,
// and otherwise lets fontconfig substitute a sans family. Call once, after QApplication exists.
void LoadWindowFonts();

// A face of the windows' table as a QFont.
QFont FontOf(const tables::FontSpec& face);

// "MS Sans Serif", 8.25 pt: the windows' default font.
QFont DefaultWindowFont();

// Narrows a label's font just enough for its caption to fit the box, wrapped when the label
// wraps: the layouts' boxes were sized for a narrower face than the scalable ones at hand.
void FitCaption(QLabel* label);

}  // namespace kvo::window
