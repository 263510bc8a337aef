// Builds a window's controls from a table of rows: kind, name, text, place in twips and a few
// settings. Both windows describe their layouts this way; only the tables differ.
#pragma once

#include <QColor>
#include <QObject>
#include <QPalette>
#include <QString>
#include <cstdint>
#include <span>

class QWidget;

namespace kvo::ui {

enum class Kind : std::uint8_t { Label, TextBox, Button, Option, Picture };

// A control's colours and font where they are not the window's.
enum class Look : std::uint8_t {
  Plain,
  DarkCaption,  // bold white text on dark grey
  Title,        // the large dark red title
  BlackText,    // black text on the window's grey
  LargeBold,    // the default face, 9.75 pt bold
  GreyButton,   // a button on the window's grey
};

enum Flag : unsigned {
  kLocked = 1,     // the user cannot change the text, but can select and copy it
  kCentred = 2,    // text centred across the box
  kNoTabStop = 4,  // the Tab key passes over it
  kHidden = 8,
};

struct ControlSpec {
  Kind kind;
  const char* name;              // the object name; group members carry _N
  const char* text;              // caption or initial text; a picture's file
  int left, top, width, height;  // twips
  unsigned flags = 0;
  Look look = Look::Plain;
};

// What sets one window's controls apart from the other's, beyond the rows.
struct WindowStyle {
  // Labels wrap at word boundaries with their text at the top; else they keep to one line,
  // centred in height.
  bool wrapCaptions = false;
  // Makes the widget of a Kind::Picture row from its file.
  QWidget* (*newPicture)(const QString& file, QWidget* parent) = nullptr;
};

// The light grey of the main window, behind it and its coloured controls.
inline constexpr QColor kWindowGrey(224, 224, 224);

// Creates a child of `parent` for each row, in the table's order (which is also the order of
// the focus chain and of stacking).
void CreateControls(QWidget& parent, std::span<const ControlSpec> controls,
                    const WindowStyle& style);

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

}  // namespace kvo::ui
