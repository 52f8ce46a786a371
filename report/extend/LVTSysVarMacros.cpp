/*
 * Gives the built-in macros of report expressions their values while a grid is being expanded:
 * position, visibility, level, running number, last copy and tree total. The computeValue methods
 * start from the parser context, go to the cell being calculated, then to its grid or row, and
 * write into the macro's value object. The running number and the last-copy test scan many cells,
 * so they keep their result until extendLayoutVersion moves or the cells asked about change;
 * without a grid they leave the work to CLVTSysExprMacro. The tree total is made purely as
 * expression text.
 */
#include "LVTSysVarMacros.h"

#include <algorithm>

#include "LVTCellVariant.h"
#include "LVTConsts.h"
#include "LVTDataTypes.h"
#include "LVTDesignCell.h"
#include "LVTDesignMatrix.h"
#include "LVTException.h"
#include "LVTExprParser.h"
#include "LVTExtendCell.h"
#include "LVTExtendCellValues.h"
#include "LVTExtendMatrix.h"
#include "LVTExtendRow.h"
#include "LVTMoveExpr.h"
#include "LVTParserContext.h"
#include "LVTValueObject.h"

using namespace lvt;

namespace {

// The root cell of a design grid stands for a missing master.
QString nameOf(CLVTDesignCell* cell)
{
    return cell ? cell->getCellName() : QStringLiteral("00");
}

// Null and the root cell "00" both mean "no master", so a plain null test on a master is not
// enough.
bool isRealMaster(CLVTDesignCell* cell)
{
    return cell && cell->getCellName() != QLatin1String("00");
}

// The cast gives null for a null context as well as for another implementation of the interface,
// so callers test only the result.
CLVTParserContext* contextObject(ILVTParserContext* context)
{
    return dynamic_cast<CLVTParserContext*>(context);
}

// The template cell, shared by all its copies in the grid; currentExtendCell gives the single copy
// being calculated. Either can be null without the other.
CLVTDesignCell* currentCell(ILVTParserContext* context)
{
    CLVTParserContext* c = contextObject(context);
    return c ? dynamic_cast<CLVTDesignCell*>(c->designCellObject()) : nullptr;
}

CLVTExtendCell* currentExtendCell(ILVTParserContext* context)
{
    CLVTParserContext* c = contextObject(context);
    return c ? c->extendCellObject() : nullptr;
}

// A non-null grid implies a non-null cell. Callers rely on this and use the cell after testing the
// grid alone.
CLVTExtendMatrix* gridOf(CLVTExtendCell* cell)
{
    return cell ? dynamic_cast<CLVTExtendMatrix*>(cell->owner()) : nullptr;
}

// The row object of the cell being calculated; null outside a grid.
CLVTExtendRow* currentRow(ILVTParserContext* context)
{
    CLVTExtendCell* cell = currentExtendCell(context);
    CLVTExtendMatrix* grid = gridOf(cell);
    return grid ? grid->extendRow(cell->getRow()) : nullptr;
}

// Outside a grid a macro keeps the value its run started from.
void storeInteger(CLVTValueObject* value, bool known, int32_t n)
{
    // The argument n is evaluated before this test runs, which is why callers guard it with their
    // own null check.
    if (known)
        value->setAsInteger(n);
}

QString tooManyTreeArguments() { return QStringLiteral("树形汇总最多有两个参数"); }

}

CLVTSysVarMacroValue::CLVTSysVarMacroValue() : CLVTSysVarMacroByVarType(txtMacroValue(), txtMacroValueCaption(), 1) {}

// The type follows the template cell's value expression, so it can change with that expression.
// While clearing, or without a template cell, the declared type is the answer.
int32_t CLVTSysVarMacroValue::getDataType()
{
    CLVTDesignCell* cell = currentCell(context());
    if (isClearing() || !cell)
        return declaredDataType();
    return baseDataType(cell->valueExprParser()->resultDataType());
}

CLVTSysVarMacroDisplayValue::CLVTSysVarMacroDisplayValue()
    : CLVTSysVarMacroByVarType(txtMacroDisplayValue(), txtMacroDisplayValueCaption(), 1)
{
}

