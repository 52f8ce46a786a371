/*
 * Lets the user tick element types in four-column grids, one tab per title, and edit the names on
 * the last tab, the custom one. Name k of a tab sits at row k / 4, column k % 4, and the cell
 * after the last custom name starts an addition. Edits stay in memory: additions, renames and
 * deletions change the working lists, and renames and deletions of names the dialog was opened
 * with are also recorded for the caller. The caller reads the results through the getters once
 * isOk() is true.
 */
#include "STKTCSelEleFrm.h"

#include <QCheckBox>
#include <QHeaderView>
#include <QHBoxLayout>
#include <QIcon>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QScrollBar>
#include <QTabBar>
#include <QTabWidget>
#include <QVBoxLayout>

#include "STKLineEdit.h"
#include "STKTCElementUsage.h"
#include "STKTCPrompt.h"
#include "STKTConsts.h"
#include "TBXFileUtils.h"

namespace {

const QString oldMark = QStringLiteral("Old");
const QString newMark = QStringLiteral("New");

}

// Holds the dialog's state. For the custom tab the working list, its entry in counts and the grid
// cells describe the same names in the same order, so a change to one has to be carried to the
// others before the grid is used again.
class STKTCSelEleFrmPrivate
{
public:
    explicit STKTCSelEleFrmPrivate(STKTCSelEleFrm* q)
        : q(q)
    {
    }

    STKTCSelEleFrm* q;
    STKTCMainFormIntf* mainForm = nullptr;
    QList<GTableWidget*> grids;
    QList<QCheckBox*> boxes;
    STKLineEdit* search = nullptr;
    QTableWidget* editGrid = nullptr;
    // The cell being edited; together with editGrid and textBefore it is set when an editor opens
    // and used when that editor finishes.
    QTableWidgetItem* editItem = nullptr;
    QTabWidget* tabs = nullptr;
    QString textBefore;
    bool accepted = false;
    // Named cells per tab, without the add cell and the blank fillers; loops over a grid stop
    // here.
    QList<int> counts;
    int tabCount = 0;
    int columnCount = 4;
    // Names as they were when the dialog opened, even for types renamed before their deletion.
    QStringList deleted;
    QMap<int, QStringList> working;
    QMap<int, QStringList> opening;
    // Name at opening to current name; types added in this dialog never get an entry.
    QMap<QString, QString> renames;

    int customTab() const { return tabCount - 1; }
    GTableWidget* customGrid() const { return tabCount > 0 ? grids.at(customTab()) : nullptr; }
    // The add cell directly follows the last name: with 6 names it is row 1, column 2.
    bool isAddCell(int x, int y) const
    {
        const int n = counts.value(customTab());
        return x == n / columnCount && y == n % columnCount;
    }
    // The column is checked on its own because row 0, column 5 would otherwise pass as index 5,
    // which is row 1, column 1.
    bool isNamedCell(int tab, int x, int y) const
    {
        return x >= 0 && y >= 0 && y < columnCount && x * columnCount + y < counts.value(tab);
    }

    // Fills the rest of a row; without flags the cell can't be selected, ticked or edited.
    static QTableWidgetItem* filler()
    {
        auto* item = new QTableWidgetItem();
        item->setFlags(Qt::NoItemFlags);
        return item;
    }
    // The mark tells names present at opening from those added here, which decides whether a
    // rename or deletion is recorded. Items are editable by default, so the flag is taken away
    // outside the custom tab.
    QTableWidgetItem* namedCell(int tab, const QString& name, bool ticked, const QString& mark) const
    {
        auto* item = new QTableWidgetItem(name);
        item->setCheckState(ticked ? Qt::Checked : Qt::Unchecked);
        item->setData(Qt::UserRole, mark);
        if (tab != customTab())
            item->setFlags(item->flags() & ~Qt::ItemIsEditable);
        return item;
    }
    QLineEdit* newEditor(const QString& text) const
    {
        auto* editor = new QLineEdit(text);
        editor->setContextMenuPolicy(Qt::NoContextMenu);
        editor->setStyleSheet(QStringLiteral("QLineEdit{border-width:0;border-style:outset}"));
        return editor;
    }
    // Looks through every tab, so a custom type can't repeat a built-in name either; the
    // comparison is exact and case-sensitive.
    bool taken(const QString& name) const
    {
        for (const QStringList& names : working)
            if (names.contains(name))
                return true;
        return false;
    }
    void refuse() const
    {
        STKTCPrompt::instance()->warning(const_cast<STKTCSelEleFrm*>(q), QStringLiteral("提示"),
                                         QStringLiteral("该构件已存在"));
    }

