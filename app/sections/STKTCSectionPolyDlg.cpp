/*
 * Lets the user choose a steel section: icon tables on the left give the section type, a stack of
 * pages on the right gives the size, and OK passes the result to an STKTCSectionTarget. The
 * private object holds the widgets and the state, while the dialog class supplies the slots and
 * thin accessors. A click on an icon runs onSectionTypeClicked, which stores currentSectionType,
 * prepares the size edit, switches the page and fills it; an existing size is restored by
 * selectInitialSection, which sets up the same state without a click. applySection finds the kind
 * again from the current cell of the icon tables, so showSectionPage has to clear the tables of
 * the other groups. Construction order matters, because the layout code places widgets that
 * earlier build steps created.
 */
#include "STKTCSectionPolyDlg.h"
#include "STKTCSectionPolyDlg_p.h"

#include <QAction>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPushButton>
#include <QSplitter>
#include <QStackedWidget>
#include <QTableWidget>
#include <QVBoxLayout>

#include "STKTCAppFolders.h"
#include "STKTCImageDisplayDialog.h"
#include "STKTCMainFormIntf.h"
#include "STKTCProject.h"
#include "STKTCPrompt.h"
#include "STKTCSectionTarget.h"
#include "STKTCUsageLog.h"
#include "STKTCWeldFamilies.h"
#include "STKTCWeldSectionEditor.h"
#include "STKTConsts.h"
#include "TBLExpressions.h"
#include "TBLRecord.h"
#include "TBLTable.h"
#include "TBLView.h"

namespace {

// Placeholder text of the size edit. eventFilter compares the edit's text with this exact string
// to know whether a click should clear it, so both places must use this function.
const QString searchHint() { return QStringLiteral("快速搜索，如C200*70*20*2"); }
// Icons are laid out row by row. selectInitialSection turns an index back into a cell with the
// same column count: index 8 is row 1, column 2.
constexpr int iconColumns = 6;
// Explains the background that loadNormTable gives to cells whose record has Color 1 or 2.
const QString lightBlueNote() { return QStringLiteral("其中带浅蓝色背景的数据为近似计算数值。"); }

}

// Gives a default-constructed model when there is no main form or no project. The project is asked
// for on each call, so nothing here holds on to an old model.
TBLModel STKTCSectionPolyDlgPrivate::sysModel() const
{
    STKTCProject* p = mainForm ? mainForm->getProject() : nullptr;
    return p ? p->getSysInfoModel() : TBLModel();
}

TBLModel STKTCSectionPolyDlgPrivate::projectModel() const
{
    STKTCProject* p = mainForm ? mainForm->getProject() : nullptr;
    return p ? p->getProjectModel() : TBLModel();
}

void STKTCSectionPolyDlgPrivate::message(const QString& text) const
{
    STKTCPrompt::instance()->information(q, QStringLiteral("提示"), text);
}

// Does nothing when no project is open.
void STKTCSectionPolyDlgPrivate::markModified() const
{
    if (STKTCProject* p = mainForm ? mainForm->getProject() : nullptr)
        p->setModified();
}

// kind uses the numbering of selectInitialSection, which differs from the page kinds of
// showSectionPage. size is the text to restore, and areaPerMeter helps selectRowBySize choose the
// right row for it.
STKTCSectionPolyDlg::STKTCSectionPolyDlg(STKTCMainFormIntf* mainForm, QWidget* parent, int kind, QString size,
                                         double areaPerMeter, STKTCSectionTarget* target)
    : QDialog(parent)
    , d(new STKTCSectionPolyDlgPrivate(this))
{
    d->mainForm = mainForm;
    // Without an explicit target the parent is used if it implements the interface. Otherwise
    // target stays null: the type lookups of selectInitialSection then yield -1, and applySection
    // returns at once.
    d->target = target ? target : dynamic_cast<STKTCSectionTarget*>(parent);
    d->kind = kind;
    d->size = size;
    d->areaPerMeter = areaPerMeter;
    if (mainForm && mainForm->getUsageLog() && mainForm->getUsageLog()->isValid())
        usageLogActCount(QStringLiteral("TWOpenSectionDlg"), 1);
    // Replaces the whole set of flags, so only the system menu and the close button are asked for.
    // It is done before the dialog is shown, since changing the flags hides a visible widget.
    setWindowFlags(Qt::Dialog | Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint);

    // The widgets are made in this order: it is their tab order.
    QWidget* left = d->buildLeftColumn();
    d->createSizeWidgets();
    // The action comes back to the constructor because its handler is connected only once
    // everything is built.
    QAction* deleteAction = d->createSectionTables();
    QWidget* right = d->buildRightColumn();
    auto* splitter = new QSplitter(Qt::Horizontal, this);
    splitter->addWidget(left);
    splitter->addWidget(right);
    QLayout* bottom = d->buildBottomRow();

    auto* main = new QVBoxLayout(this);
    main->addWidget(splitter);
    main->addWidget(d->previewButton, 10, Qt::AlignRight);
    main->addLayout(bottom);

    // Only the width can be changed by the user; the height given to resize has to agree with this
    // one.
    setFixedHeight(550);
    resize(900, 550);
    setWindowTitle(QStringLiteral("截面选择"));

    connect(deleteAction, &QAction::triggered, this, [this] { d->onDeleteCustomSection(); });
    // A double click on a size acts like OK. Qt drops the item argument, as the slot takes none.
    connect(d->normTable, &QTableWidget::itemDoubleClicked, this, &STKTCSectionPolyDlg::applySection);

    d->applied = false;
    // Must come last: it reads groupTables and writes to the size edit, the pages, the title and
    // the weld editor.
    d->selectInitialSection(kind, size);
}

