/*
 * Registers the widgets resource on the first call and ignores later calls.
 */
#include "TBXWidgetResources.h"

#include <QtGlobal>

// Stands outside the namespace because Q_INIT_RESOURCE declares a global function and cannot be
// used inside one.
static void initWidgetsQrc()
{
    Q_INIT_RESOURCE(widgets);
}

namespace tbx {

void initWidgetResources()
{
    static bool done = false;
    if (!done) {
        done = true;
        initWidgetsQrc();
    }
}

}
