#include "main_window/printing_loader.h"

#include <QCoreApplication>
#include <QDir>
#include <QLibrary>

namespace kvo {

PrintWindowFunction LoadPrinting() {
  static PrintWindowFunction print = [] {
    // Only from the program's own tree: an installed program loads no code from elsewhere.
    const QDir folder(QDir(QCoreApplication::applicationDirPath())
                          .filePath(QStringLiteral(KVO_PRINTING_MODULE_FROM_BIN)));
    QLibrary module(folder.filePath(kPrintingModuleName));
    return reinterpret_cast<PrintWindowFunction>(module.resolve("KvoPrintWindow"));
  }();
  return print;
}

}  // namespace kvo
