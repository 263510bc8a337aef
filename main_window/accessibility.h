// How assistive technology meets the program's own widget classes.
#pragma once

namespace kvo {

// Tells Qt's accessibility which role the infarct-age window and the picture play. This changes
// the whole process: call it once from main (and from a test's set-up), after the application
// object exists and before the first window.
void InstallAccessibleFactories();

}  // namespace kvo
