/*
 * Private state of the footer table view, holding the source model, the two footer models and the
 * strip's view, with the layout overrides that reserve the strip's height and place it.
 */
#ifndef QT_WIDGETS_TABRIXFOOTERTABLEVIEW_P_H
#define QT_WIDGETS_TABRIXFOOTERTABLEVIEW_P_H

#include "TabrixFilterTableView_p.h"
#include "TabrixFooterTableView.h"

#include <QPointer>

class GFooterView;
class TabrixFooterBodyModel;
class TabrixFooterModel;

class TabrixFooterTableViewPrivate : public TabrixFilterTableViewPrivate
{
public:
    int footerStripHeight() const override;
    void placeExtraWidgets(const QRect &viewportGeometry, int headerWidth, int headerHeight) override;

    /* Guarded pointer: it becomes null when the model is destroyed. */
    QPointer<QAbstractItemModel> sourceModel;
    TabrixFooterModel *footerModel = nullptr;
    TabrixFooterBodyModel *footerBodyModel = nullptr;
    GFooterView *footerView = nullptr;
    bool totalRowAtFooter = true;
    int footerRowCount = 0;
};

#endif
