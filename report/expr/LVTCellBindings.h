#ifndef LVT_LVTCELLBINDINGS_H
#define LVT_LVTCELLBINDINGS_H

#include <QList>
#include <QSet>
#include <QString>
#include <memory>
#include <utility>
#include <vector>

#include "lvtengine/LVTComPtr.h"

class CLVTCellVar;
class CLVTCustomExprParser;
class CLVTDataStore;
class CLVTDesignCell;
class CLVTExtendCell;
class CLVTExtendMatrix;
class CLVTParameters;
class CLVTVar;
struct ILVTExtendCell2;
struct ILVTExtendMatrix2;
struct ILVTParameters;
struct ILVTSysMacrosClass;
struct IUnknown;
struct IXPRCustomFunction;

// What the report grammar needs of the cells of the definition and of the
// expanded grid, which are built on top of the expression engine: the layer
// that holds them implements this and installs it before any parser runs.
// Called when an expression is parsed, its texts rebuilt or its context set,
// and once per evaluation that positions the data; never per token.
class CLVTCellBindings
{
public:
    using CellTargets = std::vector<std::pair<const CLVTCellVar*, CLVTDesignCell*>>;

    virtual ~CLVTCellBindings();

    // The installed bindings; the engine cannot run without them.
    static CLVTCellBindings& instance();
    static void install(CLVTCellBindings* bindings);

    // The variables of the grammar's kinds that name cells or parameters:
    // 1 cell, 5 address, 6 user parameter, 7 cell parameter, 8 cell range;
    // null for the other kinds.
    virtual CLVTVar* createVar(CLVTCustomExprParser* parser, int kind, const QString& token) = 0;
    // The "{...}" part of a cell variable made for kind 1.
    virtual void setMoves(CLVTVar* cell, const QString& moves) = 0;
    // A cell list over a cell variable made for kind 1; owns the cell from
    // the call on, even when it throws.
    virtual CLVTVar* createCellList(CLVTCustomExprParser* parser, CLVTVar* cell, const QString& condition) = 0;
    // Sets the index of a cell list; false when the variable is none.
    virtual bool setCellListIndex(CLVTVar* var, const QString& index) = 0;

    // The design cells the cell variables name in the design grid.
    virtual void trackCellTargets(IUnknown* designGrid, const std::vector<CLVTVar*>& vars, CellTargets& out) = 0;
    // The cells of a design grid; empty when the object is none.
    virtual QSet<CLVTDesignCell*> liveCells(IUnknown* designGrid) = 0;
    // The variable's text with the current names of the live cells it was built for.
    virtual QString currentToken(CLVTVar* var, const CellTargets& targets, const QSet<CLVTDesignCell*>& live) = 0;
    // The name of the cell a cell variable or a cell list names; false for other variables.
    virtual bool referencedCell(CLVTVar* var, QString& name) = 0;
    // Sets the condition of a cell list from its own one and the filter; false
    // when the variable is none.
    virtual bool filterCellList(CLVTVar* var, const QString& filter, bool unbounded) = 0;

    virtual void positionData(CLVTDataStore* store, CLVTExtendCell* cell) = 0;

    // The engine's own classes behind the interfaces a context is given; null
    // (and the face untouched) when the object is of another class.
    virtual CLVTExtendCell* extendCellOf(IUnknown* in, ILVTExtendCell2*& face) = 0;
    virtual CLVTExtendMatrix* extendMatrixOf(IUnknown* in, ILVTExtendMatrix2*& face) = 0;
    virtual CLVTParameters* parametersOf(IUnknown* in, ILVTParameters*& face) = 0;

    // The functions over cells, in their places among the report functions:
    // the typed cell lists first, the row functions after the record lists.
    virtual void addCellsFunctions(QList<LVTComPtr<IXPRCustomFunction>>& out) = 0;
    virtual void addRowFunctions(QList<LVTComPtr<IXPRCustomFunction>>& out) = 0;
    // The system macros, in the registry's order.
    virtual void addSystemMacros(std::vector<std::unique_ptr<ILVTSysMacrosClass>>& out) = 0;
};

#endif
