#ifndef LVT_LVTCONSTS_H
#define LVT_LVTCONSTS_H

#include <QString>

// The report engine's one constant set: key arrays, name tables and texts.
// Texts are functions returning UTF-16 literals, so no initialisation order matters.
namespace lvt {

// ---- Keys, name tables and start-up tables ----



// ---- Engine texts ----



} // namespace lvt

#endif
