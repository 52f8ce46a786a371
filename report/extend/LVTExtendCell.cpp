/*
 * Keeps one cell of the expanded grid: its links to masters and slaves, its list of sibling
 * copies, and the evaluation of its template's expressions. A cell is first given its template and
 * slave group counts, then linked to masters, because linking appends it to a group that must
 * already exist in the master. Evaluation runs the template's value expression with this cell as
 * context, stores a single value or this copy's item of a list, and binds the cell to the record
 * behind it. The display text is then built from the display expression's text or the value,
 * passed through the format and the report options.
 */
#include "LVTExtendCell.h"

#include "LVTCellAddress.h"

#include "LVTQueryFace.h"

#include <stdexcept>

#include "CLVTDataReader.h"
#include "CLVTDataWithRecord.h"
#include "CLVTRecordData.h"
#include "CLVTRecordListData.h"
#include "LVTException.h"
#include "LVTExprParser.h"
#include "LVTExtendCellValues.h"
#include "CLVTGroup.h"
#include "LVTCellFormat.h"
#include "LVTCellFormatPool.h"
#include "LVTCellOption.h"
#include "LVTCellOptionPool.h"
#include "LVTDataTypes.h"
#include "LVTDesignCell.h"
#include "LVTExtendMatrix.h"
#include "LVTKeptTexts.h"
#include "LVTImage.h"
#include "GNumberFormatter.h"
#include "TBXConvert.h"
#include "TBXUtils.h"
#include "lvtengine/LVTMetaDataIntf.h"
#include "lvtengine/LVTOptionIntf.h"
#include "LVTMatrix.h"
#include "LVTValueObject.h"

// State of one cell, freed with it. The cell pointers in the slave groups and in the list of
// copies are plain links that own nothing; the group and the record are held through counted
// pointers.
class CLVTExtendCellPrivate
{
public:
    explicit CLVTExtendCellPrivate(CLVTExtendCell* cell)
        : value(cell)
    {
    }

    CLVTValueObject value;
    CLVTDesignCell* designCell = nullptr;
    // Read by groupTemplate() only while designCell is null, so a header cell can take part in the
    // slave groups without having an expression.
    CLVTDesignCell* headerTemplate = nullptr;
    std::unique_ptr<CLVTImage> picture;
    LVTComPtr<CLVTGroup> group;
    LVTComPtr<CLVTDataWithRecord> dataWithRecord;
    QString text;
    // Made on first use: most cells are never part of an extension's list.
    std::shared_ptr<CLVTExtendCell::CellList> copies;
    // Where the cell was last put in copies, checked before it is trusted.
    int copyHint = -1;

    CLVTExtendCell::CellList& ownCopies()
    {
        // Creates the list on demand, so callers that write to it or share it get a real one,
        // while the read methods test copies for null and leave it unmade.
        if (!copies)
            copies = std::make_shared<CLVTExtendCell::CellList>();
        return *copies;
    }
    // Outer index: the place of the slave's template cell among the slaves of this cell's
    // template. Inner list: the slaves made from it, in the order they were linked.
    QVector<CLVTExtendCell::CellList> leftGroups;
    QVector<CLVTExtendCell::CellList> topGroups;
    // Where this cell sits in its master's groups; leaveMasterGroups needs it to find the right
    // list again. It is -1 without a left master.
    int leftGroupIndex = -1;
    int topGroupIndex = -1;
    // Runs of calculate since the last setEvalCount; the loop check reads it.
    int evalCount = 0;
    // True when the cell has to delete its format itself. putFormat sets it together with the
    // pointer, and the two must stay in step or a shared format is freed or an own one is lost.
    bool ownsFormat = false;
    bool ownsOption = false;
};

