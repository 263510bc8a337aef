#include "tests/support/widget_driving.h"

#include <QAccessible>
#include <QApplication>
#include <QTest>

namespace kvo::test {

void TypeInto(QLineEdit* field, const QString& text) {
  field->setFocus();
  field->selectAll();
  QTest::keyClick(field, Qt::Key_Delete);
  QTest::keyClicks(field, text);
}

QStringList ControlsWithoutSpokenName(const QWidget* window) {
  const QList<QAccessible::Role> controlRoles = {QAccessible::EditableText, QAccessible::PushButton,
                                                 QAccessible::RadioButton, QAccessible::CheckBox,
                                                 QAccessible::Graphic};
  QStringList missing;
  for (QWidget* widget : window->findChildren<QWidget*>()) {
    QAccessibleInterface* control = QAccessible::queryAccessibleInterface(widget);
    if (!widget->isVisible() || control == nullptr || !controlRoles.contains(control->role())) {
      continue;
    }
    if (control->text(QAccessible::Name).trimmed().isEmpty()) {
      missing << widget->objectName() + ": no name";
    } else if (control->role() == QAccessible::EditableText &&
               control->relations(QAccessible::Label).isEmpty()) {
      missing << widget->objectName() + ": no label";
    }
  }
  return missing;
}

QStringList VisibleWindows() {
  QStringList names;
  for (QWidget* widget : QApplication::topLevelWidgets()) {
    if (widget->isVisible()) names << widget->objectName();
  }
  return names;
}

}  // namespace kvo::test
