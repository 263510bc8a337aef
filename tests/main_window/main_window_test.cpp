// The main window driven through its real widgets, headless.
#include <QAccessible>
#include <QAction>
#include <QApplication>
#include <QFileDialog>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QPrinter>
#include <QPrinterInfo>
#include <QPushButton>
#include <QTemporaryDir>
#include <QtTest>
#include <memory>

#include "main_window/accessibility.h"
#include "main_window/svg_picture.h"
#include "main_window/tavfram1.h"
#include "main_window/window_printing.h"
#include "tests/support/modal_box_probe.h"
#include "tests/support/widget_driving.h"
#include "window_common/window_metrics.h"

using kvo::test::Czech;
using kvo::test::English;
using kvo::test::ModalBoxProbe;

namespace {

const QStringList kInputs = {"txtAge",     "txtGender", "txtChol", "txtHDL",
                             "txtSmoking", "txtSBP",    "txtDM",   "txtLVH"};
const QStringList kResults = {"txtProbCHD_0", "txtProbCHD_1", "txtProbCHD_2", "txtProbCHD_3",
                              "txtProbCHD_4", "txtProbCHD_5", "txtProbCHD_6", "txtProbCHD_7",
                              "txtProbCHD_8", "txtProbCHD_9", "txtVorlek",    "txtAge2",
                              "txtCHDRisk"};
constexpr auto kAgeWarning =
    "Pozor: ke správnému výpočtu musí být minimální věk u mužů 23,u žen 25 let";

}  // namespace

class MainWindowTest : public QObject {
  Q_OBJECT

 private slots:
  void initTestCase();
  void init();
  void cleanup();

  void controls_data();
  void controls();
  void looks();
  void windowAndMenu();
  void tabOrder();
  void everyControlHasASpokenName();
  void report_data();
  void report();
  void reportFollowsTheSystemLocale();
  void ageWarningComesBeforeTheResults();
  void badInputLeavesEveryBoxAsItWas_data();
  void badInputLeavesEveryBoxAsItWas();
  void informationBox();
  void printsTheClientAreaOnOnePage();
  void withoutAPrinterOffersAPdf_data();
  void withoutAPrinterOffersAPdf();
  void exitClosesTheWindow();

 private:
  template <typename T = QLineEdit>
  T* control(const QString& name) const {
    return kvo::test::Control<T>(window_.get(), name);
  }
  void type(const QString& field, const QString& text) {
    kvo::test::TypeInto(control(field), text);
  }
  void clickCalc() { QTest::mouseClick(control<QPushButton>("cmdCalcRisk"), Qt::LeftButton); }
  QStringList texts(const QStringList& names) const;

  std::unique_ptr<kvo::Tavfram1> window_;
  QTemporaryDir home_;
};

// Runs once before any test function. The file dialog keeps its recent folders in settings under
// the home folder, so pointing HOME and XDG_CONFIG_HOME at a new temporary folder stops earlier
// runs from changing which path the dialog proposes.
void MainWindowTest::initTestCase() {
  // A fresh home: the file dialog remembers the folders of earlier runs in its settings.
  QVERIFY(home_.isValid());
  qputenv("HOME", home_.path().toUtf8());
  qputenv("XDG_CONFIG_HOME", (home_.path() + "/.config").toUtf8());
  // With the current folder set to the temporary home, any relative path the window writes lands
  // there and not in the build tree.
  QDir::setCurrent(home_.path());
  kvo::window::LoadWindowFonts();
  kvo::InstallAccessibleFactories();
}

// Runs before every test function and builds a new window, so no typed text or report carries over
// between tests. The default locale is reset to Czech() here because report and
// reportFollowsTheSystemLocale change it.
void MainWindowTest::init() {
  QLocale::setDefault(Czech());
  window_ = std::make_unique<kvo::Tavfram1>();
  window_->show();
  // Key clicks and the focus checks only reach a window that is exposed and active, so the test
  // waits for both before it starts.
  QVERIFY(QTest::qWaitForWindowExposed(window_.get()));
  QApplication::setActiveWindow(window_.get());
}

// Destroying the window and then finding no visible top-level window catches any message box or
// dialog that a test left open.
void MainWindowTest::cleanup() {
  window_.reset();
  QCOMPARE(kvo::test::VisibleWindows(), QStringList());
}