    void initUI(const QStringList& titles);
    void initTables(const QMap<int, QStringList>& selected);
    void appendAddItem();
    void finishAdd(int x, int y, QLineEdit* editor);
    void finishRename(int x, int y, QLineEdit* editor);
};

void STKTCSelEleFrmPrivate::initUI(const QStringList& titles)
{
    tabs = new QTabWidget(q);
    tabs->setObjectName(QStringLiteral("STKTCSelEleFrmEleTabWgt"));
    tabs->tabBar()->setStyleSheet(QStringLiteral("QTabBar::tab:selected{background-color:#e2f2fc;}"));
    for (int i = 0; i < tabCount; ++i) {
        auto* box = new QCheckBox(QStringLiteral("全选"));
        boxes << box;
        QObject::connect(box, &QCheckBox::clicked, q, &STKTCSelEleFrm::selectAll);
        auto* row = new QHBoxLayout();
        row->addWidget(box);
        if (i == tabCount - 1) {
            auto* del = new QPushButton();
            del->setObjectName(QStringLiteral("STKTCSelEleFrmDeleteBtn"));
            del->setFocusPolicy(Qt::NoFocus);
            QObject::connect(del, &QPushButton::clicked, q, &STKTCSelEleFrm::deleteElements);
            row->addWidget(del);
        }
        row->addStretch();
        auto* grid = new GTableWidget(q);
        grid->horizontalHeader()->hide();
        grid->verticalHeader()->hide();
        grid->setFrameShape(QFrame::NoFrame);
        grid->horizontalHeader()->setDefaultSectionSize(141);
        grid->verticalHeader()->setDefaultSectionSize(34);
        grid->setColumnCount(columnCount);
        grid->setContextMenuPolicy(Qt::NoContextMenu);
        grid->horizontalScrollBar()->setContextMenuPolicy(Qt::NoContextMenu);
        grid->verticalScrollBar()->setContextMenuPolicy(Qt::NoContextMenu);
        grid->setSelectionMode(QAbstractItemView::SingleSelection);
        auto* page = new QWidget();
        auto* pageLayout = new QVBoxLayout(page);
        pageLayout->addLayout(row);
        pageLayout->addWidget(grid);
        tabs->addTab(page, titles.value(i));
        grids << grid;
    }
    tabs->adjustSize();
    search = new STKLineEdit();
    tabs->setCornerWidget(search, Qt::TopRightCorner);

    auto* ok = new QPushButton(QStringLiteral("确定"));
    ok->setObjectName(QStringLiteral("selEleFrmOKBtn"));
    auto* cancel = new QPushButton(QStringLiteral("取消"));
    cancel->setObjectName(QStringLiteral("selEleFrmCancelBtn"));
    auto label = [](const QString& text) {
        auto* l = new QLabel(text);
        l->setStyleSheet(QStringLiteral("QLabel{font-size:12px}"));
        l->setContextMenuPolicy(Qt::NoContextMenu);
        return l;
    };
    QLabel* note = label(QStringLiteral("注：选中图纸中的构件类型，在自定义中可以添加没有的构件类型；"));
    QLabel* request = label(QStringLiteral("期待您留言告诉我们缺少的构件类型。"));
    QLabel* link = label(QStringLiteral("<a href=\"%1/sendtopic.aspx?forumid=127&reurl=bbsltlb.aspx?fid=127\">%2</a>")
                             .arg(forumSiteUrl(), QStringLiteral("（点击此处留言）")));
    link->setOpenExternalLinks(true);

    auto* main = new QVBoxLayout(q);
    main->setContentsMargins(0, 0, 0, 0);
    main->addWidget(tabs);
    auto* bottom = new QHBoxLayout();
    auto* notes = new QVBoxLayout();
    notes->addWidget(note);
    auto* requestRow = new QHBoxLayout();
    requestRow->addWidget(request);
    requestRow->addWidget(link);
    notes->addLayout(requestRow);
    bottom->addLayout(notes);
    bottom->addStretch();
    bottom->addWidget(ok);
    bottom->addWidget(cancel);
    main->addLayout(bottom);

    QObject::connect(search, &STKLineEdit::returnPress, q, &STKTCSelEleFrm::onSearch);
    QObject::connect(cancel, &QPushButton::clicked, q, &STKTCSelEleFrm::onCancel);
    QObject::connect(ok, &QPushButton::clicked, q, &STKTCSelEleFrm::onOk);
    // Both calls get the same cell and each checks its kind: a named cell opens the rename editor,
    // the add cell an empty one, and a filler neither.
    if (GTableWidget* custom = customGrid())
        QObject::connect(custom, &QTableWidget::cellDoubleClicked, q, [this, custom] {
            const int r = custom->currentRow(), c = custom->currentColumn();
            q->reNameElement(r, c);
            q->addElement(r, c);
        });
}

