/*
 * Plugs design and expanded cells into the base cell bindings. Parsers get variables and cell
 * lists from the create calls, and later calls set moves, an index or a filter on what was
 * created. For tracking over the design grid, trackCellTargets fills a CellTargets for a batch of
 * variables, which currentToken then takes together with a set of the kind liveCells returns. The
 * add calls write functions and macros into lists held by the caller.
 */
#ifndef LVT_LVTEXTENDCELLBINDINGS_H
#define LVT_LVTEXTENDCELLBINDINGS_H

#include "LVTCellBindings.h"

// The report grammar's cells: the variables, functions and macros over design
// and expanded cells, and the data positioning of an expanded cell.
class CLVTExtendCellBindings : public CLVTCellBindings
{
public:
    // Installs the one instance as the expression engine's bindings.
    static void installBindings();

    CLVTVar* createVar(CLVTCustomExprParser* parser, int kind, const QString& token) override;
    void setMoves(CLVTVar* cell, const QString& moves) override;
    CLVTVar* createCellList(CLVTCustomExprParser* parser, CLVTVar* cell, const QString& condition) override;
    bool setCellListIndex(CLVTVar* var, const QString& index) override;

    void trackCellTargets(IUnknown* designGrid, const std::vector<CLVTVar*>& vars, CellTargets& out) override;
    QSet<CLVTDesignCell*> liveCells(IUnknown* designGrid) override;
    QString currentToken(CLVTVar* var, const CellTargets& targets, const QSet<CLVTDesignCell*>& live) override;
    bool referencedCell(CLVTVar* var, QString& name) override;
    bool filterCellList(CLVTVar* var, const QString& filter, bool unbounded) override;

    void positionData(CLVTDataStore* store, CLVTExtendCell* cell) override;

    // Each of these three has two outputs: the returned class pointer, and face for the matching
    // interface pointer.
    CLVTExtendCell* extendCellOf(IUnknown* in, ILVTExtendCell2*& face) override;
    CLVTExtendMatrix* extendMatrixOf(IUnknown* in, ILVTExtendMatrix2*& face) override;
    CLVTParameters* parametersOf(IUnknown* in, ILVTParameters*& face) override;

    void addCellsFunctions(QList<LVTComPtr<IXPRCustomFunction>>& out) override;
    void addRowFunctions(QList<LVTComPtr<IXPRCustomFunction>>& out) override;
    void addSystemMacros(std::vector<std::unique_ptr<ILVTSysMacrosClass>>& out) override;
};

#endif
