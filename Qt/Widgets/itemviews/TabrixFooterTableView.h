#ifndef QT_WIDGETS_TABRIXFOOTERTABLEVIEW_H
#define QT_WIDGETS_TABRIXFOOTERTABLEVIEW_H

#include "TabrixFilterTableView.h"

class GFooterView;
class TabrixFooterTableViewPrivate;

// The filter table view whose model's last n root rows, the totals, stand in
// a strip fixed at the bottom while the body rows scroll above it.
class TabrixFooterTableView : public TabrixFilterTableView
{
    Q_OBJECT
public:
    ~TabrixFooterTableView() override;

    GFooterView *footerView() const;
    bool isTotalRowAtFooter() const override;
    void setTotalRowAtFooter(bool on);
    int footerRowCount() const;
    void setFooterRowCount(int count);
    void setModel(QAbstractItemModel *model) override;
    void setGridColor(QColor color) override;
    void setFixedColCount(int count) override;
    void setHorizontalHeader(TabrixHeaderView *header) override;
    void setGridLineColor(QColor color) override;
    using TabrixFilterTableView::setCurrentIndex;

protected slots:
    void beforeReset() override;
    void doReset() override;
    void afterReset() override;
    void currentChanged(const QModelIndex &current, const QModelIndex &previous) override;
    void columnResized(int column, int oldWidth, int newWidth, bool isManual = false) override;

public slots:
    // Takes an index of the application's model, as the table view does.
    void setCurrentIndex(const QModelIndex &dataIndex) override;

protected slots:
    void setCurrentIndexForFooter(const QModelIndex &current);

protected:
    TabrixFooterTableView(TabrixFooterTableViewPrivate &dd, QWidget *parent);
    TabrixFooterTableViewPrivate *d_func();
    const TabrixFooterTableViewPrivate *d_func() const;

private:
    friend class TabrixFooterTableViewPrivate;
    void connectStrip();
    void rebuildFooterModels();
    void bindFooterModels();
};

#endif
