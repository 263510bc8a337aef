#include <QApplication>

#include "main_window/accessibility.h"
#include "main_window/tavfram1.h"
#include "window_common/window_metrics.h"

int main(int argc, char* argv[]) {
  QApplication app(argc, argv);
  QGuiApplication::setDesktopFileName("cz.rizikoinfarktu.RizikoInfarktu");
  kvo::window::LoadWindowFonts();
  kvo::InstallAccessibleFactories();
  kvo::Tavfram1 window;
  window.show();
  return app.exec();
}