STKTCSectionPolyDlg::~STKTCSectionPolyDlg() = default;

bool STKTCSectionPolyDlg::isApplied() const { return d->applied; }
// Null for a group that got no table. It uses find because operator[] would insert a null entry,
// which the loops over groupTables would then dereference.
QTableWidget* STKTCSectionPolyDlg::groupTable(int group) const
{
    auto it = d->groupTables.find(group);
    return it == d->groupTables.end() ? nullptr : it->second;
}
QTableWidget* STKTCSectionPolyDlg::normTable() const { return d->normTable; }
QTableWidget* STKTCSectionPolyDlg::customTable() const { return d->customTable; }
QTableWidget* STKTCSectionPolyDlg::patternTable() const { return d->patternTable; }
QLineEdit* STKTCSectionPolyDlg::sizeEdit() const { return d->sizeEdit; }
QLineEdit* STKTCSectionPolyDlg::patternNormEdit() const { return d->patternNorm; }
QLineEdit* STKTCSectionPolyDlg::patternWidthEdit() const { return d->patternWidth; }
QLabel* STKTCSectionPolyDlg::titleLabel() const { return d->title; }
QLabel* STKTCSectionPolyDlg::noteLabel() const { return d->note; }
QStackedWidget* STKTCSectionPolyDlg::pages() const { return d->pages; }
QPushButton* STKTCSectionPolyDlg::previewButton() const { return d->previewButton; }
STKTCWeldSectionEditor* STKTCSectionPolyDlg::weldEditor() const { return d->weldEditor; }
int STKTCSectionPolyDlg::currentSectionType() const { return d->currentSectionType; }
// Runs the click handler without a mouse. It doesn't move the table's current cell, which
// currentShowType reads, so a caller that goes on to applySection has to set that cell as well.
void STKTCSectionPolyDlg::clickSectionType(QTableWidgetItem* item) { d->onSectionTypeClicked(item); }

// Creates the widgets without placing them; buildRightColumn and the constructor put the edit and
// the button into layouts later.
void STKTCSectionPolyDlgPrivate::createSizeWidgets()
{
    preview = new STKTCImageDisplayDialog(q);
    preview->setFixedSize(300, 300);
    preview->setWindowTitle(QStringLiteral("截面图预览"));

    sizeEdit = new QLineEdit(q);
    sizeEdit->installEventFilter(q);
    sizeEdit->setMaxLength(120);
    sizeEdit->setContextMenuPolicy(Qt::NoContextMenu);
    // Every change of text filters the table, including changes made by code. onSectionTypeClicked
    // therefore disconnects this around its own edits.
    QObject::connect(sizeEdit, &QLineEdit::textChanged, q, &STKTCSectionPolyDlg::handleFilterInput);

    previewButton = new QPushButton(QStringLiteral("查看截面样式"), q);
    QObject::connect(previewButton, &QPushButton::clicked, q, &STKTCSectionPolyDlg::showDetailImage);
    // showSectionPage enables it for page kind 1 only.
    previewButton->setEnabled(false);
    // Buttons in a QDialog are auto-default, so Enter in an edit could otherwise press this one.
    previewButton->setAutoDefault(false);
}

// Must run before buildRightColumn, because buildPages puts both tables into the page stack.
QAction* STKTCSectionPolyDlgPrivate::createSectionTables()
{
    const QString selectedStyle = QStringLiteral("QTableWidget::item:selected{background-color:#3399FF}");
    normTable = new QTableWidget(1, 4, q);
    // loadNormTable fills these columns by number, and selectRowBySize reads 0, 1 and 3, so a
    // change of order has to be made in all three places.
    normTable->setHorizontalHeaderLabels({QStringLiteral("规格"), QStringLiteral("详情"),
                                          QStringLiteral("延米重(kg/m)"), QStringLiteral("表面积(m2/m)")});
    normTable->setEditTriggers(QAbstractItemView::NoEditTriggers);
    normTable->setSelectionBehavior(QAbstractItemView::SelectRows);
    normTable->setSelectionMode(QAbstractItemView::SingleSelection);
    normTable->setStyleSheet(selectedStyle);

    customTable = new QTableWidget(0, 4, q);
    customTable->setHorizontalHeaderLabels({QStringLiteral("规格"), QStringLiteral("延米重(kg/m)"),
                                            QStringLiteral("表面积(m2/m)"), QString()});
    customTable->setSelectionMode(QAbstractItemView::SingleSelection);
    auto* deleteAction = new QAction(QStringLiteral("删除自定义截面"), customTable);
    customTable->addAction(deleteAction);
    // With this policy Qt builds the context menu from the actions added to the table, so no menu
    // code is needed.
    customTable->setContextMenuPolicy(Qt::ActionsContextMenu);
    customTable->setStyleSheet(selectedStyle);
    return deleteAction;
}

// Needs the size edit and the section tables to exist already.
QWidget* STKTCSectionPolyDlgPrivate::buildRightColumn()
{
    auto* sizeRow = new QHBoxLayout;
    sizeRow->addWidget(new QLabel(QStringLiteral("截面规格:"), q));
    sizeRow->addWidget(sizeEdit);

    // Sets the pages pointer, which is added to the holder's layout below.
    buildPages();

    title = new QLabel(q);
    QFont titleFont = title->font();
    titleFont.setPointSize(14);
    titleFont.setBold(true);
    title->setFont(titleFont);
    title->setAlignment(Qt::AlignHCenter);

    auto* right = new QWidget(q);
    auto* rightLayout = new QVBoxLayout(right);
    rightLayout->addWidget(title);
    rightLayout->addLayout(sizeRow);
    auto* pageHolder = new QWidget(q);
    auto* holderLayout = new QVBoxLayout(pageHolder);
    holderLayout->setContentsMargins(0, 0, 0, 0);
    holderLayout->addWidget(pages);
    rightLayout->addWidget(pageHolder);
    return right;
}

