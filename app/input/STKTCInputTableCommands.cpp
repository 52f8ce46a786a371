/*
 * Runs the input table's whole-row commands on a selection that may mix element rows and detail
 * rows. The commands read the selection from the row object, tell the two kinds apart by the first
 * field, and then change the engine tables directly or, for deletions, through state notices to
 * the main form. Moves treat a parent detail and its split plates as one group and report by
 * record ID how many rows each one travelled. Commands that change data mark the project modified,
 * and adding and deleting also send refresh notices once the rows are done.
 */
#include "STKTCInputTableCommands.h"

#include <QHash>
#include <QSet>
#include <QStandardPaths>

#include <set>

#include "STKSelComponentFrm.h"
#include "STKTCBatchScope.h"
#include "STKTCBillExport.h"
#include "STKTCCommandLog.h"
#include "STKTCDetailLookup.h"
#include "STKTCElementDataHelper.h"
#include "STKTCInputTableRows.h"
#include "STKTCMainFormIntf.h"
#include "STKTCProject.h"
#include "STKTCPrompt.h"
#include "STKTCStateListener.h"
#include "STKTCTableChoice.h"
#include "STKTCUsageLog.h"
#include "TBLExpressions.h"
#include "TBLField.h"
#include "TBLFieldSchema.h"
#include "TBLTableSchema.h"
#include "TBLView.h"

namespace {

// Counts the action only when the main form has a valid usage log; a missing form is accepted.
void logUsage(STKTCMainFormIntf* mainForm, const char* action)
{
    if (mainForm && mainForm->getUsageLog() && mainForm->getUsageLog()->isValid())
        usageLogActCount(QString::fromLatin1(action), 1);
}

}

STKTCInputTableCommands::STKTCInputTableCommands(STKTCInputTableRows* rows, QWidget* parent)
    : m_rows(rows)
    , m_parent(parent)
{
}

// Relies on field order: both kinds of row have an ElementID, but only an element row has it as
// field 0. Putting it first in the detail table would make details pass for elements.
bool STKTCInputTableCommands::isElementRecord(const TBLRecord& record)
{
    return record.fieldCount() > 0 && record.field(0).fieldName() == QLatin1String("ElementID");
}

void STKTCInputTableCommands::info(const char* text) const
{
    STKTCPrompt::instance()->information(m_parent, QStringLiteral("提示"), QString::fromUtf8(text));
}

// A pID above 0 names the parent detail, so a split plate yields its parent and another row yields
// itself. The result can be null, which getMoveBlockIndexes skips.
TBLRecord STKTCInputTableCommands::topLevel(const TBLRecord& record) const
{
    const int pid = record.asInteger(QStringLiteral("pID"));
    return pid > 0 ? m_rows->detailTable().recordByID(pid) : record;
}

QList<TBLRecord> STKTCInputTableCommands::children(int id) const
{
    return STKTCDetailLookup::splitPlates(m_rows->detailTable(), id);
}

int STKTCInputTableCommands::countPrefixMatches(const QStringList& list, const QString& prefix)
{
    // Counting starts at 1, so the result is the number the next name would take: entries "Web"
    // and "Web2" with prefix "Web" give 3, and no match gives 1.
    int n = 1;
    for (const QString& entry : list)
        n += entry.startsWith(prefix, Qt::CaseSensitive);
    return n;
}

// Works in two stages: the element's existing Part texts decide whether numbering is needed, and
// its existing Name texts decide the number. If "Web" is already there as part and name, a new
// "Web" counts 2 and becomes "Web2". The names are changed in place; kinds is only read.
void STKTCInputTableCommands::makeUniquePartNames(int elementId, QMap<int, QString>& kinds,
                                                  QMap<int, QStringList>& names) const
{
    QStringList parts, existing;
    const TBLView view = m_rows->detailTable().createView(QStringLiteral("ElementID == %1").arg(elementId));
    for (const TBLRecord& r : view.records()) {
        parts << r.asString(QStringLiteral("Part"));
        existing << r.asString(QStringLiteral("Name"));
    }
    parts.sort();
    parts.removeDuplicates();
    for (const QString& kind : qAsConst(kinds)) {
        // A count of 1 means that no part of the element begins with this kind.
        if (countPrefixMatches(parts, kind) <= 1)
            continue;
        for (QStringList& list : names)
            for (QString& name : list) {
                const int e = countPrefixMatches(existing, name);
                if (e > 1)
                    name += QString::number(e);
            }
    }
}

