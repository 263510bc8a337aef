#include "main_window/tavfram1.h"

#include <QAction>
#include <QApplication>
#include <QLineEdit>
#include <QLocale>
#include <QMenuBar>
#include <QPushButton>
#include <QTimer>

#include "infarct_age_window/vorlek.h"
#include "main_window/printing_loader.h"
#include "main_window/svg_picture.h"
#include "model/risk_report.h"
#include "window_common/accessible_names.h"
#include "window_common/control_table.h"
#include "window_common/message_box.h"
#include "window_common/window_metrics.h"
#include "window_tables/tavfram1_table.h"

// Q_INIT_RESOURCE must be called outside any namespace; the resources live in a static library.
static void InitResources() {
  Q_INIT_RESOURCE(resources);
}

namespace kvo {

namespace {

QString PrintingUnavailableMessage(const PrintingUnavailable& why) {
  return QString::fromStdString(tables::PrintingUnavailableMessage(kPrintingModuleName, why.missing,
                                                                   why.reason.toStdString()));
}

QWidget* NewPicture(const QString& file, QWidget* parent) {
  return new SvgPicture(file, parent);
}

constexpr window::WindowStyle kStyle = {.newPicture = NewPicture};

}  // namespace

Tavfram1::Tavfram1(QWidget* parent) : QMainWindow(parent) {
  InitResources();
  setObjectName(tables::kTavfram1Table.name);
  setWindowTitle(QString::fromUtf8(tables::kTavfram1Table.title));
  // Decoding the icon loads an image plugin; it can wait until the window is on the screen.
  QTimer::singleShot(0, this, [this] { setWindowIcon(QIcon(":/heart.ico")); });
  createMenu();
  createClientArea();
  window::SetTabOrder(*clientArea_, tables::kTavfram1Table.tabOrder);
  resize(clientArea_->size() + QSize(0, menuBar()->sizeHint().height()));
  field("txtName").setFocus();
}

// The infarct-age window has no owner, so it outlives a closed main window; it goes at the end.
Tavfram1::~Tavfram1() {
  delete vorlek_;
}

void Tavfram1::createClientArea() {
  clientArea_ = new QWidget(this);
  clientArea_->setObjectName("clientArea");
  clientArea_->setFont(window::DefaultWindowFont());
  clientArea_->setFixedSize(
      window::TwipsSize(tables::kTavfram1Table.width, tables::kTavfram1Table.height));
  window::SetFixedBackground(*clientArea_, window::kWindowGreyColor, QPalette::WindowText);
  window::CreateControls(*clientArea_, tables::kTavfram1Table, kStyle);
  window::NameControls(clientArea_, tables::kTavfram1Table);
  // The controls keep their places whatever the window's size.
  setCentralWidget(clientArea_);
  connect(&window::Child<QPushButton>(*clientArea_, "cmdCalcRisk"), &QPushButton::clicked, this,
          &Tavfram1::cmdCalcRisk_Click);
  connect(&window::Child<QPushButton>(*clientArea_, "cmdVorlek"), &QPushButton::clicked, this,
          &Tavfram1::cmdVorlek_Click);
}

void Tavfram1::createMenu() {
  const tables::Menu& table = tables::kTavfram1Table.menus.front();
  QMenu* menu = menuBar()->addMenu(QString::fromUtf8(table.caption));
  menu->setObjectName(table.name);
  menu->menuAction()->setObjectName(table.name);
  const std::pair<const char*, void (Tavfram1::*)()> handlers[] = {
      {"mAbout", &Tavfram1::mAbout_Click},
      {"mPrint", &Tavfram1::mPrint_Click},
      {"mExit", &Tavfram1::mExit_Click},
  };
  for (const tables::MenuItem& item : table.items) {
    QAction* action = menu->addAction(QString::fromUtf8(item.caption));
    action->setObjectName(item.name);
    for (const auto& [name, handler] : handlers) {
      if (std::string_view(name) == item.name) connect(action, &QAction::triggered, this, handler);
    }
  }
}

QLineEdit& Tavfram1::field(std::string_view name) const {
  return window::Child<QLineEdit>(
      *clientArea_, QString::fromUtf8(name.data(), static_cast<qsizetype>(name.size())));
}

std::array<std::string, 8> Tavfram1::inputTexts() const {
  std::array<std::string, kInputFieldCount> texts;
  for (std::size_t i = 0; i < kInputFieldCount; ++i) {
    texts[i] = field(InputFieldBox(InputField(i))).text().toStdString();
  }
  return texts;
}

void Tavfram1::cmdCalcRisk_Click() {
  if (AgeWarningDue(field("txtAge").text().toStdString())) showAgeWarning();
  const auto report = CalcRiskReport(inputTexts(), QLocale().decimalPoint().toStdString());
  if (report) {
    writeResults(report->texts);
  } else {
    showReportError(report.error());
  }
}

void Tavfram1::cmdVorlek_Click() {
  if (!vorlek_) vorlek_ = new Vorlek();
  vorlek_->show();
  vorlek_->raise();
  vorlek_->activateWindow();
}

void Tavfram1::showAgeWarning() {
  window::ShowMessage(this, tables::kInputTitle, tables::kAgeWarning);
}

void Tavfram1::showReportError(const ReportError& error) {
  window::ShowMessage(this, tables::kInputTitle,
                      QString::fromStdString(tables::ReportErrorMessage(error)),
                      QMessageBox::Warning);
}

void Tavfram1::writeResults(const std::array<BoxText, 13>& texts) {
  for (const BoxText& text : texts) {
    field(text.box).setText(QString::fromStdString(text.text));
  }
}

void Tavfram1::mAbout_Click() {
  window::ShowMessage(this, tables::kAboutTitle, tables::kAboutText);
}

// Printing lives in a module loaded on the first Tisk, so that start-up does not load Qt's
// print support.
void Tavfram1::mPrint_Click() {
  if (const auto print = LoadPrinting()) {
    (*print)(this, clientArea_);
  } else {
    window::ShowMessage(this, tables::kPrintTitle, PrintingUnavailableMessage(print.error()),
                        QMessageBox::Warning);
  }
}

void Tavfram1::mExit_Click() {
  QApplication::closeAllWindows();
  QApplication::quit();
}

}  // namespace kvo