// The stack's indexes come from the order of the addWidget calls, which has to agree with the page
// constants that showSectionPage uses.
void STKTCSectionPolyDlgPrivate::buildPages()
{
    weldEditor = new STKTCWeldSectionEditor(q);
    auto* weldPage = new QWidget(q);
    auto* weldLayout = new QVBoxLayout(weldPage);
    // The stretches above and below keep the editor vertically centred when the page is taller
    // than it.
    weldLayout->addStretch();
    weldLayout->addWidget(weldEditor, 0, Qt::AlignCenter);
    weldLayout->addStretch();

    auto* plateHint = new QLabel(QStringLiteral("请直接在截面规格里输入:板厚*板宽"), q);
    note = new QLabel(q);
    note->setStyleSheet(QStringLiteral("QLabel{font-size:12px}"));
    note->setWordWrap(true);
    auto* emptyPage = new QLabel(QStringLiteral("请选择截面规格"), q);

    auto* normPage = new QWidget(q);
    auto* normLayout = new QVBoxLayout(normPage);
    normLayout->setContentsMargins(0, 0, 0, 0);
    normLayout->addWidget(normTable);
    normLayout->addWidget(note);

    QWidget* patternPage = buildPatternPage();

    pages = new QStackedWidget(q);
    pages->addWidget(plateHint);
    pages->addWidget(normPage);
    // The table is itself the page, with no holder around it. applySection relies on this when it
    // compares currentWidget with customTable.
    pages->addWidget(customTable);
    pages->addWidget(weldPage);
    pages->addWidget(emptyPage);
    pages->addWidget(patternPage);
    // Stays in view until showSectionPage runs, for instance when selectInitialSection finds no
    // type for the given size.
    pages->setCurrentIndex(EmptyPage);
}

QLayout* STKTCSectionPolyDlgPrivate::buildBottomRow()
{
    auto* ok = new QPushButton(QStringLiteral("确定"), q);
    auto* cancel = new QPushButton(QStringLiteral("取消"), q);
    // Without a focus policy a click on OK or Cancel leaves the focus in the field being edited
    // and keeps both buttons out of the tab order.
    ok->setFocusPolicy(Qt::NoFocus);
    cancel->setFocusPolicy(Qt::NoFocus);
    QObject::connect(ok, &QPushButton::clicked, q, &STKTCSectionPolyDlg::applySection);
    QObject::connect(cancel, &QPushButton::clicked, q, &QDialog::reject);

    auto noteLabel = [this](const QString& text) {
        auto* label = new QLabel(text, q);
        label->setStyleSheet(QStringLiteral("QLabel{font-size:12px}"));
        label->setContextMenuPolicy(Qt::NoContextMenu);
        return label;
    };
    auto* notes = new QVBoxLayout;
    notes->addWidget(noteLabel(QStringLiteral("注：选择图纸中需要的零件截面，如果是不常用的异形截面可以按钢板输入；")));
    auto* secondLine = new QHBoxLayout;
    secondLine->addWidget(noteLabel(QStringLiteral("您也可以留言告诉我们需要增加什么样的截面")));
    // The two-argument form of arg fills both places in one pass, so a percent sign inside the
    // address can't be taken for a placeholder.
    QLabel* link = noteLabel(QStringLiteral("<a href=\"%1/sendtopic.aspx?forumid=127&reurl=bbsltlb.aspx?fid=127\">%2</a>")
                                 .arg(forumSiteUrl(), QStringLiteral("（点击此处留言）")));
    // The label opens the address by itself, so no linkActivated handler is needed.
    link->setOpenExternalLinks(true);
    secondLine->addWidget(link);
    secondLine->addStretch();
    notes->addLayout(secondLine);
    auto* bottom = new QHBoxLayout;
    bottom->addLayout(notes);
    bottom->addStretch();
    bottom->addWidget(ok, 0, Qt::AlignRight);
    bottom->addWidget(cancel, 0, Qt::AlignRight);
    return bottom;
}

// Builds one box per section group, in ascending order of group id because the map is sorted.
// Groups without types get neither a box nor an entry in groupTables.
QWidget* STKTCSectionPolyDlgPrivate::buildLeftColumn()
{
    auto* left = new QWidget(q);
    auto* layout = new QVBoxLayout(left);
    std::map<int, QString> groups;
    loadSectionTypeGroups(groups);
    // The overlay pictures live in the program folder, not the current one.
    const QString style = QStringLiteral("images/SectionIcons/Style/");
    const QString base = STKTCAppFolders::programFolder() + style;
    // arg replaces every %1, so one folder serves both pictures: one drawn over the hovered cell,
    // the other over the selected cell.
    const QString sheet = QStringLiteral("QTableWidget::item:hover{image: url(%1slip.png);} \n  "
                                         "QTableWidget::item:selected{image: url(%1click.png);}")
                              .arg(base);
    for (const auto& group : groups) {
        QTableWidget* table = createSectionTypeTable(group.first);
        if (!table)
            continue;
        // Arrow keys can't move the current cell without focus. The page changes on a click only,
        // so such a move would leave the page and the chosen type out of step.
        table->setFocusPolicy(Qt::NoFocus);
        table->setStyleSheet(sheet);
        groupTables[group.first] = table;
        auto* box = new QGroupBox(group.second, left);
        auto* boxLayout = new QVBoxLayout(box);
        boxLayout->addWidget(table);
        layout->addWidget(box);
    }
    layout->addStretch();
    return left;
}