// Refuses step by step until exactly one top-level detail row of the current element type is left
// as the insertion point, then lets the user choose parts and inserts them there. Nothing is
// written to the tables before the dialog is confirmed.
void STKTCInputTableCommands::addComponent()
{
    STKTCMainFormIntf* mainForm = m_rows->mainForm();
    logUsage(mainForm, "TWAddDetail");
    const TBLTable elements = m_rows->projectTable(QStringLiteral("Element"));
    const TBLTable details = m_rows->detailTable();
    if (!elements || !details
        || m_rows->choice().shownElements().recordCount() == 0) {
        info("请选择插入位置");
        return;
    }
    const QList<TBLRecord> selected = m_rows->getSelectedRecords();
    if (selected.size() >= 2) {
        info("只能选择单行进行添加");
        return;
    }
    if (selected.isEmpty()) {
        info("请选择插入位置");
        return;
    }
    const TBLRecord row = selected.first();
    if (isElementRecord(row)) {
        info("抱歉！构件行不允许添加");
        return;
    }
    const int elementId = row.asInteger(QStringLiteral("ElementID"));
    const TBLRecord element = elements.recordByID(elementId);
    // A split plate belongs to its parent's group, and a part inserted there would break the group
    // apart.
    if (row.asInteger(QStringLiteral("pID")) > 0) {
        info("抱歉！焊接型钢及拆分的钢板处不允许添加！");
        return;
    }
    GElementInfo elementInfo;
    STKTCElementDataHelper helper(mainForm);
    helper.findElements(element ? element.asString(QStringLiteral("ElementTypeName")) : QString(), &elementInfo);
    // The element's type, looked up by its type name, has to match the type on show; a missing
    // element ends with the same message.
    if (!element || elementInfo.typeId != m_rows->currentElementType()) {
        info("请选择插入位置");
        return;
    }
    elementInfo.showComponentDialog = selComponentOption();
    const TBLView named = elements.createView(QStringLiteral("ElementID = %1").arg(elementId));
    const QString name = named.recordCount() ? named.record(0).asString(QStringLiteral("Name")) : QString();
    STKSelComponentFrm dialog(mainForm, &elementInfo, name);
    dialog.setWindowFlags(dialog.windowFlags() & ~Qt::WindowContextHelpButtonHint);
    if (m_parent && m_parent->parentWidget())
        dialog.setParent(m_parent->parentWidget(), dialog.windowFlags());
    dialog.resize(dialog.tableWidth(), dialog.tableHeight());
    if (dialog.confirm() != 1)
        return;
    // The option is stored only after confirmation, so a cancelled dialog leaves it as it was.
    setSelComponentOption(dialog.optionChecked());
    int pos = -1;
    // Insertion works by table position, not by record ID, so the selected row's index is searched
    // for first.
    for (int i = 0; i < details.recordCount(); ++i)
        if (details.record(i).id() == row.id()) {
            pos = i;
            break;
        }
    if (pos < 0)
        return;
    QMap<int, QString> kinds;
    QMap<int, QStringList> names;
    dialog.collectChecked(kinds, names);
    makeUniquePartNames(elementId, kinds, names);
    const TBLTable projectInfo = m_rows->projectTable(QStringLiteral("ProjectInfo"));
    // Reads one project setting by its code; a missing table or code gives an empty text.
    auto setting = [&projectInfo](const QString& code) {
        const TBLView view = projectInfo ? projectInfo.createView(QStringLiteral("Code = %1").arg(tblQuotedText(code))) : TBLView();
        return view && view.recordCount() ? view.record(0).asString(QStringLiteral("Value")) : QString();
    };
    const QString bolt = setting(QStringLiteral("Bolt"));
    const QString material = setting(QStringLiteral("Meterial"));
    STKTCProject* project = mainForm ? mainForm->getProject() : nullptr;
    for (const QStringList& list : qAsConst(names))
        for (const QString& n : list) {
            int digit = 0;
            // The part is the name up to its first digit, so "Web2" gives "Web". A name without
            // digits, or one that starts with a digit, is used whole.
            while (digit < n.size() && !n.at(digit).isDigit())
                ++digit;
            QString part = n.left(digit);
            if (part.isEmpty() || digit == n.size())
                part = n;
            const TBLRecord detail = details.newRecordWithValue(QStringLiteral("ElementID"), elementId);
            detail.setAsString(QStringLiteral("Part"), part);
            detail.setAsString(QStringLiteral("Name"), n);
            detail.setAsString(QStringLiteral("DetailTypeName"), part);
            detail.setAsString(QStringLiteral("Meterial"), n == QStringLiteral("螺栓") ? bolt : material);
            details.insertRecord(pos, detail);
            // Advancing the position keeps the new rows in the order of the names map instead of
            // reversing them.
            ++pos;
            if (project)
                project->setModified(QString(), QString());
        }
    // Sent once after the loop, when the new rows are in the table, instead of once per part.
    if (mainForm) {
        mainForm->notifyStateListeners(StateElementTypeSelected, m_rows->currentFloorId(), m_rows->currentElementType());
        mainForm->notifyStateListeners(StateElementsEdited, 0, 0);
    }
}