namespace {

// What every evaluation failure of a cell begins with: both cells' names.
QString evaluationPrefix(const QString& extendName, const QString& designName)
{
    // Filled in two passes: the first puts in the extend cell's name and a literal %s for the
    // second name, the second replaces that %s. Cells B3 and B2 give "Extend Cell B3, Design Cell
    // B2:". evaluate() recognises finished messages by this beginning.
    const QString message = format(QStringLiteral("Extend Cell %s, Design Cell %s:"), extendName, QStringLiteral("%s"));
    return format(message, designName, QStringLiteral("%s"));
}

// Returns the stored list itself, not a copy, so the master setters can append to it. A bad index
// raises instead of reaching the vector's unchecked access.
CLVTExtendCell::CellList& groupAt(QVector<CLVTExtendCell::CellList>& groups, int index)
{
    if (index < 0 || index >= groups.count())
        throw std::out_of_range("invalid vector<T> subscript");
    return groups[index];
}

// A null master, a master without a slave list and a slave missing from the list all end as -1 and
// raise the same exception.
int slavePlace(CLVTDesignCell* master, CLVTDesignCell* slave, bool left)
{
    LVTDesignCellList* slaves = master ? (left ? master->getLeftSlaves() : master->getTopSlaves()) : nullptr;
    const int index = slaves ? slaves->indexOf(slave) : -1;
    if (index < 0)
        throw std::out_of_range("invalid vector<T> subscript");
    return index;
}

// Any missing link on the way from the grid to the option counts as the option being off, so a
// cell outside an extend matrix has none set.
bool reportOption(CLVTExtendCell* cell, int32_t index)
{
    auto* grid = dynamic_cast<CLVTExtendMatrix*>(cell->owner());
    ILVTMetaData2* metaData = grid ? grid->metaData() : nullptr;
    ILVTOptions* options = metaData ? metaData->getOptions() : nullptr;
    ILVTOption* option = options ? options->getOption(index) : nullptr;
    return option && option->asBoolean();
}

// A text shown as it is ("0 kg", "(0.00)", "-0.00E-01") shows a zero when it holds a
// number and no number in it has a digit but 0 ahead of its exponent: a figure beside
// a zero among its words ("第0批 1,234") is no zero.
bool showsZero(const QString& text)
{
    // An E counts as an exponent only with a digit or a sign right after it, so the letter in "0
    // Eur" does not swallow what follows.
    const auto isExponent = [&text](int i) {
        const QChar e = text.at(i);
        if ((e != QLatin1Char('E') && e != QLatin1Char('e')) || i + 1 >= text.size())
            return false;
        const QChar next = text.at(i + 1);
        return next.isDigit() || next == QLatin1Char('+') || next == QLatin1Char('-');
    };
    bool number = false;
    int i = 0;
    while (i < text.size()) {
        if (!text.at(i).isDigit()) {
            ++i;
            continue;
        }
        number = true;
        // Walks one number with its points and commas. "1,234" fails at the 1; in "-0.00E-01" the
        // walk stops at the E with zeros only.
        for (; i < text.size(); ++i) {
            const QChar c = text.at(i);
            if (c.isDigit() && c.digitValue() != 0)
                return false;
            if (!c.isDigit() && c != QLatin1Char('.') && c != QLatin1Char(','))
                break;
        }
        if (i < text.size() && isExponent(i)) {
            // Jumps over the E and the character after it, then over the remaining digits, so the
            // 1 of "E-01" is not taken for a digit of the number.
            for (i += 2; i < text.size() && text.at(i).isDigit();)
                ++i;
        }
    }
    // Still false when the text held no digit at all, so plain words are no zero.
    return number;
}

// Both ends are inclusive: row 2 with a row span of 3 gives rows 2 to 4. The cast is there to call
// the getters on a const cell.
CLVTCellRange ownArea(const CLVTExtendCell* cell)
{
    auto* c = const_cast<CLVTExtendCell*>(cell);
    return CLVTCellRange(c->getRow(), c->getCol(), c->getRow() + c->getRowSpan() - 1,
                         c->getCol() + c->getColSpan() - 1);
}

}

CLVTExtendCell::CLVTExtendCell()
    : d(new CLVTExtendCellPrivate(this))
{
}

CLVTExtendCell::CLVTExtendCell(CLVTCellFormat* format, CLVTCellOption* option)
    : d(new CLVTExtendCellPrivate(this))
{
    // Goes round the public setters on purpose: they take an object that is not found in the
    // grid's pool for the cell's own, and would have the cell delete the template's format and
    // option.
    putFormat(format, false);
    putOption(option, false);
}

CLVTExtendCell::~CLVTExtendCell()
{
    // The flags live in d, so the format and option must be dealt with before d is deleted.
    if (d->ownsFormat)
        delete cellFormat();
    if (d->ownsOption)
        delete cellOption();
    delete d;
}

CLVTDesignCell* CLVTExtendCell::designCell() const
{
    return d->designCell;
}

void CLVTExtendCell::setDesignCell(CLVTDesignCell* cell)
{
    d->designCell = cell;
}

