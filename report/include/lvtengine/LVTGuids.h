#ifndef LVTENGINE_LVTGUIDS_H
#define LVTENGINE_LVTGUIDS_H

// Identifiers of report-engine interfaces that no peer fixes, made once for this
// project. Identifiers that peers rely on stand beside their interfaces.

#include "com/ComBase.h"

inline constexpr IID IID_ILVTPageSetting = {0x5C3B0E21, 0x7A4D, 0x4F6B, {0x9E, 0x12, 0x3D, 0x48, 0xA1, 0x6C, 0x27, 0x90}};

#endif
