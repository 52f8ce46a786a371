#ifndef QT_WIDGETS_TABRIXGROUPHEADERVIEW_H
#define QT_WIDGETS_TABRIXGROUPHEADERVIEW_H

// The column-group header and its grouping area: columns dragged into the area
// group the table's rows; a label dragged out gives its column back to the header.

#include "TabrixHeaderView.h"

#include <QFrame>
#include <QLabel>
#include <QList>
#include <QPointer>

class TabrixColumnGroupFrame;

// One grouping column in the grouping area.
class GColumnGroupLabel : public QLabel
{
    Q_OBJECT
public:
    explicit GColumnGroupLabel(int column, QWidget *parent = nullptr);

    int column() const;

signals:
    void leaveFrame();

private:
    int m_column;
};

// The grouping area: its labels in grouping order.
class TabrixColumnGroupFrame : public QFrame
{
    Q_OBJECT
public:
    explicit TabrixColumnGroupFrame(QWidget *parent = nullptr);

    QList<GColumnGroupLabel *> groupLabels() const;
    void appendLabel(GColumnGroupLabel *label);
    int dragFrom() const;
    int dragTo() const;

signals:
    void cgFrameChanged(int col, bool dragOut);
    void groupChanged();

public slots:
    void onLabelDragOut();

private:
    QList<GColumnGroupLabel *> m_groupLabels;
    int m_dragFrom = -1;
    int m_dragTo = -1;
};

class TabrixGroupHeaderView : public TabrixHeaderView
{
    Q_OBJECT
public:
    explicit TabrixGroupHeaderView(Qt::Orientation orientation = Qt::Horizontal, QWidget *parent = nullptr);

    TabrixColumnGroupFrame *groupFrame() const;
    void setGroupFrame(TabrixColumnGroupFrame *frame);

signals:
    void cgFrameChanged();
    void groupChanged(QVector<int> newGroups);

public slots:
    void cgFrameChanged(int col, bool dragIn);
    void onGroupChanged();

private:
    QPointer<TabrixColumnGroupFrame> m_groupFrame;
};

#endif
