/*
 * Shows a modal box titled `title` with `text`, the given icon and only an OK button, and blocks
 * until it is closed.
 */
#include "window_common/message_box.h"

namespace kvo::window {

void ShowMessage(QWidget* parent, const QString& title, const QString& text,
                 QMessageBox::Icon icon) {
  QMessageBox box(icon, title, text, QMessageBox::Ok, parent);
  box.setObjectName("messageBox");
  box.exec();
}

}  // namespace kvo::window
