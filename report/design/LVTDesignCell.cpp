/*
 * Implements a cell of a report template: its value and display expressions, format and option
 * expressions, masters, picture, edit style and extra properties. State beyond the base view cell
 * sits in a private object, which the cell owns. Masters exist twice, as names that are loaded and
 * saved and as links to cells that are set separately; linking also enters the cell in the
 * master's slave list. compileExpression runs once per compiled mark and settles the result type.
 * Saving and loading go through one XML element, with the format expressions kept as a number into
 * the owner's pool.
 */
#include "LVTDesignCell.h"

#include <QDomElement>
#include <QSet>

#include "LVTCellEditStyleInfo.h"
#include "lvtengine/LVTComPtr.h"
#include "LVTCellExprFormat.h"
#include "LVTCellExprFormatPool.h"
#include "LVTCellExprOption.h"
#include "LVTCellFormat.h"
#include "LVTCellOption.h"
#include "LVTConsts.h"
#include "LVTDataTypes.h"
#include "LVTDesignMatrix.h"
#include "LVTException.h"
#include "LVTExprParser.h"
#include "LVTImage.h"
#include "LVTQueryFace.h"
#include "LVTSysMacro.h"
#include "LVTSysMacros.h"
#include "LVTXmlUtils.h"
#include "lvtengine/CLVTExtProps.h"

namespace {

// The cell's edit-style face: answers for the cell, forwards to its edit style.
class CLVTDesignCellEditFace : public ILVTCellEditStyleInfo
{
public:
    // Keeps the address of the cell's smart pointer, not the edit style itself, so a style that is
    // replaced later is seen at once. Both pointers are borrowed; the face is a member of the
    // cell's private data and lives as long as that.
    explicit CLVTDesignCellEditFace(CLVTDesignCell* cell, const LVTComPtr<CLVTCellEditStyleInfo>* style)
        : m_cell(cell), m_style(style) {}
    // Identity and reference count are the cell's: a reference taken on the face is counted on the
    // cell, and any other interface can be queried from it.
    HRESULT STDMETHODCALLTYPE QueryInterface(REFIID iid, void** out) override { return m_cell->QueryInterface(iid, out); }
    ULONG STDMETHODCALLTYPE AddRef() override { return m_cell->AddRef(); }
    ULONG STDMETHODCALLTYPE Release() override { return m_cell->Release(); }
    // Without an edit style the answer is 1, the same as CLVTDesignCell::getEditStyle gives.
    int32_t getEditStyle() override { return *m_style ? (*m_style)->getEditStyle() : 1; }
    // Nothing without an edit style: callers only use it on a cell that has one.
    void setEditStyle(int32_t style) override
    {
        if (*m_style)
            (*m_style)->setEditStyle(style);
    }
    QString getSavedField() override { return *m_style ? (*m_style)->getSavedField() : QString(); }
    QString getSavedTable() override { return *m_style ? (*m_style)->getSavedTable() : QString(); }
    void setSavedField(const QString& field) override
    {
        if (*m_style)
            (*m_style)->setSavedField(field);
    }
    void setSavedTable(const QString& table) override
    {
        if (*m_style)
            (*m_style)->setSavedTable(table);
    }

private:
    CLVTDesignCell* m_cell;
    const LVTComPtr<CLVTCellEditStyleInfo>* m_style;
};

}

class CLVTDesignCellPrivate
{
public:
    // The cell is still under construction here, so its address may be stored but not used.
    explicit CLVTDesignCellPrivate(CLVTDesignCell* cell) : editFace(cell, &editStyle) {}

