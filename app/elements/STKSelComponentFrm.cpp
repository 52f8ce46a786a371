/*
 * Lets the user tick the parts an element type is made of, in a grid with a component at the head
 * of each row and its parts in the cells after it. The constructor fills the grid from the stored
 * check marks and only then connects the slots that carry a tick between box, heads and parts.
 * Callers go through confirm, which shows the dialog or, for a new element with the option off,
 * stores the marks without showing it. Afterwards they read the result with optionChecked and
 * collectChecked.
 */
#include "STKSelComponentFrm.h"

#include <QCheckBox>
#include <QDialogButtonBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QPushButton>
#include <QScreen>
#include <QScrollBar>
#include <QTableWidget>
#include <QSignalBlocker>
#include <QVBoxLayout>

#include "STKTCElementDataHelper.h"
#include "STKTCElementGuard.h"
#include "STKTCMainFormIntf.h"
#include "STKTCProject.h"
#include "STKTCPrompt.h"
#include "TBLTable.h"
#include "TBLView.h"
#include "STKTConsts.h"

namespace {

// The height of the leading rows that fit into room, at least the first.
int wholeRowsHeight(const QVector<int>& heights, int room)
{
    int sum = 0;
    for (int h : heights) {
        // The sum > 0 test lets the first row in even when it is too tall. Heights 20, 20, 20 with
        // room 50 give 40; a single row of 60 gives 60; no rows give 0.
        if (sum + h > room && sum > 0)
            break;
        sum += h;
    }
    return sum;
}

bool& option()
{
    // One flag for the whole process, off until set and not stored here. It is separate from the
    // showComponentDialog value that each dialog keeps.
    static bool on = false;
    return on;
}

}

void setSelComponentOption(bool on)
{
    option() = on;
}

bool selComponentOption()
{
    return option();
}

class STKSelComponentFrmPrivate
{
public:
    STKTCMainFormIntf* mainForm = nullptr;
    std::unique_ptr<STKTCElementDataHelper> dataHelper;
    GElementInfo elementInfo;
    QTableWidget* componentTable = nullptr;
    QCheckBox* selectAllBox = nullptr;
    QCheckBox* optionBox = nullptr;
    bool newElementMode = false;

    // Gives an empty model when there is no main form or no open project, so callers test the
    // tables they look up.
    TBLModel model() const
    {
        STKTCProject* p = mainForm ? mainForm->getProject() : nullptr;
        return p ? p->getProjectModel() : TBLModel();
    }
    QList<QTableWidgetItem*> parts(int row) const
    {
        QList<QTableWidgetItem*> out;
        // Starts after the head in column 0. The grid is as wide as its longest row, so shorter
        // rows have null cells at their end, which are left out.
        for (int c = 1; c < componentTable->columnCount(); ++c)
            if (QTableWidgetItem* item = componentTable->item(row, c))
                out << item;
        return out;
    }
};