// Works as for the value macro, but asks for the type of what the cell displays, which may differ
// from that of its value.
int32_t CLVTSysVarMacroDisplayValue::getDataType()
{
    CLVTDesignCell* cell = currentCell(context());
    if (isClearing() || !cell)
        return declaredDataType();
    return baseDataType(cell->getDisplayDataType());
}

void CLVTSysVarMacroValue::computeValue()
{
    if (CLVTExtendCell* cell = currentExtendCell(context()))
        copyExtendCellValue(cell, valueObject());
}

void CLVTSysVarMacroDisplayValue::computeValue()
{
    CLVTExtendCell* cell = currentExtendCell(context());
    if (cell)
        valueObject()->setAsVariant(QVariant(cell->displayText()));
}

CLVTSysVarMacroExtendRow::CLVTSysVarMacroExtendRow() : CLVTSysVarMacro(txtMacroRow(), txtMacroRowCaption(), 2) {}
CLVTSysVarMacroExtendCol::CLVTSysVarMacroExtendCol() : CLVTSysVarMacro(txtMacroCol(), txtMacroColCaption(), 2) {}
CLVTSysVarMacroVisibleExtendRow::CLVTSysVarMacroVisibleExtendRow()
    : CLVTSysVarMacro(txtMacroVisibleRow(), txtMacroVisibleRowCaption(), 2) {}
CLVTSysVarMacroRowVisible::CLVTSysVarMacroRowVisible()
    : CLVTSysVarMacroByVarType(txtMacroRowVisible(), txtMacroRowVisibleCaption(), 5) {}
CLVTSysVarMacroColVisible::CLVTSysVarMacroColVisible()
    : CLVTSysVarMacroByVarType(txtMacroColVisible(), txtMacroColVisibleCaption(), 5) {}
CLVTSysVarMacroDesignRow::CLVTSysVarMacroDesignRow() : CLVTSysVarMacro(txtMacroDRow(), txtMacroDRowCaption(), 2) {}
CLVTSysVarMacroDesignCol::CLVTSysVarMacroDesignCol() : CLVTSysVarMacro(txtMacroDCol(), txtMacroDColCaption(), 2) {}
CLVTSysVarMacroAutoRowLevel::CLVTSysVarMacroAutoRowLevel()
    : CLVTSysVarMacro(txtMacroAutoRowLevel(), txtMacroAutoRowLevelCaption(), 2) {}
CLVTSysVarMacroMasterRowLevel::CLVTSysVarMacroMasterRowLevel()
    : CLVTSysVarMacro(txtMacroMasterRowLevel(), txtMacroMasterRowLevelCaption(), 2) {}
CLVTSysVarMacroTableSN::CLVTSysVarMacroTableSN()
    : CLVTSysVarMacro(txtMacroTableNumber(), txtMacroTableNumberCaption(), 2) {}
CLVTSysVarMacroPageCount::CLVTSysVarMacroPageCount()
    : CLVTSysVarMacro(txtMacroPageCount(), txtMacroPageCountCaption(), 2, true, 3) {}
CLVTSysVarMacroPageIndex::CLVTSysVarMacroPageIndex()
    : CLVTSysVarMacro(txtMacroPageIndex(), txtMacroPageIndexCaption(), 2, true, 3) {}

void CLVTSysVarMacroExtendRow::computeValue()
{
    CLVTExtendCell* cell = currentExtendCell(context());
    storeInteger(valueObject(), cell, cell ? cell->getRow() : 0);
}

void CLVTSysVarMacroExtendCol::computeValue()
{
    CLVTExtendCell* cell = currentExtendCell(context());
    storeInteger(valueObject(), cell, cell ? cell->getCol() : 0);
}

// Reads the number stored in the row and counts nothing here, so it is as current as the last
// setVisibleRowNumber.
void CLVTSysVarMacroVisibleExtendRow::computeValue()
{
    CLVTExtendRow* row = currentRow(context());
    storeInteger(valueObject(), row, row ? row->visibleRowNumber() : 0);
}

