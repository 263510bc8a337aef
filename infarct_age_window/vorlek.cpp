#include "infarct_age_window/vorlek.h"

#include <QAccessibleWidget>
#include <QButtonGroup>
#include <QLineEdit>
#include <QLocale>
#include <QPushButton>
#include <QRadioButton>

#include "infarct_age_window/age_conversions.h"
#include "window_common/accessible_names.h"
#include "window_common/control_table.h"
#include "window_common/message_box.h"
#include "window_common/window_metrics.h"

namespace kvo {

namespace {

using ui::ControlSpec;
using ui::Kind;
using enum ui::Flag;

// Every control of the window, at its place in twips. The captions are the program's own texts,
// kept exactly, trailing spaces included.
const ControlSpec kControls[] = {
    {Kind::TextBox, "txtAverageRisk", "", 5280, 960, 1215, 375, kLocked},
    {Kind::TextBox, "txtAge2", "", 5280, 480, 1215, 375},
    {Kind::Button, "cmdAvgAge", "Vypočítaný průměr   ", 4560, 1800, 1935, 255},
    {Kind::Option, "optFemale", "Female", 480, 1920, 1095, 195},
    {Kind::Option, "optMale", "Male", 480, 1680, 1095, 195},
    {Kind::Button, "cmdVorlek", "Výpočet věku infark", 2040, 1800, 1695, 255},
    {Kind::TextBox, "txtVorlek", "", 2520, 960, 1215, 375, kLocked},
    {Kind::TextBox, "txtProb", "", 2520, 480, 1215, 375},
    {Kind::Label, "Label2_1", "Avg Risk", 4560, 1080, 735, 255},
    {Kind::Label, "Label3", "Age", 4560, 600, 615, 255},
    {Kind::Label, "Label2_0", "Věk KVO (v letech) ", 480, 1080, 1935, 255},
    {Kind::Label, "Label1", "Pravděpodobnost KVO (v %)", 480, 600, 1815, 255},
};

// What a screen reader says for each control: Czech words where the captions are English or cut
// short, and what a result means.
const AccessibleName kAccessibleNames[] = {
    {"txtProb", {"Label1"}},
    {"txtVorlek",
     {"Label2_0"},
     nullptr,
     "Věk, v němž průměrné 10leté riziko zvoleného pohlaví dosáhne zadané pravděpodobnosti"},
    {"txtAge2", {"Label3"}, "Věk"},
    {"txtAverageRisk",
     {"Label2_1"},
     "Průměrné riziko",
     "Průměrné 10leté riziko pro zadaný věk a zvolené pohlaví"},
    {"optMale", {}, "Muž"},
    {"optFemale", {}, "Žena"},
    {"cmdVorlek", {}, "Výpočet věku infarktu"},
};

constexpr auto kAgeTitle = "Zadávej pozorně!";
constexpr auto kAgeMessage = "Zadej věk (20-75 let) a pohlaví pro výpočet průměrného rizika KVO";
constexpr auto kPercentMessage =
    "Věk infarktu nelze spočítat: zadaná pravděpodobnost leží mimo rozsah výpočtu.";

// Captions keep to one line, and there is no picture.
constexpr ui::WindowStyle kStyle = {};

// The locked result boxes stay Tab stops here, unlike in the main window.
const char* const kTabOrder[] = {"txtProb",   "txtVorlek", "cmdVorlek", "optMale",
                                 "optFemale", "cmdAvgAge", "txtAge2",   "txtAverageRisk"};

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
  setObjectName("Vorlek");
  setWindowTitle("Věk-infarkt");
  setFont(DefaultWindowFont());
  resize(TwipsSize(6840, 3195));
  ui::CreateControls(*this, kControls, kStyle);
  NameControls(this, kAccessibleNames);
  createSexGroup();
  ui::SetTabOrder(*this, kTabOrder);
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