// Reads each named line edit in the given order, so the result can be compared as a whole list
// with an expected list.
QStringList MainWindowTest::texts(const QStringList& names) const {
  QStringList values;
  for (const QString& name : names) values << control(name)->text();
  return values;
}

// Each row comes from the CSV file. Its data tag is a control's object name, which controls()
// reads back through currentDataTag.
void MainWindowTest::controls_data() {
  kvo::test::AddControlRows("tavfram1_controls.csv");
}

void MainWindowTest::controls() {
  QFETCH(QString, kind);
  QFETCH(QString, caption);
  QFETCH(QRect, geometry);
  QFETCH(QString, settings);
  const QString name = QTest::currentDataTag();
  auto* widget = control<QWidget>(name);
  QVERIFY2(kvo::test::IsOfKind(widget, kind), qPrintable(kind));
  QCOMPARE(widget->geometry(), geometry);
  // The settings column holds flags such as "hidden", "locked", "centred" and "notab". Each flag
  // is checked both ways: present means the property is set, and absent means it is not.
  QCOMPARE(widget->isVisible(), !settings.contains("hidden"));
  if (auto* edit = qobject_cast<QLineEdit*>(widget)) {
    QCOMPARE(edit->text(), caption);
    QCOMPARE(edit->isReadOnly(), settings.contains("locked"));
    QCOMPARE(edit->alignment().testFlag(Qt::AlignHCenter), settings.contains("centred"));
    QCOMPARE(edit->focusPolicy() == Qt::StrongFocus, !settings.contains("notab"));
  } else if (auto* label = qobject_cast<QLabel*>(widget)) {
    QCOMPARE(label->text(), caption);
    QVERIFY(label->wordWrap());
    QCOMPARE(label->alignment().testFlag(Qt::AlignHCenter), settings.contains("centred"));
    // The caption fits its box: wrapped within its width, it needs no more than its height.
    const QRect room(0, 0, label->width(), 1000);
    QVERIFY(QFontMetrics(label->font()).boundingRect(room, Qt::TextWordWrap, caption).height() <=
            label->height());
  } else if (auto* button = qobject_cast<QPushButton*>(widget)) {
    QCOMPARE(button->text(), caption);
    // The caption must be strictly narrower than the button, so that none of it is clipped.
    QVERIFY(button->fontMetrics().horizontalAdvance(caption) < button->width());
  } else {
    // Any control that is not an edit, a label or a button must be an SvgPicture whose renderer
    // loaded its image; any other widget fails here.
    auto* picture = qobject_cast<kvo::SvgPicture*>(widget);
    QVERIFY(picture != nullptr && picture->renderer().isValid());
  }
}

void MainWindowTest::looks() {
  const QColor grey(224, 224, 224);
  for (const char* name : {"Label5", "Label6"}) {
    auto* label = control<QLabel>(name);
    QCOMPARE(label->palette().color(QPalette::Window), QColor(64, 64, 64));
    QCOMPARE(label->palette().color(QPalette::WindowText), QColor(255, 255, 255));
    QVERIFY(label->font().bold());
    QCOMPARE(label->font().pointSizeF(), 8.25);
  }
  auto* title = control<QLabel>("Label3");
  QCOMPARE(title->palette().color(QPalette::WindowText), QColor(192, 0, 0));
  QCOMPARE(title->font().pointSize(), 24);
  QVERIFY(title->font().italic());
  QVERIFY(title->font().weight() >= QFont::Bold);
  QCOMPARE(title->font().families().first(), QString("Arial Black"));
  QCOMPARE(control<QLabel>("Label1_11")->palette().color(QPalette::WindowText), QColor(0, 0, 0));
  const QFont large = control<QLabel>("Label1_9")->font();
  QCOMPARE(large.pointSizeF(), 9.75);
  QVERIFY(large.bold());
  QCOMPARE(control<QLabel>("Label1_0")->font().families().first(), QString("MS Sans Serif"));
  QCOMPARE(control<QLabel>("Label1_0")->font().pointSizeF(), 8.25);
  QCOMPARE(control<QLabel>("Label1_0")->palette().color(QPalette::Window), grey);
  QCOMPARE(window_->clientArea()->palette().color(QPalette::Window), grey);
  QCOMPARE(control<QPushButton>("cmdCalcRisk")->palette().color(QPalette::Button), grey);
}

