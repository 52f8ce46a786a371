#ifndef QT_WIDGETS_GFILTERVIEW_H
#define QT_WIDGETS_GFILTERVIEW_H

#include "TabrixHeaderView.h"

#include <QPointer>

class QComboBox;
class QStandardItemModel;

// The filter row of a filter table view: over each column an editable
// drop-down of "NULL" and the column's distinct texts.
class GFilterView : public TabrixHeaderView
{
    Q_OBJECT
public:
    explicit GFilterView(QWidget *parent);
    ~GFilterView() override;

    void setModel(QAbstractItemModel *model) override;
    QAbstractItemModel *sourceModel() const { return source; }
    QString filterText(int column) const;
    QComboBox *filterWidget(int column) const;
    int filterHeight() const;
    QRect visualRect(const QModelIndex &index) const override;

signals:
    void onFilterChanged(int column);
    QWidget *onQueryFilterWidget(int logicalIndex);

public slots:
    void resizeSection(int logicalIndex, int oldSize, int size);
    void moveSection(int logicalIndex, int from, int to);
    void filterChanged();
    void hideHiddenSection(int hbarPos);
    void filterDataChanged(const QModelIndex &topLeft, const QModelIndex &bottomRight);
    void initFilterWidget();

public:
    // Keeps the drop-downs over their sections while the row scrolls sideways.
    void setOffset(int offset) override;

protected:
    void keyPressEvent(QKeyEvent *event) override;
    void hideSectionWidgetsFrom(int visualIndex) override;
    void resizeEvent(QResizeEvent *event) override;
    void paintSection(QPainter *painter, const QRect &rect, int logicalIndex) const override;

private:
    void buildFilterWidget(int column);
    void placeFilterWidgets();
    void placeFilterWidget(int logicalIndex) const;

    QPointer<QAbstractItemModel> source;
    QStandardItemModel *filterModel = nullptr;
    bool hiddenSectionsPending = false;
};

#endif
