#ifndef LVT_LVTSYSVARMACROS_H
#define LVT_LVTSYSVARMACROS_H

#include "LVTSysMacro.h"

class CLVTDesignCell;

// The system macros. Those that read the expanded grid compute nothing until
// the expansion supplies it; PageCount and PageIndex are set by the page builder.

class CLVTSysVarMacroValue : public CLVTSysVarMacroByVarType
{
public:
    CLVTSysVarMacroValue();
    int32_t getDataType() override;
};

class CLVTSysVarMacroDisplayValue : public CLVTSysVarMacroByVarType
{
public:
    CLVTSysVarMacroDisplayValue();
    int32_t getDataType() override;
};

class CLVTSysVarMacroExtendRow : public CLVTSysVarMacro { public: CLVTSysVarMacroExtendRow(); };
class CLVTSysVarMacroExtendCol : public CLVTSysVarMacro { public: CLVTSysVarMacroExtendCol(); };
class CLVTSysVarMacroVisibleExtendRow : public CLVTSysVarMacro { public: CLVTSysVarMacroVisibleExtendRow(); };
class CLVTSysVarMacroRowVisible : public CLVTSysVarMacroByVarType { public: CLVTSysVarMacroRowVisible(); };
class CLVTSysVarMacroColVisible : public CLVTSysVarMacroByVarType { public: CLVTSysVarMacroColVisible(); };
class CLVTSysVarMacroDesignRow : public CLVTSysVarMacro { public: CLVTSysVarMacroDesignRow(); };
class CLVTSysVarMacroDesignCol : public CLVTSysVarMacro { public: CLVTSysVarMacroDesignCol(); };
class CLVTSysVarMacroAutoRowLevel : public CLVTSysVarMacro { public: CLVTSysVarMacroAutoRowLevel(); };
class CLVTSysVarMacroMasterRowLevel : public CLVTSysVarMacro { public: CLVTSysVarMacroMasterRowLevel(); };
class CLVTSysVarMacroTableSN : public CLVTSysVarMacro { public: CLVTSysVarMacroTableSN(); };
class CLVTSysVarMacroPageCount : public CLVTSysVarMacro { public: CLVTSysVarMacroPageCount(); };
class CLVTSysVarMacroPageIndex : public CLVTSysVarMacro { public: CLVTSysVarMacroPageIndex(); };

// The running number inside the group of the cell's left (or else top) master.
class CLVTSysVarMacroSN : public CLVTSysExprMacro
{
public:
    CLVTSysVarMacroSN();
    QString buildExpression() override;
};

class CLVTSysVarMacroIsLastCell : public CLVTSysExprMacro
{
public:
    CLVTSysVarMacroIsLastCell();
    QString buildExpression() override;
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
