#include "main_window/accessibility.h"

#include <QAccessible>

#include "infarct_age_window/vorlek.h"
#include "main_window/svg_picture.h"

namespace kvo {

void InstallAccessibleFactories() {
  QAccessible::installFactory(VorlekAccessible);
  QAccessible::installFactory(PictureAccessible);
}

}  // namespace kvo
