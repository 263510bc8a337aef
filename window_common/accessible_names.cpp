#include "window_common/accessible_names.h"

#include <QLabel>
#include <QStringList>
#include <QWidget>

#include "window_common/control_table.h"

namespace kvo {

QString CaptionWords(const QString& caption) {
  QString words = caption.simplified();
  if (words.endsWith(':')) words.chop(1);
  return words.trimmed();
}

void NameControls(QWidget* window, std::span<const AccessibleName> names) {
  for (const AccessibleName& entry : names) {
    QWidget& control = ui::Child<QWidget>(*window, entry.control);
    QStringList words;
    for (const char* labelName : entry.labels) {
      if (labelName == nullptr) continue;
      QLabel& label = ui::Child<QLabel>(*window, labelName);
      words << CaptionWords(label.text());
      // A heading over a column of boxes stays the buddy of the first box; the row's own
      // label is the buddy of each box.
      if (label.buddy() == nullptr) label.setBuddy(&control);
    }
    control.setAccessibleName(entry.name != nullptr ? QString::fromUtf8(entry.name)
                                                    : words.join(' '));
    if (entry.description != nullptr) {
      control.setAccessibleDescription(QString::fromUtf8(entry.description));
    }
  }
}

}  // namespace kvo
