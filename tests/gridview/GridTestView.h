/*
 * Gives tests a grid view with fixed cells, a model and a delegate with switches, and a fixture
 * that ties the three together and feeds them mouse and key events. A test sets the switches,
 * drives the view through the fixture, then reads the view's recorders, the model's write count or
 * the private data behind priv(). The switches are plain public fields, so a test can flip one
 * halfway and let the same open editor meet a refusing model and then an accepting one.
 */
#ifndef TESTS_GRIDVIEW_GRIDTESTVIEW_H
#define TESTS_GRIDVIEW_GRIDTESTVIEW_H

#include "TBXAbstractItemView_p.h"

#include <QStandardItemModel>
#include <QVector>
#include <functional>

// A plain grid of fixed-size cells, scrolled by whole rows: just enough geometry
// to drive the abstract view's own behaviour.
class GridTestView : public TabrixAbstractItemView
{
    Q_OBJECT
public:
    static const int cellWidth = 50;
    static const int cellHeight = 20;

    explicit GridTestView(QWidget *parent = nullptr);

    // Opens the private data to tests that must read or preset state with no public accessor, such
    // as enterState or the delayedEditing timer.
    TabrixAbstractItemViewPrivate *priv() { return d_func(); }

    QRect visualRect(const QModelIndex &index) const override;
    void scrollTo(const QModelIndex &index, ScrollHint hint = EnsureVisible) override;
    QModelIndex indexAt(const QPoint &point) const override;
    QModelIndex indexAtPoint(const QPoint &point) const override { return indexAt(point); }
    QPoint cellCentre(int row, int column) const;
    int visibleRows() const;

    using TabrixAbstractItemView::edit;
    using TabrixAbstractItemView::closeEditor;
    using TabrixAbstractItemView::checkCommitData;
    using TabrixAbstractItemView::commitData;
    using TabrixAbstractItemView::moveCurrent;

    QVector<CursorAction> cursorCalls;
    // Hints pile up over the life of the view; a test that judges one key press clears the list
    // just before sending it.
    QVector<ScrollHint> scrollHints;
    QVector<QModelIndex> regionRequests;
    int dragStarts = 0;
    Qt::DropActions lastDragActions;
    // Set to false, a mouse move past the start distance must leave dragStarts at 0.
    bool allowDrag = true;

protected:
    QModelIndex moveCursor(CursorAction action, Qt::KeyboardModifiers modifiers) override;
    // Columns never shift sideways, so a column's x position depends on its number and cellWidth
    // alone.
    int horizontalOffset() const override { return 0; }
    int verticalOffset() const override;
    bool isIndexHidden(const QModelIndex &) const override { return false; }
    void setSelection(const QRect &rect, QItemSelectionModel::SelectionFlags command) override;
    QRegion visualRegionForSelection(const QItemSelection &selection) const override;
    QRegion visualRegionForIndex(const QModelIndex &index) const override;
    void updateGeometries() override;
    bool canDragIndexes(QModelIndexList indexes) override;
    void startDrag(Qt::DropActions actions) override;
};

// Model whose writes can be refused or made to throw.
class GridTestModel : public QStandardItemModel
{
    Q_OBJECT
public:
    GridTestModel(int rows, int columns, QObject *parent = nullptr);

    bool setData(const QModelIndex &index, const QVariant &value, int role = Qt::EditRole) override;

    // refuse stands for a write that is turned down, raise for one that ends in a TBXException;
    // both are off until a test sets them.
    bool refuse = false;
    bool raise = false;
    int writes = 0;
};

// Delegate whose edit style, read-only state and editability are set per test.
class GridTestDelegate : public TabrixDefaultItemDelegate
{
    Q_OBJECT
public:
    using TabrixDefaultItemDelegate::TabrixDefaultItemDelegate;

    bool canEdit(const QModelIndex &dataIndex) override;
    int editStyle(const QModelIndex &dataIndex, bool &readOnly) override;

    int style = 3; // a single-line text editor
    bool readOnly = false;
    bool editable = true;
};

// A shown, active view over a 10 x 5 model with the test delegate installed.
struct GridFixture
{
    GridFixture();
    ~GridFixture();

    // The result is a plain QModelIndex, valid until the model's rows or columns change, so fetch
    // it again after a removal.
    QModelIndex at(int row, int column) const { return model->index(row, column); }
    void press(int row, int column, Qt::KeyboardModifiers modifiers = Qt::NoModifier,
               Qt::MouseButton button = Qt::LeftButton);
    void release(int row, int column, Qt::KeyboardModifiers modifiers = Qt::NoModifier,
                 Qt::MouseButton button = Qt::LeftButton);
    void click(int row, int column, Qt::KeyboardModifiers modifiers = Qt::NoModifier);
    void doubleClick(int row, int column);
    void moveTo(int row, int column, Qt::MouseButtons buttons = Qt::NoButton,
                Qt::KeyboardModifiers modifiers = Qt::NoModifier);
    // Takes viewport coordinates, the same ones cellCentre returns, so offsets can be added to a
    // cell's centre.
    void moveToPoint(const QPoint &point, Qt::MouseButtons buttons, Qt::KeyboardModifiers modifiers = Qt::NoModifier);
    bool key(QWidget *target, int key, Qt::KeyboardModifiers modifiers = Qt::NoModifier,
             const QString &text = QString());
    // Null when no editor is open, which many tests use as their proof that an edit ended or never
    // began.
    QWidget *openEditor() const;

    GridTestView *view;
    GridTestModel *model;
    GridTestDelegate *delegate;
};

#endif