// Slave groups are matched through this and not through designCell(), which is null for header
// cells.
CLVTDesignCell* CLVTExtendCell::groupTemplate() const
{
    return d->designCell ? d->designCell : d->headerTemplate;
}

void CLVTExtendCell::setHeaderTemplate(CLVTDesignCell* cell)
{
    d->headerTemplate = cell;
}

int32_t CLVTExtendCell::getDataType()
{
    return d->designCell ? d->designCell->getResultDataType() : 1;
}

CLVTValueObject* CLVTExtendCell::value() const
{
    return &d->value;
}

void CLVTExtendCell::setFromText(const QString& text)
{
    const int32_t type = getDataType();
    // A value of a picture type holds nothing of its own: the text is the picture's.
    if (type != ldtPicture && type != ldtVector && type != ldtChart)
        d->value.setAsString(text);
    // A vector type stops here with neither value nor picture changed; picture and chart types go
    // on to load the picture.
    if (type != ldtPicture && type != ldtChart)
        return;
    if (text.isEmpty()) {
        d->picture.reset();
        return;
    }
    if (!d->picture)
        d->picture = std::make_unique<CLVTImage>();
    d->picture->loadFromString(text);
}

CLVTGroup* CLVTExtendCell::group() const
{
    return d->group.get();
}

void CLVTExtendCell::setGroup(CLVTGroup* group)
{
    d->group.reset(group);
}

CLVTDataWithRecord* CLVTExtendCell::dataWithRecord() const
{
    return d->dataWithRecord.get();
}

void CLVTExtendCell::setDataWithRecord(CLVTDataWithRecord* record)
{
    d->dataWithRecord.reset(record);
}

CLVTImage* CLVTExtendCell::picture() const
{
    return d->picture.get();
}

void CLVTExtendCell::setPicture(CLVTImage* picture)
{
    // Takes ownership and deletes the earlier picture, so the caller must not pass the one the
    // cell already holds or one that something else will free.
    d->picture.reset(picture);
}

QString CLVTExtendCell::text() const
{
    return d->text;
}

void CLVTExtendCell::setText(const QString& text)
{
    d->text = text;
}

// Numeric results are compared directly; anything else has to read as a plain number. "0.00" is a
// zero here, while "0 kg" does not convert and is left to showsZero.
bool CLVTExtendCell::holdsZero(bool fromValue, int32_t ownType) const
{
    if (fromValue && (ownType == ldtInteger || ownType == ldtFloat))
        return d->value.asFloat() == 0.0;
    const QString held = (fromValue ? d->value.asString() : d->text).trimmed();
    // Nothing held shows as zero where null values are formatted.
    if (held.isEmpty())
        return true;
    bool ok = false;
    const double x = held.toDouble(&ok);
    return ok && x == 0.0;
}

QString CLVTExtendCell::displayText()
{
    QString t = d->text;
    const bool noDisplayExpr = !d->designCell || d->designCell->getDisplayExpr().isEmpty();
    const int32_t type = getDataType();
    // A cell that was never evaluated shows nothing rather than raising.
    const bool hasValue = d->value.isAssigned() && !d->value.isNull();
    // The value is shown only when there is neither a text nor a display expression. A display
    // expression that yielded nothing therefore leaves the cell blank instead of falling back to
    // the value.
    const bool fromValue = t.isEmpty() && noDisplayExpr && hasValue && type != ldtPicture && type != ldtVector
        && type != ldtChart;
    // Header cells have no template, so neither a format nor the zero option applies to them.
    if (!d->designCell)
        return fromValue ? d->value.asString() : t;
    // Two types are at work: the template's data type decides whether a format applies, the result
    // type decides whether the value can be handed over as a number without going through text.
    const int32_t category = baseDataType(d->designCell->getDataType());
    const bool number = category == ldtInteger || category == ldtFloat;
    CLVTCellFormat* format = cellFormat();
    const QString formatText = format ? format->getFormatString() : QString();
    // Option 17 lets a cell without a value through to the format as well.
    const bool formatted = !formatText.isEmpty() && (number || category == ldtDateTime)
        && (hasValue || reportOption(this, 17));
    // A value of its own kind is formatted as it is, not through its text.
    const int32_t own = baseDataType(type);
    bool printedZero = false;
    if (formatted && number) {
        const bool direct = fromValue && (own == ldtInteger || own == ldtFloat);
        // Text that does not convert, an empty one included, becomes 0. A null cell under option
        // 17 is therefore formatted as 0, and blanked again below if option 7 is on, since
        // holdsZero counts nothing held as zero.
        t = formatFloat(direct ? d->value.asFloat() : (fromValue ? d->value.asString() : t).toDouble(), formatText,
                        &printedZero);
    } else if (formatted) {
        const bool direct = fromValue && own == ldtDateTime;
        const double day = direct ? d->value.asFloat() : strToDateTime(fromValue ? d->value.asString() : t);
        t = formatDateTime(floatToDateTime(day), formatText);
    } else if (fromValue) {
        t = d->value.asString();
    }
    // Zero is told by what the cell holds or by the number it shows: the digits a format
    // printed for it, not the format's own text; a text that does not read back as a
    // number ("1,234.5", "12.3%") is no zero for that.
    if (number && reportOption(this, 7)
        && (holdsZero(fromValue, own) || (formatted ? printedZero : showsZero(t))))
        t.clear();
    return t;
}