// Leaves the map empty if the dictionary is absent, and the left column then has no tables.
// emplace keeps the first description when an id occurs twice.
void STKTCSectionPolyDlgPrivate::loadSectionTypeGroups(std::map<int, QString>& groups) const
{
    const TBLTable table = sysModel().findTable(QStringLiteral("SectionTypeGroupDict"), QStringLiteral("DB"));
    if (!table)
        return;
    for (int i = 0; i < table.recordCount(); ++i) {
        const TBLRecord r = table.record(i);
        groups.emplace(r.asInteger(QStringLiteral("SectionTypeGroupID")), r.asString(QStringLiteral("Description")));
    }
}

// Makes the icon table of one group, or returns null if the dictionary is absent or has no types
// for it. Each icon carries in its item data what the click handler needs: type id, group, picture
// path and, for group 0, the page kind.
QTableWidget* STKTCSectionPolyDlgPrivate::createSectionTypeTable(int group)
{
    const QString program = STKTCAppFolders::programFolder();
    const QString icons = program + QStringLiteral("images/SectionIcons/SmallIcon/");
    // Indexed by group number, so the order of these folders is fixed: 0, 1, 2.
    const QString big[] = {program + QStringLiteral("images/SectionIcons/BigIcon/ball/"),
                           program + QStringLiteral("images/SectionIcons/BigIcon/hot_rolled/"),
                           program + QStringLiteral("images/SectionIcons/BigIcon/weld/")};
    const TBLTable dict = sysModel().findTable(QStringLiteral("SectionTypeDict"), QStringLiteral("DB"));
    if (!dict)
        return nullptr;
    const TBLView view = dict.createView(QStringLiteral("%1 == %2").arg(QStringLiteral("SectionTypeGroupID")).arg(group));
    const int n = view.recordCount();
    if (n == 0)
        return nullptr;
    auto* table = new QTableWidget(q);
    table->setSelectionMode(QAbstractItemView::SingleSelection);
    table->setSelectionBehavior(QAbstractItemView::SelectItems);
    table->setEditTriggers(QAbstractItemView::NoEditTriggers);
    table->horizontalHeader()->hide();
    table->verticalHeader()->hide();
    table->horizontalHeader()->setSectionResizeMode(QHeaderView::ResizeToContents);
    table->verticalHeader()->setSectionResizeMode(QHeaderView::ResizeToContents);
    table->setIconSize(QSize(48, 48));
    table->setShowGrid(false);
    table->setColumnCount(iconColumns);
    // Rounds up: 12 types need 2 rows, 13 need 3.
    table->setRowCount(n / iconColumns + (n % iconColumns ? 1 : 0));
    for (int i = 0; i < n; ++i) {
        const TBLRecord r = view.record(i);
        auto* item = new QTableWidgetItem;
        const QString description = r.asString(QStringLiteral("Description"));
        item->setToolTip(description);
        item->setIcon(QIcon(icons + r.asString(QStringLiteral("SmallIcon"))));
        item->setData(TypeRole, r.asInteger(QStringLiteral("SectionTypeID")));
        item->setData(GroupRole, group);
        // Keeps the index inside the array. Items of other groups have no picture path, and
        // reading it gives an empty string.
        if (group >= 0 && group <= 2)
            item->setData(ImageRole, big[group] + r.asString(QStringLiteral("BigIcon")));
        // Types of group 0 lead to different pages, so each one stores its own page kind. An entry
        // without a description only takes up a cell and can't be selected.
        if (group == 0) {
            item->setData(ShowTypeRole, r.asInteger(QStringLiteral("ShowType")));
            if (description.isEmpty())
                item->setFlags(Qt::NoItemFlags);
        }
        table->setItem(i / iconColumns, i % iconColumns, item);
    }
    // The entry for custom sections belongs to no dictionary record: type -1 marks it for
    // currentShowType, and group 3 makes the click handler open the custom page. It sits in the
    // last of the six columns of the second row, so a table with one row doesn't get it.
    if (group == 1 && table->rowCount() > 1) {
        auto* custom = new QTableWidgetItem;
        custom->setIcon(QIcon(icons + QStringLiteral("define.png")));
        custom->setData(TypeRole, -1);
        custom->setData(GroupRole, 3);
        custom->setToolTip(QStringLiteral("自定义热轧"));
        table->setItem(1, 5, custom);
    }
    // Fills the unused cells with disabled items, so that they can't be selected. These have no
    // type data, which onSectionTypeClicked checks for.
    for (int r = 0; r < table->rowCount(); ++r)
        for (int c = 0; c < table->columnCount(); ++c)
            if (!table->item(r, c)) {
                auto* empty = new QTableWidgetItem;
                empty->setFlags(Qt::NoItemFlags);
                table->setItem(r, c, empty);
            }
    table->resizeRowsToContents();
    table->resizeColumnsToContents();
    // The header lengths are right only after the resize to contents, so the table can take its
    // fixed size only now.
    table->setFixedHeight(table->verticalHeader()->length() + 2);
    table->setFixedWidth(table->horizontalHeader()->length() + 2);
    // itemClicked comes from the mouse, not from setCurrentCell. That is why selectInitialSection
    // has to switch and fill the page by itself.
    QObject::connect(table, &QTableWidget::itemClicked, q, [this](QTableWidgetItem* item) { onSectionTypeClicked(item); });
    return table;
}

