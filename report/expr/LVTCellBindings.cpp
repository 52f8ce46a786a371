/*
 * Holds the one pointer to the cell bindings for the whole process; asking for them before an
 * install aborts through qFatal.
 */
#include "LVTCellBindings.h"

#include <QtGlobal>

namespace {

CLVTCellBindings* installed = nullptr;

}

CLVTCellBindings::~CLVTCellBindings() = default;

CLVTCellBindings& CLVTCellBindings::instance()
{
    if (!installed)
        qFatal("report engine: no cell bindings installed");
    return *installed;
}

void CLVTCellBindings::install(CLVTCellBindings* bindings)
{
    installed = bindings;
}