void CLVTExtendCell::setCellOption(CLVTCellOption* option)
{
    // Without an owner or a pool, a non-null option counts as the cell's own and will be deleted
    // by it. A shared option can be passed here only once the cell's grid holds it in its pool.
    CLVTCellOptionPool* pool = owner() ? owner()->cellOptionPool() : nullptr;
    putOption(option, option && !(pool && pool->indexOf(option) >= 0));
}

void CLVTExtendCell::setCellFormat(CLVTCellFormat* format)
{
    CLVTCellFormatPool* pool = owner() ? owner()->cellFormatPool() : nullptr;
    putFormat(format, format && !(pool && pool->indexOf(format) >= 0));
}

// Setting the object already held deletes nothing and only updates the flag. The base setter is
// named in full because the plain name would call this class's override, which comes back here.
void CLVTExtendCell::putOption(CLVTCellOption* option, bool owned)
{
    if (option != cellOption() && d->ownsOption)
        delete cellOption();
    d->ownsOption = owned;
    CLVTViewCell::setCellOption(option);
}

void CLVTExtendCell::putFormat(CLVTCellFormat* format, bool owned)
{
    if (format != cellFormat() && d->ownsFormat)
        delete cellFormat();
    d->ownsFormat = owned;
    CLVTViewCell::setCellFormat(format);
}

// Has to run before slaves are linked, as groupAt raises for a group that does not exist yet.
// Negative counts become 0, and shrinking drops the lists past the new end along with their links.
void CLVTExtendCell::setSlaveGroupCounts(int leftCount, int topCount)
{
    d->leftGroups.resize(qMax(leftCount, 0));
    d->topGroups.resize(qMax(topCount, 0));
}

int CLVTExtendCell::leftGroupCount() const { return d->leftGroups.count(); }
int CLVTExtendCell::topGroupCount() const { return d->topGroups.count(); }
const CLVTExtendCell::CellList& CLVTExtendCell::leftGroup(int index) const { return groupAt(d->leftGroups, index); }
const CLVTExtendCell::CellList& CLVTExtendCell::topGroup(int index) const { return groupAt(d->topGroups, index); }

// The append comes first: a bad group raises before the master or the index changes. The cell is
// not taken out of an earlier master's group, so call leaveMasterGroups before moving it, or both
// masters list it.
void CLVTExtendCell::setLeftMaster(CLVTExtendCell* master, int group)
{
    if (master)
        groupAt(master->d->leftGroups, group).append(this);
    CLVTViewCell::setLeftMaster(master);
    d->leftGroupIndex = master ? group : -1;
}

void CLVTExtendCell::setTopMaster(CLVTExtendCell* master, int group)
{
    if (master)
        groupAt(master->d->topGroups, group).append(this);
    CLVTViewCell::setTopMaster(master);
    d->topGroupIndex = master ? group : -1;
}

// With left slaves B2 and C2 in the master's template, a cell made from C2 goes to group 1.
void CLVTExtendCell::setLeftMaster(CLVTExtendCell* master)
{
    setLeftMaster(master, master ? slavePlace(master->groupTemplate(), groupTemplate(), true) : -1);
}

void CLVTExtendCell::setTopMaster(CLVTExtendCell* master)
{
    setTopMaster(master, master ? slavePlace(master->groupTemplate(), groupTemplate(), false) : -1);
}

