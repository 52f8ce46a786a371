/*
 * Runs the page where floors, elements and parts are edited, and keeps the element list, the input
 * table, the floor box and the tool buttons in step. The two panes talk through signals wired in
 * initFrame(), while floor and element type choices travel as state broadcasts through the main
 * form. The private class holds the widgets and the flags that stop a refill or a repeated
 * broadcast from looping back. initFrame() must come before the other page calls, as they use the
 * widgets it makes, and releaseFrame() ends the listening.
 */
#include "STKTCOpenProgress.h"
#include "STKTCTableFrame.h"

#include <QAbstractItemView>
#include <QAction>
#include <QComboBox>
#include <QScreen>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QScrollBar>
#include <QStyle>
#include <QSignalBlocker>
#include <QSplitter>

#include <algorithm>

#include "ReportDataBuilder.h"
#include "STKCustomToolButton.h"
#include "STKTCAppFolders.h"
#include "STKTCElementListWidget.h"
#include "STKTCFloorDialog.h"
#include "STKTCFloorElementCopy.h"
#include "STKTCFloorSetting.h"
#include "STKTCInputTableWidget.h"
#include "STKTCMainFormIntf.h"
#include "STKTCProject.h"
#include "STKTCProjectInfoDlg.h"
#include "STKTCPrompt.h"
#include "STKTCBatchScope.h"
#include "STKTCCommandLog.h"
#include "STKTCInputTableRows.h"
#include "STKTCSetTableColumn.h"
#include "STKTCUsageLog.h"
#include "TBLTableView.h"
#include "STKTConsts.h"
#include "TBLField.h"
#include "TBLFileCommandLog.h"
#include "TBLModel.h"
#include "TBLRecord.h"
#include "TBLTable.h"
#include "TBLView.h"

namespace {

// Name of the database in which the tables of both the project model and the user info model are
// looked up here.
const QString db = QStringLiteral("DB");

struct ButtonSpec
{
    const char* toolTip;
    // File name stem of the button's three images; buildButtons() appends ".png", "1.png" and
    // "2.png".
    const char* stem;
};

// The tool bar's order of the ten buttons.
const ButtonSpec buttonSpecs[10] = {
    {"工程信息", "projectInf"}, {"添加零件", "addParts"},        {"删除行", "deleteRow"},
    {"填充颜色", "FillColor"},  {"汇总报表", "sumReport"},       {"层间复制", "floorCopy"},
    {"导出主表到Excel", "exportExcel"}, {"设置列", "setColum"}, {"上移", "moveUp"},
    {"下移", "moveDown"}};

}

// Private state of the frame. It reaches the main form through q, so q must be set before any
// method here is called.
class STKTCTableFramePrivate
{
public:
    STKTCTableFrame* q = nullptr;
    // Indexed like buttonSpecs. initFrame() and the enabling slots use fixed positions, so
    // reordering the specs means changing those indexes too.
    STKCustomToolButton* buttons[10] = {};
    QSplitter* splitter = nullptr;
    QComboBox* floorCombo = nullptr;
    STKTCFloorSetting* floorSetting = nullptr;
    // Set only while calculate() has its dialog open, null otherwise.
    STKTCFloorDialog* floorDialog = nullptr;
    STKTCSetTableColumn* columnDialog = nullptr;
    // Name of the last floor shown as chosen; floorChanged() returns to it when the add entry is
    // picked.
    QString currentFloorName;
    // Last undo state reported by the project, kept so that activate() can restore it after
    // deactivate() has switched the actions off.
    bool canUndo = false;
    bool canRedo = false;
    // True while the element list repeats its choice from inside onStateChanged(); the broadcast
    // that comes back must not start another round.
    bool reannouncing = false;
    // True while the floor box is refilled, when its current text passes through values nobody
    // chose.
    bool reloadingFloors = false;

