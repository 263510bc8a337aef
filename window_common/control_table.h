// Builds a window's controls from a table of rows: kind, name, text, place in twips and a few
// settings. Both windows describe their layouts this way; only the tables differ.
#pragma once

#include <QColor>
#include <QObject>
#include <QPalette>
#include <QString>
#include <cstdint>
#include <span>

#include "window_tables/window_table.h"

class QWidget;

namespace kvo::window {

// What sets one window's controls apart from the other's, beyond its table.
struct WindowStyle {
  // Makes the widget of a Kind::kPicture row from its file.
  QWidget* (*newPicture)(const QString& file, QWidget* parent) = nullptr;
};

QColor ToQColor(tables::Rgb rgb);

// The light grey of the main window, behind it and its coloured controls.
inline const QColor kWindowGreyColor = ToQColor(tables::kWindowGrey);

// Creates a child of `parent` for each row, in the table's order (which is also the order of
// the focus chain and of stacking).
void CreateControls(QWidget& parent, const tables::WindowTable& table,
                    const WindowStyle& style = {});

// Makes the Tab key go through the named children of `window` in this order.
void SetTabOrder(const QWidget& window, std::span<const char* const> order);

// A fixed background, with the theme's text colour (`themeText` of the palette) where that reads
// on it: a dark theme's light text would vanish on a light grey.
void SetFixedBackground(QWidget& widget, QColor background, QPalette::ColorRole themeText);

// The child of `parent` with this name and type. Names come from the windows' own tables, so a
// missing one is a fault of the program: it stops with the name rather than crash later.
template <typename T>
T& Child(const QObject& parent, const QString& name) {
  T* child = parent.findChild<T*>(name);
  if (child == nullptr) {
    qFatal("%s has no %s named %s", qPrintable(parent.objectName()),
           T::staticMetaObject.className(), qPrintable(name));
  }
  return *child;
}

}  // namespace kvo::window
