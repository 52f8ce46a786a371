#ifndef LVT_LVTSYSVARMACROS_H
#define LVT_LVTSYSVARMACROS_H

#include <memory>

#include "LVTSysMacro.h"

class CLVTDesignCell;

// The system macros. Those that read the expanded grid answer from the cell
// being calculated; PageCount and PageIndex are set by the page builder.

class CLVTSysVarMacroValue : public CLVTSysVarMacroByVarType
{
public:
    CLVTSysVarMacroValue();
    int32_t getDataType() override;
    void computeValue() override;
};

class CLVTSysVarMacroDisplayValue : public CLVTSysVarMacroByVarType
{
public:
    CLVTSysVarMacroDisplayValue();
    int32_t getDataType() override;
    void computeValue() override;
};

class CLVTSysVarMacroExtendRow : public CLVTSysVarMacro
{
public:
    CLVTSysVarMacroExtendRow();
    void computeValue() override;
};
class CLVTSysVarMacroExtendCol : public CLVTSysVarMacro
{
public:
    CLVTSysVarMacroExtendCol();
    void computeValue() override;
};
class CLVTSysVarMacroVisibleExtendRow : public CLVTSysVarMacro
{
public:
    CLVTSysVarMacroVisibleExtendRow();
    void computeValue() override;
};
class CLVTSysVarMacroRowVisible : public CLVTSysVarMacroByVarType
{
public:
    CLVTSysVarMacroRowVisible();
    void computeValue() override;
};
class CLVTSysVarMacroColVisible : public CLVTSysVarMacroByVarType
{
public:
    CLVTSysVarMacroColVisible();
    void computeValue() override;
};
class CLVTSysVarMacroDesignRow : public CLVTSysVarMacro
{
public:
    CLVTSysVarMacroDesignRow();
    void computeValue() override;
};
class CLVTSysVarMacroDesignCol : public CLVTSysVarMacro
{
public:
    CLVTSysVarMacroDesignCol();
    void computeValue() override;
};
class CLVTSysVarMacroAutoRowLevel : public CLVTSysVarMacro
{
public:
    CLVTSysVarMacroAutoRowLevel();
    void computeValue() override;
};
class CLVTSysVarMacroMasterRowLevel : public CLVTSysVarMacro
{
public:
    CLVTSysVarMacroMasterRowLevel();
    void computeValue() override;
};
class CLVTSysVarMacroTableSN : public CLVTSysVarMacro
{
public:
    CLVTSysVarMacroTableSN();
    void computeValue() override;
};
class CLVTSysVarMacroPageCount : public CLVTSysVarMacro { public: CLVTSysVarMacroPageCount(); };
class CLVTSysVarMacroPageIndex : public CLVTSysVarMacro { public: CLVTSysVarMacroPageIndex(); };

// The running number inside the group of the cell's left (or else top) master.
// In a grid it counts what its text counts, the hidden instances of the master
// before the cell, from one sorted list per group, so a list is numbered in
// linear time.
class CLVTSysVarMacroSN : public CLVTSysExprMacro
{
public:
    CLVTSysVarMacroSN();
    ~CLVTSysVarMacroSN() override;
    QString buildExpression() override;
    void computeValue() override;

private:
    struct Hidden;
    std::unique_ptr<Hidden> m_hidden;
};

// Whether the cell is the last of the instances its extension made. In a grid
// it counts them once per set of copies, and counts the null instances of a
// cell without a value expression too: the page-break cell it is written for
// has no value, and the text's Count would pass over every one of its instances.
class CLVTSysVarMacroIsLastCell : public CLVTSysExprMacro
{
public:
    CLVTSysVarMacroIsLastCell();
    ~CLVTSysVarMacroIsLastCell() override;
    QString buildExpression() override;
    void computeValue() override;

private:
    struct Count;
    std::unique_ptr<Count> m_count;
};

// The sum over a cell's tree children; one object per use.
class CLVTSysVarMacroTreeTotal : public CLVTSysExprMacro
{
public:
    CLVTSysVarMacroTreeTotal();
    bool setArguments(const QString& text) override;
    bool checkArguments() override;
    QString argumentText() override;
    QString buildExpression() override;
    CLVTDesignCell* totalCell() const { return m_cell; }

private:
    CLVTDesignCell* lookUpCell() const;
    CLVTDesignCell* m_cell = nullptr;
};

#endif
