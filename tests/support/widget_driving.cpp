/*
 * Drives and inspects real Qt widgets for window tests. It types text through key events, lists
 * visible controls that a screen reader would meet without a name or label, and lists visible
 * top-level windows. It also turns a layout case table into QTest data rows and matches widgets to
 * the kinds named in those rows' "kind" column.
 */
#include "tests/support/widget_driving.h"

#include <QAccessible>
#include <QApplication>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QTest>
#include <string>

#include "tests/core/case_table.h"

namespace kvo::test {

void TypeInto(QLineEdit* field, const QString& text) {
  // Focus first so the key events below reach this field; select all and Delete empty it before
  // typing.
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
    // Hidden widgets, widgets without an accessible interface and roles outside the list are not
    // checked.
    if (!widget->isVisible() || control == nullptr || !controlRoles.contains(control->role())) {
      continue;
    }
    // A whitespace-only name counts as none. Only text boxes need a label relation, and a nameless
    // one is reported just once, as "no name".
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

void AddControlRows(const char* file) {
  QTest::addColumn<QString>("kind");
  QTest::addColumn<QString>("caption");
  QTest::addColumn<QRect>("geometry");
  QTest::addColumn<QString>("settings");
  for (const CaseRow& row : ReadCaseTable(file)) {
    // A cell that is not a number makes std::stoi throw. Twips truncates: 1215 twips give 81
    // pixels.
    const auto number = [&row](const char* column) { return std::stoi(row.at(column)); };
    QTest::newRow(row.at("name").c_str())
        << QString::fromStdString(row.at("kind")) << QString::fromStdString(row.at("caption"))
        << Twips(number("left"), number("top"), number("width"), number("height"))
        << QString::fromStdString(row.at("settings"));
  }
}

bool IsOfKind(const QWidget* widget, const QString& kind) {
  if (kind == "label") return qobject_cast<const QLabel*>(widget) != nullptr;
  if (kind == "text box") return qobject_cast<const QLineEdit*>(widget) != nullptr;
  if (kind == "command button") return qobject_cast<const QPushButton*>(widget) != nullptr;
  if (kind == "option button") return qobject_cast<const QRadioButton*>(widget) != nullptr;
  if (kind == "picture") {
    // Any other widget counts as a picture, so a check box (a button) never does; an unknown kind
    // gives false.
    return !qobject_cast<const QLabel*>(widget) && !qobject_cast<const QLineEdit*>(widget) &&
           !qobject_cast<const QAbstractButton*>(widget);
  }
  return false;
}

}  // namespace kvo::test