// Sorts the selection into elements and details, asks before elements go, and leaves the removal
// to the listeners of two state notices. Details travel as one list of IDs, elements as one notice
// each.
void STKTCInputTableCommands::deleteRows()
{
    STKTCMainFormIntf* mainForm = m_rows->mainForm();
    const QList<TBLRecord> selected = m_rows->getSelectedRecords();
    if (selected.isEmpty()) {
        info("请选择删除行");
        return;
    }
    // Keyed by ElementID, so an element that appears twice in the selection is deleted once.
    QMap<int, TBLRecord> elements;
    QList<TBLRecord> details;
    for (const TBLRecord& r : selected) {
        if (isElementRecord(r))
            elements.insert(r.asInteger(QStringLiteral("ElementID")), r);
        else
            details << r;
    }
    // Only a selection with element rows asks. Any answer but 0, the confirming button, leaves
    // before anything is changed.
    if (!elements.isEmpty()
        && STKTCPrompt::instance()->choice(m_parent, QStringLiteral("提示"), QStringLiteral("选择行中包含零件，是否删除"),
                                           {QStringLiteral("确定"), QStringLiteral("取消")}, 0, 1)
               != 0)
        return;
    STKTCProject* project = mainForm ? mainForm->getProject() : nullptr;
    // One undo step, closed however the command ends.
    const STKTCBatchScope batch(project ? STKTCCommandLog::instance(project->getProjectModel(), false) : nullptr);
    if (mainForm) {
        // The grid hears the deletions once, at the end, in runs of rows.
        const STKTCInputTableRows::HeldCellReports held(m_rows, true);
        // The rows go in one pass of the engine, not one shift of the table each.
        QVariantList elementIds, detailIds;
        // The two lists run in parallel: entry i of both belongs to the same detail row.
        for (const TBLRecord& r : qAsConst(details)) {
            elementIds << r.asString(QStringLiteral("ElementID")).toInt();
            detailIds << r.asInteger(QStringLiteral("DetailID"));
        }
        if (!detailIds.isEmpty())
            mainForm->notifyStateListeners(StateDetailsDeleted, elementIds, detailIds);
        // Every element the user confirmed goes with all its details.
        for (auto it = elements.cbegin(); it != elements.cend(); ++it)
            mainForm->notifyStateListeners(StateElementDetailsDeleted, m_rows->currentFloorId(), it.key());
    }
    if (project)
        project->setModified(QString(), QString());
    // The hold on cell reports has ended with the block above, so these refresh notices meet a
    // grid that has heard the deletions. The undo batch is still open and takes in whatever the
    // listeners log.
    if (mainForm) {
        mainForm->notifyStateListeners(StateElementTypeSelected, m_rows->currentFloorId(), m_rows->currentElementType());
        mainForm->notifyStateListeners(StateElementsEdited, 0, 0);
    }
    logUsage(mainForm, "TWDeleteRow");
}

