/*
 * Implements the settings of the data cells of a table: which field a cell edits, what it displays
 * and where it saves. Texts are stored as given, and what painting needs often is derived from
 * them at once, on each change. prepare() checks the field names through validity tests that heirs
 * supply, and reports errors with the table and column they belong to. TBXFieldSetting finds its
 * grid, table and column through the list that holds it, and TBXFieldSettings owns its cells.
 */
#include "TBXFieldSettings.h"

#include "CTBXExtPropDefs.h"
#include "TBXBinaryIO.h"
#include "TBXColSettings.h"
#include "TBXGridSetting.h"
#include "TBXTableSettings.h"
#include "TBXTitleRows.h"

using namespace tbxio;

TBXFieldSettingException::TBXFieldSettingException(const QString& message, int code,
                                                   int tableIndex, int columnIndex)
    : TBXException(message, code)
    , m_tableIndex(tableIndex)
    , m_columnIndex(columnIndex)
{
}

// The two derived members at the end depend on editFieldName, displayExpr and displayIsFieldRef;
// whoever changes one of these must call refreshEffectiveDisplayExpr().
class TBXCustomFieldSettingPrivate
{
public:
    qint32 mergeID = 0;
    QString editFieldName;
    QString displayExpr;
    QString saveFieldName;
    QString saveRule;
    QString nullValDisplayStr;
    QString extData;
    // Held by one counted reference from constructor to destructor. Its content is not part of
    // read() and write() here.
    CTBXExtPropDefs* extPropDefs;
    QString editorName;
    QString cellIdentity;
    TBXCellFormat cellFormat;
    bool editTextIsDisplayText = true;
    // Not in the stream: read() keeps the present value and derives showsOneField with it.
    bool displayIsFieldRef = false;
    // The display expression's field text, or the edit field: every shown cell asks.
    QString effectiveDisplayExpr;
    // Kept with the texts it follows, for the same reason.
    bool showsOneField = false;

    void refreshEffectiveDisplayExpr()
    {
        // The first character of a display expression is dropped whatever it is: "= Price" gives
        // "Price". With no expression the edit field name is taken unchanged, without trimming.
        effectiveDisplayExpr = displayExpr.isEmpty() ? editFieldName : displayExpr.mid(1).trimmed();
        // A "&" or "#" name shows a text found through the field, not the field's own value.
        showsOneField = (displayExpr.isEmpty() || displayIsFieldRef) && !effectiveDisplayExpr.isEmpty()
            && !effectiveDisplayExpr.startsWith(QLatin1Char('&')) && !effectiveDisplayExpr.startsWith(QLatin1Char('#'));
    }
};

TBXCustomFieldSetting::TBXCustomFieldSetting()
    : d(new TBXCustomFieldSettingPrivate)
{
    d->extPropDefs = new CTBXExtPropDefs;
    d->extPropDefs->addRef();
}

TBXCustomFieldSetting::~TBXCustomFieldSetting()
{
    d->extPropDefs->release();
}

// Table and column are asked for at the moment of the error, through the virtual methods, so the
// exception names the cell's current place.
void TBXCustomFieldSetting::raiseFieldError(const QString& message)
{
    throw TBXFieldSettingException(message, -1, tableIndex(), columnIndex());
}

// Returns the name without its one leading mark, or throws. "&Cust" must pass the reference test
// and then the ordinary test as "Cust"; "#Cust" goes through the ordinary test alone.
QString TBXCustomFieldSetting::checkedFieldName(const QString& text, const QString& message)
{
    QString name = text;
    if (name.startsWith(QLatin1Char('&'))) {
        name.remove(0, 1);
        if (!isValidRefFieldName(name))
            raiseFieldError(tbxTr("Table [%1] has illegal field name [%2]")
                                .arg(fullTableName(), text));
    } else if (name.startsWith(QLatin1Char('#'))) {
        name.remove(0, 1);
    }
    if (!isValidFieldName(name))
        raiseFieldError(message);
    return name;
}

