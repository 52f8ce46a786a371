/*
 * Gives the table tests a real, shown view and drives it with synthetic mouse events. The fixture
 * fills a model, attaches it to the view and lets pending events run, so that the helpers can turn
 * cells and header sections into viewport points. The small classes around it open up protected
 * members, choose the edit style and collect opened addresses. The model and anything else
 * parented to the view go when the fixture deletes it.
 */
#ifndef TESTS_TABLEVIEW_TABLETESTSUPPORT_H
#define TESTS_TABLEVIEW_TABLETESTSUPPORT_H

#include "TBXTableView_p.h"

#include <QApplication>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QScrollBar>
#include <QStandardItemModel>
#include <QUrl>

// A table view whose protected operations the tests reach directly.
class TestTableView : public TabrixTableView
{
    Q_OBJECT
public:
    explicit TestTableView(QWidget *parent = nullptr) : TabrixTableView(*new TabrixTableViewPrivate, parent) {}

    TabrixTableViewPrivate *priv() { return d_func(); }
    // Whether the view vouches that its model's merge values read their own row alone.
    bool followTheirRow = false;
    bool mergeValuesFollowTheirRow() const override { return followTheirRow; }

    using TabrixTableView::checkCommitData;
    using TabrixTableView::isIndexHidden;
    using TabrixTableView::updateGeometries;
    using TabrixTableView::commitData;
    using TabrixTableView::closeEditor;
    using TabrixTableView::moveCursor;
    using TabrixTableView::setSelection;
    using TabrixTableView::visualRegionForSelection;
};

// Delegate whose edit style is set per test.
class TableTestDelegate : public TabrixDefaultItemDelegate
{
    Q_OBJECT
public:
    using TabrixDefaultItemDelegate::TabrixDefaultItemDelegate;
    // Reads the style at each call, so a test can change it after the delegate is installed, as
    // long as that is before the edit begins.
    int editStyle(const QModelIndex &, bool &readOnly) override
    {
        readOnly = false;
        return style;
    }
    int style = 3;
};

// Receives the addresses the view asks the desktop to open.
class LinkCatcher : public QObject
{
    Q_OBJECT
public slots:
    void open(const QUrl &url) { opened << url.toString(); }

public:
    QStringList opened;
};

// A shown view over a rows x columns model of "r,c" texts with cells of
// 60 x 20 pixels and 1-pixel grid lines, scrolled per item.
struct TableFixture
{
    static constexpr int cellWidth = 60;
    static constexpr int cellHeight = 20;

    explicit TableFixture(int rows = 50, int columns = 10, QSize size = QSize(400, 300))
        : view(new TestTableView), model(new QStandardItemModel(rows, columns, view))
    {
        for (int r = 0; r < rows; ++r)
            for (int c = 0; c < columns; ++c)
                model->setItem(r, c, new QStandardItem(QString("%1,%2").arg(r).arg(c)));
        view->horizontalHeader()->setDefaultSectionSize(cellWidth);
        view->verticalHeader()->setDefaultSectionSize(cellHeight);
        view->setModel(model);
        view->resize(size);
        view->show();
        // Focus reaches a widget only in the active window, so activation comes before setFocus.
        QApplication::setActiveWindow(view);
        view->setFocus(Qt::OtherFocusReason);
        // Delivers the pending show and layout events before a test asks for cell positions.
        QApplication::processEvents();
    }
    ~TableFixture() { delete view; }

    QModelIndex at(int row, int column) const { return model->index(row, column); }
    // In viewport coordinates. Nothing is scrolled here, so a cell out of view gives a point
    // outside the viewport.
    QPoint centre(int row, int column) const { return view->visualRect(at(row, column)).center(); }
    void mouse(QWidget *target, QEvent::Type type, QPoint pos, Qt::KeyboardModifiers modifiers = Qt::NoModifier)
    {
        // A release reports the buttons still down afterwards, which is none, while the event's
        // own button stays the left one.
        const Qt::MouseButtons held = type == QEvent::MouseButtonRelease ? Qt::NoButton : Qt::LeftButton;
        QMouseEvent event(type, pos, target->mapToGlobal(pos), Qt::LeftButton, held, modifiers);
        // Delivered synchronously: the handlers have run by the time this returns, which is why
        // the event can live on the stack.
        QApplication::sendEvent(target, &event);
    }
    void click(int row, int column, Qt::KeyboardModifiers modifiers = Qt::NoModifier)
    {
        mouse(view->viewport(), QEvent::MouseButtonPress, centre(row, column), modifiers);
        mouse(view->viewport(), QEvent::MouseButtonRelease, centre(row, column), modifiers);
    }
    // Aims at the middle of the section along the header's direction: a section at position 120
    // with size 60 is hit at 150. The other coordinate is half the header's thickness.
    void clickHeader(TabrixHeaderView *header, int section)
    {
        const bool horizontal = header->orientation() == Qt::Horizontal;
        const int pos = header->sectionViewportPosition(section) + header->sectionSize(section) / 2;
        const QPoint point = horizontal ? QPoint(pos, header->height() / 2) : QPoint(header->width() / 2, pos);
        mouse(header->viewport(), QEvent::MouseButtonPress, point);
        mouse(header->viewport(), QEvent::MouseButtonRelease, point);
    }

    // Must stay declared before model: members are initialised in declaration order, and the model
    // takes the view as its parent.
    TestTableView *view;
    QStandardItemModel *model;
};

#endif