void MainWindowTest::windowAndMenu() {
  QCOMPARE(window_->windowTitle(), QString("Výpočet možnosti infarktu Framinghovou metodou"));
  QCOMPARE(window_->clientArea()->size(), QSize(643, 440));
  QVERIFY(!window_->windowIcon().availableSizes().isEmpty());
  // Focus starts on txtName, which is also where the Tab walk in tabOrder begins and ends.
  QCOMPARE(QApplication::focusWidget(), control("txtName"));
  QCOMPARE(control("txtAge")->accessibleName(), QString("Věk"));
  QCOMPARE(control("txtLVH")->accessibleName(), QString("LVH A=1, Ne=0"));

  const QList<QAction*> bar = window_->menuBar()->actions();
  QCOMPARE(bar.size(), 1);
  QCOMPARE(bar.first()->text(), QString("&Další"));
  QStringList items;
  for (QAction* action : bar.first()->menu()->actions()) {
    items << action->objectName() + "=" + action->text();
    // Every menu item must be enabled and visible and must have no shortcut key.
    QVERIFY(action->isEnabled() && action->isVisible() && action->shortcut().isEmpty());
  }
  // The item texts are compared exactly, and the trailing spaces in two of them are part of the
  // expected text.
  QCOMPARE(items, QStringList({"mAbout=&Info ", "mPrint=&Tisk ", "mExit=&Exit"}));
}

void MainWindowTest::tabOrder() {
  QStringList visited;
  // Ten presses of Tab starting from txtName visit the nine other stops and come back to txtName.
  // The expected order puts txtSBP before txtSmoking, which is not the order of kInputs.
  for (int i = 0; i < 10; ++i) {
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
    visited << QApplication::focusWidget()->objectName();
  }
  QCOMPARE(visited, QStringList({"txtAge", "txtGender", "txtChol", "txtHDL", "txtSBP", "txtSmoking",
                                 "txtDM", "txtLVH", "cmdCalcRisk", "txtName"}));
}

void MainWindowTest::everyControlHasASpokenName() {
  const QStringList unnamed = kvo::test::ControlsWithoutSpokenName(window_.get());
  QVERIFY2(unnamed.isEmpty(), qPrintable(unnamed.join(", ")));
  // The picture's role and name come through the accessible factories installed in initTestCase.
  QAccessibleInterface* picture = QAccessible::queryAccessibleInterface(control<QWidget>("Image1"));
  QCOMPARE(picture->role(), QAccessible::Graphic);
  QCOMPARE(picture->text(QAccessible::Name), QString("Srdce"));
}

void MainWindowTest::report_data() {
  QTest::addColumn<QLocale>("locale");
  QTest::addColumn<QStringList>("inputs");  // age ... LVH
  QTest::addColumn<QStringList>("expected");

  // These are the values the window starts with. reportFollowsTheSystemLocale clicks without
  // typing anything and still expects 19,2 % in txtProbCHD_3, as in this row.
  const QStringList defaults = {"55", "1", "240", "45", "1", "130", "0", "0"};
  // This is the start of the text in txtCHDRisk. The percentage is added with no space before "%",
  // unlike the boxes with a single probability.
  const QString sentence = "Pravděpodobnost infarktu behem prístích 10 let je ";
  QTest::newRow("defaults, Czech")
      << Czech() << defaults
      << QStringList({"7,4 %", "11,3 %", "15,3 %", "19,2 %", "23,0 %", "5,6 %", "16,0 %", "19,2 %",
                      "3,4 krát ", "1,2 krát ", "59,2 let  ", "55 let      ", sentence + "19,2%"});
  // These are the same numbers as the Czech row, with a point instead of a comma as the decimal
  // separator.
  QTest::newRow("defaults, English")
      << English() << defaults
      << QStringList({"7.4 %", "11.3 %", "15.3 %", "19.2 %", "23.0 %", "5.6 %", "16.0 %", "19.2 %",
                      "3.4 krát ", "1.2 krát ", "59.2 let  ", "55 let      ", sentence + "19.2%"});
  QTest::newRow("a woman, Czech")
      << Czech() << QStringList({"55", "2", "240", "45", "1", "130", "0", "0"})
      << QStringList({"4,7 %", "7,6 %", "10,5 %", "13,5 %", "16,5 %", "2,4 %", "9,5 %", "13,5 %",
                      "5,6 krát ", "1,4 krát ", "62,4 let  ", "55 let      ", sentence + "13,5%"});
  // With sex code 3, most probabilities equal those in the woman's row. But txtProbCHD_6 keeps the
  // 16.0 % of the defaults row, and both ratios and txtVorlek differ from either row. The typed
  // age 55.4 is shown unrounded in txtAge2.
  QTest::newRow("sex code 3 and a typed age, English")
      << English() << QStringList({"55.4", "3", "240", "45", "1", "130", "0", "0"})
      << QStringList({"4.7 %", "7.6 %", "10.5 %", "13.5 %", "16.5 %", "2.4 %", "16.0 %", "13.5 %",
                      "5.6 krát ", "0.8 krát ", "51.7 let  ", "55.4 let      ",
                      sentence + "13.5%"});
}