    STKTCProject* project() const { return q->m_mainForm ? q->m_mainForm->getProject() : nullptr; }
    STKTCElementListWidget* elementList() const
    {
        // The panes are found by their place in the splitter, the list first and the table second.
        // The result is null until the pane has been added, so callers check it.
        return splitter ? qobject_cast<STKTCElementListWidget*>(splitter->widget(0)) : nullptr;
    }
    STKTCInputTableWidget* inputTable() const
    {
        return splitter ? qobject_cast<STKTCInputTableWidget*>(splitter->widget(1)) : nullptr;
    }
    TBLTable uiState() const
    {
        STKTCProject* p = project();
        const TBLModel user = p ? p->getUserInfoModel() : TBLModel();
        // A null table when there is no project or no user info; saveState() and restoreState()
        // then skip the splitter.
        return user.isNull() ? TBLTable() : user.findTable(QStringLiteral("UIState"), db);
    }

    // The floors as (Order, Name) in the box's order: as stored, and as the box
    // offers them.
    QList<QPair<int, QString>> storedFloors() const;
    QList<QPair<int, QString>> shownFloors() const;
    void buildButtons();
    void floorChanged(const QString& text);
    void selectCurrentFloor();
    void copyFloorElements();
};

// Creates the buttons in the order of buttonSpecs and puts each on the tool bar as it is made. For
// i = 1 the images are addParts.png, addParts1.png and addParts2.png.
void STKTCTableFramePrivate::buildButtons()
{
    for (int i = 0; i < 10; ++i) {
        auto* button = new STKCustomToolButton;
        button->setToolTip(QString::fromUtf8(buttonSpecs[i].toolTip));
        const QString stem = QStringLiteral("images/UIIcons/toolbar/") + QLatin1String(buttonSpecs[i].stem);
        button->setImages(stem + QStringLiteral(".png"), stem + QStringLiteral("1.png"), stem + QStringLiteral("2.png"));
        button->fitToImage();
        q->m_mainForm->addToolBarWidget(button, 1);
        buttons[i] = button;
    }
}

// Reads the Floor table anew on each call and sorts it from the highest Order down, then moves
// Order 0 to the end. Orders 0, 1, -1, 2 first become 2, 1, 0, -1 and then 2, 1, -1, 0. Both steps
// are stable, so floors of equal Order keep their stored sequence.
QList<QPair<int, QString>> STKTCTableFramePrivate::storedFloors() const
{
    QList<QPair<int, QString>> floors;
    if (STKTCProject* p = project()) {
        const TBLView view = p->getProjectModel().findTable(QStringLiteral("Floor"), db).createView(QString());
        for (int i = 0; i < view.recordCount(); ++i) {
            const TBLRecord r = view.record(i);
            floors.append({r.asInteger(QStringLiteral("Order")), r.asString(QStringLiteral("Name"))});
        }
    }
    std::stable_sort(floors.begin(), floors.end(),
                     [](const QPair<int, QString>& a, const QPair<int, QString>& b) { return a.first > b.first; });
    // The box offers the foundation last.
    std::stable_partition(floors.begin(), floors.end(), [](const QPair<int, QString>& f) { return f.first != 0; });
    // Without a floor of Order 0 a nameless one is added, because reloadFloorCombo() puts such a
    // row in the box in any case. Otherwise shownFloors() and this list could never compare equal.
    if (floors.isEmpty() || floors.last().first != 0)
        floors.append({0, QString()});
    return floors;
}

// Reads back what the box offers, in the form storedFloors() uses, so that the two lists can be
// compared directly. With 7 entries, rows 0 to 4 are floors, row 5 is the separator and row 6 adds
// a floor.
QList<QPair<int, QString>> STKTCTableFramePrivate::shownFloors() const
{
    QList<QPair<int, QString>> floors;
    // Every entry before the separator and the add entry.
    for (int i = 0; i + 2 < floorCombo->count(); ++i)
        floors.append({floorCombo->itemData(i, Qt::UserRole).toInt(), floorCombo->itemText(i)});
    return floors;
}