// Changes the palette only, so the text stays as it is and textChanged isn't emitted.
void STKTCSectionPolyDlgPrivate::setSizeColour(const QColor& colour)
{
    QPalette palette = sizeEdit->palette();
    palette.setColor(QPalette::Text, colour);
    sizeEdit->setPalette(palette);
}

// Moves the dialog to the clicked type. k is the page kind: the group number, or for group 0 the
// ShowType of the item, so a group 0 item with ShowType 4 opens the weld page while one with 0
// opens the plate page.
void STKTCSectionPolyDlgPrivate::onSectionTypeClicked(QTableWidgetItem* item)
{
    // Filler cells have no type data, and toInt would turn that into a valid-looking 0.
    if (!item || !item->data(TypeRole).isValid())
        return;
    currentSectionType = item->data(TypeRole).toInt();
    int k = item->data(GroupRole).toInt();
    if (k == 0)
        k = item->data(ShowTypeRole).toInt();
    // Locked by default. The branches for kinds 0, 1 and 3 unlock it, while for 2 and 4 the values
    // are entered in the weld editor.
    sizeEdit->setReadOnly(true);
    // Without this the hint set below would reach handleFilterInput, which would turn it black and
    // might filter the table by it.
    QObject::disconnect(sizeEdit, &QLineEdit::textChanged, q, &STKTCSectionPolyDlg::handleFilterInput);
    if (k == 0) {
        sizeEdit->clear();
        updateSectionTitle(QString());
        sizeEdit->setReadOnly(false);
    }
    sizeEdit->clear();
    if (k == 1) {
        // Drops the row chosen for the previous type, so that OK can't apply it to the new one.
        normTable->setCurrentItem(nullptr);
        setSizeColour(Qt::lightGray);
        sizeEdit->setText(searchHint());
        updateSectionTitle(QString());
    } else {
        setSizeColour(Qt::black);
    }
    QObject::connect(sizeEdit, &QLineEdit::textChanged, q, &STKTCSectionPolyDlg::handleFilterInput);
    showSectionPage(k);
    if (k == 1) {
        sizeEdit->setReadOnly(false);
        loadNormTable(currentSectionType);
        // Hiding belongs to the row and outlives new contents. Without an empty filter, rows
        // hidden by the last search would stay hidden after the reload.
        q->normTableFilter(QString());
        preview->updateImage(item->data(ImageRole).toString());
        updateNormNote(currentSectionType);
        updateSectionTitle(QString());
    } else if (k == 2 || k == 4) {
        setupWeldEditor(currentSectionType, item->data(ImageRole).toString());
        updateSectionTitle(QString());
    } else if (k == 3) {
        sizeEdit->setReadOnly(false);
        loadCustomSections();
        // currentSectionType is -1 for the custom entry, so the title is given here instead of
        // being looked up.
        updateSectionTitle(QStringLiteral("自定义热轧"));
    }
}

// Shows the page for kind k and leaves a current cell only in the icon table it came from.
void STKTCSectionPolyDlgPrivate::showSectionPage(int k)
{
    // Kinds 4 and 5 are entries of group 0, and the custom entry, kind 3, sits in the table of
    // group 1. For k = 4 table 0 keeps its cell while tables 1 and 2 are cleared.
    const int a = (k == 4 || k == 5) ? 0 : k;
    for (const auto& entry : groupTables) {
        if (entry.first == a || (a == 3 && entry.first == 1))
            continue;
        entry.second->clearSelection();
        // clearSelection alone leaves the current item in place, and currentShowType reads exactly
        // that.
        entry.second->setCurrentItem(nullptr);
    }
    switch (k) {
    case 0: pages->setCurrentIndex(PlatePage); break;
    case 1: pages->setCurrentIndex(NormPage); break;
    case 2: pages->setCurrentIndex(WeldPage); break;
    case 3: pages->setCurrentIndex(CustomPage); break;
    case 4: pages->setCurrentIndex(WeldPage); break;
    case 5: pages->setCurrentIndex(PatternPage); break;
    default: break;
    }
    previewButton->setEnabled(k == 1);
    // The picture is a separate window, which would otherwise stay open beside a page it doesn't
    // belong to.
    if (k != 1)
        preview->hide();
}

// Gives the page kind of the type that is current in the icon tables. The first table with a
// current item decides, which works because showSectionPage clears the others. -1 means either the
// custom entry or no choice at all; applySection tells them apart by the visible page.
int STKTCSectionPolyDlgPrivate::currentShowType() const
{
    for (const auto& entry : groupTables) {
        QTableWidgetItem* item = entry.second->currentItem();
        if (!item)
            continue;
        if (item->data(TypeRole).toInt() == -1)
            return -1;
        if (entry.first != 0)
            return entry.first;
        return item->data(ShowTypeRole).toInt();
    }
    return -1;
}