// Numbers the whole detail table from 1 in view order, across element borders, and overwrites
// codes already there. The user is asked only if there is a row to number.
void STKTCInputTableCommands::autoNumber()
{
    const TBLTable details = m_rows->detailTable();
    const TBLView view = details ? details.createView(QString()) : TBLView();
    if (!view || view.recordCount() == 0)
        return;
    if (STKTCPrompt::instance()->choice(nullptr, QStringLiteral("提示"), QStringLiteral("是否自动编号"),
                                        {QStringLiteral("确定"), QStringLiteral("取消")}, 0, 1)
        != 0)
        return;
    for (int i = 0; i < view.recordCount(); ++i)
        view.record(i).setAsString(QStringLiteral("Code"), QString::number(i + 1));
    if (STKTCProject* project = m_rows->mainForm() ? m_rows->mainForm()->getProject() : nullptr)
        project->setModified(QString(), QString());
}

// The literals hold the header first and the field second, and the loop swaps them. A list is used
// because "Name" occurs twice, once for the element and once for the part, and a map would lose
// one of them and the column order.
QList<QPair<QString, QString>> STKTCInputTableCommands::billColumns()
{
    static const char* const pairs[][2] = {
        {"构件类型", "ElementTypeName"}, {"构件名称", "Name"}, {"部位", "Part"}, {"零件名称", "Name"},
        {"编号", "Code"}, {"材质", "Meterial"}, {"规格(mm)", "Size"}, {"长度(mm)", "Length"},
        {"数量", "Count"}, {"单重(kg)", "Weight"}, {"总重(kg)", "SumWeight"}, {"单面积(m2)", "Area"},
        {"总面积(m2)", "SumArea"}, {"备注", "Remark"}, {"清单类型", "Bill"}, {"除锈等级", "CleanRustLevel"},
        {"底漆", "BottomPaint"}, {"中间漆", "MidPaint"}, {"面漆", "TopPaint"}, {"防火时限", "FireproofTime"},
        {"防火涂料", "FireproofPaint"}};
    QList<QPair<QString, QString>> out;
    for (const auto& p : pairs)
        out.append({QString::fromLatin1(p[1]), QString::fromUtf8(p[0])});
    return out;
}

void STKTCInputTableCommands::exportToExcel()
{
    TBLTable detail = m_rows->projectTable(QStringLiteral("Detail"));
    TBLTable element = m_rows->projectTable(QStringLiteral("Element"));
    TBLTable floor = m_rows->projectTable(QStringLiteral("Floor"));
    TBLTable cellColor = m_rows->projectTable(QStringLiteral("CellColor"));
    STKTCMainFormIntf* mainForm = m_rows->mainForm();
    const QString login = mainForm ? mainForm->getLoginName() : QString();
    // The proposed file name takes the login up to its first dot: "user.one" gives "user_明细表".
    const QString proposed = login.section(u'.', 0, 0) + u'_' + QStringLiteral("明细表");
    const QString start = QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation) + QStringLiteral("/STKT/") + proposed;
    const QString file = STKTCPrompt::instance()->saveFileName(m_parent, QStringLiteral("导出主表到Excel"), start,
                                                              QStringLiteral("Excel 工作簿 (*.xls)"));
    // A cancelled dialog returns no file name.
    if (file.isEmpty())
        return;
    exportBillToXls(m_parent, floor, element, detail, cellColor, billColumns(), file);
}