// Sends the current item's floor to the listeners.
void STKTCTableFramePrivate::selectCurrentFloor()
{
    // The box stores Order values while listeners expect a FloorID, hence the lookup. The id is
    // sent as both values of the broadcast.
    const int id = q->floorIdByOrder(floorCombo->currentData(Qt::UserRole).toInt());
    currentFloorName = floorCombo->currentText();
    q->m_mainForm->notifyStateListeners(StateFloorSelected, id, id);
}

void STKTCTableFramePrivate::floorChanged(const QString& text)
{
    // While the box refills, its first entry passes for the last one.
    if (reloadingFloors)
        return;
    // The add entry is recognised by being last, so nothing may be appended to the box after it.
    if (floorCombo->currentIndex() + 1 == floorCombo->count()) {
        // The add-floor item opens the editor and keeps the floor as it was, quietly.
        const QSignalBlocker quiet(floorCombo);
        floorCombo->setCurrentText(currentFloorName);
        if (floorCombo->currentIndex() < 0)
            floorCombo->setCurrentIndex(0);
        floorSetting->show();
        return;
    }
    // A nameless row, such as the placeholder for a missing Order 0, announces nothing; its Order
    // would otherwise resolve to the fallback id 1.
    if (text.isEmpty())
        return;
    floorCombo->setToolTip(text);
    selectCurrentFloor();
}

// Runs the copy dialog modally for the floor now shown. The table is refreshed however the dialog
// was closed, as the dialog's result is not looked at.
void STKTCTableFramePrivate::copyFloorElements()
{
    auto* dialog = new STKTCFloorElementCopy(currentFloorName, q->m_mainForm);
    dialog->exec();
    delete dialog;
    if (STKTCInputTableWidget* table = inputTable())
        table->refreshTableView();
}

// Builds no widgets; that is left to initFrame(), which needs d->q to be set already.
STKTCTableFrame::STKTCTableFrame(STKTCMainFormIntf* mainForm)
    : QFrame(nullptr), STKTCFrameIntf(mainForm), d(new STKTCTableFramePrivate)
{
    d->q = this;
}

// Defined here because QScopedPointer must see the complete private class to delete it.
STKTCTableFrame::~STKTCTableFrame() = default;

