/*
 * Adds the filter widget to the table view's private data, with overrides that reserve its height
 * and place it during layout.
 */
#ifndef QT_WIDGETS_TABRIXFILTERTABLEVIEW_P_H
#define QT_WIDGETS_TABRIXFILTERTABLEVIEW_P_H

#include "TBXTableView_p.h"
#include "TabrixFilterTableView.h"

class GFilterView;

class TabrixFilterTableViewPrivate : public TabrixTableViewPrivate
{
public:
    int filterRowHeight() const override;
    void placeExtraWidgets(const QRect &viewportGeometry, int headerWidth, int headerHeight) override;

    GFilterView *filterView = nullptr;
};

#endif