// Validates first, so the hooks and the code index are reached only with names that passed. The
// returned names are dropped; the check is what counts here.
void TBXCustomFieldSetting::prepare()
{
    if (!d->editFieldName.isEmpty())
        checkedFieldName(d->editFieldName,
                         tbxTr("Invalid Edit Field Name[%1] of Table[%2]").arg(d->editFieldName, fullTableName()));
    // Without a save field of its own the cell saves to its edit field, which is then tested a
    // second time under the save message.
    const QString saveField = d->saveFieldName.isEmpty() ? d->editFieldName : d->saveFieldName;
    if (!saveField.isEmpty())
        // The text is a translation key and keeps its spelling.
        checkedFieldName(saveField, formatValues(tbxTr("Table[%s] has a valide written field name[%s]"),
                                                 {fullTableName(), saveField}));
    afterPrepareEdit();
    afterPrepareSave();
    d->extPropDefs->buildCodeIndex();
}

// Counterpart of the index built at the end of prepare().
void TBXCustomFieldSetting::dropExtPropIndex()
{
    d->extPropDefs->dropCodeIndex();
}

void TBXCustomFieldSetting::read(QIODevice* io)
{
    d->mergeID = readI32(io);
    d->editFieldName = readShortText(io);
    d->displayExpr = readLongText(io);
    // Both texts it depends on have been read by now; the setters are bypassed here, so it must be
    // called by hand.
    d->refreshEffectiveDisplayExpr();
    d->saveFieldName = readShortText(io);
    d->saveRule = readLongText(io);
    d->nullValDisplayStr = readLongText(io);
    d->extData = readLongText(io);
    d->editTextIsDisplayText = readBool(io);
    d->editorName = readShortText(io);
    d->cellIdentity = readLongText(io);
    d->cellFormat.read(io);
}

// The order and the short or long text form of each value must match read(); the stream carries no
// field names to recover by.
void TBXCustomFieldSetting::write(QIODevice* io) const
{
    writeI32(io, d->mergeID);
    writeShortText(io, d->editFieldName);
    writeLongText(io, d->displayExpr);
    writeShortText(io, d->saveFieldName);
    writeLongText(io, d->saveRule);
    writeLongText(io, d->nullValDisplayStr);
    writeLongText(io, d->extData);
    writeBool(io, d->editTextIsDisplayText);
    writeShortText(io, d->editorName);
    writeLongText(io, d->cellIdentity);
    d->cellFormat.write(io);
}

QString TBXCustomFieldSetting::identity() const
{
    return d->cellIdentity;
}

bool TBXCustomFieldSetting::reservedHook8() const
{
    return false;
}

int TBXCustomFieldSetting::itemCount() const
{
    return -1;
}

QString TBXCustomFieldSetting::itemText(int) const
{
    return QString();
}

// The base refuses every name, so an heir must override this before prepare() can accept a cell
// with an edit field.
bool TBXCustomFieldSetting::isValidFieldName(const QString&) const
{
    return false;
}

bool TBXCustomFieldSetting::isValidRefFieldName(const QString&) const
{
    return false;
}

void TBXCustomFieldSetting::afterPrepareEdit()
{
}

void TBXCustomFieldSetting::afterPrepareSave()
{
}

void TBXCustomFieldSetting::reservedHook15()
{
}

const QString& TBXCustomFieldSetting::effectiveDisplayExpr() const
{
    return d->effectiveDisplayExpr;
}

// Shows a plain edit field in expression form: with no expression, "Name" gives "=Name". With both
// empty the result is empty.
QString TBXCustomFieldSetting::displayExprText() const
{
    if (d->displayExpr.isEmpty() && !d->editFieldName.isEmpty())
        return QLatin1Char('=') + d->editFieldName;
    return d->displayExpr;
}

bool TBXCustomFieldSetting::isInFixedColumn() const
{
    TBXGridSetting* setting = gridSetting();
    // Columns count from 0: with one fixed column, column 0 alone is inside.
    return setting && columnIndex() < setting->fixedCols();
}

