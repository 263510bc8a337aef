// Every caption of both windows against what lies behind it, as drawn, under a light, a dark and
// a high-contrast dark desktop theme.
#include <QAbstractButton>
#include <QApplication>
#include <QHash>
#include <QLabel>
#include <QRadioButton>
#include <QStyle>
#include <QStyleOptionButton>
#include <QtTest>
#include <algorithm>
#include <memory>

#include "infarct_age_window/vorlek.h"
#include "main_window/accessibility.h"
#include "main_window/tavfram1.h"
#include "tests/support/theme_palettes.h"
#include "window_common/text_contrast.h"
#include "window_common/window_metrics.h"

namespace {

// WCAG 2: 4.5:1 for text, 3:1 for large text (18 pt, or 14 pt bold).
constexpr double kTextRatio = 4.5;
constexpr double kLargeTextRatio = 3.0;

std::unique_ptr<QWidget> MakeWindow(const QString& name) {
  if (name == "Tavfram1") return std::make_unique<kvo::Tavfram1>();
  return std::make_unique<kvo::Vorlek>();
}

bool IsLargeText(const QFont& font) {
  return font.pointSizeF() >= 18 || (font.pointSizeF() >= 14 && font.bold());
}

// Where a label or button draws its caption, in its own coordinates: for a button, the text's
// box inside the bevel, so that the frame's pixels do not count as text.
QRect CaptionRect(const QWidget* widget) {
  const auto* button = qobject_cast<const QAbstractButton*>(widget);
  if (button == nullptr) return widget->contentsRect();
  QStyleOptionButton option;
  option.initFrom(button);
  option.text = button->text();
  const bool radio = qobject_cast<const QRadioButton*>(button) != nullptr;
  const QRect contents = button->style()->subElementRect(
      radio ? QStyle::SE_RadioButtonContents : QStyle::SE_PushButtonContents, &option, button);
  const Qt::Alignment alignment = radio ? (Qt::AlignLeft | Qt::AlignVCenter) : Qt::AlignCenter;
  return contents & button->style()->itemTextRect(button->fontMetrics(), contents, alignment, true,
                                                  button->text());
}

// The contrast of a caption as drawn: the pixel of its box that stands out most against the
// commonest pixel, which is the background.
double DrawnContrast(QWidget* widget) {
  const QImage image = widget->grab().toImage();
  const qreal scale = image.devicePixelRatio();
  const QRectF logical = CaptionRect(widget);
  const QRect box =
      QRectF(logical.topLeft() * scale, logical.size() * scale).toRect() & image.rect();
  QHash<QRgb, int> counts;
  for (int y = box.top(); y <= box.bottom(); ++y) {
    for (int x = box.left(); x <= box.right(); ++x) ++counts[image.pixel(x, y)];
  }
  if (counts.isEmpty()) return 1;
  const QRgb background =
      std::max_element(counts.keyValueBegin(), counts.keyValueEnd(), [](auto a, auto b) {
        return a.second < b.second;
      })->first;
  double best = 1;
  for (auto it = counts.keyBegin(); it != counts.keyEnd(); ++it) {
    best = std::max(best, kvo::window::ContrastRatio(QColor(background), QColor(*it)));
  }
  return best;
}

}  // namespace

class CaptionContrastTest : public QObject {
  Q_OBJECT

 private slots:
  void initTestCase();
  void cleanup();
  void contrastRatioFollowsWcag();
  void everyCaptionIsReadable_data();
  void everyCaptionIsReadable();

 private:
  QPalette light_;
};

void CaptionContrastTest::initTestCase() {
  kvo::window::LoadWindowFonts();
  kvo::InstallAccessibleFactories();
  light_ = QApplication::palette();
}

void CaptionContrastTest::cleanup() {
  QApplication::setPalette(light_);
}

void CaptionContrastTest::contrastRatioFollowsWcag() {
  QCOMPARE(kvo::window::ContrastRatio(Qt::black, Qt::white), 21.0);
  QCOMPARE(kvo::window::ContrastRatio(Qt::white, Qt::black), 21.0);
  QCOMPARE(kvo::window::ContrastRatio(QColor(224, 224, 224), QColor(224, 224, 224)), 1.0);
  // #767676 on white is the palest grey that WCAG's 4.5:1 allows.
  QVERIFY(kvo::window::ContrastRatio(QColor(0x76, 0x76, 0x76), Qt::white) >= 4.5);
  QVERIFY(kvo::window::ContrastRatio(QColor(0x77, 0x77, 0x77), Qt::white) < 4.5);
}

void CaptionContrastTest::everyCaptionIsReadable_data() {
  QTest::addColumn<QPalette>("palette");
  QTest::addColumn<QString>("window");
  const std::pair<const char*, QPalette> palettes[] = {
      {"light", QApplication::palette()},
      {"dark", kvo::test::DarkPalette()},
      {"high-contrast dark", kvo::test::HighContrastDarkPalette()},
  };
  for (const auto& [theme, palette] : palettes) {
    for (const char* window : {"Tavfram1", "Vorlek"}) {
      QTest::addRow("%s, %s", theme, window) << palette << QString(window);
    }
  }
}

// A platform theme hands its palette to the application before any window exists.
void CaptionContrastTest::everyCaptionIsReadable() {
  QFETCH(QPalette, palette);
  QFETCH(QString, window);
  QApplication::setPalette(palette);
  const std::unique_ptr<QWidget> top = MakeWindow(window);
  top->show();
  QVERIFY(QTest::qWaitForWindowExposed(top.get()));

  // The worst caption is the one that falls shortest of its own threshold.
  QString worst;
  double worstMargin = 0;
  QStringList unreadable;
  for (QWidget* widget : top->findChildren<QWidget*>()) {
    const auto* label = qobject_cast<QLabel*>(widget);
    const auto* button = qobject_cast<QAbstractButton*>(widget);
    const QString text = label ? label->text() : button ? button->text() : QString();
    if (text.trimmed().isEmpty() || !widget->isVisibleTo(top.get())) continue;
    const double ratio = DrawnContrast(widget);
    const double needed = IsLargeText(widget->font()) ? kLargeTextRatio : kTextRatio;
    const QString verdict = QString("%1 %2:1").arg(widget->objectName()).arg(ratio, 0, 'f', 2);
    if (ratio < needed) unreadable << verdict;
    if (worst.isEmpty() || ratio / needed < worstMargin) {
      worst = verdict;
      worstMargin = ratio / needed;
    }
  }
  QVERIFY(!worst.isEmpty());
  qInfo("%s: worst caption %s", QTest::currentDataTag(), qPrintable(worst));
  QVERIFY2(unreadable.isEmpty(), qPrintable("below the threshold: " + unreadable.join(", ")));
}

QTEST_MAIN(CaptionContrastTest)
#include "caption_contrast_test.moc"
