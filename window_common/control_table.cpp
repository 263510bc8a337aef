/*
 * Turns a window table into Qt widgets. Each row becomes the widget for its kind, gets the row's
 * name, is placed by converting twips, and takes its font and colours before it may be hidden.
 * Colours go through one palette setter. A fixed background without fixed text takes a theme text
 * colour, or whatever ReadableTextOn chooses for that background. Child finds widgets by their
 * object names to link the tab chain.
 */
#include "window_common/control_table.h"

#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>

#include "window_common/text_contrast.h"
#include "window_common/window_metrics.h"

namespace kvo::window {
using namespace kvo::tables;
namespace {

void SetColours(QWidget& widget, QColor background, QColor text) {
  // The Window and Button roles are set alike, so labels and buttons take the same colours.
  // Without autoFillBackground, a plain widget would not paint its Window colour.
  QPalette palette = widget.palette();
  palette.setColor(QPalette::Window, background);
  palette.setColor(QPalette::WindowText, text);
  palette.setColor(QPalette::Button, background);
  palette.setColor(QPalette::ButtonText, text);
  widget.setPalette(palette);
  widget.setAutoFillBackground(true);
}

void ApplyLook(QWidget& widget, Look look) {
  const LookStyle& style = StyleOf(look);
  if (style.font != nullptr) widget.setFont(FontOf(*style.font));
  // Without a fixed background the widget keeps the theme's colours, even when the style names a
  // text colour.
  if (!style.fixedBackground) return;
  const QColor background = ToQColor(style.background);
  if (style.fixedText) {
    SetColours(widget, background, ToQColor(style.text));
  } else {
    // Fixed background only: the text starts from the theme's ButtonText colour, and
    // ReadableTextOn decides what is used on this background.
    SetFixedBackground(widget, background, QPalette::ButtonText);
  }
}

QWidget* NewLabel(const QString& text, unsigned flags, bool wrap, QWidget* parent) {
  auto* label = new QLabel(text, parent);
  label->setWordWrap(wrap);
  // Wrapped captions align to the top so their lines start at the box's top edge; single-line
  // captions are centred vertically.
  label->setAlignment(((flags & kCentred) ? Qt::AlignHCenter : Qt::AlignLeft) |
                      (wrap ? Qt::AlignTop : Qt::AlignVCenter));
  return label;
}

QWidget* NewTextBox(const QString& text, unsigned flags, QWidget* parent) {
  auto* box = new QLineEdit(text, parent);
  box->setReadOnly(flags & kLocked);  // still selectable
  if (flags & kCentred) box->setAlignment(Qt::AlignCenter);
  // ClickFocus keeps the box out of the Tab chain while it still takes focus on a click.
  if (flags & kNoTabStop) box->setFocusPolicy(Qt::ClickFocus);
  return box;
}

QWidget* NewOption(const QString& text, QWidget* parent) {
  auto* option = new QRadioButton(text, parent);
  // The layout gives the option 13 pixels of height: keep the round indicator inside it.
  option->setStyleSheet("QRadioButton::indicator { width: 11px; height: 11px; }");
  return option;
}

QWidget* NewWidget(const ControlSpec& entry, const WindowTable& table, const WindowStyle& style,
                   QWidget* parent) {
  const QString text = QString::fromUtf8(entry.text);
  switch (entry.kind) {
    case Kind::kLabel:
      return NewLabel(text, entry.flags, table.wrapCaptions, parent);
    case Kind::kTextBox:
      return NewTextBox(text, entry.flags, parent);
    case Kind::kButton:
      return new QPushButton(text, parent);
    case Kind::kOption:
      return NewOption(text, parent);
    case Kind::kPicture:
      // A picture row needs the style's factory. Without one, qFatal stops the program and reports
      // the control's name.
      if (style.newPicture == nullptr) qFatal("no picture control for %s", entry.name);
      return style.newPicture(text, parent);
  }
  // Reached only for a kind value outside the switch, and it stops the program, so no null widget
  // is returned.
  qFatal("control %s has no kind", entry.name);
}

void CreateControl(const ControlSpec& entry, const WindowTable& table, const WindowStyle& style,
                   QWidget& parent) {
  QWidget* widget = NewWidget(entry, table, style, &parent);
  // Child and SetTabOrder find the widget by this object name, so it must match the table's names.
  widget->setObjectName(entry.name);
  widget->setGeometry(TwipsRect(entry.left, entry.top, entry.width, entry.height));
  ApplyLook(*widget, entry.look);
  if (auto* label = qobject_cast<QLabel*>(widget)) FitCaption(label);
  // Hiding comes last, after geometry, look and caption fitting have been applied to the widget.
  if (entry.flags & kHidden) widget->hide();
}

}  // namespace

QColor ToQColor(Rgb rgb) {
  return QColor(rgb.red, rgb.green, rgb.blue);
}

void CreateControls(QWidget& parent, const WindowTable& table, const WindowStyle& style) {
  for (const ControlSpec& entry : table.controls) CreateControl(entry, table, style, parent);
}

void SetTabOrder(const QWidget& window, std::span<const char* const> order) {
  // Links each named child to the next, so n names make n - 1 links, and an empty or one-name list
  // makes none.
  for (std::size_t i = 0; i + 1 < order.size(); ++i) {
    QWidget::setTabOrder(&Child<QWidget>(window, order[i]), &Child<QWidget>(window, order[i + 1]));
  }
}

void SetFixedBackground(QWidget& widget, QColor background, QPalette::ColorRole themeText) {
  SetColours(widget, background, ReadableTextOn(background, widget.palette().color(themeText)));
}

}  // namespace kvo::window