// Writes into counts by index, so the constructor must have given it one entry per tab first.
void STKTCSelEleFrmPrivate::initTables(const QMap<int, QStringList>& selected)
{
    for (int i = 0; i < tabCount; ++i) {
        const QStringList names = working.value(i);
        const int n = names.size();
        counts[i] = n;
        if (n == 0)
            continue;
        // Rounds up to whole rows: 5 names give (5 + 3) / 4 = 2 rows, and cells 5 to 7 become
        // fillers.
        const int rows = (n + 3) / 4;
        grids[i]->setRowCount(rows);
        for (int k = 0; k < rows * 4; ++k)
            grids[i]->setItem(k / 4, k % 4,
                              k < n ? namedCell(i, names.at(k), selected.value(i).contains(names.at(k)), oldMark)
                                    : filler());
    }
}

// Puts the add cell after the counted names, so counts must be current before the call. With 4
// names the grid grows to 2 rows and the cell lands at row 1, column 0; columns 1 to 3 are filled.
// setItem deletes the item it replaces, which also makes this the way to restore the add cell
// after an abandoned edit.
void STKTCSelEleFrmPrivate::appendAddItem()
{
    GTableWidget* grid = customGrid();
    if (!grid)
        return;
    const int n = counts.value(customTab());
    grid->setRowCount(n / 4 + 1);
    grid->setColumnCount(4);
    auto* add = new QTableWidgetItem(QIcon(exePath() + QStringLiteral("images/add.png")), QStringLiteral("添加新构件.."));
    grid->setItem(n / 4, n % 4, add);
    for (int c = n % 4 + 1; c < 4; ++c) {
        grid->removeCellWidget(n / 4, c);
        grid->setItem(n / 4, c, filler());
    }
}

void STKTCSelEleFrmPrivate::finishAdd(int x, int y, QLineEdit* editor)
{
    // Tests the untrimmed text; a name of blanks alone goes on to installProcess, which trims it
    // and drops it without a warning.
    if (editor->text().isEmpty()) {
        editGrid->removeCellWidget(x, y);
        appendAddItem();
        return;
    }
    q->installProcess(x, y);
}

void STKTCSelEleFrmPrivate::finishRename(int x, int y, QLineEdit* editor)
{
    const QString name = editor->text().trimmed();
    QTableWidgetItem* item = editItem;
    // The old name is still in the working list, so taken() is true for it as well; comparing with
    // textBefore keeps an unchanged name from raising the warning.
    if (name.isEmpty() || name == textBefore || taken(name)) {
        if (!name.isEmpty() && name != textBefore)
            refuse();
        editGrid->removeCellWidget(x, y);
        item->setText(textBefore);
        return;
    }
    // Row 1, column 2 gives index 6, the name's place in the working list.
    const int e = x * 4 + y;
    working[customTab()][e] = name;
    if (item->data(Qt::UserRole).toString() == oldMark) {
        // Follows a chain of renames back to its start: after A to B, a rename of B to C finds key
        // A and stores A to C, so the caller sees one step from the name it knows.
        QString original = textBefore;
        for (auto it = renames.constBegin(); it != renames.constEnd(); ++it)
            if (it.value() == textBefore)
                original = it.key();
        renames[original] = name;
    }
    logElementAction(mainForm, QStringLiteral("TWNewComponentType"), name);
    item->setText(name);
    editGrid->removeCellWidget(x, y);
}

// The steps depend on each other: counts gets its entries, initUI creates the grids, initTables
// fills them and sets the counts, and appendAddItem places the add cell by those counts. The keys
// of names and selected are tab positions, in the order of titles.
STKTCSelEleFrm::STKTCSelEleFrm(STKTCMainFormIntf* mainForm, const QMap<int, QStringList>& names,
                               const QMap<int, QStringList>& selected, const QStringList& titles)
    : QDialog(nullptr)
    , d(new STKTCSelEleFrmPrivate(this))
{
    d->mainForm = mainForm;
    d->tabCount = titles.size();
    d->working = names;
    d->opening = names;
    for (int i = 0; i < d->tabCount; ++i)
        d->counts << 0;
    d->initUI(titles);
    d->initTables(selected);
    d->appendAddItem();
    setWindowTitle(QStringLiteral("构件类型设置"));
    resize(593, 320);
}

