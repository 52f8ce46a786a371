/*
 * Holds the settings of each table in a grid setting, the collection that owns those tables, and
 * their binary stream form. A table is built in two steps: the constructor stores the owner, then
 * createSubObjects() makes the rule list, field settings and property definitions that the stream,
 * prepare and design methods use without a null check. TBXTableSettings::add() takes both steps
 * and lists the table; clone() takes them too but hands the result to its caller. Rows and field
 * settings get their size from the grid's column settings, reached through the owner.
 */
#include "TBXTableSettings.h"

#include <memory>

#include "CTBXExtPropDefs.h"
#include "TBXBinaryIO.h"
#include "TBXColSettings.h"
#include "TBXCustomGridRules.h"
#include "TBXException.h"
#include "TBXExpandRowFieldSettings.h"
#include "TBXFieldSettings.h"
#include "TBXGridSetting.h"

using namespace tbxio;

class TBXTableSettingPrivate
{
public:
    // Not owned. When it is null, gridSetting() gives null and index() gives -1.
    TBXTableSettings* owner;
    qint32 defRowHeight = 18;
    QList<TBXExpandRowFieldSettings*> headerRows;
    QList<TBXExpandRowFieldSettings*> totalRows;
    TBXFieldSettings* fieldSettings = nullptr;
    TBXCustomGridRules* rules = nullptr;
    QString refDatabaseName;
    QString refTableName;
    // Set by clone() and not part of the stream record, so a table filled by read() alone keeps
    // false.
    bool isCopy = false;
    // A counted reference: setSubObjects() adds one and the destructor releases it, so this
    // pointer must not be deleted directly.
    CTBXExtPropDefs* extPropDefs = nullptr;
    bool customDataSource = false;
    QString masterViewName;
    QString selfFieldName;
    QString masterFieldName;
    QString primaryKeyFieldName;
    QString parentKeyFieldName;
    bool isTree = true;
    bool isTreeWithMasterView = true;
    qint32 totalStyle = 0;
};

TBXTableSetting::TBXTableSetting(TBXTableSettings* owner)
    : d(new TBXTableSettingPrivate)
{
    d->owner = owner;
}

TBXTableSetting::~TBXTableSetting()
{
    delete d->rules;
    delete d->fieldSettings;
    qDeleteAll(d->totalRows);
    qDeleteAll(d->headerRows);
    // Null when the table is destroyed before createSubObjects() has run. The deletes above need
    // no such test because deleting null does nothing.
    if (d->extPropDefs)
        d->extPropDefs->release();
}

TBXGridSetting* TBXTableSetting::gridSetting() const
{
    return d->owner ? d->owner->owner() : nullptr;
}

// A clone has an owner but is not in the owner's list, so it gets -1 as well.
int TBXTableSetting::index() const
{
    return d->owner ? d->owner->indexOf(this) : -1;
}

// Database "sales" and table "orders" give "sales.orders"; without a database name the result is
// just "orders", with no leading dot.
QString TBXTableSetting::fullTableName() const
{
    if (d->refDatabaseName.isEmpty())
        return d->refTableName;
    return d->refDatabaseName + QLatin1Char('.') + d->refTableName;
}

void TBXTableSetting::setRefTableName(const QString& s)
{
    TBXGridSetting* setting = gridSetting();
    // A table without a grid setting skips the check. read() stores the name directly in the
    // private data, so loading does not depend on the design state.
    if (setting && !setting->designState())
        TBXException::raise(QStringLiteral("SNeedDesignState"), -1);
    d->refTableName = s;
}

// Kept out of the constructor because a virtual call made there would not reach a subclass
// override. The owner must lead to a grid setting, since the field settings are sized to its
// column count.
void TBXTableSetting::createSubObjects()
{
    auto* fields = new TBXFieldSettings(this);
    setSubObjects(new TBXGridRules(this), fields, new CTBXExtPropDefs);
    fields->setCount(gridSetting()->colSettings()->count());
}

// The table takes over the rules and field settings, which its destructor deletes, and adds its
// own reference to the definitions. Call it once on a fresh table, as it stores the pointers
// without looking at earlier ones.
void TBXTableSetting::setSubObjects(TBXCustomGridRules* rules, TBXFieldSettings* fields,
                                    CTBXExtPropDefs* defs)
{
    d->rules = rules;
    d->fieldSettings = fields;
    defs->addRef();
    d->extPropDefs = defs;
}