// Refills the size table for one section type. Without the dictionary or matching records it ends
// with no rows.
void STKTCSectionPolyDlgPrivate::loadNormTable(int sectionTypeId)
{
    const TBLTable dict = sysModel().findTable(QStringLiteral("SectionInfoDict"), QStringLiteral("DB"));
    const TBLView view = !dict ? TBLView()
                                       : dict.createView(QStringLiteral("%1 == %2").arg(QStringLiteral("SectionTypeID")).arg(sectionTypeId));
    const int n = !view ? 0 : view.recordCount();
    normTable->clearContents();
    normTable->setRowCount(n);
    bool emptyDetail = false;
    const QColor approximate(231, 243, 255);
    for (int i = 0; i < n; ++i) {
        const TBLRecord r = view.record(i);
        const auto parts = STKTCSectionPolyDlg::splitNormText(r.asString(QStringLiteral("Norm")));
        auto* name = new QTableWidgetItem(parts.first);
        // In this table TypeRole holds the id of the size record, not the section type.
        // applyHotRolled passes it to the target, and it is stored in column 0 only.
        name->setData(TypeRole, r.asInteger(QStringLiteral("SectionInfoDictID")));
        name->setData(GroupRole, sectionTypeId);
        normTable->setItem(i, 0, name);
        normTable->setItem(i, 1, new QTableWidgetItem(parts.second));
        normTable->setItem(i, 2, new QTableWidgetItem(QString::number(r.asFloat(QStringLiteral("WeightPerM")), 'g', 6)));
        // Written with six significant digits. selectRowBySize parses this text again to compare
        // areas.
        normTable->setItem(i, 3, new QTableWidgetItem(QString::number(r.asFloat(QStringLiteral("AreaOfPerMeter")), 'g', 6)));
        // 1 marks only the surface area as approximate, 2 marks the weight as well.
        const int colour = r.asInteger(QStringLiteral("Color"));
        if (colour == 1)
            normTable->item(i, 3)->setBackground(approximate);
        else if (colour == 2) {
            normTable->item(i, 2)->setBackground(approximate);
            normTable->item(i, 3)->setBackground(approximate);
        }
        emptyDetail = emptyDetail || parts.second.isEmpty();
    }
    // One row without a detail is enough to hide the column for the whole table.
    normTable->setColumnHidden(1, emptyDetail);
}

// Splits a size text into a name and a detail at the first space; further words are ignored, and
// missing ones give empty strings. For example "[20a 200*70*0]" loses its brackets, splits into
// "20a" and "200*70*0", and the trailing "*0" is cut to give "200*70".
QPair<QString, QString> STKTCSectionPolyDlg::splitNormText(QString norm)
{
    if (norm.contains(u']'))
        norm = norm.mid(1, norm.size() - 2);
    const QStringList parts = norm.split(u' ', Qt::SkipEmptyParts);
    QString name = parts.value(0);
    QString detail = parts.value(1);
    while (detail.contains(QStringLiteral("*0")))
        detail.chop(2);
    // A detail that the name already includes would only repeat it.
    if (name.contains(detail))
        detail.clear();
    return {name, detail};
}

// Shows the rows whose name contains the text, ignoring case. An empty filter matches every text
// and so brings all named rows back; a row without an item in column 0 is hidden.
void STKTCSectionPolyDlg::normTableFilter(QString filter)
{
    const QString upper = filter.toUpper();
    for (int r = 0; r < d->normTable->rowCount(); ++r) {
        QTableWidgetItem* item = d->normTable->item(r, 0);
        d->normTable->setRowHidden(r, !(item && item->text().toUpper().contains(upper)));
    }
}

void STKTCSectionPolyDlg::handleFilterInput(QString strInput)
{
    d->setSizeColour(Qt::black);
    // Only the dictionary table is filtered. The custom entry reports -1, so typing on its page
    // leaves the rows alone.
    if (d->currentShowType() == 1)
        normTableFilter(strInput);
}

// Clears the search hint on a left click. clear emits textChanged, so handleFilterInput also turns
// the colour black and shows all rows again.
bool STKTCSectionPolyDlg::eventFilter(QObject* object, QEvent* event)
{
    if (object == d->sizeEdit && event->type() == QEvent::MouseButtonPress) {
        auto* mouse = static_cast<QMouseEvent*>(event);
        if ((mouse->buttons() & Qt::LeftButton) && d->sizeEdit->text() == searchHint())
            d->sizeEdit->clear();
        // The press is consumed whether or not the hint was there, so QLineEdit doesn't place its
        // cursor or start a selection from it.
        return true;
    }
    return QDialog::eventFilter(object, event);
}

void STKTCSectionPolyDlgPrivate::updateNormNote(int sectionTypeId)
{
    // Cleared first, so the early returns below leave no note of the previous type.
    note->clear();
    const TBLTable dict = sysModel().findTable(QStringLiteral("SectionTypeDict"), QStringLiteral("DB"));
    if (!dict)
        return;
    const TBLView view = dict.createView(QStringLiteral("SectionTypeID = %1").arg(sectionTypeId));
    if (view.recordCount() == 0)
        return;
    const TBLRecord r = view.record(0);
    // Only types of group 1 have their sizes in the annotated table.
    if (r.asInteger(QStringLiteral("SectionTypeGroupID")) != 1)
        return;
    const QString explain = r.asString(QStringLiteral("Explain"));
    if (explain.isEmpty())
        note->setText(QStringLiteral("注:") + lightBlueNote());
    else if (sectionTypeId == 4)
        note->setText(QStringLiteral("注:截面库数据来自规范") + explain + lightBlueNote());
    else
        note->setText(QStringLiteral("注:截面库数据来自规范") + explain + u'\n' + lightBlueNote());
}

// A non-empty text is shown as given. An empty one means the description of currentSectionType, so
// that has to be set before the call; an unknown type gives an empty title.
void STKTCSectionPolyDlgPrivate::updateSectionTitle(const QString& text)
{
    if (!text.isEmpty()) {
        title->setText(text);
        return;
    }
    const TBLTable dict = sysModel().findTable(QStringLiteral("SectionTypeDict"), QStringLiteral("DB"));
    const TBLView view = !dict ? TBLView() : dict.createView(QStringLiteral("SectionTypeID = %1").arg(currentSectionType));
    title->setText(bool(view) && view.recordCount() ? view.record(0).asString(QStringLiteral("Description")) : QString());
}