// An identity equal to the merged title caption, ignoring case, says nothing new and counts as
// default. Without a grid or a column there is no caption to compare, so a stored identity counts
// as set.
bool TBXCustomFieldSetting::identityIsDefault() const
{
    if (d->cellIdentity.isEmpty())
        return true;
    TBXGridSetting* setting = gridSetting();
    const int column = columnIndex();
    if (!setting || column < 0)
        return false;
    return d->cellIdentity.compare(setting->titleRows()->mergedCaption(column), Qt::CaseInsensitive) == 0;
}

// The extended properties and displayIsFieldRef are not looked at, so a cell that differs in these
// alone is still blank.
bool TBXCustomFieldSetting::isBlank() const
{
    return d->mergeID == 0 && d->editFieldName.isEmpty() && d->displayExpr.isEmpty()
        && d->saveFieldName.isEmpty() && d->saveRule.isEmpty() && d->nullValDisplayStr.isEmpty()
        && d->extData.isEmpty() && d->editorName.isEmpty() && d->editTextIsDisplayText
        && identityIsDefault() && d->cellFormat.isDefault(0);
}

TBXFieldSetting::TBXFieldSetting(TBXFieldSettings* owner)
    : m_owner(owner)
{
}

int TBXFieldSetting::columnIndex() const
{
    return m_owner ? m_owner->indexOf(this) : -1;
}

// Falls back to the merged title caption, unlike cellIdentity(), which gives the stored text
// alone.
QString TBXFieldSetting::identity() const
{
    if (!cellIdentity().isEmpty())
        return cellIdentity();
    TBXGridSetting* setting = gridSetting();
    const int column = columnIndex();
    if (!setting || column < 0)
        return QString();
    return setting->titleRows()->mergedCaption(column);
}

// Has no answer in design state; a cell outside any grid counts as being in design state too. The
// 0 is for heirs to replace.
int TBXFieldSetting::dataType() const
{
    if (designState())
        TBXException::raise(tbxTr("This Operation Can Only Be Used in Running Status"), -1);
    return 0;
}

bool TBXFieldSetting::designState() const
{
    TBXGridSetting* setting = gridSetting();
    return !setting || setting->designState();
}

int TBXFieldSetting::tableIndex() const
{
    return m_owner && m_owner->owner() ? m_owner->owner()->index() : -1;
}

QString TBXFieldSetting::fullTableName() const
{
    return m_owner && m_owner->owner() ? m_owner->owner()->fullTableName() : QString();
}

TBXGridSetting* TBXFieldSetting::gridSetting() const
{
    // Each link may be missing, and designState(), isInFixedColumn() and the identity methods rely
    // on null for a detached cell.
    return m_owner && m_owner->owner() ? m_owner->owner()->gridSetting() : nullptr;
}

TBXFieldSettings::TBXFieldSettings(TBXTableSetting* owner)
    : m_owner(owner)
{
}

TBXFieldSettings::~TBXFieldSettings()
{
    qDeleteAll(m_items);
}

// The grid's column settings choose the concrete class, so the table setting must already belong
// to a grid.
TBXFieldSetting* TBXFieldSettings::createFieldSetting()
{
    return m_owner->gridSetting()->colSettings()->createFieldSetting(this);
}

int TBXFieldSettings::indexOf(const TBXFieldSetting* item) const
{
    // Compares addresses only; the cast is there because the list holds non-const pointers. An
    // item not in the list gives -1.
    return m_items.indexOf(const_cast<TBXFieldSetting*>(item));
}

// Grows the list and does not shrink it: setCount(3) on five cells changes nothing.
void TBXFieldSettings::setCount(int n)
{
    while (m_items.size() < n)
        m_items.append(createFieldSetting());
}

void TBXFieldSettings::insertFieldSetting(int index, TBXFieldSetting* item)
{
    // The list owns the item from here on and deletes it, so it must not be in another list as
    // well.
    m_items.insert(index, item);
}