CLVTExtendCell* CLVTExtendCell::leftMasterCell() const { return asExtendCell(leftMaster()); }
CLVTExtendCell* CLVTExtendCell::topMasterCell() const { return asExtendCell(topMaster()); }
int CLVTExtendCell::leftGroupIndex() const { return d->leftGroupIndex; }
int CLVTExtendCell::topGroupIndex() const { return d->topGroupIndex; }

// Works from the present master and group index, so it must run before a master setter overwrites
// them. The range check covers a master whose group count has since shrunk.
void CLVTExtendCell::leaveMasterGroups()
{
    CLVTExtendCell* left = leftMasterCell();
    if (left && d->leftGroupIndex >= 0 && d->leftGroupIndex < left->d->leftGroups.count())
        left->d->leftGroups[d->leftGroupIndex].removeOne(this);
    CLVTExtendCell* top = topMasterCell();
    if (top && d->topGroupIndex >= 0 && d->topGroupIndex < top->d->topGroups.count())
        top->d->topGroups[d->topGroupIndex].removeOne(this);
}

// Unlike leftGroup, a missing or empty group gives null instead of an exception.
CLVTExtendCell* CLVTExtendCell::firstLeftSlave(int group) const
{
    if (group < 0 || group >= d->leftGroups.count() || d->leftGroups.at(group).isEmpty())
        return nullptr;
    return d->leftGroups.at(group).first();
}

CLVTExtendCell* CLVTExtendCell::firstTopSlave(int group) const
{
    if (group < 0 || group >= d->topGroups.count() || d->topGroups.at(group).isEmpty())
        return nullptr;
    return d->topGroups.at(group).first();
}

// The search starts with the cell itself, so a cell made from design finds itself. The guard ends
// the walk after 10000 steps should the masters form a loop.
CLVTExtendCell* CLVTExtendCell::findLeftMasterFor(CLVTDesignCell* design) const
{
    int guard = 0;
    for (auto* c = const_cast<CLVTExtendCell*>(this); c && guard < 10000; c = c->leftMasterCell(), ++guard) {
        if (c->groupTemplate() == design)
            return c;
    }
    return nullptr;
}

CLVTExtendCell* CLVTExtendCell::findTopMasterFor(CLVTDesignCell* design) const
{
    int guard = 0;
    for (auto* c = const_cast<CLVTExtendCell*>(this); c && guard < 10000; c = c->topMasterCell(), ++guard) {
        if (c->groupTemplate() == design)
            return c;
    }
    return nullptr;
}

// Equal edges count as covered: columns 2 to 5 cover 3 to 5, and a cell covers its own columns.
bool CLVTExtendCell::coversColsOf(const CLVTExtendCell* cell) const
{
    const CLVTCellRange mine = ownArea(this);
    const CLVTCellRange other = ownArea(cell);
    return other.left() >= mine.left() && other.right() <= mine.right();
}

bool CLVTExtendCell::coversRowsOf(const CLVTExtendCell* cell) const
{
    const CLVTCellRange mine = ownArea(this);
    const CLVTCellRange other = ownArea(cell);
    return other.top() >= mine.top() && other.bottom() <= mine.bottom();
}

// A cell on row 2 whose left slaves stand on rows 2, 3 and 4 gives rows 2 to 4. The recursion has
// no step limit, so slave links must not form a loop, and the lists must hold live cells.
CLVTCellRange CLVTExtendCell::rowArea() const
{
    CLVTCellRange area = ownArea(this);
    for (const CellList& group : d->leftGroups) {
        for (CLVTExtendCell* slave : group)
            area.unite(slave->rowArea());
    }
    return area;
}

CLVTCellRange CLVTExtendCell::colArea() const
{
    CLVTCellRange area = ownArea(this);
    for (const CellList& group : d->topGroups) {
        for (CLVTExtendCell* slave : group)
            area.unite(slave->colArea());
    }
    return area;
}

int CLVTExtendCell::copyCount() const
{
    return d->copies ? d->copies->count() : 0;
}

// The hint spares a linear search in long extensions. It may be stale, because the list is shared
// and can be changed through another cell, so it is used only if this cell really stands there.
int CLVTExtendCell::copyIndex() const
{
    if (!d->copies)
        return -1;
    const CellList& list = *d->copies;
    if (d->copyHint >= 0 && d->copyHint < list.count() && list.at(d->copyHint) == this)
        return d->copyHint;
    return list.indexOf(const_cast<CLVTExtendCell*>(this));
}

