/*
 * Pins the report fonts during static initialisation, ahead of the tests.
 */
#include "LVTFontPin.h"

namespace {
const bool pinned = pinReportFonts(STKT_REPORT_FONTS_CONF);
}