STKSelComponentFrm::STKSelComponentFrm(STKTCMainFormIntf* mainForm, GElementInfo* info, QString name)
    : QDialog(nullptr)
    , d(new STKSelComponentFrmPrivate)
{
    d->mainForm = mainForm;
    // A copy, so the caller's struct is not changed; the new option comes back through
    // optionChecked. The pointer must not be null.
    d->elementInfo = *info;
    d->dataHelper.reset(new STKTCElementDataHelper(mainForm));
    d->optionBox = new QCheckBox();

    QString heading;
    // An empty name means a new element is being made; otherwise the parts of the named one are
    // edited.
    d->newElementMode = name.isEmpty();
    const int typeId = d->elementInfo.typeId;
    if (d->newElementMode) {
        heading = d->dataHelper->uniqueElementName(d->dataHelper->shortCutOfType(typeId) + u'-', typeId,
                                                   d->elementInfo.floorId);
        d->optionBox->setText(QStringLiteral("下次不再弹出，新建构件时创建已选中的零件。"));
        // The box asks opposite questions in the two modes: here a tick means "do not show this
        // again", below it means "show this". accept turns the answer back into
        // showComponentDialog.
        d->optionBox->setChecked(!d->elementInfo.showComponentDialog);
    } else {
        heading = name;
        d->optionBox->setText(QStringLiteral("在新建构件时弹出此窗口。"));
        d->optionBox->setChecked(d->elementInfo.showComponentDialog);
    }

    auto* top = new QHBoxLayout();
    top->setContentsMargins(0, 0, 0, 0);
    auto* title = new QLabel(heading);
    QFont bold = title->font();
    bold.setBold(true);
    bold.setPixelSize(25);
    title->setFont(bold);
    top->addWidget(title, 1);
    d->selectAllBox = new QCheckBox(QStringLiteral("选择全部零部件"), this);
    d->selectAllBox->setTristate(false);
    d->selectAllBox->setCheckable(true);
    top->addWidget(d->selectAllBox, 1);
    top->addStretch(10);

    QTableWidget* table = d->componentTable = new QTableWidget(this);
    table->horizontalHeader()->hide();
    table->verticalHeader()->hide();
    table->setFrameShape(QFrame::NoFrame);
    table->setContentsMargins(0, 0, 0, 0);
    table->setShowGrid(true);
    table->horizontalHeader()->setDefaultSectionSize(100);
    table->verticalHeader()->setDefaultSectionSize(20);
    table->horizontalScrollBar()->setContextMenuPolicy(Qt::NoContextMenu);
    table->verticalScrollBar()->setContextMenuPolicy(Qt::NoContextMenu);

    setWindowTitle(QStringLiteral("新建%1并选择零部件").arg(d->dataHelper->descriptionOfType(typeId)));
    // Runs before the signals are connected below, so filling the cells does not set off
    // itemChanged for each of them.
    fillTable();

    auto* buttons = new QDialogButtonBox(this);
    buttons->setObjectName(QStringLiteral("selComponentFrmBtn"));
    buttons->addButton(QStringLiteral("确定"), QDialogButtonBox::AcceptRole);
    buttons->addButton(QStringLiteral("取消"), QDialogButtonBox::RejectRole);
    connect(buttons, &QDialogButtonBox::accepted, this, &STKSelComponentFrm::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &STKSelComponentFrm::reject);

    auto* link = new QLabel();
    link->setStyleSheet(QStringLiteral("QLabel{font-size:12px}"));
    link->setText(QStringLiteral("<a href=\"%1/sendtopic.aspx?forumid=127&reurl=bbsltlb.aspx?fid=127\">不全求增加</a>")
                      .arg(forumSiteUrl()));
    link->setOpenExternalLinks(true);
    link->setContextMenuPolicy(Qt::NoContextMenu);

    auto* notes = new QVBoxLayout();
    notes->addWidget(d->optionBox, 0);
    notes->addWidget(link, 1);
    auto* bottom = new QHBoxLayout();
    bottom->addLayout(notes);
    bottom->addStretch(0);
    bottom->addWidget(buttons);
    // Installing this layout makes the widgets created without a parent, such as the option box
    // and the link, children of the dialog, which then deletes them.
    auto* main = new QVBoxLayout(this);
    main->addLayout(top);
    main->addWidget(table);
    main->addLayout(bottom);

    connect(table, &QTableWidget::itemChanged, this, &STKSelComponentFrm::itemChanged);
    connect(d->selectAllBox, &QCheckBox::stateChanged, this, &STKSelComponentFrm::stateChanged);
}

STKSelComponentFrm::~STKSelComponentFrm() = default;