STKTCSelEleFrm::~STKTCSelEleFrm() = default;

void STKTCSelEleFrm::setCurrentTab(int index)
{
    d->tabs->setCurrentIndex(index);
}

bool STKTCSelEleFrm::isOk() const
{
    return d->accepted;
}

// Returns an entry for each tab, with an empty list where nothing is ticked. Names come from the
// cells, so finished renames are included.
QMap<int, QStringList> STKTCSelEleFrm::getCheckedElements() const
{
    QMap<int, QStringList> out;
    for (int i = 0; i < d->tabCount; ++i) {
        QStringList ticked;
        for (int k = 0; k < d->counts.at(i); ++k) {
            const QTableWidgetItem* item = d->grids.at(i)->item(k / 4, k % 4);
            if (item && item->checkState() == Qt::Checked)
                ticked << item->text();
        }
        out.insert(i, ticked);
    }
    return out;
}

// Gives ticked and unticked names alike, with the additions, renames and deletions made so far.
QMap<int, QStringList> STKTCSelEleFrm::getAllElements() const
{
    return d->working;
}

QMap<QString, QString> STKTCSelEleFrm::getRenamedElements() const
{
    return d->renames;
}

QStringList STKTCSelEleFrm::getDeletedElements() const
{
    return d->deleted;
}

void STKTCSelEleFrm::reNameElement(int x, int y)
{
    GTableWidget* grid = d->customGrid();
    if (!grid || d->isAddCell(x, y) || !d->isNamedCell(d->customTab(), x, y))
        return;
    d->editGrid = grid;
    d->editItem = grid->item(x, y);
    d->textBefore = d->editItem->text();
    QLineEdit* editor = d->newEditor(d->textBefore);
    grid->setCellWidget(x, y, editor);
    QPointer<QLineEdit> guard(editor);
    connect(editor, &QLineEdit::editingFinished, this, [this, x, y, guard, grid] {
        // An editor can send editingFinished more than once, for Return and again for losing
        // focus; after it has left the cell, the comparison fails and the late signal is ignored.
        if (guard && grid->cellWidget(x, y) == guard)
            d->finishRename(x, y, guard);
    });
}

void STKTCSelEleFrm::addElement(int x, int y)
{
    GTableWidget* grid = d->customGrid();
    if (!grid || !d->isAddCell(x, y))
        return;
    d->editGrid = grid;
    d->editItem = grid->item(x, y);
    d->editItem->setFlags(d->editItem->flags() | Qt::ItemIsEditable);
    d->textBefore = d->editItem->text();
    // The editor starts empty, so leaving it without typing counts as giving up and finishAdd
    // restores the add cell.
    QLineEdit* editor = d->newEditor(QString());
    grid->setCellWidget(x, y, editor);
    QPointer<QLineEdit> guard(editor);
    connect(editor, &QLineEdit::editingFinished, this, [this, x, y, guard, grid] {
        if (guard && grid->cellWidget(x, y) == guard)
            d->finishAdd(x, y, guard);
    });
}

// Turns the add cell into a named, ticked cell with the editor's text. The name is read before the
// editor is removed; a blank or taken name puts a fresh add cell back instead.
void STKTCSelEleFrm::installProcess(int row, int col)
{
    QTableWidget* grid = d->editGrid;
    auto* editor = grid ? qobject_cast<QLineEdit*>(grid->cellWidget(row, col)) : nullptr;
    const QString name = editor ? editor->text().trimmed() : QString();
    if (name.isEmpty() || d->taken(name)) {
        if (!name.isEmpty())
            d->refuse();
        if (grid)
            grid->removeCellWidget(row, col);
        d->appendAddItem();
        return;
    }
    grid->removeCellWidget(row, col);
    QTableWidgetItem* item = d->editItem;
    item->setText(name);
    item->setCheckState(Qt::Checked);
    item->setIcon(QIcon(QString()));
    item->setData(Qt::UserRole, newMark);
    const int custom = d->customTab();
    // Has to rise before appendAddItem, which would otherwise overwrite the cell just named. With
    // 4 names before, the new one stays at row 1, column 0 and the add cell moves to column 1.
    d->counts[custom] += 1;
    d->appendAddItem();
    d->working[custom] << name;
    d->counts[custom] = d->working[custom].size();
    logElementAction(d->mainForm, QStringLiteral("TWNewComponentType"), name);
}