// Builds the page in an order that matters: panes first, then their connections, the floor box,
// the buttons and the listener registration. The floor box's own signal is connected last. A main
// form is required, since it is used without a check.
void STKTCTableFrame::initFrame()
{
    // Each part is the frame's as soon as it is made: a part whose build throws
    // (a project the pages cannot show) leaves nothing unowned behind.
    auto* layout = new QHBoxLayout(this);
    layout->setMargin(1);
    d->splitter = new QSplitter(Qt::Horizontal, this);
    d->splitter->setChildrenCollapsible(false);
    layout->addWidget(d->splitter, 0);
    auto* list = new STKTCElementListWidget(m_mainForm);
    // Must be added before the table, as elementList() expects splitter position 0 and
    // inputTable() position 1.
    d->splitter->addWidget(list);
    STKTCOpenProgress::tick();
    auto* table = new STKTCInputTableWidget(m_mainForm);
    d->splitter->addWidget(table);
    STKTCOpenProgress::tick();

    connect(list, SIGNAL(refreshTable()), table, SLOT(refreshTableView()));
    connect(list, SIGNAL(setTableIndex(int)), table, SLOT(setCurrentElementIndex(int)));
    // The table is connected ahead of the page, and Qt calls slots in connection order, so the
    // table has handled the click before the page adjusts its add button.
    connect(list, SIGNAL(clickTreeNode(GElementInfo)), table, SLOT(answerElementClicked(GElementInfo)));
    connect(list, SIGNAL(clickTreeNode(GElementInfo)), this, SLOT(answerElementClicked(GElementInfo)));
    // A new or copied element is framed in the table: the keyboard goes there too.
    for (QAction* action : list->elementMakingActions())
        connect(action, &QAction::triggered, table, [table] { table->grid()->setFocus(Qt::OtherFocusReason); });
    connect(table, SIGNAL(reloadTreeNames()), list, SLOT(updateTreeName()));
    connect(table, SIGNAL(setTreeNamesIndex(int)), list, SLOT(setElementTreeIndex(int)));
    connect(table, SIGNAL(reSetMoveButtonState(bool, bool)), this, SLOT(setMoveButtonState(bool, bool)));

    // Only the table has a stretch factor, so it takes the extra width when the window grows.
    d->splitter->setStretchFactor(1, 1);

    d->floorCombo = new QComboBox(this);
    d->floorCombo->view()->verticalScrollBar()->setContextMenuPolicy(Qt::NoContextMenu);
    d->floorCombo->view()->horizontalScrollBar()->setContextMenuPolicy(Qt::NoContextMenu);
    d->floorCombo->setObjectName(QStringLiteral("STKTCTableFrameFloorComboBox"));
    d->floorCombo->setContextMenuPolicy(Qt::NoContextMenu);
    m_mainForm->addToolBarWidget(d->floorCombo, 1);
    d->floorCombo->setEditable(false);
    // Of a bounded width, so that a long floor name pushes no tool off the bar: the
    // box elides it, the list and the tool tip show it whole.
    d->floorCombo->setSizeAdjustPolicy(QComboBox::AdjustToMinimumContentsLengthWithIcon);
    d->floorCombo->setMinimumContentsLength(12);

    d->buildButtons();
    d->floorSetting = new STKTCFloorSetting(this, m_mainForm);
    d->floorSetting->hide();
    STKTCOpenProgress::tick();

    STKCustomToolButton** b = d->buttons;
    // The indexes follow buttonSpecs: 0 is project information, 4 the report, 8 and 9 the moves up
    // and down.
    connect(b[0], &QToolButton::clicked, this, &STKTCTableFrame::showProjectInfo);
    connect(b[1], SIGNAL(clicked()), table, SLOT(addComponent()));
    connect(b[2], SIGNAL(clicked()), table, SLOT(deleteRows()));
    connect(b[6], SIGNAL(clicked()), table, SLOT(exportToExcel()));
    connect(b[4], &QToolButton::clicked, this, &STKTCTableFrame::calculate);
    connect(b[7], &QToolButton::clicked, this, &STKTCTableFrame::setTableColumn);
    connect(b[8], SIGNAL(clicked()), table, SLOT(moveUp()));
    connect(b[9], SIGNAL(clicked()), table, SLOT(moveDown()));
    connect(b[3], SIGNAL(clicked()), table, SLOT(fillColor()));
    connect(b[5], &QToolButton::clicked, this, [this] { d->copyFloorElements(); });

    d->canUndo = d->canRedo = false;
    // Bound to the project that is open now; without one the undo flags stay false.
    if (STKTCProject* project = d->project())
        connect(project, &STKTCProject::syncUndoRedoAction, this, &STKTCTableFrame::refreshUndoRedoAction);
    m_mainForm->addStateListener(this);
    reloadFloorCombo(QString());
    STKTCOpenProgress::tick();
    // The element list starts on floor 1; when the box shows another (floors
    // removed and made again) the list moves there, and the table follows the
    // choice the list announces. Building the page still broadcasts no floor.
    const int shownFloor = floorIdByOrder(d->floorCombo->currentData(Qt::UserRole).toInt());
    if (list->elementInfo().floorId != shownFloor)
        list->onStateChanged(StateFloorSelected, shownFloor, shownFloor);
    // Connected last, so that building the page sends no floor.
    connect(d->floorCombo, &QComboBox::currentTextChanged, this, [this](const QString& text) { d->floorChanged(text); });
}

// Undoes the registration made in initFrame(), so that broadcasts no longer reach a page being put
// away, and leaves the undo actions off for whatever follows.
void STKTCTableFrame::releaseFrame()
{
    m_mainForm->removeStateListener(this);
    m_mainForm->setUndoRedoEnabled(false, false);
}