void CLVTSysVarMacroRowVisible::computeValue()
{
    CLVTExtendRow* row = currentRow(context());
    if (row)
        valueObject()->setAsBoolean(row->isVisible());
}

void CLVTSysVarMacroColVisible::computeValue()
{
    CLVTExtendCell* cell = currentExtendCell(context());
    CLVTExtendMatrix* grid = gridOf(cell);
    if (grid)
        valueObject()->setAsBoolean(grid->isColVisible(cell->getCol()));
}

// Needs only the template cell, so it also answers outside an expanded grid, and all copies of one
// template cell get the same number.
void CLVTSysVarMacroDesignRow::computeValue()
{
    CLVTDesignCell* cell = currentCell(context());
    storeInteger(valueObject(), cell, cell ? cell->getRow() : 0);
}

void CLVTSysVarMacroDesignCol::computeValue()
{
    CLVTDesignCell* cell = currentCell(context());
    storeInteger(valueObject(), cell, cell ? cell->getCol() : 0);
}

// The level the expansion computed for the row, before any Level expression.
void CLVTSysVarMacroAutoRowLevel::computeValue()
{
    CLVTExtendRow* row = currentRow(context());
    storeInteger(valueObject(), row, row ? row->autoLevel() : 0);
}

// The level of the nearest left master that lies on another row, or 0 if there is none. For a cell
// in row 7 whose master is also in row 7 and whose master's master is in row 4, the answer is the
// level of row 4.
void CLVTSysVarMacroMasterRowLevel::computeValue()
{
    CLVTExtendCell* cell = currentExtendCell(context());
    CLVTExtendMatrix* grid = gridOf(cell);
    if (!grid)
        return;
    CLVTExtendCell* slave = cell;
    CLVTExtendCell* master = cell->leftMasterCell();
    // Bounds the walk, so a chain of masters that closes on itself still ends.
    int guard = 0;
    while (master && master->getRow() == slave->getRow() && guard++ < 100000) {
        slave = master;
        master = master->leftMasterCell();
    }
    // Takes level(), the row's data, not autoLevel(), so a level set on the row afterwards counts.
    valueObject()->setAsInteger(master ? grid->extendRow(master->getRow())->level() : 0);
}

void CLVTSysVarMacroTableSN::computeValue()
{
    CLVTExtendCell* cell = currentExtendCell(context());
    CLVTExtendMatrix* grid = gridOf(cell);
    if (!grid)
        return;
    // The title rows are counted in the template when there is one, else in the grid itself.
    CLVTDesignMatrix* design = grid->designMatrix();
    const int32_t titles = design ? design->getFixedRowCount() : grid->getFixedRowCount();
    // With 2 title rows, a row whose visible number is 5 gets 5 - 2 + 1 = 4; the row with visible
    // number 2 gets 1.
    valueObject()->setAsInteger(grid->extendRow(cell->getRow())->visibleRowNumber() - titles + 1);
}

namespace {

// The instances of a template cell under the bounds that a level-coordinate
// text gives from a context cell. Kept while the same bounds are asked for and
// no line of any expanded grid moves, so a list asks once, not once per cell.
struct MacroInstances {
    // The fields from here to top are the key of the kept result. The cell pointers among them are
    // compared, not followed.
    CLVTExtendMatrix* grid = nullptr;
    quint64 version = 0;
    CLVTDesignCell* target = nullptr;
    CLVTExtendCell* left = nullptr;
    CLVTExtendCell* top = nullptr;
    QString moveText;
    std::unique_ptr<CLVTMoveExpr> moves;
    // False until a first collection succeeds and again after the text changes, since another text
    // could give the same bounds and pass for a match.
    bool valid = false;

