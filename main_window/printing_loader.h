// Finds the printing module relative to the running program and loads it on first use. The
// module sits at the same place relative to the executable whether the program is installed
// (<prefix>/bin beside <prefix>/lib/…) or run from the build tree, which mirrors that layout.
#pragma once

class QWidget;

namespace kvo {

// Prints `area` of `window` as the Tisk command does (see window_printing.h).
using PrintWindowFunction = void (*)(QWidget* window, QWidget* area);

inline constexpr auto kPrintingModuleName = "riziko-infarktu-printing.so";

// The module's print function, or nullptr when the module cannot be found or loaded.
PrintWindowFunction LoadPrinting();

}  // namespace kvo