// A cell without copies answers as its own copy 0, though copyCount gives 0 and copyIndex gives -1
// for it.
CLVTExtendCell* CLVTExtendCell::copyAt(int index) const
{
    if (!d->copies || d->copies->isEmpty())
        return index == 0 ? const_cast<CLVTExtendCell*>(this) : nullptr;
    return index >= 0 && index < d->copies->count() ? d->copies->at(index) : nullptr;
}

// Makes a new list for this cell alone. Cells that shared the old list keep it until shareCopies
// is called on them, but the hints of the listed cells already follow the new order.
void CLVTExtendCell::setCopies(const CellList& copies)
{
    d->copies = std::make_shared<CellList>(copies);
    for (int i = 0; i < copies.count(); ++i) {
        if (CLVTExtendCell* copy = copies.at(i))
            copy->d->copyHint = i;
    }
}

// Writes into the shared list, so the cells sharing it see the change. The index must already
// exist in the list: nothing is appended, and a list made just now is empty.
void CLVTExtendCell::replaceCopy(int index, CLVTExtendCell* cell)
{
    d->ownCopies()[index] = cell;
    if (cell)
        cell->d->copyHint = index;
}

// Makes the list if needed, so the result is not null and later changes through the cell show up
// in it.
std::shared_ptr<CLVTExtendCell::CellList> CLVTExtendCell::sharedCopies() const
{
    d->ownCopies();
    return d->copies;
}

void CLVTExtendCell::shareCopies(CLVTExtendCell* other)
{
    if (other && other != this) {
        // The other cell's list is made first; copying a null pointer would leave each cell to
        // make a separate list later. This cell is not added to the list.
        other->d->ownCopies();
        d->copies = other->d->copies;
    }
}

// Value, text, picture, record binding, evaluation count and masters are not taken over; they have
// to be set or evaluated for the new cell.
void CLVTExtendCell::assignFrom(CLVTExtendCell* other)
{
    if (!other || other == this)
        return;
    setColSpan(other->getColSpan());
    setRowSpan(other->getRowSpan());
    // Values are never written into a shared object: a pooled one is shared, an
    // object of other's own is copied.
    if (other->d->ownsFormat) {
        auto* copy = new CLVTCellFormat;
        copy->assign(other->cellFormat());
        putFormat(copy, true);
    } else {
        putFormat(other->cellFormat(), false);
    }
    if (other->d->ownsOption) {
        auto* copy = new CLVTCellOption;
        copy->assign(other->cellOption());
        putOption(copy, true);
    } else {
        putOption(other->cellOption(), false);
    }
    setCol(-1);
    setRow(-1);
    d->designCell = other->d->designCell;
    d->headerTemplate = other->d->headerTemplate;
    // If other has no list yet, both stay without one and would later make separate lists;
    // shareCopies is the call that ties them together.
    d->copies = other->d->copies;
    // As many groups as other has, but empty: other's slaves still belong to other.
    d->leftGroups = QVector<CellList>(other->d->leftGroups.count());
    d->topGroups = QVector<CellList>(other->d->topGroups.count());
}

int CLVTExtendCell::evalCount() const { return d->evalCount; }
void CLVTExtendCell::setEvalCount(int count) { d->evalCount = count; }

CLVTDataReader* CLVTExtendCell::calculate(bool checkCycle)
{
    if (!d->designCell)
        return nullptr;
    // The count goes up before the expression runs, so an expression that leads back to this cell
    // with checkCycle on finds it at 1 and raises. It is not lowered afterwards, so the caller has
    // to reset it before a fresh checked run.
    if (checkCycle && d->evalCount >= 1) {
        LVTException::raise(evaluationPrefix(name(), d->designCell->getCellName()) + QStringLiteral("发生循环计算"), -1);
    }
    ++d->evalCount;
    CLVTExprParser* parser = d->designCell->valueExprParser();
    // The parser belongs to the template cell, which other cells may be made from, so the context
    // cell is set anew before each run.
    parser->setExtendCell(static_cast<ILVTExtendCell2*>(this));
    return parser->evaluateReader();
}