void MainWindowTest::report() {
  QFETCH(QLocale, locale);
  QFETCH(QStringList, inputs);
  QFETCH(QStringList, expected);
  QLocale::setDefault(locale);
  // inputs[i] is typed into kInputs[i], so each row must list its values in the order of kInputs.
  for (int i = 0; i < kInputs.size(); ++i) type(kInputs[i], inputs[i]);
  type("txtName", "Jan Novak");
  // The probe records every message box that opens while it exists. A count of 0 after the click
  // means the report came with no warning.
  ModalBoxProbe probe;
  clickCalc();
  QCOMPARE(probe.seen().size(), 0);
  QCOMPARE(texts(kResults), expected);
  // The calculation must not reformat the inputs. For example, "55.4" stays as typed.
  QCOMPARE(texts(kInputs), inputs);  // the inputs stay exactly as typed
  QCOMPARE(control("txtName")->text(), QString("Jan Novak"));
  // A second click writes the same texts again.
  clickCalc();
  QCOMPARE(texts(kResults), expected);
}

// Run by CTest with LC_ALL set to a Czech and to an English locale.
void MainWindowTest::reportFollowsTheSystemLocale() {
  // If the variable is not set, the test is skipped, so a run that does not choose a locale still
  // passes.
  const QString separator = qEnvironmentVariable("KVO_EXPECTED_SEPARATOR");
  if (separator.isEmpty()) QSKIP("KVO_EXPECTED_SEPARATOR names the locale's separator");
  // The system locale follows LC_ALL, so each CTest run checks that run's decimal separator.
  QLocale::setDefault(QLocale::system());
  clickCalc();
  QCOMPARE(control("txtProbCHD_3")->text(), "19" + separator + "2 %");
  QCOMPARE(control("txtVorlek")->text(), "59" + separator + "2 let  ");
}

// Under the default sex code, an age of 24 brings up the warning and 25 does not.
void MainWindowTest::ageWarningComesBeforeTheResults() {
  type("txtAge", "24");
  const QStringList before = texts(kResults);
  QStringList whileShown;
  // The callback runs while the warning box is open. It captures the results at that moment, which
  // shows that none were written before the box was closed.
  ModalBoxProbe probe([&] { whileShown = texts(kResults); });
  clickCalc();
  QCOMPARE(probe.seen().size(), 1);
  const kvo::test::SeenBox box = probe.seen().first();
  QCOMPARE(box.title, QString("Zadej vstupní data"));
  QCOMPARE(box.text, QString(kAgeWarning));
  QCOMPARE(box.icon, QMessageBox::NoIcon);
  QCOMPARE(box.buttons, QMessageBox::StandardButtons(QMessageBox::Ok));
  QCOMPARE(box.buttonCount, 1);
  QCOMPARE(whileShown, before);
  // After the warning closes, the report is still produced, as the age echoed in txtAge2 shows.
  QCOMPARE(control("txtAge2")->text(), QString("24 let      "));
  type("txtAge", "25");
  clickCalc();
  // The probe keeps counting across clicks, so a count that stays at 1 means the age of 25 brought
  // up no new box.
  QCOMPARE(probe.seen().size(), 1);
}

