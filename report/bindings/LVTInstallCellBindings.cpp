// The one object of lvtengine_core outside the static parts: linked whole into
// every program and library that holds the engine, so the expression engine
// has its cell bindings before any parser runs. A static part would lose it
// at link time, as nothing refers to it.
#include "LVTExtendCellBindings.h"

namespace {

const bool installed = (CLVTExtendCellBindings::installBindings(), true);

}