    // True when they were collected anew into out.
    bool refresh(CLVTExtendCell* cell, CLVTExtendMatrix* in, CLVTDesignCell* of, const QString& text,
                 QVector<CLVTExtendCell*>& out)
    {
        // The text is compiled again only when it differs. The lambda captures nothing and gets
        // the template grid back through its pointer argument to check cell names.
        if (!moves || moveText != text) {
            moves.reset(new CLVTMoveExpr(
                text,
                [](const QString& name, void* g) {
                    return CLVTCellVariant::lookUpCell(static_cast<CLVTDesignMatrix*>(g), name) != nullptr;
                },
                in->designMatrix()));
            moveText = text;
            valid = false;
        }
        const CLVTCellVariant variant(cell, of, moves.get());
        // Read before the evaluation below: if evaluating moves a line, the kept version is
        // already behind and the next call collects again.
        const quint64 now = extendLayoutVersion();
        // On a match out stays untouched, so the caller must go on with the result it kept from
        // the last true answer.
        if (valid && grid == in && version == now && target == of && left == variant.leftBound()
            && top == variant.topBound())
            return false;
        // Bounds that are not valid give an empty list, which is kept like any other result.
        out = variant.isValid() ? variant.collectTargets() : QVector<CLVTExtendCell*>();
        // Cells not calculated yet are evaluated now, so that the caller's null test sees their
        // real value.
        for (CLVTExtendCell* x : out) {
            if (!x->value()->isAssigned())
                x->evaluate(true);
        }
        // The key is written last. If an evaluation throws, the old key stays together with the
        // caller's old result.
        grid = in;
        version = now;
        target = of;
        left = variant.leftBound();
        top = variant.topBound();
        valid = true;
        return true;
    }
};

// The instance of named that the cell is, or lies under.
CLVTExtendCell* instanceOf(CLVTExtendCell* cell, CLVTDesignCell* design, CLVTDesignCell* named)
{
    // The left masters are searched before the top ones. When neither side has an instance an
    // error is raised, so callers need not test for null.
    CLVTExtendCell* instance = cell->findLeftMasterFor(named);
    if (!instance)
        instance = cell->findTopMasterFor(named);
    if (!instance)
        LVTException::raise(format(QStringLiteral("Cell %s:"), design->getCellName(), QStringLiteral("%s"))
                            + QStringLiteral("地址后面表达式必须是当前单元格的主格"));
    return instance;
}

// What "&name" gives for an instance: its place among its copies, plus 1.
int addressOf(CLVTExtendCell* instance)
{
    // A negative index means the cell has no place among copies and counts as the first; index 0
    // gives 1 and index 3 gives 4.
    const int position = instance->copyIndex();
    return position < 0 ? 1 : position + 1;
}

// The template grid is required too, because refresh hands it on for looking up cell names.
bool inGrid(CLVTExtendMatrix* grid, CLVTDesignCell* design)
{
    return grid && design && grid->designMatrix();
}

}

// The lines of the hidden, non-null instances of the master, sorted.
struct CLVTSysVarMacroSN::Hidden {
    MacroInstances instances;
    // Row numbers when numbering by a left master, column numbers when by a top one. It is rebuilt
    // whenever instances reports a new collection, and stays sorted for the binary search.
    QVector<int32_t> lines;
};

CLVTSysVarMacroSN::CLVTSysVarMacroSN()
    : CLVTSysExprMacro(txtMacroNumber(), txtMacroNumberCaption(), 4), m_hidden(new Hidden)
{
}

// Defaulted here, where Hidden is a complete type, which a smart pointer needs in order to delete
// it.
CLVTSysVarMacroSN::~CLVTSysVarMacroSN() = default;