void MainWindowTest::badInputLeavesEveryBoxAsItWas_data() {
  QTest::addColumn<QString>("field");
  QTest::addColumn<QString>("text");
  // An empty age first raises the age warning and then the error, so the check reads the last box
  // seen.
  QTest::addColumn<int>("boxes");  // 2 when the age warning comes first
  QTest::addColumn<QString>("message");

  // 99999 is above 32767, the top of the 16-bit range the message quotes.
  QTest::newRow("age beyond 16 bits")
      << "txtAge"
      << "99999" << 1 << "Hodnota v poli Věk je mimo povolený rozsah (od -32768 do 32767).";
  QTest::newRow("LVH beyond 16 bits")
      << "txtLVH"
      << "-40000" << 1 << "Hodnota v poli LVH je mimo povolený rozsah (od -32768 do 32767).";
  QTest::newRow("HDL 0") << "txtHDL"
                         << "0" << 1
                         << "Riziko nelze spočítat: HDL cholesterol musí být alespoň 1.";
  QTest::newRow("empty age") << "txtAge"
                             << "" << 2 << "Riziko nelze spočítat: Věk musí být alespoň 1.";
  // 30000 fits in 16 bits but lies outside the range the calculation accepts, so the last message
  // of this kind applies.
  QTest::newRow("smoking far from 0 and 1")
      << "txtSmoking"
      << "30000" << 1 << "Riziko nelze spočítat: zadané hodnoty leží mimo rozsah výpočtu.";
}

void MainWindowTest::badInputLeavesEveryBoxAsItWas() {
  QFETCH(QString, field);
  QFETCH(QString, text);
  QFETCH(int, boxes);
  QFETCH(QString, message);
  // This first click fills the results, so the check after the bad input has real texts to compare
  // against.
  clickCalc();  // a report of the defaults, to be kept
  const QStringList before = texts(kResults);
  type(field, text);
  // The inputs are read after the bad value is typed, so the later comparison shows the bad value
  // is left in its box.
  const QStringList inputs = texts(kInputs);
  ModalBoxProbe probe;
  clickCalc();
  QCOMPARE(probe.seen().size(), boxes);
  const kvo::test::SeenBox box = probe.seen().last();
  QCOMPARE(box.title, QString("Zadej vstupní data"));
  QCOMPARE(box.text, message);
  QCOMPARE(box.buttons, QMessageBox::StandardButtons(QMessageBox::Ok));
  QCOMPARE(texts(kResults), before);
  QCOMPARE(texts(kInputs), inputs);
}

void MainWindowTest::informationBox() {
  ModalBoxProbe probe;
  // The action is triggered directly, with no click through the menu.
  window_->findChild<QAction*>("mAbout")->trigger();
  QCOMPARE(probe.seen().size(), 1);
  const kvo::test::SeenBox box = probe.seen().first();
  QCOMPARE(box.title, QString("Inform. o programu"));
  QVERIFY(box.text.startsWith(
      "Program ke stanoveni odhadu kardio-vaskularniho onemocneni a vypocet rizikoveho veku pro "
      "infarkt. Tato verze programu je urcena pro testovani   a vyzkum. Ostra verze pro "
      "odborniky budek dispozici v nejblizsi dobe.      Autor"));
  // Written without diacritics, like its opening.
  for (const QChar c : box.text) QVERIFY(c.unicode() < 128);
  QVERIFY(box.text.contains("Riziko infarktu") && box.text.contains("README"));
  QCOMPARE(box.icon, QMessageBox::NoIcon);
  QCOMPARE(box.buttonCount, 1);
}

void MainWindowTest::printsTheClientAreaOnOnePage() {
  clickCalc();
  QTemporaryDir dir;
  // PrintWidget renders the client area into this PDF printer and reports success as a bool.
  QPrinter printer(QPrinter::HighResolution);
  printer.setOutputFormat(QPrinter::PdfFormat);
  printer.setOutputFileName(dir.filePath("window.pdf"));
  QVERIFY(kvo::PrintWidget(*window_->clientArea(), printer));
  QFile pdf(dir.filePath("window.pdf"));
  QVERIFY(pdf.open(QIODevice::ReadOnly));
  const QByteArray content = pdf.readAll();
  QVERIFY(content.startsWith("%PDF"));
  // Each pattern needs a line end right after "/Page", so the /Pages tree node is not counted and
  // only real pages are.
  QCOMPARE(content.count("/Type /Page\n") + content.count("/Type /Page\r"), 1);
  QVERIFY(content.size() > 5000);  // text and picture, not an empty page
}