void STKSelComponentFrm::fillTable()
{
    const TBLModel model = d->model();
    const TBLTable types = model.findTable("ComponentTypeDict", "DB");
    const TBLTable partTable = model.findTable("DetailComponentDict", "DB");
    QTableWidget* table = d->componentTable;
    // Without both dictionaries the grid stays empty and the dialog can still be built.
    if (!types || !partTable)
        return;
    const TBLView view = types.createView(QStringLiteral("%1 == %2").arg("ElementTypeID").arg(d->elementInfo.typeId));
    const int rows = view.recordCount();
    table->setRowCount(rows);
    table->setColumnCount(1);
    int full = 0;
    for (int j = 0; j < rows; ++j) {
        const TBLRecord component = view.record(j);
        const int componentId = component.asInteger("ComponentTypeID");
        const TBLView partView =
            partTable.createView(QStringLiteral("%1 == %2").arg("ComponentTypeID").arg(componentId));
        const int n = partView.recordCount();
        // Column 0 is the head, so n parts need n + 1 columns: 3 parts in a grid of 1 column widen
        // it to 4, and a later row of 3 leaves it alone.
        if (n >= table->columnCount())
            table->setColumnCount(n + 1);
        int k = 0;
        for (int l = 0; l < n; ++l) {
            const TBLRecord part = partView.record(l);
            auto* item = new QTableWidgetItem(part.asString("Description"));
            // The record's id travels with the cell; saveCheckStates uses it to find the record
            // again.
            item->setData(Qt::UserRole, part.asInteger("DetailComponentID"));
            const int state = part.asInteger("CheckStatus");
            item->setCheckState(Qt::CheckState(state));
            table->setItem(j, l + 1, item);
            k += state == Qt::Checked;
        }
        auto* head = new QTableWidgetItem(component.asString("Description"));
        head->setData(Qt::UserRole, componentId);
        head->setBackground(QColor(226, 226, 226, 255));
        // k > 0 keeps a component without parts from counting as full, as 0 of 0 would otherwise
        // match.
        const bool rowFull = k == n && k > 0;
        // With 3 parts, 3 ticks give a checked head, 1 or 2 a partly checked one, and 0 an
        // unchecked one.
        head->setCheckState(rowFull ? Qt::Checked : k == 0 ? Qt::Unchecked : Qt::PartiallyChecked);
        table->setItem(j, 0, head);
        full += rowFull;
    }
    table->setEditTriggers(QAbstractItemView::NoEditTriggers);
    table->resizeColumnsToContents();
    table->resizeRowsToContents();
    // The vertical bar comes when the rows outgrow the dialog and is taken from
    // the viewport's width: the table keeps room for it beside all its columns,
    // whatever size the caller or the user gives the dialog.
    int columns = 0;
    for (int c = 0; c < table->columnCount(); ++c)
        columns += table->columnWidth(c);
    table->setMinimumWidth(columns + table->verticalScrollBar()->sizeHint().width() + 2 * table->frameWidth());
    // The rows > 0 test keeps an empty grid from showing "all selected".
    d->selectAllBox->setCheckState(full == rows && rows > 0 ? Qt::Checked
                                   : full == 0              ? Qt::Unchecked
                                                            : Qt::PartiallyChecked);
}

// Returns whether at least one part is ticked, not whether anything was written: false means
// nothing was touched, while true also comes back when the dictionary is not found.
bool STKSelComponentFrm::saveCheckStates()
{
    QMap<int, int> states;
    bool any = false;
    QTableWidget* table = d->componentTable;
    for (int r = 0; r < table->rowCount(); ++r)
        for (QTableWidgetItem* item : d->parts(r)) {
            states.insert(item->data(Qt::UserRole).toInt(), item->checkState());
            // A partly checked part counts as chosen here, though collectChecked leaves it out.
            any = any || item->checkState() != Qt::Unchecked;
        }
    if (!any)
        return false;
    const TBLTable partTable = d->model().findTable("DetailComponentDict", "DB");
    if (!partTable)
        return true;
    const TBLView view =
        partTable.createView(QStringLiteral("%1 == %2").arg("ElementTypeID").arg(d->elementInfo.typeId));
    const int n = view.recordCount();
    for (int i = 0; i < n; ++i) {
        const TBLRecord r = view.record(i);
        // The view covers all parts of the element type; a part without a cell in the grid keeps
        // its stored mark.
        const auto it = states.constFind(r.asInteger("DetailComponentID"));
        if (it != states.constEnd())
            r.setAsInteger("CheckStatus", it.value());
    }
    return true;
}

