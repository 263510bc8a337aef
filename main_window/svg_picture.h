// A picture control that draws an SVG file filling its box, with the aspect ratio kept.
// It paints through QSvgRenderer alone, so the program does not load QtSvgWidgets at start.
#pragma once

#include <QSvgRenderer>
#include <QWidget>

class QAccessibleInterface;

namespace kvo {

class SvgPicture : public QWidget {
  Q_OBJECT

 public:
  SvgPicture(const QString& file, QWidget* parent);

  const QSvgRenderer& renderer() const { return renderer_; }

 protected:
  void paintEvent(QPaintEvent* event) override;

 private:
  QSvgRenderer renderer_;
};

// A factory for QAccessible::installFactory: assistive technology meets the picture as an image,
// named by its accessible name.
QAccessibleInterface* PictureAccessible(const QString& className, QObject* object);

}  // namespace kvo