TBXTableSetting* TBXTableSetting::newTableSetting(TBXTableSettings* owner) const
{
    return new TBXTableSetting(owner);
}

TBXExpandRowFieldSettings* TBXTableSetting::createHeaderRowFieldSettings()
{
    return new TBXHeaderRowFieldSettings(this);
}

TBXExpandRowFieldSettings* TBXTableSetting::createTotalRowFieldSettings()
{
    return new TBXTotalRowFieldSettings(this);
}

// Shared by header and total rows. The row gets its cells before it enters the list, and from then
// on the list's table owns it. With three rows, index 1 puts the new one before the second, 3 puts
// it at the end, and -1 or 7 append it.
TBXExpandRowFieldSettings* TBXTableSetting::insertRow(QList<TBXExpandRowFieldSettings*>& rows,
                                                      TBXExpandRowFieldSettings* row, int index)
{
    row->setCount(gridSetting()->colSettings()->count());
    if (index < 0 || index > rows.size())
        rows.append(row);
    else
        rows.insert(index, row);
    return row;
}

// The row comes from the virtual factory, so a subclass that overrides it also decides the row
// type that readRows() fills.
TBXExpandRowFieldSettings* TBXTableSetting::insertHeaderRow(int index)
{
    return insertRow(d->headerRows, createHeaderRowFieldSettings(), index);
}

TBXExpandRowFieldSettings* TBXTableSetting::insertTotalRow(int index)
{
    return insertRow(d->totalRows, createTotalRowFieldSettings(), index);
}

// Copies by writing this table to memory and reading it back, so a value handled by both write()
// and read() is copied with no change here. newTableSetting() lets a subclass supply its own type.
TBXTableSetting* TBXTableSetting::clone() const
{
    // Held by a unique_ptr until the end, so an exception during the copy frees the half-filled
    // table.
    std::unique_ptr<TBXTableSetting> copy(newTableSetting(d->owner));
    copy->createSubObjects();
    {
        TBXCopyStream stream;
        write(&stream);
        // Writing leaves the position at the end; without the seek, read() would start after the
        // record.
        stream.seek(0);
        copy->read(&stream);
    }
    // The stream record leaves the definitions out; a copy keeps them.
    copy->d->extPropDefs->assign(*d->extPropDefs);
    // Both counts bound the loop, so it stays within range even if the two lists differ in length.
    for (int i = 0; i < d->fieldSettings->count() && i < copy->d->fieldSettings->count(); ++i) {
        copy->d->fieldSettings->fieldSetting(i)->extPropDefs()->assign(
            *d->fieldSettings->fieldSetting(i)->extPropDefs());
    }
    copy->d->isCopy = true;
    return copy.release();
}

// Reaches the field settings first, then the cells of the header and total rows, and the rules
// last. It needs the sub-objects in place.
void TBXTableSetting::prepare()
{
    for (int i = 0; i < d->fieldSettings->count(); ++i)
        d->fieldSettings->fieldSetting(i)->prepare();
    for (TBXExpandRowFieldSettings* row : qAsConst(d->headerRows)) {
        for (int c = 0; c < row->count(); ++c)
            row->cell(c)->prepare();
    }
    for (TBXExpandRowFieldSettings* row : qAsConst(d->totalRows)) {
        for (int c = 0; c < row->count(); ++c)
            row->cell(c)->prepare();
    }
    for (TBXGridRule* rule : d->rules->rules())
        rule->prepare();
}

// Walks the same objects as prepare() but drops state instead: the field settings lose their
// property index, the rules their parsers, and the row cells handle the change themselves.
void TBXTableSetting::enterDesign()
{
    for (int i = 0; i < d->fieldSettings->count(); ++i)
        d->fieldSettings->fieldSetting(i)->dropExtPropIndex();
    for (TBXExpandRowFieldSettings* row : qAsConst(d->headerRows)) {
        for (int c = 0; c < row->count(); ++c)
            row->cell(c)->enterDesign();
    }
    for (TBXExpandRowFieldSettings* row : qAsConst(d->totalRows)) {
        for (int c = 0; c < row->count(); ++c)
            row->cell(c)->enterDesign();
    }
    for (TBXGridRule* rule : d->rules->rules())
        rule->clearParsers();
}

