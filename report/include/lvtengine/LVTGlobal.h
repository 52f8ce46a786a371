#ifndef LVTENGINE_LVTGLOBAL_H
#define LVTENGINE_LVTGLOBAL_H

// Marks classes whose type information crosses the library boundary (exceptions,
// the data contract's bases). The version scripts export none of it: a cast or a
// catch across the boundary matches the two copies by type name (see
// CLVTRecord.h), not through this mark.
#define LVT_EXPORT __attribute__((visibility("default")))

#endif