QString STKTCTableFrame::getFrameName()
{
    return pageTableFrame;
}

QString STKTCTableFrame::getFrameTitle()
{
    return QStringLiteral("明细表");
}

// Shows the table tool bar and restores the undo state remembered while the page was in the
// background. The column dialog is made only to apply the stored column settings and is never
// shown.
void STKTCTableFrame::activate()
{
    m_mainForm->setTableToolBarVisible(true);
    m_mainForm->setUndoRedoEnabled(d->canUndo, d->canRedo);
    d->columnDialog = new STKTCSetTableColumn(m_mainForm, nullptr);
    d->columnDialog->applyColumnDisplaySetting();
    delete d->columnDialog;
    d->columnDialog = nullptr;
}

void STKTCTableFrame::deactivate()
{
    m_mainForm->setUndoRedoEnabled(false, false);
}

// Stores the splitter layout in the first UIState record, provided that the record and its
// TableFrameState field exist, then lets each pane save its own state. restoreState() makes the
// same checks and runs in the same order.
void STKTCTableFrame::saveState()
{
    const TBLTable state = d->uiState();
    if (state && state.recordCount() > 0 && state.record(0).fieldByName(QStringLiteral("TableFrameState")))
        state.record(0).setAsVariant(QStringLiteral("TableFrameState"), d->splitter->saveState());
    if (STKTCElementListWidget* list = d->elementList())
        list->saveUIState();
    if (STKTCInputTableWidget* table = d->inputTable())
        table->saveUIState();
}

void STKTCTableFrame::restoreState()
{
    const TBLTable state = d->uiState();
    if (state && state.recordCount() > 0 && state.record(0).fieldByName(QStringLiteral("TableFrameState")))
        d->splitter->restoreState(state.record(0).asVariant(QStringLiteral("TableFrameState")).toByteArray());
    if (STKTCElementListWidget* list = d->elementList())
        list->restoreUIState();
    if (STKTCInputTableWidget* table = d->inputTable())
        table->restoreUIState();
}

// Handles three kinds of broadcast: an element type choice, an undo or redo, and a changed floor
// list. Other codes are ignored, including the StateFloorSelected that this page sends itself.
void STKTCTableFrame::onStateChanged(int code, QVariant value1, QVariant value2)
{
    if (code == StateElementTypeSelected) {
        // The opening of a project names no element type; the table must show what
        // the element list shows, which it announces again. The page hears a
        // broadcast after both of its panes.
        STKTCElementListWidget* list = d->elementList();
        // A negative typeId means the list has no type to announce. With the list on floor 3, type
        // 2, a broadcast of (3, 2) needs nothing, while (3, -1) makes the list announce its choice
        // again.
        if (list && !d->reannouncing && list->elementInfo().typeId >= 0
            && (value1.toInt() != list->elementInfo().floorId || value2.toInt() != list->elementInfo().typeId)) {
            d->reannouncing = true;
            list->updateActions();
            d->reannouncing = false;
        }
        return;
    }
    if (code == StateUndone || code == StateRedone) {
        // An undone or redone floor command changed the floors behind the box and
        // the editor: both show them again, on the same floor while it is there.
        if (d->shownFloors() == d->storedFloors())
            return;
        // Copied first, because reloadFloorCombo() overwrites currentFloorName.
        const QString current = d->currentFloorName;
        reloadFloorCombo(current);
        // A name that no longer exists leaves the box on its first row, usually the highest floor.
        // The second refill, with an empty name, selects the floor of Order 1 instead.
        if (d->floorCombo->currentText() != current)
            reloadFloorCombo(QString());
        if (d->floorSetting)
            d->floorSetting->updateFloorList();
        // Announced explicitly, because the refill itself may stay silent: floorChanged() ignores
        // the clearing and adding, and a selection that stays on the first row emits no change.
        d->selectCurrentFloor();
        return;
    }
    if (code != StateFloorListChanged)
        return;
    // For this code the second value carries the name of the floor to select.
    reloadFloorCombo(value2.toString());
    d->selectCurrentFloor();
}