// The master instance's place among its copies, less the hidden ones before this line. For the
// fifth copy in row 8, with hidden instances in rows 4 and 6, the number is 5 - 2 = 3, so visible
// lines are numbered without gaps.
void CLVTSysVarMacroSN::computeValue()
{
    CLVTExtendCell* cell = currentExtendCell(context());
    CLVTExtendMatrix* grid = gridOf(cell);
    CLVTDesignCell* design = currentCell(context());
    if (!inGrid(grid, design)) {
        CLVTSysExprMacro::computeValue();
        return;
    }
    // A left master wins over a top one; the choice decides whether rows or columns are counted
    // throughout.
    const bool byRow = isRealMaster(design->leftMasterCell());
    CLVTDesignCell* master = byRow ? design->leftMasterCell() : design->topMasterCell();
    if (!isRealMaster(master))
        LVTException::raise(txtNumberNeedsMaster(), -1);
    const int number = addressOf(instanceOf(cell, design, master));
    CLVTDesignCell* parent = byRow ? master->leftMasterCell() : master->topMasterCell();
    // Bounds the count by the master's own master, so that hidden instances under another parent
    // are left out. The leading semicolon puts the name in the place of the top coordinate.
    const QString moveText = byRow ? nameOf(parent) : QLatin1Char(';') + nameOf(parent);
    QVector<CLVTExtendCell*> targets;
    if (m_hidden->instances.refresh(cell, grid, master, moveText, targets)) {
        QVector<int32_t>& lines = m_hidden->lines;
        lines.clear();
        for (CLVTExtendCell* x : targets) {
            // An instance without a value is not subtracted, even on a hidden line.
            if (x->value()->isNull())
                continue;
            if (byRow ? !grid->isRowVisible(x->getRow()) : !grid->isColVisible(x->getCol()))
                lines.append(byRow ? x->getRow() : x->getCol());
        }
        std::sort(lines.begin(), lines.end());
    }
    const QVector<int32_t>& lines = m_hidden->lines;
    const int32_t line = byRow ? cell->getRow() : cell->getCol();
    const int before = int(std::lower_bound(lines.begin(), lines.end(), line) - lines.begin());
    valueObject()->setAsVariant(QVariant(number - before));
}

// The same number as expression text. For a left master B3 whose own left master is A3 it reads
// &B3-Count(B3{A3}[...]), where the condition picks hidden rows above the current one. Keep it in
// step with computeValue.
QString CLVTSysVarMacroSN::buildExpression()
{
    CLVTDesignCell* cell = currentCell(context());
    CLVTDesignCell* left = cell ? cell->leftMasterCell() : nullptr;
    if (isRealMaster(left))
        return QStringLiteral("&%0-Count(%0{%1}[(Not @行可见) And (@Row < ?@Row)])")
            .arg(nameOf(left), nameOf(left->leftMasterCell()));
    CLVTDesignCell* top = cell ? cell->topMasterCell() : nullptr;
    if (isRealMaster(top))
        return QStringLiteral("&%0-Count(%0{;%1}[(Not @列可见) And (@Col < ?@Col)])")
            .arg(nameOf(top), nameOf(top->topMasterCell()));
    LVTException::raise(txtNumberNeedsMaster(), -1);
}

// The copies that count, those with a value or all of them for a cell without
// a value expression (a page-break cell), kept for one set of copies while no
// line of any expanded grid moves.
struct CLVTSysVarMacroIsLastCell::Count {
    CLVTExtendMatrix* grid = nullptr;
    quint64 version = 0;
    CLVTExtendCell* first = nullptr;
    // Starts at -1, which cannot equal a real number of copies, as that is at least 1; the first
    // call therefore counts.
    int copies = -1;
    int count = 0;
};

CLVTSysVarMacroIsLastCell::CLVTSysVarMacroIsLastCell()
    : CLVTSysExprMacro(txtMacroIsLastCell(), txtMacroIsLastCellCaption(), 5), m_count(new Count)
{
}

CLVTSysVarMacroIsLastCell::~CLVTSysVarMacroIsLastCell() = default;

// The place of the instance is counted along the copies its extension made (a
// list's items, or a slave's copies beside them); the last of those is the
// last instance, not the one alone under each master.
void CLVTSysVarMacroIsLastCell::computeValue()
{
    CLVTExtendCell* cell = currentExtendCell(context());
    CLVTExtendMatrix* grid = gridOf(cell);
    CLVTDesignCell* design = currentCell(context());
    if (!inGrid(grid, design)) {
        CLVTSysExprMacro::computeValue();
        return;
    }
    CLVTExtendCell* instance = instanceOf(cell, design, design);
    // A cell without copies is treated as a set of one.
    const int copies = qMax(instance->copyCount(), 1);
    CLVTExtendCell* first = instance->copyAt(0);
    Count& known = *m_count;
    const quint64 now = extendLayoutVersion();
    // The first copy identifies the set, so all cells of one set share a single count, while a
    // cell of another set replaces it.
    if (known.grid != grid || known.version != now || known.first != first || known.copies != copies) {
        // Without a value expression there is no value to judge by, so every existing copy counts
        // and none is evaluated.
        const bool all = design->getValueExpr().isEmpty();
        int count = 0;
        for (int i = 0; i < copies; ++i) {
            CLVTExtendCell* x = instance->copyAt(i);
            if (!x)
                continue;
            // Has to come before the null test below, which would otherwise judge a cell that has
            // no value yet.
            if (!all && !x->value()->isAssigned())
                x->evaluate(true);
            count += all || !x->value()->isNull() ? 1 : 0;
        }
        known = Count{grid, now, first, copies, count};
    }
    // With five copies of which the last is null, the count is 4 and the fourth copy answers true.
    valueObject()->setAsVariant(QVariant(addressOf(instance) == known.count));
}

