#ifndef GRIDSETTINGS_TBLGRIDTOTALEXPR_H
#define GRIDSETTINGS_TBLGRIDTOTALEXPR_H

#include <QString>

class TBLTableSetting;
class TBLView;

// The parts of a grid-total placeholder "GridTotalExpr_<table.>field_<function>".
struct TBLGridTotalParts {
    QString tablePart;
    QString fieldPart;
    QString function;
};

// True when text, trimmed, begins with "GridTotalExpr" (letter case ignored).
bool isGridTotalExpr(const QString& text);
TBLGridTotalParts splitGridTotalExpr(const QString& text);

// The filter that restricts a grid total over view to the rows the grid shows:
// top-level rows for TotalStyle 0, and the view's own filter.
QString gridTotalFilter(const TBLView& view, const TBLTableSetting* table);

// A text that is one grid.<function>(<field>) call, rewritten into an engine
// aggregate over view or into a placeholder the grid data source answers; other
// texts, and any text without a view, come back unchanged. Marks table when it rewrites.
QString rewriteGridTotals(const TBLView& view, TBLTableSetting* table, const QString& text);

#endif