void CLVTExtendCell::evaluate(bool checkCycle)
{
    // The old bindings go first, so that a failed or null result does not leave the cell on a
    // record of an earlier run.
    setGroup(nullptr);
    setDataWithRecord(nullptr);
    if (!d->designCell || d->designCell->getResultDataType() == ldtNull || d->designCell->getValueExpr().isEmpty()) {
        d->value.setNull(true);
        return;
    }
    CLVTDataReader* r = calculate(checkCycle);
    IXPRData* data = r ? r->data() : nullptr;
    d->value.setNull(!data || r->isNull());
    // A record result is null when no record is bound or when the bound value is null. The binding
    // is made in both cases and stays even if the value is null.
    if (auto* record = dynamic_cast<CLVTRecordData*>(data)) {
        setDataWithRecord(record->boundData());
        d->value.setNull(!record->boundData() || record->boundData()->valueObject()->isNull());
    }
    if (d->value.isNull()) {
        // An empty match holds one empty record: bound to it, the slaves read nothing.
        auto* records = dynamic_cast<CLVTRecordListData*>(data);
        if (records && records->count() > 0 && !dataWithRecord())
            setDataWithRecord(records->entryAt(0));
        return;
    }
    // The test in the handler looks for the beginning that evaluationPrefix writes. Change both
    // together, or messages that already name their cells get a second prefix.
    try {
        storeResult(r);
    } catch (const LVTException& e) {
        // A result the cell's value cannot take ('x' + an empty cell) names the cell like the
        // parser's own failures; one that already names its cells passes as it is.
        if (e.message().startsWith(QLatin1String("Extend Cell ")))
            throw;
        const QString what = format(QStringLiteral("单元格表达式 %s 计算失败"), d->designCell->getValueExpr(), QStringLiteral("%s"));
        LVTException::raise(evaluationPrefix(name(), d->designCell->getCellName()) + what + QLatin1Char('[')
                                + e.message() + QLatin1Char(']'),
                            -1);
    }
}

// Called by evaluate once the result is known not to be null, with the value already marked as
// such; the branches without an item set it back to null.
void CLVTExtendCell::storeResult(CLVTDataReader* r)
{
    IXPRData* data = r->data();
    IXPRListData* list = r->listData();
    if (!list) {
        setExtendCellValue(r, this);
        return;
    }
    auto* records = dynamic_cast<CLVTRecordListData*>(data);
    const int32_t count = list->count();
    if (count == 0) {
        d->value.setNull(true);
    } else if (count == 1) {
        setExtendCellValueFromList(data, 0, this);
        if (records)
            setDataWithRecord(records->entryAt(0));
    } else if (copyCount() == 0) {
        // The list as one text is made here, not by the expression, and kept.
        const QString text = r->asString();
        // The size is reported before the text is stored, and a refusal raises with both cells'
        // names.
        if (!CLVTKeptTexts::keep(text.size()))
            CLVTKeptTexts::raiseKeptPastLimit(evaluationPrefix(name(), d->designCell->getCellName()));
        setFromText(text);
    } else {
        // Each instance of an extension takes its own item.
        const int index = copyIndex();
        if (index < 0 || index >= count) {
            d->value.setNull(true);
            return;
        }
        d->value.setAsVariant(list->itemAsVariant(index));
        if (records)
            setDataWithRecord(records->entryAt(index));
    }
}

// Without a display expression the text is cleared, which lets displayText show the value. This
// run neither checks nor raises the evaluation count.
void CLVTExtendCell::computeDisplayText()
{
    if (!d->designCell || d->designCell->getDisplayExpr().isEmpty()) {
        d->text.clear();
        return;
    }
    CLVTExprParser* parser = d->designCell->displayExprParser();
    parser->setExtendCell(static_cast<ILVTExtendCell2*>(this));
    CLVTDataReader* r = parser->evaluateReader();
    d->text = r && r->data() && !r->isNull() ? r->asString() : QString();
}

// The cast selects the ILVTExtendCell2 part of the object, which has its own address under
// multiple inheritance; other interfaces are left to the base class.
HRESULT CLVTExtendCell::queryInterface(REFIID iid, void** out)
{
    if (lvtQueryFace(iid, IID_ILVTExtendCell2, static_cast<ILVTExtendCell2*>(this), out))
        return S_OK;
    return CLVTViewCell::queryInterface(iid, out);
}

// Built from the present row and column on each call, so it changes when the cell is placed
// elsewhere.
QString CLVTExtendCell::name()
{
    return cellAddress(getRow(), getCol());
}