// Takes the picture from the current icon of group 1, so it shows the section type and not the
// size row chosen in the table.
void STKTCSectionPolyDlg::showDetailImage()
{
    QTableWidget* table = groupTable(1);
    QTableWidgetItem* item = table ? table->currentItem() : nullptr;
    if (!item)
        return;
    d->preview->updateImage(item->data(STKTCSectionPolyDlgPrivate::ImageRole).toString());
    d->preview->show();
}

// Skips everything before the first digit: "H300*200*8*10" becomes "300*200*8*10", which is split
// into the editor's values. The edit's former text is also passed on, so the edit is overwritten
// only afterwards. The weld editor must already be set up for the type.
void STKTCSectionPolyDlgPrivate::fillWeldFields(const QString& sizeText)
{
    int start = 0;
    while (start < sizeText.size() && !sizeText.at(start).isDigit())
        ++start;
    const QString tail = sizeText.mid(start);
    weldEditor->setValues(tail.split(u'*'), sizeEdit->text().split(u'*'));
    sizeEdit->setText(tail);
}

// Restores an existing section. The opening kinds aren't page kinds: 5 opens page kind 4, and 6
// opens page kind 5. Setting a current cell raises no click, so each case does what it needs of
// the click handler's work itself.
void STKTCSectionPolyDlgPrivate::selectInitialSection(int openingKind, QString sizeText)
{
    switch (openingKind) {
    case 0:
        if (QTableWidget* t = q->groupTable(0))
            t->setCurrentCell(0, 0);
        sizeEdit->setText(sizeText);
        updateSectionTitle(QString());
        break;
    case 1: {
        // The result serves both as the section type id and as the position of its icon, so the
        // dictionary order of group 1 has to follow the ids. -1 means that the size was not
        // recognised.
        const int i = target ? target->getHotRolledType(sizeText) : -1;
        QTableWidget* t = q->groupTable(1);
        if (i == -1 || !t)
            return;
        currentSectionType = i;
        t->setCurrentCell(i / t->columnCount(), i % t->columnCount());
        const QString image = t->currentItem() ? t->currentItem()->data(ImageRole).toString() : QString();
        showSectionPage(1);
        loadNormTable(i);
        q->normTableFilter(QString());
        preview->updateImage(image);
        QString text = sizeText;
        // For these types a four-part size is not what the name column shows. "XX100*50*5*7" is
        // looked up as short cut "XX" with "100*50*5*7" inside Norm, and the first word of the
        // record found replaces the text.
        if ((i == 6 || i == 10) && sizeText.split(u'*').size() == 4) {
            const TBLTable dict = sysModel().findTable(QStringLiteral("SectionInfoDict"), QStringLiteral("DB"));
            const TBLView view = dict.createView(
                QStringLiteral("(Pos(%1,Norm)>0) and (ShortCut = %2)")
                    .arg(tblQuotedText(sizeText.mid(2)), tblQuotedText(sizeText.left(2))));
            if (view.recordCount() > 0)
                text = view.record(0).asString(QStringLiteral("Norm")).split(u' ', Qt::SkipEmptyParts).value(0);
        }
        // The signal is connected here, so this also filters the table down to the rows whose name
        // contains the text.
        sizeEdit->setText(text);
        // Takes the original size, not the replaced text, because selectRowBySize handles both
        // forms on its own.
        selectRowBySize(normTable, sizeText, 0);
        updateSectionTitle(QString());
        updateNormNote(currentSectionType);
        break;
    }
    case 2: {
        const int j = target ? target->getWeldSectionType(sizeText) : -1;
        // Weld types are counted from 0 for the icon position, while their ids start at the
        // offset. The cell uses j and the lookups use the sum.
        currentSectionType = j + stktcWeldTypeOffset;
        QTableWidget* t = q->groupTable(2);
        if (j == -1 || !t)
            return;
        t->setCurrentCell(j / t->columnCount(), j % t->columnCount());
        showSectionPage(2);
        // Must come before fillWeldFields, which puts values into the fields for this type.
        setupWeldEditor(j + stktcWeldTypeOffset, t->currentItem() ? t->currentItem()->data(ImageRole).toString() : QString());
        fillWeldFields(sizeText);
        updateSectionTitle(QString());
        break;
    }
    case 3:
        showSectionPage(3);
        loadCustomSections();
        selectRowBySize(customTable, sizeText, 0);
        updateSectionTitle(QStringLiteral("自定义热轧"));
        break;
    case 5: {
        const int b = target ? target->getBallType(sizeText) : -1;
        // Ids of these types start at 21, so a result of 2 means type 23. The icon is then
        // searched by id in the first row instead of being computed from a position.
        currentSectionType = b + 21;
        QTableWidget* t = q->groupTable(0);
        if (b == -1 || !t)
            return;
        for (int c = 0; c < t->columnCount(); ++c) {
            QTableWidgetItem* item = t->item(0, c);
            // Invalid data also converts to 0, so validity is tested separately.
            if (!item || item->data(TypeRole).toInt() != b + 21 || !item->data(TypeRole).isValid())
                continue;
            t->setCurrentItem(item);
            showSectionPage(4);
            setupWeldEditor(b + 21, item->data(ImageRole).toString());
            fillWeldFields(sizeText);
            updateSectionTitle(QString());
        }
        break;
    }
    case 6: {
        QTableWidget* t = q->groupTable(0);
        if (t)
            emit t->cellClicked(0, 1);
        showSectionPage(5);
        sizeEdit->setText(sizeText);
        // The text before the first star is the norm and all the rest is the width: "5*1200*300"
        // gives "5" and "1200*300".
        const QString norm = sizeText.section(u'*', 0, 0);
        patternNorm->setText(norm);
        patternWidth->setText(sizeText.section(u'*', 1));
        for (int r = 0; r < patternTable->rowCount(); ++r)
            if (patternTable->item(r, 0) && patternTable->item(r, 0)->text() == norm) {
                patternTable->setCurrentCell(r, 0);
                patternTable->setFocus();
                break;
            }
        // Makes the second icon of group 0 current, so that currentShowType reads the page kind
        // from it when OK is pressed.
        if (t)
            t->setCurrentCell(0, 1);
        break;
    }
    default:
        break;
    }
}