    bool listMark = false;
    // Set by compileExpression and checked there; setCompiled(false) allows another compile.
    bool compiled = false;
    // Written by compileExpression or from outside through setResultDataType.
    int32_t resultDataType = 0;
    // With 1, the type is taken from the value expression when the cell is compiled.
    int32_t dataType = 1;
    int32_t actualExtendType = 0;
    int32_t extendType = 0;
    CLVTImage* picture = nullptr;
    // Stays the same object for the cell's lifetime; loading copies a pooled format into it, so
    // editing one cell never changes the pool.
    CLVTCellExprFormat* exprFormat = new CLVTCellExprFormat;
    CLVTCellExprOption* exprOption = new CLVTCellExprOption;
    // Null while the cell has no edit style.
    LVTComPtr<CLVTCellEditStyleInfo> editStyle;
    CLVTDesignCell* mergedCell = nullptr;
    LVTDesignCellList* leftSlaves = new LVTDesignCellList;
    LVTDesignCellList* topSlaves = new LVTDesignCellList;
    // The cell keeps one reference to each parser, so faces handed out and
    // released again never free them.
    LVTComPtr<CLVTExprParser> valueParser{new CLVTExprParser};
    LVTComPtr<CLVTExprParser> displayParser{new CLVTExprParser};
    // This and boundTable are plain pointers: setting them takes no reference and the destructor
    // releases none, so whoever sets them must keep the objects alive.
    IUnknown* boundDataSource = nullptr;
    IUnknown* boundTable = nullptr;
    CLVTExtProps* extProps = new CLVTExtProps;
    // Filled from outside through the reference that dependents() returns; the cells are not
    // owned.
    QList<CLVTDesignCell*> dependents;
    QString leftMasterName;
    QString topMasterName;
    CLVTDesignCellEditFace editFace;

    // Null both without an edit style and with one of another kind, so callers need a single
    // check.
    CLVTDropDownListCESInfo* dropDown() const { return dynamic_cast<CLVTDropDownListCESInfo*>(editStyle.get()); }
};

namespace {

// Null for a null argument and for any other implementation of the interface; the master setters
// then clear the link.
CLVTDesignCell* asDesignCell(ILVTDesignCell2* cell)
{
    return dynamic_cast<CLVTDesignCell*>(cell);
}

// Walks up from self, which is itself the first candidate, and returns the nearest cell that
// onChainOf reports as a master of other. The two member pointers let the left and top directions
// share the walk; they must belong to the same direction. Null means no common master.
CLVTDesignCell* commonMaster(const CLVTDesignCell* self, CLVTDesignCell* other,
                             CLVTDesignCell* (CLVTDesignCell::*next)() const,
                             bool (CLVTViewCell::*onChainOf)(CLVTViewCell*) const)
{
    // Links may form a loop, such as A to B to A; the walk then stops when it meets A again
    // instead of running forever.
    QSet<const CLVTDesignCell*> seen;
    for (CLVTDesignCell* c = const_cast<CLVTDesignCell*>(self); c && !seen.contains(c); c = (c->*next)()) {
        if ((c->*onChainOf)(other))
            return c;
        seen.insert(c);
    }
    return nullptr;
}

}

CLVTDesignCell::CLVTDesignCell(CLVTCellFormat* format, CLVTCellOption* option)
    : CLVTViewCell(format, option)
    , d(new CLVTDesignCellPrivate(this))
{
}

// The cell owns the format and option given to the constructor as well as its private parts. The
// slave lists are deleted, with d last because the other pointers are read from it; the parsers
// and the edit style are released along with d.
CLVTDesignCell::~CLVTDesignCell()
{
    delete d->leftSlaves;
    delete d->topSlaves;
    delete cellFormat();
    delete cellOption();
    delete d->exprFormat;
    delete d->exprOption;
    delete d->picture;
    delete d->extProps;
    delete d;
}

// Both design cell ids get the same ILVTDesignCell2 pointer. The edit style id gets the separate
// face object, which leads back here for any further query.
HRESULT CLVTDesignCell::queryInterface(REFIID iid, void** out)
{
    if (lvtQueryFace(iid, IID_ILVTDesignCell, static_cast<ILVTDesignCell2*>(this), out)
        || lvtQueryFace(iid, IID_ILVTDesignCell2, static_cast<ILVTDesignCell2*>(this), out)
        || lvtQueryFace(iid, IID_IXMLPersistent, static_cast<IXMLPersistent*>(this), out)
        || lvtQueryFace(iid, IID_ILVTImage, static_cast<ILVTImage*>(this), out)
        || lvtQueryFace(iid, IID_ILVTCellEditStyleInfo, static_cast<ILVTCellEditStyleInfo*>(&d->editFace), out))
        return S_OK;
    return CLVTViewCell::queryInterface(iid, out);
}

