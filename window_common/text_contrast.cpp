/*
 * Chooses readable text for a fixed background. Each colour's relative luminance gives a WCAG 2
 * contrast ratio, and the theme's text colour is kept only at 4.5:1 or more.
 */
#include "window_common/text_contrast.h"

#include <algorithm>
#include <cmath>

namespace kvo::window {
namespace {

constexpr double kReadableRatio = 4.5;

// Relative luminance of an sRGB colour, by WCAG 2's formula.
double Luminance(QColor colour) {
  const auto linear = [](double channel) {
    return channel <= 0.04045 ? channel / 12.92 : std::pow((channel + 0.055) / 1.055, 2.4);
  };
  const QColor rgb = colour.toRgb();
  return 0.2126 * linear(rgb.redF()) + 0.7152 * linear(rgb.greenF()) + 0.0722 * linear(rgb.blueF());
}

}  // namespace

double ContrastRatio(QColor first, QColor second) {
  const double a = Luminance(first);
  const double b = Luminance(second);
  // The 0.05 keeps the ratio finite when one colour is black: black on white gives 1.05 / 0.05 =
  // 21.
  return (std::max(a, b) + 0.05) / (std::min(a, b) + 0.05);
}

QColor ReadableTextOn(QColor background, QColor themeText) {
  return ContrastRatio(background, themeText) >= kReadableRatio ? themeText : QColor(Qt::black);
}

}  // namespace kvo::window