void STKSelComponentFrm::accept()
{
    runGuarded(this, [this] {
        if (saveCheckStates()) {
            const bool boxed = d->optionBox->isChecked();
            // Set only once the marks are accepted, so a refused or cancelled dialog leaves the
            // option as it was. In new-element mode a ticked box yields false.
            d->elementInfo.showComponentDialog = d->newElementMode ? !boxed : boxed;
            QDialog::accept();
            return;
        }
        // Reached when nothing is ticked; QDialog::accept has not run, so the dialog stays open
        // for another try.
        STKTCPrompt::instance()->information(this, QStringLiteral("提示"), QStringLiteral("请至少选择一种零件!"));
    });
}

void STKSelComponentFrm::reject()
{
    // No record is written and elementInfo stays unchanged; ticks made in the grid are simply not
    // stored.
    QDialog::reject();
}

int STKSelComponentFrm::confirm()
{
    // The dialog is skipped only for a new element whose option is off; editing an existing one
    // always shows it.
    if (!d->newElementMode || d->elementInfo.showComponentDialog) {
        fitRows();
        return STKTCPrompt::instance()->execDialog(this);
    }
    if (!saveCheckStates()) {
        // With nothing ticked, the first part of the first row is taken. The tick fires
        // itemChanged, which updates the row's head, and collectChecked needs that because it
        // skips rows with an unchecked head.
        if (QTableWidgetItem* first = d->componentTable->item(0, 1)) {
            first->setCheckState(Qt::Checked);
            saveCheckStates();
        }
    }
    // The value of QDialog::Accepted, so callers can treat both paths alike.
    return 1;
}

void STKSelComponentFrm::fitRows()
{
    // The callers' 97 for the rest of the dialog is less than its bold heading and
    // two-line foot take: the dialog opens taller by what its rows lack, up to half
    // the screen and then a whole number of them. The user may make it smaller.
    QTableWidget* table = d->componentTable;
    QVector<int> heights;
    for (int r = 0; r < table->rowCount(); ++r)
        heights << table->rowHeight(r);
    const QScreen* screen = this->screen();
    const int room = screen ? screen->availableGeometry().height() / 2 : 480;
    // Brings the table's geometry up to date first; before the dialog is shown, table->height()
    // could otherwise be a size from before layout.
    if (layout())
        layout()->activate();
    // On a screen with 1000 available, room is 500: of 20 rows of 30, 16 whole ones fit, making
    // 480. A table 300 high then lacks 180, frame aside, and the dialog grows by that much.
    const int lacking = wholeRowsHeight(heights, room) + 2 * table->frameWidth() - table->height();
    if (lacking > 0)
        resize(width(), height() + lacking);
}

bool STKSelComponentFrm::optionChecked() const
{
    // True means "show the dialog next time" in both modes, whatever the wording of the box.
    return d->elementInfo.showComponentDialog;
}

void STKSelComponentFrm::collectChecked(QMap<int, QString>& names, QMap<int, QStringList>& parts) const
{
    QTableWidget* table = d->componentTable;
    for (int r = 0; r < table->rowCount(); ++r) {
        QTableWidgetItem* head = table->item(r, 0);
        if (!head || head->checkState() == Qt::Unchecked)
            continue;
        // Both maps are keyed by grid row, not by component id, so they run in display order and
        // share their keys. They are not cleared first.
        names[r] = head->text();
        QStringList checked;
        for (QTableWidgetItem* item : d->parts(r))
            if (item->checkState() == Qt::Checked)
                checked << item->text();
        // May be an empty list, as for a ticked component that has no parts.
        parts[r] = checked;
    }
}