// The span is stored first, so that it is already in place when the matrix applies the merge. A
// cell whose owner is not a design matrix only stores the number.
void CLVTDesignCell::setColSpan(int32_t n)
{
    CLVTViewCell::setColSpan(n);
    if (auto* grid = dynamic_cast<CLVTDesignMatrix*>(owner()))
        grid->applyMerge(this);
}

void CLVTDesignCell::setRowSpan(int32_t n)
{
    CLVTViewCell::setRowSpan(n);
    if (auto* grid = dynamic_cast<CLVTDesignMatrix*>(owner()))
        grid->applyMerge(this);
}

QString CLVTDesignCell::getPictureText() { return d->picture ? d->picture->saveToString() : QString(); }
int32_t CLVTDesignCell::getResultDataType() { return d->resultDataType; }
int32_t CLVTDesignCell::getDataType() { return d->dataType; }
int32_t CLVTDesignCell::getExtendType() { return d->extendType; }
QString CLVTDesignCell::getLeftMasterName() { return d->leftMasterName; }
QString CLVTDesignCell::getTopMasterName() { return d->topMasterName; }

// The display expression decides the type if there is one; otherwise the value is shown as it is
// and its result type applies.
int32_t CLVTDesignCell::getDisplayDataType()
{
    return d->displayParser->text().isEmpty() ? d->resultDataType : d->displayParser->resultDataType();
}

QString CLVTDesignCell::getDisplayExpr() { return d->displayParser->text(); }
ILVTExprParser2* CLVTDesignCell::getDisplayExprParser() { return lvtShared<ILVTExprParser2>(d->displayParser.get()); }
int32_t CLVTDesignCell::getEditStyle() { return d->editStyle ? d->editStyle->getEditStyle() : 1; }
ILVTCellExprFormat* CLVTDesignCell::getCellExprFormat() { return d->exprFormat; }
ILVTCellExprOption* CLVTDesignCell::getCellExprOption() { return d->exprOption; }
int32_t CLVTDesignCell::getActualExtendType() { return d->actualExtendType; }
ILVTExtPropDefs* CLVTDesignCell::getExtProps() { return d->extProps; }
ILVTDesignCell2* CLVTDesignCell::getLeftMaster() { return leftMasterCell(); }
ILVTDesignCell2* CLVTDesignCell::getTopMaster() { return topMasterCell(); }
IUnknown* CLVTDesignCell::getBoundDataSource() { return lvtShared(d->boundDataSource); }
IUnknown* CLVTDesignCell::getBoundTable() { return lvtShared(d->boundTable); }
QString CLVTDesignCell::getValueExpr() { return d->valueParser->text(); }
ILVTExprParser2* CLVTDesignCell::getValueExprParser() { return lvtShared<ILVTExprParser2>(d->valueParser.get()); }

// An empty path removes the picture. An existing image object is reused for the new content.
void CLVTDesignCell::loadPictureFile(const QString& path)
{
    if (path.isEmpty()) {
        delete d->picture;
        d->picture = nullptr;
        return;
    }
    if (!d->picture)
        d->picture = new CLVTImage;
    d->picture->loadFromFile(path);
}

void CLVTDesignCell::setPictureText(const QString& text)
{
    if (text.isEmpty()) {
        delete d->picture;
        d->picture = nullptr;
        return;
    }
    if (!d->picture)
        d->picture = new CLVTImage;
    d->picture->loadFromString(text);
}

void CLVTDesignCell::setResultDataType(int32_t type) { d->resultDataType = type; }
void CLVTDesignCell::setDataType(int32_t type) { d->dataType = type; }
void CLVTDesignCell::setExtendType(int32_t type) { d->extendType = type; }

// A cell may not name itself as its master; the check comes first, so a refused name leaves the
// old one. Only the name is stored, the link is made by setLeftMasterCell.
void CLVTDesignCell::setLeftMasterName(const QString& name)
{
    if (name == getCellName())
        raiseLVTException(lvt::txtCellMasterSelf(), getCellName());
    d->leftMasterName = name;
}