void TBXTableSetting::readRows(QIODevice* io, bool header)
{
    // A reference, so that the clearing below and the insert methods work on the same list.
    QList<TBXExpandRowFieldSettings*>& rows = header ? d->headerRows : d->totalRows;
    const int n = readCount(io, 4);
    // The old rows go first, so reading into a table that already has rows replaces them instead
    // of adding to them.
    qDeleteAll(rows);
    rows.clear();
    for (int i = 0; i < n; ++i) {
        // Appending with -1 keeps the stream order. The row already has one cell per current
        // column when its own read() starts.
        TBXExpandRowFieldSettings* row = header ? insertHeaderRow(-1) : insertTotalRow(-1);
        row->read(io);
    }
}

// The values carry no names or tags, so the order and type of each call here must match write(). A
// new value has to go into both methods at the same place.
void TBXTableSetting::read(QIODevice* io)
{
    d->refTableName = readShortText(io);
    d->refDatabaseName = readShortText(io);
    d->defRowHeight = readI32(io);
    d->customDataSource = readBool(io);
    d->masterViewName = readShortText(io);
    d->selfFieldName = readShortText(io);
    d->masterFieldName = readShortText(io);
    d->primaryKeyFieldName = readShortText(io);
    d->parentKeyFieldName = readShortText(io);
    d->isTree = readBool(io);
    d->isTreeWithMasterView = readBool(io);
    d->totalStyle = readI32(io);
    d->rules->read(io);
    d->fieldSettings->read(io);
    readRows(io, true);
    readRows(io, false);
}

void TBXTableSetting::write(QIODevice* io) const
{
    writeShortText(io, d->refTableName);
    writeShortText(io, d->refDatabaseName);
    writeI32(io, d->defRowHeight);
    writeBool(io, d->customDataSource);
    writeShortText(io, d->masterViewName);
    writeShortText(io, d->selfFieldName);
    writeShortText(io, d->masterFieldName);
    writeShortText(io, d->primaryKeyFieldName);
    writeShortText(io, d->parentKeyFieldName);
    writeBool(io, d->isTree);
    writeBool(io, d->isTreeWithMasterView);
    writeI32(io, d->totalStyle);
    d->rules->write(io);
    d->fieldSettings->write(io);
    // The count goes before the rows because readRows() needs it to know how many to create.
    // Header rows come before total rows, as in read().
    writeU32(io, quint32(d->headerRows.size()));
    for (TBXExpandRowFieldSettings* row : d->headerRows)
        row->write(io);
    writeU32(io, quint32(d->totalRows.size()));
    for (TBXExpandRowFieldSettings* row : d->totalRows)
        row->write(io);
}

TBXTableSettings::TBXTableSettings(TBXGridSetting* owner)
    : m_owner(owner)
{
}

TBXTableSettings::~TBXTableSettings()
{
    clear();
}

TBXTableSetting* TBXTableSettings::createTableSetting()
{
    return new TBXTableSetting(this);
}

// The sub-objects are created before the table joins the list, so during createSubObjects() its
// index() is still -1. Afterwards the collection owns the table, and the returned pointer is for
// use only.
TBXTableSetting* TBXTableSettings::add(int index)
{
    TBXTableSetting* table = createTableSetting();
    table->createSubObjects();
    if (index < 0 || index > m_tables.size())
        m_tables.append(table);
    else
        m_tables.insert(index, table);
    return table;
}

// Grows the list and does not shrink it: with two tables, a count of 5 adds three, while a count
// of 1 changes nothing.
void TBXTableSettings::setCount(int n)
{
    while (m_tables.size() < n)
        add(-1);
}

int TBXTableSettings::indexOf(const TBXTableSetting* table) const
{
    return m_tables.indexOf(const_cast<TBXTableSetting*>(table));
}

void TBXTableSettings::clear()
{
    // The member list is emptied before the tables are deleted, so anything that asks for an index
    // during their destruction finds an empty collection, not pointers to freed tables.
    const QList<TBXTableSetting*> tables = m_tables;
    m_tables.clear();
    qDeleteAll(tables);
}

void TBXTableSettings::prepare()
{
    bool expand = false;
    for (TBXTableSetting* table : qAsConst(m_tables)) {
        table->prepare();
        expand = expand || table->headerRowCount() > 0 || table->totalRowCount() > 0;
    }
    // Stored after the loop from all tables, so one table with a header or total row is enough.
    // Rows inserted later do not show in hasExpandRows() until the next prepare().
    m_hasExpandRows = expand;
}

