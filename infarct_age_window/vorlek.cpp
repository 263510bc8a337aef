#include "infarct_age_window/vorlek.h"

#include <QAccessibleWidget>
#include <QButtonGroup>
#include <QLineEdit>
#include <QLocale>
#include <QPushButton>
#include <QRadioButton>

#include "model/age_conversions.h"
#include "window_common/accessible_names.h"
#include "window_common/control_table.h"
#include "window_common/message_box.h"
#include "window_common/window_metrics.h"
#include "window_tables/vorlek_table.h"

namespace kvo {

namespace {

std::string DecimalSeparator() {
  return QLocale().decimalPoint().toStdString();
}

}  // namespace

QAccessibleInterface* VorlekAccessible(const QString&, QObject* object) {
  auto* window = qobject_cast<Vorlek*>(object);
  return window != nullptr ? new QAccessibleWidget(window, QAccessible::Window) : nullptr;
}

Vorlek::Vorlek(QWidget* parent) : QWidget(parent, Qt::Window) {
  setAttribute(Qt::WA_DeleteOnClose);
  setObjectName(tables::kVorlekTable.name);
  setWindowTitle(QString::fromUtf8(tables::kVorlekTable.title));
  setFont(window::DefaultWindowFont());
  resize(window::TwipsSize(tables::kVorlekTable.width, tables::kVorlekTable.height));
  window::CreateControls(*this, tables::kVorlekTable);
  window::NameControls(this, tables::kVorlekTable);
  createSexGroup();
  window::SetTabOrder(*this, tables::kVorlekTable.tabOrder);
  keepTabOnSelectedOption();
  connect(&window::Child<QPushButton>(*this, "cmdVorlek"), &QPushButton::clicked, this,
          &Vorlek::cmdVorlek_Click);
  connect(&window::Child<QPushButton>(*this, "cmdAvgAge"), &QPushButton::clicked, this,
          &Vorlek::cmdAvgAge_Click);
  field("txtProb").setFocus();
}

// The two options form one group, Female selected at load.
void Vorlek::createSexGroup() {
  auto* sex = new QButtonGroup(this);
  sex->addButton(&option("optMale"));
  sex->addButton(&option("optFemale"));
  option("optFemale").setChecked(true);
}

// The Tab key stops at the selected option only; the arrow keys move between the two. Qt keeps
// this up when the selection changes, but at load both options would be Tab stops.
void Vorlek::keepTabOnSelectedOption() {
  for (auto* option : findChildren<QRadioButton*>()) {
    option->setFocusPolicy(option->isChecked() ? Qt::StrongFocus : Qt::ClickFocus);
  }
}

QLineEdit& Vorlek::field(const char* name) const {
  return window::Child<QLineEdit>(*this, name);
}

QRadioButton& Vorlek::option(const char* name) const {
  return window::Child<QRadioButton>(*this, name);
}

bool Vorlek::femaleSelected() const {
  return !option("optMale").isChecked();
}

void Vorlek::cmdVorlek_Click() {
  const auto age =
      InfarctAgeText(field("txtProb").text().toStdString(), femaleSelected(), DecimalSeparator());
  if (age) {
    field("txtVorlek").setText(QString::fromStdString(*age));
  } else {
    window::ShowMessage(this, tables::kAgeTitle, tables::kPercentMessage, QMessageBox::Warning);
  }
}

void Vorlek::cmdAvgAge_Click() {
  const auto average =
      AverageRiskText(field("txtAge2").text().toStdString(), femaleSelected(), DecimalSeparator());
  if (average) {
    field("txtAverageRisk").setText(QString::fromStdString(*average));
  } else {
    window::ShowMessage(this, tables::kAgeTitle, tables::kAgeMessage);
  }
}

}  // namespace kvo