// Rebuilds the box from storedFloors(): the floors, the foundation, a separator and the add entry.
// Orders 3, 2, 1, -1, 0 give rows 0 to 4, the separator at 5 and the add entry at 6. shownFloors()
// and floorChanged() depend on this layout.
void STKTCTableFrame::reloadFloorCombo(const QString& selectName)
{
    const QList<QPair<int, QString>> floors = d->storedFloors();

    d->reloadingFloors = true;
    d->floorCombo->clear();
    QString firstFloor;
    // Starts as a nameless Order 0, so a foundation row exists even when the table has none.
    QPair<int, QString> foundation(0, QString());
    for (const auto& floor : floors) {
        if (floor.first == 0) {
            foundation = floor;
            continue;
        }
        // The Order goes into the item data, where selectCurrentFloor() and shownFloors() read it.
        d->floorCombo->addItem(floor.second, floor.first);
        if (floor.first == 1)
            firstFloor = floor.second;
    }
    d->floorCombo->addItem(foundation.second, foundation.first);
    d->floorCombo->insertSeparator(d->floorCombo->count());
    d->floorCombo->addItem(QIcon(STKTCAppFolders::programFolder() + QStringLiteral("images/add.png")),
                           QStringLiteral("添加楼层"));
    // Inside the refill: a changed entry of the current row announces its text.
    for (int i = 0; i < d->floorCombo->count(); ++i)
        d->floorCombo->setItemData(i, d->floorCombo->itemText(i), Qt::ToolTipRole);
    d->reloadingFloors = false;
    // The list is as wide as its widest entry, up to the screen: nothing is cut.
    QAbstractItemView* list = d->floorCombo->view();
    list->setTextElideMode(Qt::ElideNone);
    // Row text, the frame on both sides and the scroll bar add up to the width at which nothing is
    // hidden.
    const int widest = list->sizeHintForColumn(0) + 2 * d->floorCombo->style()->pixelMetric(QStyle::PM_DefaultFrameWidth)
        + list->verticalScrollBar()->sizeHint().width();
    const QScreen* screen = d->floorCombo->screen();
    list->setMinimumWidth(screen ? std::min(widest, screen->availableGeometry().width()) : widest);
    // On a box that is not editable, setCurrentText() does nothing for an unknown text, so the
    // first row stays current. Once the box is connected, a change made here does reach
    // floorChanged(), as the guard is already down.
    d->floorCombo->setCurrentText(selectName.isEmpty() ? firstFloor : selectName);
    // Read back from the box and not taken from selectName, which may not have been found.
    d->currentFloorName = d->floorCombo->currentText();
    d->floorCombo->setToolTip(d->currentFloorName);
}

// Turns an Order into a FloorID through a filtered view of the Floor table; of several matches the
// first counts. The result 1 can also mean that no project is open or no floor matches.
int STKTCTableFrame::floorIdByOrder(int order) const
{
    STKTCProject* project = d->project();
    if (!project)
        return 1;
    const TBLView view = project->getProjectModel()
                             .findTable(QStringLiteral("Floor"), db)
                             .createView(QStringLiteral("Order == %1").arg(order));
    return view.recordCount() > 0 ? view.record(0).asInteger(QStringLiteral("FloorID")) : 1;
}

// Remembers the state for activate() as well as passing it on. A null log counts as nothing to
// undo or redo.
void STKTCTableFrame::refreshUndoRedoAction(TBLFileCommandLog* pLog)
{
    d->canUndo = pLog && pLog->canUndo();
    d->canRedo = pLog && pLog->canRedo();
    m_mainForm->setUndoRedoEnabled(d->canUndo, d->canRedo);
}

void STKTCTableFrame::undo()
{
    if (STKTCProject* project = d->project())
        project->undo();
}

void STKTCTableFrame::redo()
{
    if (STKTCProject* project = d->project())
        project->redo();
}

