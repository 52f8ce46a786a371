#ifndef LVT_LVTCELLFUNCS_H
#define LVT_LVTCELLFUNCS_H

#include "LVTFunc.h"

class CLVTExtendMatrix;

// IntCells(col, row) and its siblings: the value of a cell of the expanded
// grid, evaluated first when it has none yet.
class CLVTCellsFunc : public CLVTFunc
{
public:
    CLVTCellsFunc(const char* name, uint8_t resultType);

    int32_t check(int32_t argc, CXPRNodeList* args) override;
    void evaluate(int32_t argc, CXPRNodeList* args, CXPRCustomData* result) override;
};

// ChildRows(row, recursive): the rows below a row in the grid's outline.
class CLVTChildRowsFunc : public CLVTFunc
{
public:
    CLVTChildRowsFunc();

    int32_t check(int32_t argc, CXPRNodeList* args) override;
    void evaluate(int32_t argc, CXPRNodeList* args, CXPRCustomData* result) override;
};

// Level(table) and Chart(text) take one text.
class CLVTOneTextFunc : public CLVTFunc
{
public:
    using CLVTFunc::CLVTFunc;
    int32_t check(int32_t argc, CXPRNodeList* args) override;
};

// Level(table): the tree level of the table's current record, 0 without one.
class CLVTLevelRecordFunc : public CLVTOneTextFunc
{
public:
    CLVTLevelRecordFunc();

    void evaluate(int32_t argc, CXPRNodeList* args, CXPRCustomData* result) override;
};

// Chart(text): a placeholder; its result stays as the engine made it.
class CLVTChartFunc : public CLVTOneTextFunc
{
public:
    CLVTChartFunc();

    void evaluate(int32_t argc, CXPRNodeList* args, CXPRCustomData* result) override;
};

#endif
