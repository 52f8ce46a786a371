#ifndef QT_WIDGETS_TABRIXFILTERTABLEVIEW_H
#define QT_WIDGETS_TABRIXFILTERTABLEVIEW_H

#include "TBXTableView.h"

class GFilterView;
class TabrixFilterTableViewPrivate;

// The table view with an optional filter row between the column header and
// the cells; rows whose texts do not contain the chosen entries are hidden.
class TabrixFilterTableView : public TabrixTableView
{
    Q_OBJECT
public:
    ~TabrixFilterTableView() override;

    void setShowFilter(bool show);
    bool isShowFilter() const override;
    GFilterView *filterView() const;
    bool isFilterHidden() const;

    void setModel(QAbstractItemModel *model) override;
    void setGridColor(QColor color) override;
    void setFixedColCount(int count) override;
    void setHorizontalHeader(TabrixHeaderView *header) override;
    void setGridLineColor(QColor color) override;
    void paintEmptyArea(QPainter *painter, const QStyleOptionViewItem &option) override;

signals:
    bool onFilterData(int row);

public slots:
    void changeViewItemsForFilter(int column);

protected slots:
    void columnResized(int column, int oldWidth, int newWidth, bool isManual = false) override;

protected:
    TabrixFilterTableView(TabrixFilterTableViewPrivate &dd, QWidget *parent);
    TabrixFilterTableViewPrivate *d_func();
    const TabrixFilterTableViewPrivate *d_func() const;

private:
    friend class TabrixFilterTableViewPrivate;
    void connectFilterToHeader();

    bool showFilter = false;
};

#endif
