#ifndef LVT_LVTEXTENDTABLEVIEW_H
#define LVT_LVTEXTENDTABLEVIEW_H

#include "LVTBaseTableView.h"
#include "TBXDefaultItemDelegate.h"

#include <QPointer>
#include <memory>

class CLVTExtendMatrix;
class LVTBaseGridDataSource;
class LVTDataSourceModel;
class LVTExtendGridDataSource;
class LVTExtendTableViewPrivate;

// An expanded grid in one scrolling table with its outline: rows with child rows
// open and close by a click, and only the rows marked as shown are listed.
class LVTExtendTableView : public LVTBaseTableView
{
    Q_OBJECT
public:
    explicit LVTExtendTableView(QWidget* parent = nullptr);
    ~LVTExtendTableView() override;

    void setExtendGrid(CLVTExtendMatrix* grid);
    LVTExtendGridDataSource* extendDataSource() const;

public slots:
    void refresh() override;
    void queryIndexDataType(QModelIndex index, TabrixDefaultItemDelegate::GDataType& type);

protected:
    void mouseMoveEvent(QMouseEvent* event) override;

private:
    friend class LVTExtendTableViewPrivate;
    LVTExtendTableViewPrivate* d_func();

};

#endif
