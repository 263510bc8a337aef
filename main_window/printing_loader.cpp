#include "main_window/printing_loader.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QLibrary>

namespace kvo {
namespace {

std::expected<PrintWindowFunction, PrintingUnavailable> FindPrinting() {
  // Only from the program's own tree: an installed program loads no code from elsewhere.
  const QDir folder(QDir(QCoreApplication::applicationDirPath())
                        .filePath(QStringLiteral(KVO_PRINTING_MODULE_FROM_BIN)));
  const QString path = folder.filePath(kPrintingModuleName);
  if (!QFileInfo::exists(path))
    return std::unexpected(PrintingUnavailable{.missing = true, .reason = {}});
  QLibrary module(path);
  if (auto print = reinterpret_cast<PrintWindowFunction>(module.resolve("KvoPrintWindow"))) {
    return print;
  }
  return std::unexpected(PrintingUnavailable{.missing = false, .reason = module.errorString()});
}

}  // namespace

std::expected<PrintWindowFunction, PrintingUnavailable> LoadPrinting() {
  static const auto print = FindPrinting();
  return print;
}

}  // namespace kvo