void TBXTableSettings::read(QIODevice* d)
{
    const int n = readCount(d, 22);
    clear();
    // The table is in the collection before it reads, which gives its rows a way to the grid's
    // column count.
    for (int i = 0; i < n; ++i)
        add(-1)->read(d);
}

void TBXTableSettings::write(QIODevice* d) const
{
    writeU32(d, quint32(m_tables.size()));
    for (TBXTableSetting* table : m_tables)
        table->write(d);
}

TBXTableSettings* TBXTableSetting::owner() const
{
    return d->owner;
}

TBXFieldSettings* TBXTableSetting::fieldSettings() const
{
    return d->fieldSettings;
}

TBXCustomGridRules* TBXTableSetting::rules() const
{
    return d->rules;
}

CTBXExtPropDefs* TBXTableSetting::extPropDefs() const
{
    return d->extPropDefs;
}

int TBXTableSetting::headerRowCount() const
{
    return d->headerRows.size();
}

// The index must lie between 0 and headerRowCount() - 1; QList::at() does not accept anything
// else.
TBXExpandRowFieldSettings* TBXTableSetting::headerRow(int index) const
{
    return d->headerRows.at(index);
}

int TBXTableSetting::totalRowCount() const
{
    return d->totalRows.size();
}

TBXExpandRowFieldSettings* TBXTableSetting::totalRow(int index) const
{
    return d->totalRows.at(index);
}

qint32 TBXTableSetting::defRowHeight() const
{
    return d->defRowHeight;
}

void TBXTableSetting::setDefRowHeight(qint32 h)
{
    d->defRowHeight = h;
}

QString TBXTableSetting::refDatabaseName() const
{
    return d->refDatabaseName;
}

void TBXTableSetting::setRefDatabaseName(const QString& s)
{
    d->refDatabaseName = s;
}

QString TBXTableSetting::refTableName() const
{
    return d->refTableName;
}

bool TBXTableSetting::isCopy() const
{
    return d->isCopy;
}

bool TBXTableSetting::customDataSource() const
{
    return d->customDataSource;
}

void TBXTableSetting::setCustomDataSource(bool on)
{
    d->customDataSource = on;
}

QString TBXTableSetting::masterViewName() const
{
    return d->masterViewName;
}

void TBXTableSetting::setMasterViewName(const QString& s)
{
    d->masterViewName = s;
}

QString TBXTableSetting::selfFieldName() const
{
    return d->selfFieldName;
}

void TBXTableSetting::setSelfFieldName(const QString& s)
{
    d->selfFieldName = s;
}

QString TBXTableSetting::masterFieldName() const
{
    return d->masterFieldName;
}

void TBXTableSetting::setMasterFieldName(const QString& s)
{
    d->masterFieldName = s;
}

QString TBXTableSetting::primaryKeyFieldName() const
{
    return d->primaryKeyFieldName;
}

void TBXTableSetting::setPrimaryKeyFieldName(const QString& s)
{
    d->primaryKeyFieldName = s;
}

QString TBXTableSetting::parentKeyFieldName() const
{
    return d->parentKeyFieldName;
}

void TBXTableSetting::setParentKeyFieldName(const QString& s)
{
    d->parentKeyFieldName = s;
}

bool TBXTableSetting::isTree() const
{
    return d->isTree;
}

void TBXTableSetting::setIsTree(bool on)
{
    d->isTree = on;
}

bool TBXTableSetting::isTreeWithMasterView() const
{
    return d->isTreeWithMasterView;
}

void TBXTableSetting::setIsTreeWithMasterView(bool on)
{
    d->isTreeWithMasterView = on;
}

qint32 TBXTableSetting::totalStyle() const
{
    return d->totalStyle;
}

void TBXTableSetting::setTotalStyle(qint32 s)
{
    d->totalStyle = s;
}

// Gives out the list itself, not a copy. A row taken out of it is no longer deleted by this table,
// and a row put in must be allocated with new and have one cell per column.
QList<TBXExpandRowFieldSettings*>& TBXTableSetting::headerRows()
{
    return d->headerRows;
}

QList<TBXExpandRowFieldSettings*>& TBXTableSetting::totalRows()
{
    return d->totalRows;
}