QString CLVTSysVarMacroIsLastCell::buildExpression()
{
    // The cell's own name goes into both places, so the text compiles.
    CLVTDesignCell* cell = currentCell(context());
    const QString self = nameOf(cell);
    // For B2 with left master A2 and no top master this gives &B2=Count(B2{A2;00}[]).
    return QStringLiteral("&") + self + QStringLiteral("=Count(") + self + QLatin1Char('{')
        + nameOf(cell ? cell->leftMasterCell() : nullptr) + QLatin1Char(';')
        + nameOf(cell ? cell->topMasterCell() : nullptr) + QStringLiteral("}[])");
}

CLVTSysVarMacroTreeTotal::CLVTSysVarMacroTreeTotal()
    : CLVTSysExprMacro(txtMacroTreeTotal(), txtMacroTreeTotalCaption(), 3, false)
{
}

CLVTDesignCell* CLVTSysVarMacroTreeTotal::lookUpCell() const
{
    CLVTParserContext* c = contextObject(context());
    CLVTDesignMatrix* grid = c ? dynamic_cast<CLVTDesignMatrix*>(c->designMatrixObject()) : nullptr;
    if (!grid || arguments().isEmpty())
        return nullptr;
    // A text that is no valid address gives null here instead of an error; buildExpression reports
    // it when the cell is really needed.
    try {
        return grid->designCellByAddress(arguments().first().trimmed());
    } catch (const TBXException&) {
        return nullptr;
    }
}

// The base class goes first because the lookup reads the arguments it stores. An unknown cell does
// not change the answer, which is the base class's alone.
bool CLVTSysVarMacroTreeTotal::setArguments(const QString& text)
{
    const bool ok = CLVTSysExprMacro::setArguments(text);
    m_cell = lookUpCell();
    return ok;
}

bool CLVTSysVarMacroTreeTotal::checkArguments()
{
    if (arguments().count() >= 3)
        LVTException::raise(tooManyTreeArguments(), -1);
    return true;
}

// Writes the found cell's present name, so the text follows the cell if its name changes; the
// typed text is used only while no cell is found.
QString CLVTSysVarMacroTreeTotal::argumentText()
{
    const QString first = m_cell ? m_cell->getCellName() : arguments().value(0);
    return arguments().count() <= 1 ? first : first + QLatin1Char(',') + arguments().at(1);
}

QString CLVTSysVarMacroTreeTotal::buildExpression()
{
    // Tries again, since the template grid may not have been reachable when the arguments were
    // set.
    if (!m_cell)
        m_cell = lookUpCell();
    if (!m_cell)
        raiseLVTException(txtUnknownCell(), arguments().value(0));
    CLVTDesignCell* cell = currentCell(context());
    CLVTDesignCell* common = cell ? cell->commonTopMaster(m_cell) : nullptr;
    const QString second = arguments().count() < 2 ? QStringLiteral("True") : arguments().at(1);
    // The left coordinate is 00, so left masters do not narrow the sum; the rows come from
    // ChildRows instead. With the single argument C3 and no common top master the text is
    // Sum(C3{00;00}[@Row In ChildRows(?@Row, True)]).
    return QStringLiteral("Sum(") + m_cell->getCellName() + QStringLiteral("{00;") + nameOf(common)
        + QStringLiteral("}[@Row In ChildRows(?@Row, ") + second + QStringLiteral(")])");
}
