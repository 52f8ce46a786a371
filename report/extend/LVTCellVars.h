#ifndef LVT_LVTCELLVARS_H
#define LVT_LVTCELLVARS_H

#include <memory>

#include "LVTCellVariant.h"
#include "lvtengine/LVTComPtr.h"
#include "LVTMoveExpr.h"
#include "LVTVar.h"

#include <QVector>

class CLVTCellCondExprParser;
class CLVTExprParser;

// The cell-type variables. A name resolves to instances in the expanded grid
// as seen from the cell being calculated; without a grid they read null.

// A design cell by name, with optional level coordinates.
class CLVTCellVar : public CLVTVar
{
public:
    CLVTCellVar(CLVTCustomExprParser* parser, const QString& cellName, const QString& moves = QString());
    ~CLVTCellVar() override;

    QString expressionText() override;
    void evaluate(IXPRData* value) override;
    uint8_t valueType() override;

    QString cellName() const { return m_cellName; }
    void setMoves(const QString& text);
    const CLVTMoveExpr* moves() const { return m_moves.get(); }
    // The named template cell, null without a template grid or when none has the name.
    CLVTDesignCell* designCell() const;
    // The instance the name stands for from the context, calculated; null when none.
    CLVTExtendCell* resolve() const;
    // Every instance under the same masters, calculated.
    QVector<CLVTExtendCell*> resolveAll() const;

private:
    QString m_cellName;
    std::unique_ptr<CLVTMoveExpr> m_moves;
    // Looked up once per template grid: a compiled variable lives for one run.
    mutable CLVTDesignMatrix* m_grid = nullptr;
    mutable CLVTDesignCell* m_design = nullptr;
    mutable CLVTCellVariant::Commons m_commons;
};

// "&A1": the 1-based instance number of a master of the current cell.
class CLVTAddressVar : public CLVTVar
{
public:
    CLVTAddressVar(CLVTCustomExprParser* parser, const QString& cellName);

    QString expressionText() override;
    void evaluate(IXPRData* value) override;
    uint8_t valueType() override { return 10; }

private:
    QString m_cellName;
};

// "A1:B3": the values of a rectangle of the expanded grid.
class CLVTCellRangeVar : public CLVTVar
{
public:
    CLVTCellRangeVar(CLVTCustomExprParser* parser, const QString& first, const QString& second);

    QString expressionText() override;
    void evaluate(IXPRData* value) override;
    uint8_t valueType() override;

    void setContext(CLVTExtendCell* context) override;

    CLVTCellVar* first() const { return m_first.get(); }
    CLVTCellVar* second() const { return m_second.get(); }

private:
    std::unique_ptr<CLVTCellVar> m_first;
    std::unique_ptr<CLVTCellVar> m_second;
};

// "A1[condition][index]": the instances of a cell that pass a condition.
class CLVTCellListVar : public CLVTVar
{
public:
    // Takes the cell variable.
    CLVTCellListVar(CLVTCustomExprParser* parser, CLVTCellVar* cell, const QString& condition);
    ~CLVTCellListVar() override;

    QString expressionText() override;
    void evaluate(IXPRData* value) override;
    uint8_t valueType() override;
    void setContext(CLVTExtendCell* context) override;

    CLVTCellVar* cell() const { return m_cell.get(); }
    QString condition() const { return m_condition; }
    // Compiles the text; a condition must be boolean.
    void setCondition(const QString& text);
    // The condition of the list's own text, before any filter was added.
    QString ownCondition() const { return m_ownCondition; }
    QString index() const { return m_index; }
    // Compiles the text; an index must be an integer.
    void setIndex(const QString& text);
    CLVTCellCondExprParser* conditionParser() const { return m_conditionParser.get(); }

private:
    bool passes(CLVTExtendCell* cell) const;
    // The instances that pass the condition, in grid order.
    QVector<CLVTExtendCell*> instances() const;

    std::unique_ptr<CLVTCellVar> m_cell;
    QString m_condition;
    QString m_ownCondition;
    QString m_index;
    LVTComPtr<CLVTCellCondExprParser> m_conditionParser;
    LVTComPtr<CLVTExprParser> m_indexParser;
};

// "?expression" inside a cell-list condition: evaluated for the cell being
// calculated, not for the instance under test.
class CLVTCellParamVar : public CLVTVar
{
public:
    CLVTCellParamVar(CLVTCustomExprParser* parser, const QString& expression);
    ~CLVTCellParamVar() override;

    QString expressionText() override { return QLatin1Char('?') + m_expression; }
    void evaluate(IXPRData* value) override;
    uint8_t valueType() override;

private:
    QString m_expression;
    LVTComPtr<CLVTExprParser> m_parser;
};

#endif
