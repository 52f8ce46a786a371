#ifndef TBXWIDGETRESOURCES_H
#define TBXWIDGETRESOURCES_H

namespace tbx {

// Registers the kit's style sheets, ini files and icons. A static library's
// resource initialiser is dropped by the linker unless something calls it.
void initWidgetResources();

}

#endif
