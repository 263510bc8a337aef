// Readable text on the fixed backgrounds of a window, whatever the desktop's theme.
#pragma once

#include <QColor>

namespace kvo::window {

// WCAG 2 contrast ratio of two colours, from 1 (the same luminance) to 21 (black on white).
double ContrastRatio(QColor first, QColor second);

// The text colour for a fixed background: the theme's own where it reads on that background
// (at least 4.5:1), else the light palette's standard black. A light theme keeps its look, and a
// dark theme's light text never lands on a light background.
QColor ReadableTextOn(QColor background, QColor themeText);

}  // namespace kvo::window
