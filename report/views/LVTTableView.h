/*
 * Declares the view that shows a single result grid at a zoom percentage. The grid is reached
 * through the view's data source rather than stored here, while the fields hold the zoom, saved
 * sizes and line widths.
 */
#ifndef LVT_LVTTABLEVIEW_H
#define LVT_LVTTABLEVIEW_H

#include "LVTBaseTableView.h"
#include "TBXDefaultItemDelegate.h"

#include <QPointer>
#include <memory>

class LVTBaseGridDataSource;
class LVTDataSourceModel;
class LVTGridDataSource;
class LVTTableViewPrivate;
struct ILVTDisplayTextHook;
struct ILVTPrevMatrix2;

// One result grid of a page, drawn on the paper at a zoom.
class LVTTableView : public LVTBaseTableView
{
    Q_OBJECT
public:
    explicit LVTTableView(QWidget* parent = nullptr);
    ~LVTTableView() override;

    void setGrid(ILVTPrevMatrix2* grid);
    // Null without a model, or when its source is not an LVTGridDataSource.
    ILVTPrevMatrix2* grid() const;
    LVTGridDataSource* gridDataSource() const;

    int zoom() const { return m_zoom; }
    void setZoom(int percent);
    void fitSize();
    void addTextHook(ILVTDisplayTextHook* hook);
    int frameLineWidth() const { return m_frameLineWidth; }
    void setFrameLineWidth(int width) { m_frameLineWidth = width; }
    bool showTreeLines() const override { return m_treeLines; }
    void setShowTreeLines(bool on) { m_treeLines = on; }

    void drawEdgeLines(QPainter* painter) override;

    // Set by the PDF writer around one render: spans then get lines along their top and bottom.
    static void setPdfRendering(bool on);
    static bool pdfRendering();

signals:
    void mousePress();
    // Both drawing signals are relayed from the item delegate; the painter is in use by the view,
    // so a slot should leave its state as found.
    void onBeforeDrawCellBackImage(QPainter* painter, QRect rect, QModelIndex index);
    void onAfterDrawCellBackImage(QPainter* painter, QRect rect, QModelIndex index);

public slots:
    void refresh() override;
    void queryIndexDataType(QModelIndex index, TabrixDefaultItemDelegate::GDataType& type);

protected:
    void mousePressEvent(QMouseEvent* event) override;

private:
    // Hides the base version to give the private part its own type.
    LVTTableViewPrivate* d_func();
    void scaleColumns();
    void scaleRows();

    int m_zoom = 100;
    QVector<int> m_savedWidths;
    QVector<int> m_savedHeights;
    int m_savedGridLineWidth = 1;
    QPoint m_savedPos;
    // Pen width for drawEdgeLines(); 0 or less turns those lines off.
    int m_frameLineWidth = 1;
    bool m_treeLines = true;
    int m_baseGridLineWidth = 1;
};

#endif
