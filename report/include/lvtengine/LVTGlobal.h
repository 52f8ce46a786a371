#ifndef LVTENGINE_LVTGLOBAL_H
#define LVTENGINE_LVTGLOBAL_H

// Classes whose type information crosses the library boundary (exceptions, the
// data contract's bases) keep default visibility under -fvisibility=hidden.
#define LVT_EXPORT __attribute__((visibility("default")))

#endif
