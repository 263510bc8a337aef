// Finds the printing module relative to the running program and loads it on first use. The
// module sits at the same place relative to the executable whether the program is installed
// (<prefix>/bin beside <prefix>/lib/…) or run from the build tree, which mirrors that layout.
#pragma once

#include <QString>
#include <expected>

class QWidget;

namespace kvo {

// Prints `area` of `window` as the Tisk command does (see window_printing.h).
using PrintWindowFunction = void (*)(QWidget* window, QWidget* area);

inline constexpr auto kPrintingModuleName = "riziko-infarktu-printing.so";

// Why Tisk cannot print: no module at all, or one that is there but does not load (a damaged
// file, a missing library of its own), with the loader's reason.
struct PrintingUnavailable {
  bool missing = false;
  QString reason;
};

// The module's print function, loaded on the first call; later calls give the same answer.
std::expected<PrintWindowFunction, PrintingUnavailable> LoadPrinting();

}  // namespace kvo
