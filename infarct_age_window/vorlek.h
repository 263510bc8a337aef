// The infarct-age window: a risk percentage to an infarct age, and an age to the average risk.
#pragma once

#include <QWidget>

class QAccessibleInterface;
class QLineEdit;
class QRadioButton;

namespace kvo {

class Vorlek : public QWidget {
  Q_OBJECT

 public:
  // A top-level window that deletes itself when closed, so that the next show loads afresh.
  explicit Vorlek(QWidget* parent = nullptr);

 private:
  void createSexGroup();
  void keepTabOnSelectedOption();

  void cmdVorlek_Click();
  void cmdAvgAge_Click();

  QLineEdit& field(const char* name) const;
  QRadioButton& option(const char* name) const;
  bool femaleSelected() const;
};

// A factory for QAccessible::installFactory: assistive technology meets the window as a window,
// not as a pane inside one.
QAccessibleInterface* VorlekAccessible(const QString& className, QObject* object);

}  // namespace kvo
