#ifndef LVT_LVTEXPRESSIONENGINE_H
#define LVT_LVTEXPRESSIONENGINE_H

#include <QList>

#include "lvtengine/LVTComPtr.h"
#include "TBLExpressions.h"

struct IXPRCustomFunction;

// The default table engine's expression engine. The first call registers the
// report functions and the record value factories with it, once per process;
// they are removed at exit, before the engine library goes.
XPREngine getExpressionEngine();

// The report function library in registration order.
void createReportFunctions(QList<LVTComPtr<IXPRCustomFunction>>& out);

// Removes what the first call registered; later calls do nothing.
void unregisterReportLibrary();

#endif