// Counts the use if a valid usage log exists, lets the user choose floors, then hands them to
// ReportDataBuilder. Constructing the builder is the whole run, and it happens even with an empty
// list.
void STKTCTableFrame::calculate()
{
    STKTCUsageLog* usage = m_mainForm->getUsageLog();
    if (usage && usage->isValid())
        usageLogActCount(QStringLiteral("TWCalcRepor"), 1);
    d->floorDialog = new STKTCFloorDialog(m_mainForm, this);
    d->floorDialog->exec();
    const QList<int> floors = d->floorDialog->getSelectedFloorIDs();
    // Freed before the run, however the run ends.
    delete d->floorDialog;
    d->floorDialog = nullptr;
    const ReportDataBuilder run(m_mainForm, floors);
}

void STKTCTableFrame::setTableColumn()
{
    d->columnDialog = new STKTCSetTableColumn(m_mainForm, this);
    d->columnDialog->exec();
    delete d->columnDialog;
    d->columnDialog = nullptr;
}

// Shows the project dialog and recalculates part weights if the steel density was changed in it.
// The density is read before and after as text, so any difference in spelling counts as a change.
void STKTCTableFrame::showProjectInfo()
{
    STKTCProject* project = d->project();
    const TBLTable info = project ? project->getProjectModel().findTable(QStringLiteral("ProjectInfo"), db) : TBLTable();
    const auto density = [&] {
        // A new view on each call, so that the second reading sees what the dialog has written. A
        // missing project or a missing row gives an empty string.
        const TBLView view = info.isNull() ? TBLView() : info.createView(QStringLiteral("Code = 'Density'"));
        return view.isNull() || view.recordCount() == 0 ? QString()
                                                       : view.record(0).asString(QStringLiteral("Value"));
    };
    const QString before = density();
    QString after;
    int rows = 0;
    {
        // The dialog's values and the rows weighed again are one undo step; the
        // dialog's own batch falls inside it.
        const STKTCBatchScope batch(project ? STKTCCommandLog::instance(project->getProjectModel(), false) : nullptr);
        auto* dialog = new STKTCProjectInfoDlg(m_mainForm, nullptr);
        dialog->exec();
        delete dialog;
        after = density();
        STKTCInputTableWidget* table = d->inputTable();
        // Leaves from within the block, which closes the batch; an unchanged density brings
        // neither recalculation nor message.
        if (after == before || !table)
            return;
        // Must run inside the batch, so that one undo takes back both the density and the weights.
        rows = table->rows()->recalcDensityRows();
        if (m_mainForm)
            m_mainForm->notifyStateListeners(StateElementTypeSelected, QVariant(table->rows()->currentFloorId()),
                                             QVariant(table->rows()->currentElementType()));
    }
    // Told once the step is closed: the box runs events.
    STKTCPrompt::instance()->information(
        nullptr, QStringLiteral("提示"),
        QStringLiteral("钢材密度已由 %1 改为 %2 kg/m3，%3 行零件（钢板、拆分钢板、球）的重量已重新计算。")
            .arg(before, after)
            .arg(rows));
}

// Parts cannot be added while an element of group 2 or 4 is selected, so the add button, index 1,
// is disabled for these.
void STKTCTableFrame::answerElementClicked(GElementInfo info)
{
    d->buttons[1]->setEnabled(info.groupId != 2 && info.groupId != 4);
}

void STKTCTableFrame::setMoveButtonState(bool up, bool down)
{
    d->buttons[8]->setEnabled(up);
    d->buttons[9]->setEnabled(down);
}

// The modifiers are compared for equality, so Ctrl+Shift+Z is not taken as undo.
void STKTCTableFrame::keyPressEvent(QKeyEvent* event)
{
    // Only the two shortcuts reach the command log; every other key stops here.
    if (event->modifiers() == Qt::ControlModifier && event->key() == Qt::Key_Z)
        undo();
    else if (event->modifiers() == Qt::ControlModifier && event->key() == Qt::Key_Y)
        redo();
}
