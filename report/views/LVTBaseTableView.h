#ifndef LVT_LVTBASETABLEVIEW_H
#define LVT_LVTBASETABLEVIEW_H

#include "TBXTableView.h"

#include <QPointer>
#include <memory>

class LVTBaseGridDataSource;
class LVTBaseTableViewPrivate;
class LVTDataSourceModel;

// Base of the result views: result borders drawn per cell on the grid lines,
// and the outline of tree rows drawn from the grid's row levels.
class LVTBaseTableView : public TabrixTableView
{
    Q_OBJECT
public:
    LVTBaseTableView(LVTBaseTableViewPrivate& d, QWidget* parent);
    ~LVTBaseTableView() override;

    virtual bool showTreeLines() const;

    void drawGridLines(QPainter* painter, const QModelIndex& index, const QRect& cell, int pass,
                       const QRect& clip) override;
    using TabrixTableView::drawGridLines;

    // Line width of one edge of a cell: 0 left, 1 top, 2 right, 3 bottom.
    int borderWidth(const QModelIndex& index, int edge) const;

    // Listens to a result model's resets with refresh().
    void setModel(QAbstractItemModel* model) override;
    LVTDataSourceModel* sourceModel() const;

public slots:
    // Takes the row heights and column widths from the model.
    virtual void refresh();

protected:
    // The set-up of views on paper.
    void setupPart();
    // The model, made when there is none; fresh tells whether it is new.
    LVTDataSourceModel* ensureModel(bool& fresh);
    // Gives the model a source the view owns.
    void adoptSource(LVTBaseGridDataSource* source);

    LVTBaseTableViewPrivate* d_func();
    const LVTBaseTableViewPrivate* d_func() const;

private:
    QPointer<LVTDataSourceModel> m_model;
    std::unique_ptr<LVTBaseGridDataSource> m_ownSource;

    void drawEdge(QPainter* painter, const QRect& band, const QRect& clip, bool fixedCell);
};

#endif
