#include "main_window/svg_picture.h"

#include <QAccessibleWidget>
#include <QPainter>

namespace kvo {

QAccessibleInterface* PictureAccessible(const QString&, QObject* object) {
  auto* picture = qobject_cast<SvgPicture*>(object);
  return picture != nullptr ? new QAccessibleWidget(picture, QAccessible::Graphic) : nullptr;
}

SvgPicture::SvgPicture(const QString& file, QWidget* parent) : QWidget(parent), renderer_(file) {
  renderer_.setAspectRatioMode(Qt::KeepAspectRatio);
}

void SvgPicture::paintEvent(QPaintEvent*) {
  QPainter painter(this);
  renderer_.render(&painter, rect());
}

}  // namespace kvo