void CLVTDesignCell::setTopMasterName(const QString& name)
{
    if (name == getCellName())
        raiseLVTException(lvt::txtCellMasterSelf(), getCellName());
    d->topMasterName = name;
}

void CLVTDesignCell::setDisplayExpr(const QString& text) { d->displayParser->setText(text); }

// Asking for the current kind keeps the object and its settings. Another kind replaces it with a
// new object, so settings such as the saved field and table do not carry over.
void CLVTDesignCell::setEditStyle(int32_t kind)
{
    if (d->editStyle && d->editStyle->getEditStyle() == kind)
        return;
    d->editStyle.reset(createCellEditStyleInfo(kind));
}

void CLVTDesignCell::setActualExtendType(int32_t type) { d->actualExtendType = type; }
void CLVTDesignCell::setLeftMaster(ILVTDesignCell2* cell) { setLeftMasterCell(asDesignCell(cell)); }
void CLVTDesignCell::setTopMaster(ILVTDesignCell2* cell) { setTopMasterCell(asDesignCell(cell)); }
void CLVTDesignCell::setValueExpr(const QString& text) { d->valueParser->setText(text); }

QString CLVTDesignCell::getListDisplayExpr() { return d->dropDown() ? d->dropDown()->getDisplayExpr() : QString(); }
QString CLVTDesignCell::getListValueExpr() { return d->dropDown() ? d->dropDown()->getValueExpr() : QString(); }

// Does nothing unless the edit style is a drop-down list, so setEditStyle has to come first.
void CLVTDesignCell::setListDisplayExpr(const QString& text)
{
    if (CLVTDropDownListCESInfo* list = d->dropDown())
        list->setDisplayExpr(text);
}

void CLVTDesignCell::setListValueExpr(const QString& text)
{
    if (CLVTDropDownListCESInfo* list = d->dropDown())
        list->setValueExpr(text);
}

LVTDesignCellList* CLVTDesignCell::getLeftSlaves() { return d->leftSlaves; }
void CLVTDesignCell::setLeftSlaves(LVTDesignCellList* list) { d->leftSlaves = list; }
LVTDesignCellList* CLVTDesignCell::getTopSlaves() { return d->topSlaves; }
void CLVTDesignCell::setTopSlaves(LVTDesignCellList* list) { d->topSlaves = list; }

// The face belongs to the cell and must not be deleted; it is valid even while there is no edit
// style.
ILVTCellEditStyleInfo* CLVTDesignCell::editStyleFace() const { return &d->editFace; }

// Sets the link and enters this cell in the master's slave list, once even if called again. Null
// clears the link. Only a cell that is its own master is refused here, before anything changes;
// longer loops are not looked for.
void CLVTDesignCell::setLeftMasterCell(CLVTDesignCell* cell)
{
    if (cell == this)
        raiseLVTException(lvt::txtCellLeftMasterCircular(), getCellName());
    CLVTViewCell::setLeftMaster(cell);
    if (cell && !cell->d->leftSlaves->contains(this))
        cell->d->leftSlaves->append(this);
}

void CLVTDesignCell::setTopMasterCell(CLVTDesignCell* cell)
{
    if (cell == this)
        raiseLVTException(lvt::txtCellTopMasterCircular(), getCellName());
    CLVTViewCell::setTopMaster(cell);
    if (cell && !cell->d->topSlaves->contains(this))
        cell->d->topSlaves->append(this);
}

CLVTDesignCell* CLVTDesignCell::leftMasterCell() const { return dynamic_cast<CLVTDesignCell*>(leftMaster()); }
CLVTDesignCell* CLVTDesignCell::topMasterCell() const { return dynamic_cast<CLVTDesignCell*>(topMaster()); }
CLVTExprParser* CLVTDesignCell::valueExprParser() const { return d->valueParser.get(); }
CLVTExprParser* CLVTDesignCell::displayExprParser() const { return d->displayParser.get(); }
CLVTCellExprFormat* CLVTDesignCell::exprFormat() const { return d->exprFormat; }
CLVTCellExprOption* CLVTDesignCell::exprOption() const { return d->exprOption; }
CLVTCellEditStyleInfo* CLVTDesignCell::editStyleInfo() const { return d->editStyle.get(); }
CLVTExtProps* CLVTDesignCell::extProps() const { return d->extProps; }