void MainWindowTest::withoutAPrinterOffersAPdf_data() {
  // answer is the text of the button pressed in the message box that offers a PDF.
  QTest::addColumn<QString>("answer");    // the button pressed in the message
  QTest::addColumn<QString>("fileName");  // chosen in the file dialog; empty: cancelled
  QTest::addColumn<QString>("outcome");   // "nothing", "pdf" or "message"

  QTest::newRow("cancelled at the message") << "Zrušit"
                                            << ""
                                            << "nothing";
  QTest::newRow("cancelled in the file dialog") << "Uložit jako PDF…"
                                                << ""
                                                << "nothing";
  QTest::newRow("saved") << "Uložit jako PDF…"
                         << "okno.pdf"
                         << "pdf";
  QTest::newRow("unwritable")
      << "Uložit jako PDF…"
      << "PROGRAM/okno.pdf"  // below this test program, a regular file: no one can create it
      << "message";
}

void MainWindowTest::withoutAPrinterOffersAPdf() {
  // The offer of a PDF only appears when no default printer exists, so a machine that has one
  // skips this test.
  if (!QPrinterInfo::defaultPrinter().isNull()) QSKIP("this machine has a default printer");
  QFETCH(QString, answer);
  QFETCH(QString, fileName);
  QFETCH(QString, outcome);
  QTemporaryDir dir;
  // A path below a regular file fails for everyone, root included, on every file system.
  const QString path = fileName.startsWith("PROGRAM/")
                           ? QCoreApplication::applicationFilePath() + fileName.mid(7)
                           : dir.filePath(fileName);
  QString proposed;
  ModalBoxProbe probe;
  probe.answerWith(answer);
  // This callback handles dialogs other than message boxes. Here that must be the file dialog.
  // Before making any choice, it records the path the dialog proposes.
  probe.onOtherDialog([&](QDialog* dialog) {
    auto* files = qobject_cast<QFileDialog*>(dialog);
    QVERIFY(files != nullptr);
    proposed = files->selectedFiles().value(0);
    // An empty file name in the row stands for pressing Cancel in the file dialog.
    if (fileName.isEmpty()) {
      files->reject();
    } else {
      files->selectFile(path);
      dialog->accept();  // QFileDialog::accept, as the Save button does
    }
  });
  // Calculating first gives the window a report to print.
  clickCalc();
  window_->findChild<QAction*>("mPrint")->trigger();
  // The probe answers each dialog from the event loop, so the test waits until every modal window
  // has closed.
  QTRY_VERIFY(QApplication::activeModalWidget() == nullptr);

  const kvo::test::SeenBox offer = probe.seen().first();
  QCOMPARE(offer.title, QString("Tisk"));
  QCOMPARE(offer.text, QString("Není nainstalována žádná tiskárna. Okno můžete uložit jako PDF."));
  QCOMPARE(offer.buttonTexts, QStringList({"Uložit jako PDF…", "Zrušit"}));
  // The file dialog opens only when the answer was to save as PDF, not when Cancel was pressed in
  // the message.
  QCOMPARE(probe.otherDialogs(), answer == "Zrušit" ? 0 : 1);
  if (probe.otherDialogs() == 1) QVERIFY(proposed.endsWith("/Riziko infarktu.pdf"));
  // Only the saved case writes into dir, because the unwritable path lies outside it.
  QCOMPARE(QDir(dir.path()).entryList(QDir::Files).size(), outcome == "pdf" ? 1 : 0);
  // A failed save adds a second message box, which names the full path.
  QCOMPARE(probe.seen().size(), outcome == "message" ? 2 : 1);
  if (outcome == "pdf") {
    QFile pdf(path);
    QVERIFY(pdf.open(QIODevice::ReadOnly));
    QVERIFY(pdf.readAll().startsWith("%PDF"));
  }
  if (outcome == "message") {
    QCOMPARE(probe.seen().last().text, "Soubor " + path + " se nepodařilo uložit.");
  }
}

void MainWindowTest::exitClosesTheWindow() {
  // After the exit action the window hides, and cleanup then checks that no other window remains
  // visible.
  window_->findChild<QAction*>("mExit")->trigger();
  QTRY_VERIFY(!window_->isVisible());
}

// QTEST_MAIN creates the QApplication and runs every private slot, with init and cleanup around
// each. The moc include is needed because the Q_OBJECT class is declared in this .cpp file.
QTEST_MAIN(MainWindowTest)
#include "main_window_test.moc"
