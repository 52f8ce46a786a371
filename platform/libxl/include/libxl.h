#ifndef LIBXL_LIBXL_H
#define LIBXL_LIBXL_H

// The workbook layer: books of sheets, fonts and formats written as binary
// .xls workbooks, and read back for appending.

#include "libxl/Book.h"
#include "libxl/Font.h"
#include "libxl/Format.h"
#include "libxl/Sheet.h"

#endif