// Deletes the current cell's type, not the ticked ones. The ticks are read first because the grid
// is cleared and rebuilt below.
void STKTCSelEleFrm::deleteElements()
{
    const QMap<int, QStringList> ticks = getCheckedElements();
    GTableWidget* grid = d->customGrid();
    if (!grid)
        return;
    const int custom = d->customTab();
    QTableWidgetItem* current = grid->currentItem();
    if (!current || !d->isNamedCell(custom, current->row(), current->column()))
        return;
    const QString text = current->text();
    // A type added in this dialog is unknown to the caller, so it disappears without being
    // recorded.
    if (current->data(Qt::UserRole).toString() == oldMark) {
        // A renamed type is deleted under the name the project knows it by.
        QString original = text;
        for (auto it = d->renames.begin(); it != d->renames.end(); ++it)
            if (it.value() == text) {
                original = it.key();
                // The rename entry goes as well, so the type is reported as deleted and not also
                // as renamed. Erasing invalidates the iterator, hence the break.
                d->renames.erase(it);
                break;
            }
        d->deleted << original;
    }
    // Collected in cell order without the deleted one, so marks line up with the shortened list:
    // deleting B from A, B, C leaves the marks of A and C at 0 and 1.
    QStringList marks;
    for (int k = 0; k < d->counts.at(custom); ++k)
        if (k != current->row() * 4 + current->column())
            marks << grid->item(k / 4, k % 4)->data(Qt::UserRole).toString();
    d->working[custom].removeOne(text);
    const QStringList names = d->working.value(custom);
    d->counts[custom] = names.size();
    // Deletes the items, so current must not be used from here on; its text, position and mark
    // were taken above.
    grid->clear();
    const int rows = (names.size() + 3) / 4;
    grid->setRowCount(rows);
    grid->setColumnCount(4);
    for (int k = 0; k < names.size(); ++k)
        grid->setItem(k / 4, k % 4,
                      d->namedCell(custom, names.at(k), ticks.value(custom).contains(names.at(k)), marks.value(k)));
    d->appendAddItem();
}

// Applies the box of the visible tab to its named cells; the add cell lies beyond the count and
// stays untouched.
void STKTCSelEleFrm::selectAll()
{
    const int tab = d->tabs->currentIndex();
    if (tab < 0 || tab >= d->tabCount)
        return;
    const Qt::CheckState state = d->boxes.at(tab)->checkState();
    if (state == Qt::PartiallyChecked)
        return;
    for (int k = 0; k < d->counts.at(tab); ++k)
        if (QTableWidgetItem* item = d->grids.at(tab)->item(k / 4, k % 4))
            item->setCheckState(state);
}

// Finds a whole, case-sensitive name, not a part of one, and stops at the first hit in tab order,
// showing its tab and making its cell current. Without a hit the search text is selected, so
// typing replaces it.
void STKTCSelEleFrm::onSearch()
{
    const QString text = d->search->text();
    if (text.isEmpty())
        return;
    for (int i = 0; i < d->tabCount; ++i)
        for (int k = 0; k < d->counts.at(i); ++k) {
            const QTableWidgetItem* item = d->grids.at(i)->item(k / 4, k % 4);
            if (item && item->text() == text) {
                d->tabs->setCurrentIndex(i);
                d->grids.at(i)->setCurrentCell(k / 4, k % 4);
                return;
            }
        }
    STKTCPrompt::instance()->warning(this, QStringLiteral("提示"), QStringLiteral("没有该构件!"));
    d->search->selectAll();
}

// Asks before going on when types present at opening were deleted or renamed; new types and
// changed ticks need no question. An answer other than 0, the first button, leaves the dialog open
// with its edits.
void STKTCSelEleFrm::onOk()
{
    if (!d->deleted.isEmpty() || !d->renames.isEmpty()) {
        const QString text = QStringLiteral("删除或者更改自定义构件名的操作会同步更新到您已经创建\n"
                                            "的自定义构建中，点击确定继续，点击取消返回。");
        if (STKTCPrompt::instance()->choice(this, QStringLiteral("提示"), text,
                                            {QStringLiteral("确定"), QStringLiteral("取消")}, 0, 1)
            != 0)
            return;
    }
    d->accepted = true;
    accept();
}

// The working lists keep their edits after a cancel, so callers must check isOk() before using the
// getters. Closing with Escape skips this slot but also leaves accepted false, its initial value.
void STKTCSelEleFrm::onCancel()
{
    d->accepted = false;
    reject();
}
