#include "window_common/accessible_names.h"

#include <QLabel>
#include <QWidget>

#include "window_common/control_table.h"

namespace kvo::window {

QString CaptionWords(const QString& caption) {
  return QString::fromStdString(tables::CaptionWords(caption.toStdString()));
}

void NameControls(QWidget* window, const tables::WindowTable& table) {
  for (const AccessibleName& entry : table.names) {
    QWidget& control = Child<QWidget>(*window, entry.control);
    for (const char* labelName : entry.labels) {
      if (labelName == nullptr) continue;
      QLabel& label = Child<QLabel>(*window, labelName);
      // A heading over a column of boxes stays the buddy of the first box; the row's own
      // label is the buddy of each box.
      if (label.buddy() == nullptr) label.setBuddy(&control);
    }
    control.setAccessibleName(QString::fromStdString(tables::AccessibleNameText(table, entry)));
    if (entry.description != nullptr) {
      control.setAccessibleDescription(QString::fromUtf8(entry.description));
    }
  }
}

}  // namespace kvo::window