int STKTCInputTableCommands::getSelectionType() const
{
    return selectionType(m_rows->getSelectedRecords());
}

int STKTCInputTableCommands::selectionType(const QList<TBLRecord>& selected)
{
    bool elements = false, details = false;
    // The conditional picks which of the two flags is set, so one pass finds both kinds.
    for (const TBLRecord& r : selected)
        (isElementRecord(r) ? elements : details) = true;
    if (elements && details)
        return -1;
    // An empty selection ends up here as 2 as well, so callers have to test for emptiness
    // themselves.
    return details ? 1 : 2;
}

// Widens the selection to whole groups and returns their table indexes. The set sorts them and
// drops repeats: with a parent at 4 and plates at 5 and 6, selecting 5 alone, or 4 and 6, gives 4,
// 5, 6.
QList<int> STKTCInputTableCommands::getMoveBlockIndexes(const QList<TBLRecord>& selected) const
{
    std::set<int> block;
    for (const TBLRecord& r : selected) {
        const TBLRecord top = topLevel(r);
        if (!top)
            continue;
        block.insert(top.index());
        for (const TBLRecord& child : children(top.id()))
            block.insert(child.index());
    }
    return QList<int>(block.begin(), block.end());
}

void STKTCInputTableCommands::afterMove()
{
    if (STKTCProject* project = m_rows->mainForm() ? m_rows->mainForm()->getProject() : nullptr)
        project->setModified(QString(), QString());
}

QMap<int, int> STKTCInputTableCommands::moveUp()
{
    return moveRows(true);
}

QMap<int, int> STKTCInputTableCommands::moveDown()
{
    return moveRows(false);
}

// A step over a neighbour group jumps the whole group: up to its parent row, down
// below its last split plate.
QMap<int, int> STKTCInputTableCommands::moveRows(bool up)
{
    const QList<TBLRecord> selected = m_rows->getSelectedRecords();
    const int kind = getSelectionType();
    if (selected.isEmpty() || kind == -1)
        return {};
    if (kind == 2)
        return moveElements(up);
    const TBLTable details = m_rows->detailTable();
    const int element = selected.first().asInteger(QStringLiteral("ElementID"));
    // The rows are moved one at a time, the one leading in the direction of travel first. A move
    // shifts only the rows between its start and its target, so the indexes still waiting in the
    // list stay valid; that is why the list is reversed for a move down.
    QList<int> block = getMoveBlockIndexes(selected);
    if (!up)
        std::reverse(block.begin(), block.end());
    const int step = up ? -1 : 1;
    // A row of the moving block is no neighbour: at the end of the table the block
    // stays whole instead of reordering its own plates.
    QSet<int> moving;
    // IDs are kept because the indexes change with each move.
    for (int p : qAsConst(block))
        moving.insert(details.record(p).id());
    QMap<int, int> offsets;
    for (int p : qAsConst(block)) {
        for (int k = p + step; k >= 0 && k < details.recordCount(); k += step) {
            const TBLRecord r = details.record(k);
            // Rows of other elements may lie between those of this one; they are stepped over and
            // not counted in the offset.
            if (r.asInteger(QStringLiteral("ElementID")) != element || moving.contains(r.id()))
                continue;
            int target = k, offset = 1;
            // Going up, the first neighbour met is the last plate of the group above. With its
            // parent at 0, plates at 1 and 2 and the moving row at 3, the target is 0 and the
            // offset 3.
            if (up && r.asInteger(QStringLiteral("pID")) > 0) {
                const TBLRecord parent = details.recordByID(r.asInteger(QStringLiteral("pID")));
                target = parent.index();
                offset = children(parent.id()).size() + 1;
            } else if (!up) {
                // Going down, the neighbour met first is the group's parent, so the target is its
                // last plate. With the moving row at 0, a parent at 1 and plates at 2 and 3, the
                // target is 3 and the offset 3.
                const QList<TBLRecord> kids = children(r.id());
                if (!kids.isEmpty()) {
                    target = kids.last().index();
                    offset = kids.size() + 1;
                }
            }
            // Stored under the record ID before the move, while p still points at this row.
            offsets[details.record(p).id()] = offset;
            details.moveRecord(p, target);
            break;
        }
    }
    if (!offsets.isEmpty())
        afterMove();
    return offsets;
}

