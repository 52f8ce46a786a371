#ifndef LVT_LVTEXTENDTABLEVIEW_P_H
#define LVT_LVTEXTENDTABLEVIEW_P_H

#include "LVTBaseTableView_p.h"

class CLVTExtendMatrix;
class LVTExtendGridDataSource;

// The outline of the shown rows comes from the expanded grid's levels and flags.
class LVTExtendTableViewPrivate : public LVTBaseTableViewPrivate
{
public:
    LVTExtendGridDataSource* source() const;
    CLVTExtendMatrix* grid() const;
    int gridLevel(int gridRow) const;

    bool hasChildren(int row) const override;
    bool isExpanded(int row) const override;
    int level(int row) const override;
    bool isTitleRow(int row) const override;
    bool toggleTreeButtonAt(const QPoint& pos) override;

    // Hides the rows under closed rows and shows the others.
    void applyExpansion();
};

#endif
