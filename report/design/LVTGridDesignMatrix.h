#ifndef LVT_LVTGRIDDESIGNMATRIX_H
#define LVT_LVTGRIDDESIGNMATRIX_H

#include "LVTDesignMatrix.h"

// The design grid of a free grid item; only its type differs.
class CLVTGridDesignMatrix : public CLVTDesignMatrix
{
};

#endif