// Moves an element to the place of the nearest one on show in that direction. Elements not on show
// are jumped without being counted, so the offset is 1 even if the target lies several places
// away. moveButtonState offers this for a single selected element only.
QMap<int, int> STKTCInputTableCommands::moveElements(bool up)
{
    const TBLTable elements = m_rows->projectTable(QStringLiteral("Element"));
    QMap<int, int> offsets;
    for (const TBLRecord& r : m_rows->getSelectedRecords()) {
        const int from = r.index();
        const int step = up ? -1 : 1;
        // An element without a neighbour of its floor and type stays where it is.
        for (int j = from + step; j >= 0 && j < elements.recordCount(); j += step) {
            const TBLRecord other = elements.record(j);
            if (!m_rows->choice().isShown(other))
                continue;
            elements.moveRecord(from, j);
            offsets[r.id()] = 1;
            break;
        }
    }
    if (!offsets.isEmpty())
        afterMove();
    return offsets;
}

void STKTCInputTableCommands::moveButtonState(bool& up, bool& down) const
{
    // Both start as off, so each early return leaves the buttons disabled.
    up = down = false;
    const QList<TBLRecord> selected = m_rows->getSelectedRecords();
    const int kind = selectionType(selected);
    if (kind == -1)
        return;
    if (kind == 1) {
        const int element = selected.first().asInteger(QStringLiteral("ElementID"));
        // Details of different elements have no common first and last row to compare with, so both
        // buttons stay off.
        for (const TBLRecord& g : selected)
            if (g.asInteger(QStringLiteral("ElementID")) != element)
                return;
        // The element's first and last rows and the last split plate of each
        // parent row, gathered in one pass for the whole selection.
        const TBLTable details = m_rows->detailTable();
        // The field's position is looked up once, so the pass reads pID by position and falls back
        // to the name if the schema does not list it.
        const int parentAt = details.tableSchema().fieldSchemas().indexOf(QStringLiteral("pID"));
        TBLRecord first, last;
        QHash<int, TBLRecord> lastPlate;
        STKTCDetailLookup::forEachRowOfElement(details, element, [&](const TBLRecord& d) {
            if (first.isNull())
                first = d;
            last = d;
            const int pid = parentAt >= 0 ? d.asIntegerAt(parentAt) : d.asInteger(QStringLiteral("pID"));
            // Later plates replace earlier ones, so after the pass the entry is the parent's last
            // plate.
            if (pid > 0)
                lastPlate.insert(pid, d);
        });
        if (first.isNull())
            return;
        up = down = true;
        for (const TBLRecord& g : selected) {
            const int pid = g.asInteger(QStringLiteral("pID"));
            // A split plate moves with its group, so the group's ends decide. In an element made
            // of one parent and two plates, selecting the first plate turns both buttons off: the
            // parent is the first row, and its last plate is the last row.
            if (pid > 0) {
                if (details.recordByID(pid) == first)
                    up = false;
                if (lastPlate.value(pid) == last)
                    down = false;
            }
            // A selected parent stands for its plates too, and cannot go down when its last plate
            // closes the element.
            if (lastPlate.value(g.id()) == last)
                down = false;
            if (g == first)
                up = false;
            if (g == last)
                down = false;
        }
        return;
    }
    if (selected.size() != 1)
        return;
    const TBLView view = m_rows->choice().shownElements();
    if (view.isNull() || view.recordCount() == 0)
        return;
    // An element is compared with the ends of the elements on show, not with those of the whole
    // table.
    up = !(selected.first() == view.record(0));
    down = !(selected.first() == view.record(view.recordCount() - 1));
}