void TBXFieldSettings::deleteFieldSetting(int index)
{
    delete m_items.takeAt(index);
}

// The stream holds no cell count, so the list must already have as many cells as were written;
// setCount() can provide them.
void TBXFieldSettings::read(QIODevice* d)
{
    for (TBXFieldSetting* item : qAsConst(m_items))
        item->read(d);
}

void TBXFieldSettings::write(QIODevice* d) const
{
    for (TBXFieldSetting* item : m_items)
        item->write(d);
}

// Worked out from the display expression, independent of the stored switch that
// editTextIsDisplayText() returns.
bool TBXCustomFieldSetting::isEditTextDisplayText() const
{
    return d->displayExpr.isEmpty() || d->displayIsFieldRef;
}

qint32 TBXCustomFieldSetting::mergeID() const
{
    return d->mergeID;
}

void TBXCustomFieldSetting::setMergeID(qint32 id)
{
    d->mergeID = id;
}

const QString& TBXCustomFieldSetting::editFieldName() const
{
    return d->editFieldName;
}

void TBXCustomFieldSetting::setEditFieldName(const QString& s)
{
    d->editFieldName = s;
    d->refreshEffectiveDisplayExpr();
}

const QString& TBXCustomFieldSetting::displayExpr() const
{
    return d->displayExpr;
}

void TBXCustomFieldSetting::setDisplayExpr(const QString& s)
{
    d->displayExpr = s;
    d->refreshEffectiveDisplayExpr();
}

QString TBXCustomFieldSetting::saveFieldName() const
{
    return d->saveFieldName;
}

void TBXCustomFieldSetting::setSaveFieldName(const QString& s)
{
    d->saveFieldName = s;
}

QString TBXCustomFieldSetting::saveRule() const
{
    return d->saveRule;
}

void TBXCustomFieldSetting::setSaveRule(const QString& s)
{
    d->saveRule = s;
}

QString TBXCustomFieldSetting::nullValDisplayStr() const
{
    return d->nullValDisplayStr;
}

void TBXCustomFieldSetting::setNullValDisplayStr(const QString& s)
{
    d->nullValDisplayStr = s;
}

QString TBXCustomFieldSetting::extData() const
{
    return d->extData;
}

void TBXCustomFieldSetting::setExtData(const QString& s)
{
    d->extData = s;
}

QString TBXCustomFieldSetting::editorName() const
{
    return d->editorName;
}

void TBXCustomFieldSetting::setEditorName(const QString& s)
{
    d->editorName = s;
}

QString TBXCustomFieldSetting::cellIdentity() const
{
    return d->cellIdentity;
}

void TBXCustomFieldSetting::setCellIdentity(const QString& s)
{
    d->cellIdentity = s;
}

bool TBXCustomFieldSetting::editTextIsDisplayText() const
{
    return d->editTextIsDisplayText;
}

void TBXCustomFieldSetting::setEditTextIsDisplayText(bool on)
{
    d->editTextIsDisplayText = on;
}

bool TBXCustomFieldSetting::displayIsFieldRef() const
{
    return d->displayIsFieldRef;
}

void TBXCustomFieldSetting::setDisplayIsFieldRef(bool on)
{
    // The switch feeds showsOneField, so the derived values are renewed here as well as in the two
    // text setters.
    d->displayIsFieldRef = on;
    d->refreshEffectiveDisplayExpr();
}

bool TBXCustomFieldSetting::showsOneField() const
{
    return d->showsOneField;
}

// No reference is added for the caller; one that keeps the pointer beyond this cell's life must
// take its own.
CTBXExtPropDefs* TBXCustomFieldSetting::extPropDefs() const
{
    return d->extPropDefs;
}

TBXCellFormat* TBXCustomFieldSetting::cellFormat()
{
    return &d->cellFormat;
}

const TBXCellFormat* TBXCustomFieldSetting::cellFormat() const
{
    return &d->cellFormat;
}