int STKSelComponentFrm::tableWidth() const
{
    int w = 50;
    for (int c = 0; c < d->componentTable->columnCount(); ++c)
        w += d->componentTable->columnWidth(c);
    return w;
}

int STKSelComponentFrm::tableHeight() const
{
    const int rows = d->componentTable->rowCount();
    // Takes the first row's height for all rows and adds 97 for the rest of the dialog: 5 rows of
    // 20 give 197.
    return rows > 0 ? rows * d->componentTable->rowHeight(0) + 97 : 97;
}

void STKSelComponentFrm::itemChanged(QTableWidgetItem* pItem)
{
    QTableWidget* table = d->componentTable;
    // The slot changes cells itself, and each change would call it again. There must be no return
    // before the connect at the end, or later ticks would go unnoticed.
    disconnect(table, &QTableWidget::itemChanged, this, &STKSelComponentFrm::itemChanged);
    const int row = pItem->row();
    if (pItem->column() == 0) {
        const Qt::CheckState s = pItem->checkState();
        // A partly checked head says nothing definite about its parts, so it is not passed down to
        // them.
        if (s != Qt::PartiallyChecked) {
            for (QTableWidgetItem* item : d->parts(row))
                item->setCheckState(s);
            int full = 0, partly = 0;
            for (int r = 0; r < table->rowCount(); ++r) {
                const QTableWidgetItem* head = table->item(r, 0);
                full += head && head->checkState() == Qt::Checked;
                partly += head && head->checkState() == Qt::PartiallyChecked;
            }
            // Otherwise setting the box would run stateChanged, which would push the box's new
            // state onto all rows.
            disconnect(d->selectAllBox, &QCheckBox::stateChanged, this, &STKSelComponentFrm::stateChanged);
            // With 3 rows, one full and two unchecked give a partly checked box; one partly
            // checked row is enough for that too.
            d->selectAllBox->setCheckState(partly > 0                    ? Qt::PartiallyChecked
                                           : full == table->rowCount()   ? Qt::Checked
                                           : full > 0                    ? Qt::PartiallyChecked
                                                                         : Qt::Unchecked);
            connect(d->selectAllBox, &QCheckBox::stateChanged, this, &STKSelComponentFrm::stateChanged);
        }
    } else if (QTableWidgetItem* head = table->item(row, 0)) {
        const QList<QTableWidgetItem*> items = d->parts(row);
        int c = 0;
        for (QTableWidgetItem* item : items)
            c += item->checkState() == Qt::Checked;
        // items holds at least the changed cell, so "all checked" cannot come from an empty row.
        // One tick among 3 parts makes the head partly checked.
        head->setCheckState(c == items.size() ? Qt::Checked : c > 0 ? Qt::PartiallyChecked : Qt::Unchecked);
    }
    connect(table, &QTableWidget::itemChanged, this, &STKSelComponentFrm::itemChanged);
}

void STKSelComponentFrm::stateChanged(int nState)
{
    // Qt makes a check box tristate once it is set to partly checked, so a click can land on that
    // state. It is taken as a wish to select everything.
    if (d->selectAllBox->checkState() == Qt::PartiallyChecked) {
        // Blocks the signal of this correction, which would otherwise call this slot again from
        // within.
        const QSignalBlocker quiet(d->selectAllBox);
        d->selectAllBox->setCheckState(Qt::Checked);
        nState = Qt::Checked;
    }
    // Each head that changes runs itemChanged, which ticks its parts and recounts the box. The box
    // may thus pass through partly checked midway, so the loop uses nState and does not read the
    // box again.
    for (int r = 0; r < d->componentTable->rowCount(); ++r)
        if (QTableWidgetItem* head = d->componentTable->item(r, 0))
            head->setCheckState(Qt::CheckState(nState));
}