CLVTDesignCell* CLVTDesignCell::commonLeftMaster(CLVTDesignCell* other) const
{
    return commonMaster(this, other, &CLVTDesignCell::leftMasterCell, &CLVTViewCell::isLeftMasterOf);
}

CLVTDesignCell* CLVTDesignCell::commonTopMaster(CLVTDesignCell* other) const
{
    return commonMaster(this, other, &CLVTDesignCell::topMasterCell, &CLVTViewCell::isTopMasterOf);
}

// Compares the immediate link only; a master further up the chain gives false.
bool CLVTDesignCell::isDirectLeftMasterOf(CLVTDesignCell* other) const
{
    return other && other->leftMaster() == this;
}

bool CLVTDesignCell::isDirectTopMasterOf(CLVTDesignCell* other) const
{
    return other && other->topMaster() == this;
}

QList<CLVTDesignCell*>& CLVTDesignCell::dependents() { return d->dependents; }

// Appends to list without clearing it. The direct form adds the dependents as they are, the
// recursive form adds each cell followed by its own dependents, depth first.
void CLVTDesignCell::collectDependents(QList<CLVTDesignCell*>& list, bool recursive) const
{
    if (!recursive) {
        list.append(d->dependents);
        return;
    }
    for (CLVTDesignCell* cell : d->dependents) {
        // The list doubles as the record of visited cells, which ends the recursion on loops. If A
        // and B depend on each other, starting at A with an empty list gives B, then A, and stops.
        // Cells already in the list on entry are not followed.
        if (list.contains(cell))
            continue;
        list.append(cell);
        cell->collectDependents(list, true);
    }
}

bool CLVTDesignCell::isListMark() const { return d->listMark; }
void CLVTDesignCell::setListMark(bool mark) { d->listMark = mark; }
bool CLVTDesignCell::isCompiled() const { return d->compiled; }
void CLVTDesignCell::setCompiled(bool compiled) { d->compiled = compiled; }
void CLVTDesignCell::setBoundDataSource(IUnknown* source) { d->boundDataSource = source; }
void CLVTDesignCell::setBoundTable(IUnknown* table) { d->boundTable = table; }
CLVTDesignCell* CLVTDesignCell::mergedCell() const { return d->mergedCell; }
void CLVTDesignCell::setMergedCell(CLVTDesignCell* cell) { d->mergedCell = cell; }

// Compiles the value expression and derives the result type. A second call without
// setCompiled(false) in between raises an error.
void CLVTDesignCell::compileExpression()
{
    // The inner format fills in the cell name and puts %s back as the second argument, leaving a
    // place for the expression text that the outer call supplies.
    if (d->compiled)
        raiseLVTException(format(lvt::txtCellCompileError(), getCellName(), QStringLiteral("%s")),
                          d->valueParser->text());
    // Set before compiling, so the cell also counts as compiled if the parser throws.
    d->compiled = true;
    // An empty value with dataType 1 has nothing to take a type from; it gets the fixed type 115
    // and the parser is not run.
    if (d->valueParser->text().isEmpty() && d->dataType == 1) {
        d->resultDataType = 115;
        return;
    }
    d->valueParser->compile();
    // For any other dataType the result type keeps the value it had before the call.
    if (d->dataType == 1)
        d->resultDataType = d->valueParser->resultDataType();
    // Runs after the type is known: with extendType 1 a list type is replaced by 4.
    if (d->extendType == 1 && isListDataType(d->resultDataType))
        d->resultDataType = 4;
}

// Rewrites macros from their second name to their name, so stored text does not depend on which
// was typed. With a macro named X and second name Y, "@Y" becomes "@X". Text without an @ is
// returned unchanged.
QString CLVTDesignCell::storedMacroText(const QString& text)
{
    if (text.isEmpty() || !text.contains(QLatin1Char('@')))
        return text;
    QString result = text;
    CLVTSysMacros* macros = CLVTSysMacros::instance();
    for (int i = 0; i < macros->count(); ++i) {
        // Replacement is by plain text and in macro order, and each macro works on the result of
        // those before it.
        CLVTSysMacro* macro = macros->macroAt(i);
        result.replace(QLatin1Char('@') + macro->secondName(), QLatin1Char('@') + macro->name());
    }
    return result;
}

