#include "main_window/svg_picture.h"

#include <QAccessibleWidget>
#include <QPainter>

namespace kvo {
namespace {

// Assistive technology meets the picture as an image, named by its accessible name.
QAccessibleInterface* PictureAccessible(const QString&, QObject* object) {
  auto* picture = qobject_cast<SvgPicture*>(object);
  return picture != nullptr ? new QAccessibleWidget(picture, QAccessible::Graphic) : nullptr;
}

}  // namespace

SvgPicture::SvgPicture(const QString& file, QWidget* parent) : QWidget(parent), renderer_(file) {
  [[maybe_unused]] static const bool factoryInstalled =
      (QAccessible::installFactory(PictureAccessible), true);
  renderer_.setAspectRatioMode(Qt::KeepAspectRatio);
}

void SvgPicture::paintEvent(QPaintEvent*) {
  QPainter painter(this);
  renderer_.render(&painter, rect());
}

}  // namespace kvo
