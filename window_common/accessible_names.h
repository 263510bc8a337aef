// What a screen reader says for the controls of a window, shared by both windows.
#pragma once

#include <QString>
#include <span>

#include "window_tables/window_table.h"

class QWidget;

namespace kvo::window {

using tables::AccessibleName;

// Names each listed child of `window` and links its labels to it as buddies, so that a screen
// reader reports which label belongs to which control. The captions stay as they are.
void NameControls(QWidget* window, const tables::WindowTable& table);

// A caption as words of a name, without its spacing and closing colon:
// "Ideálni osoba bez rizikových faktorů:  " gives "Ideálni osoba bez rizikových faktorů".
QString CaptionWords(const QString& caption);

}  // namespace kvo::window
