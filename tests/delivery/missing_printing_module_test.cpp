// Tisk when the printing module is missing or does not load: the window says which, and why,
// and goes on working. CTest runs this program from two folders of the build tree laid out like
// an installation: one with no module beside it (KVO_PRINTING_MODULE=missing), one whose module
// is not a library (KVO_PRINTING_MODULE=broken).
#include <QAction>
#include <QApplication>
#include <QMenu>
#include <QPushButton>
#include <QtTest>

#include "main_window/accessibility.h"
#include "main_window/tavfram1.h"
#include "tests/support/modal_box_probe.h"
#include "tests/support/widget_driving.h"

using kvo::test::Control;

namespace {

const QString kMissing =
    "Tisk není k dispozici: chybí tisková část programu (riziko-infarktu-printing.so).";
const QString kBrokenBeforeReason =
    "Tisk není k dispozici: tiskovou část programu (riziko-infarktu-printing.so) nelze načíst: ";

}  // namespace

class MissingPrintingModuleTest : public QObject {
  Q_OBJECT

 private slots:
  void initTestCase() {
    kvo::InstallAccessibleFactories();
    QVERIFY2(moduleCase_ == "missing" || moduleCase_ == "broken",
             "KVO_PRINTING_MODULE must be missing or broken");
  }

  void tiskSaysPrintingIsNotAvailable() {
    kvo::Tavfram1 window;
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));
    QApplication::setActiveWindow(&window);
    kvo::test::ModalBoxProbe probe;

    // Through the menu, as a user would (Alt+D, T), and once more: the answer stays the same.
    QTest::keyClick(&window, Qt::Key_D, Qt::AltModifier);
    QMenu* menu = Control<QMenu>(&window, "mFiles");
    QTRY_VERIFY(menu->isVisible());
    QTest::keyClick(menu, Qt::Key_T);
    QTRY_COMPARE(probe.seen().size(), 1);
    Control<QAction>(&window, "mPrint")->trigger();
    QTRY_COMPARE(probe.seen().size(), 2);

    for (const kvo::test::SeenBox& box : probe.seen()) {
      QCOMPARE(box.title, QString("Tisk"));
      checkMessage(box.text);
      QCOMPARE(box.icon, QMessageBox::Warning);
      QCOMPARE(box.buttons, QMessageBox::StandardButtons(QMessageBox::Ok));
      QCOMPARE(box.buttonCount, 1);
    }

    // The window still computes its report.
    QTest::mouseClick(Control<QPushButton>(&window, "cmdCalcRisk"), Qt::LeftButton);
    QVERIFY(!Control(&window, "txtProbCHD_0")->text().isEmpty());
    QCOMPARE(probe.seen().size(), 2);
    QVERIFY(window.isVisible());
  }

 private:
  void checkMessage(const QString& text) const {
    if (moduleCase_ == "missing") {
      QCOMPARE(text, kMissing);
      return;
    }
    // A module that is there is not reported as missing: the loader's reason follows, and it
    // names the file that did not load.
    QVERIFY2(text.startsWith(kBrokenBeforeReason), qPrintable(text));
    QVERIFY2(text.sliced(kBrokenBeforeReason.size()).contains("/riziko-infarktu-printing.so"),
             qPrintable(text));
  }

  const QString moduleCase_ = qEnvironmentVariable("KVO_PRINTING_MODULE");
};

QTEST_MAIN(MissingPrintingModuleTest)
#include "missing_printing_module_test.moc"