void CLVTDesignCell::saveToXML(QDomElement& element)
{
    CLVTCell::saveToXML(element);
    CLVTCellExprFormatPool* pool = owner() ? owner()->exprFormatPool() : nullptr;
    if (pool && !d->exprFormat->isEmpty()) {
        // Searched by content, because the pool holds copies and not this object. Saving does not
        // add to the pool: the format must have been pooled before, or no number is written.
        const int index = pool->indexOf(d->exprFormat, true);
        // Stored one higher than the position, since 0 stands for no format on loading: the third
        // format, position 2, is saved as 3.
        if (index >= 0)
            element.setAttribute(QStringLiteral("CellFormat"), QString::number(index + 1));
    }
    // Option attributes share the element with the cell's own, so their names must not clash with
    // those written here.
    d->exprOption->saveToXML(element);
    writeIntAttribute(element, QStringLiteral("DataType"), d->dataType, 0);
    element.setAttribute(QStringLiteral("Value"), storedMacroText(d->valueParser->text()));
    element.setAttribute(QStringLiteral("DisplayValue"), storedMacroText(d->displayParser->text()));
    element.setAttribute(QStringLiteral("LeftMaster"), d->leftMasterName);
    element.setAttribute(QStringLiteral("TopMaster"), d->topMasterName);
    writeIntAttribute(element, QStringLiteral("ExtendType"), d->extendType, 0);
    if (d->picture)
        addChildElement(element, QStringLiteral("CellImage")).setAttribute(QStringLiteral("Value"), d->picture->toString());
    if (d->editStyle) {
        QDomElement style = addChildElement(element, QStringLiteral("CellEditStyle"));
        d->editStyle->saveToXML(style);
    }
    QDomElement props = addChildElement(element, QStringLiteral("ExtProps"));
    d->extProps->saveToXml(props);
}

// The owner must be set and its pool loaded beforehand, or the format number cannot be resolved
// and the format expressions stay as they are.
void CLVTDesignCell::loadFromXML(const QDomElement& element)
{
    CLVTCell::loadFromXML(element);
    d->valueParser->setText(readStrAttribute(element, QStringLiteral("Value")));
    d->displayParser->setText(readStrAttribute(element, QStringLiteral("DisplayValue")));
    // A missing DataType keeps the current type, 1 on a new cell, while a missing ExtendType
    // becomes 0.
    if (element.hasAttribute(QStringLiteral("DataType")))
        d->dataType = readIntAttribute(element, QStringLiteral("DataType"), d->dataType);
    d->leftMasterName = readStrAttribute(element, QStringLiteral("LeftMaster"));
    d->topMasterName = readStrAttribute(element, QStringLiteral("TopMaster"));
    d->extendType = readIntAttribute(element, QStringLiteral("ExtendType"), 0);
    d->exprOption->loadFromXML(element);
    const int formatIndex = readIntAttribute(element, QStringLiteral("CellFormat"), 0);
    CLVTCellExprFormatPool* pool = owner() ? owner()->exprFormatPool() : nullptr;
    // Undoes the offset from saving: with 3 formats in the pool, 1 to 3 are accepted and become
    // positions 0 to 2; 0 and 4 are ignored.
    if (formatIndex > 0 && pool && formatIndex - 1 < pool->count()) {
        try {
            d->exprFormat->assign(pool->format(formatIndex - 1));
        } catch (...) {
            // A bad pooled format leaves the cell's own.
        }
    }
    const QDomElement image = findChildElement(element, QStringLiteral("CellImage"));
    // Goes through the setter, so an empty value removes the picture instead of loading nothing
    // into it.
    if (!image.isNull())
        setPictureText(readStrAttribute(image, QStringLiteral("Value")));
    const QDomElement style = findChildElement(element, QStringLiteral("CellEditStyle"));
    if (!style.isNull())
        d->editStyle.reset(loadCellEditStyleInfo(style));
    const QDomElement props = findChildElement(element, QStringLiteral("ExtProps"));
    if (!props.isNull())
        d->extProps->loadFromXml(props);
}
