#ifndef GRIDSETTINGS_TBLGRIDVALUEUTILS_H
#define GRIDSETTINGS_TBLGRIDVALUEUTILS_H

#include <QString>

#include "TBLInterfacePtr.h"

// The index of the first entry of an engine list of extended property definitions
// whose code (ByName) or value (ByAlias) equals text, letter case ignored; -1 when none.
int findFieldIndexByName(const TBLInterfacePtr& list, const QString& text);
int findFieldIndexByAlias(const TBLInterfacePtr& list, const QString& text);

#endif
