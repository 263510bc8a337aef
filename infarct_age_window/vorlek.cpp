#include "infarct_age_window/vorlek.h"

#include <QAccessibleWidget>
#include <QButtonGroup>
#include <QLineEdit>
#include <QLocale>
#include <QPushButton>
#include <QRadioButton>

#include "infarct_age_window/age_conversions.h"
#include "infarct_age_window/vorlek_table.h"
#include "window_common/accessible_names.h"
#include "window_common/control_table.h"
#include "window_common/message_box.h"
#include "window_common/window_metrics.h"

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
  setObjectName(kVorlekTable.name);
  setWindowTitle(QString::fromUtf8(kVorlekTable.title));
  setFont(DefaultWindowFont());
  resize(TwipsSize(kVorlekTable.width, kVorlekTable.height));
  ui::CreateControls(*this, kVorlekTable);
  NameControls(this, kVorlekTable);
  createSexGroup();
  ui::SetTabOrder(*this, kVorlekTable.tabOrder);
  keepTabOnSelectedOption();
  connect(&ui::Child<QPushButton>(*this, "cmdVorlek"), &QPushButton::clicked, this,
          &Vorlek::cmdVorlek_Click);
  connect(&ui::Child<QPushButton>(*this, "cmdAvgAge"), &QPushButton::clicked, this,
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
  return ui::Child<QLineEdit>(*this, name);
}

QRadioButton& Vorlek::option(const char* name) const {
  return ui::Child<QRadioButton>(*this, name);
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
    ShowMessage(this, kAgeTitle, kPercentMessage, QMessageBox::Warning);
  }
}

void Vorlek::cmdAvgAge_Click() {
  const auto average =
      AverageRiskText(field("txtAge2").text().toStdString(), femaleSelected(), DecimalSeparator());
  if (average) {
    field("txtAverageRisk").setText(QString::fromStdString(*average));
  } else {
    ShowMessage(this, kAgeTitle, kAgeMessage);
  }
}

}  // namespace kvo
