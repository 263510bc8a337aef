// What a screen reader says for the controls of a window, shared by both windows.
#pragma once

#include <QString>
#include <array>
#include <span>

class QWidget;

namespace kvo {

// The name of one control for assistive technology: the words of the labels that explain it,
// read in this order, unless the control has a name of its own (where the labels have no
// Czech words for it). A description says what a result means where its name does not.
struct AccessibleName {
  const char* control;
  std::array<const char*, 2> labels{};
  const char* name = nullptr;
  const char* description = nullptr;
};

// Names each listed child of `window` and links its labels to it as buddies, so that a screen
// reader reports which label belongs to which control. The captions stay as they are.
void NameControls(QWidget* window, std::span<const AccessibleName> names);

// A caption as words of a name, without its spacing and closing colon:
// "Ideálni osoba bez rizikových faktorů:  " gives "Ideálni osoba bez rizikových faktorů".
QString CaptionWords(const QString& caption);

}  // namespace kvo