// Makes the row for a size current and returns true, or leaves the table as it was and returns
// false. For types other than 6 and 10 the text in the given column must match, ignoring case.
bool STKTCSectionPolyDlgPrivate::selectRowBySize(QTableWidget* table, const QString& sizeText, int column)
{
    const int type = target ? target->getHotRolledType(sizeText) : -1;
    for (int r = 0; r < table->rowCount(); ++r) {
        if (type != 6 && type != 10) {
            QTableWidgetItem* item = table->item(r, column);
            if (item && item->text().compare(sizeText, Qt::CaseInsensitive) == 0) {
                table->setCurrentCell(r, column);
                return true;
            }
            continue;
        }
        // Types 6 and 10 are written in two ways. A two-part size is compared with the name; a
        // longer one loses its first two characters and is compared with the detail, so
        // "XX100*50*5*7" looks for "100*50*5*7".
        const bool whole = sizeText.split(u'*').size() == 2;
        QTableWidgetItem* item = table->item(r, whole ? 0 : 1);
        const QString wanted = whole ? sizeText : sizeText.mid(2);
        QTableWidgetItem* area = table->item(r, 3);
        if (item && area && item->text().compare(wanted, Qt::CaseInsensitive) == 0
            && area->text().toDouble() == areaPerMeter) {
            table->setCurrentCell(r, column);
            return true;
        }
    }
    return false;
}

// Needs a non-null target, which applySection has checked. Invalid input gives a message and
// leaves the dialog open.
void STKTCSectionPolyDlgPrivate::applyPlate()
{
    const QString text = sizeEdit->text();
    const QStringList parts = text.split(u'*');
    bool okT = false, okW = false;
    // Unless there are exactly two parts the flags stay false, so "10*200*3" is refused in the
    // same way as text that isn't a number.
    const double t = parts.size() == 2 ? parts.at(0).toDouble(&okT) : 0;
    const double w = parts.size() == 2 ? parts.at(1).toDouble(&okW) : 0;
    if (!okT || !okW) {
        message(text.isEmpty() ? QStringLiteral("请输入钢板规格") : QStringLiteral("请输入正确的钢板规格"));
        return;
    }
    // Both limits are excluded, and NaN fails both comparisons.
    auto inRange = [](double v) { return v > 0 && v < 10000000; };
    if (!inRange(t) || !inRange(w)) {
        message(QStringLiteral("数值超出范围,请输入0~10000000范围内的板厚*板宽"));
        return;
    }
    applied = true;
    // The target gets the text as typed; the parsed numbers serve only for the checks.
    target->setSteelPlate(text);
    target->removeSplitSteelPlate(target->firstSelectedRecordId());
    target->addRowWhenLastRecordEdited();
    q->accept();
}

// Works like applyPlate, but passes the id of a size record instead of a text. It also needs a
// non-null target.
void STKTCSectionPolyDlgPrivate::applyHotRolled()
{
    const int row = normTable->currentRow();
    // Column 0 is read whichever cell is current, because only that item carries the record id.
    QTableWidgetItem* item = row >= 0 ? normTable->item(row, 0) : nullptr;
    if (!item || !normTable->currentItem()) {
        message(QStringLiteral("请选择截面规格"));
        return;
    }
    applied = true;
    target->setHotRolledSteelSection(item->data(TypeRole).toInt());
    target->removeSplitSteelPlate(target->firstSelectedRecordId());
    target->addRowWhenLastRecordEdited();
    q->accept();
}

// Applies the choice according to the current icon and closes the dialog on success. Without a
// target it does nothing and the dialog stays open.
void STKTCSectionPolyDlg::applySection()
{
    if (!d->target)
        return;
    const int k = d->currentShowType();
    switch (k) {
    case 0:
        d->applyPlate();
        break;
    case 1:
    // -1 also stands for no choice. If the custom page isn't showing, applyHotRolled runs, finds
    // no current row and asks for a size.
    case -1:
        if (d->pages->currentWidget() == d->customTable)
            d->applyCustom();
        else
            d->applyHotRolled();
        break;
    case 2:
    case 4: {
        // Every weld value must be present and non-zero; an empty set counts as incomplete.
        bool complete = !d->weldArgValues.empty();
        for (const auto& v : d->weldArgValues)
            complete = complete && v.second != 0;
        if (k == 2) {
            // The split is tried only with complete values, because && stops at the first false. A
            // failed split gives the same message as missing values.
            if (complete && splitWeldSteelPlate()) {
                d->applied = true;
                accept();
            } else {
                d->message(QStringLiteral("请输入完整的规格信息"));
            }
        } else {
            // Follows the same pattern with calculateBall, but here the row is added before
            // closing.
            if (complete && calculateBall()) {
                d->applied = true;
                d->target->addRowWhenLastRecordEdited();
                accept();
            } else {
                d->message(QStringLiteral("您输入的数据有误，请重新输入。"));
            }
        }
        break;
    }
    case 5:
        d->applyPattern();
        break;
    default:
        break;
    }
}
