#ifndef QT_WIDGETS_GFOOTERVIEW_H
#define QT_WIDGETS_GFOOTERVIEW_H

#include "TBXTableView.h"

class GFooterViewPrivate;

// The strip of total rows under a footer table view: no column header, frame
// or horizontal scroll bar; its columns follow the view's header.
class GFooterView : public TabrixTableView
{
    Q_OBJECT
public:
    explicit GFooterView(QWidget *parent);
    ~GFooterView() override;

    void setVerticalHeaderDrawWidth(int width);
    int footerHeight() const;

signals:
    void currentIndexChanged(QModelIndex current);

public slots:
    void resizeSection(int logicalIndex, int oldSize, int size);
    void moveSection(int logicalIndex, int from, int to);
    void setOffset(int offset);
    void currentChanged(const QModelIndex &current, const QModelIndex &previous) override;
};

// Cells of the strip open no editor.
class GFooterViewDelegate : public TabrixDefaultItemDelegate
{
    Q_OBJECT
public:
    using TabrixDefaultItemDelegate::TabrixDefaultItemDelegate;
    int editStyle(const QModelIndex &dataIndex, bool &readOnly) override;
};

#endif
