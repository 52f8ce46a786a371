#include "LVTFontPin.h"
#include "LVTPageLayout.h"

namespace {

// Before the application object exists: one font everywhere, and page counts
// that do not depend on the screen's dpi.
const bool pinned = pinReportFonts(STKT_REPORT_FONTS_CONF) && (lvtPinLogicalDpiX(96), true);

}
