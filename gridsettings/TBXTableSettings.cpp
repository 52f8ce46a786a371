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

TBXTableSetting::TBXTableSetting(TBXTableSettings* owner)
    : m_owner(owner)
{
}

TBXTableSetting::~TBXTableSetting()
{
    delete m_rules;
    delete m_fieldSettings;
    qDeleteAll(m_totalRows);
    qDeleteAll(m_headerRows);
    if (m_extPropDefs)
        m_extPropDefs->release();
}

TBXGridSetting* TBXTableSetting::gridSetting() const
{
    return m_owner ? m_owner->owner() : nullptr;
}

int TBXTableSetting::index() const
{
    return m_owner ? m_owner->indexOf(this) : -1;
}

QString TBXTableSetting::fullTableName() const
{
    if (m_refDatabaseName.isEmpty())
        return m_refTableName;
    return m_refDatabaseName + QLatin1Char('.') + m_refTableName;
}

void TBXTableSetting::setRefTableName(const QString& s)
{
    TBXGridSetting* setting = gridSetting();
    if (setting && !setting->designState())
        TBXException::raise(QStringLiteral("SNeedDesignState"), -1);
    m_refTableName = s;
}

void TBXTableSetting::createSubObjects()
{
    auto* fields = new TBXFieldSettings(this);
    setSubObjects(new TBXGridRules(this), fields, new CTBXExtPropDefs);
    fields->setCount(gridSetting()->colSettings()->count());
}

void TBXTableSetting::setSubObjects(TBXCustomGridRules* rules, TBXFieldSettings* fields,
                                    CTBXExtPropDefs* defs)
{
    m_rules = rules;
    m_fieldSettings = fields;
    defs->addRef();
    m_extPropDefs = defs;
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

TBXExpandRowFieldSettings* TBXTableSetting::insertHeaderRow(int index)
{
    return insertRow(m_headerRows, createHeaderRowFieldSettings(), index);
}

TBXExpandRowFieldSettings* TBXTableSetting::insertTotalRow(int index)
{
    return insertRow(m_totalRows, createTotalRowFieldSettings(), index);
}

TBXTableSetting* TBXTableSetting::clone() const
{
    std::unique_ptr<TBXTableSetting> copy(newTableSetting(m_owner));
    copy->createSubObjects();
    {
        TBXCopyStream stream;
        write(&stream);
        stream.seek(0);
        copy->read(&stream);
    }
    // The stream record leaves the definitions out; a copy keeps them.
    copy->m_extPropDefs->assign(*m_extPropDefs);
    for (int i = 0; i < m_fieldSettings->count() && i < copy->m_fieldSettings->count(); ++i) {
        copy->m_fieldSettings->fieldSetting(i)->extPropDefs()->assign(
            *m_fieldSettings->fieldSetting(i)->extPropDefs());
    }
    copy->m_isCopy = true;
    return copy.release();
}

void TBXTableSetting::prepare()
{
    for (int i = 0; i < m_fieldSettings->count(); ++i)
        m_fieldSettings->fieldSetting(i)->prepare();
    for (TBXExpandRowFieldSettings* row : qAsConst(m_headerRows)) {
        for (int c = 0; c < row->count(); ++c)
            row->cell(c)->prepare();
    }
    for (TBXExpandRowFieldSettings* row : qAsConst(m_totalRows)) {
        for (int c = 0; c < row->count(); ++c)
            row->cell(c)->prepare();
    }
    for (TBXGridRule* rule : m_rules->rules())
        rule->prepare();
}

void TBXTableSetting::enterDesign()
{
    for (int i = 0; i < m_fieldSettings->count(); ++i)
        m_fieldSettings->fieldSetting(i)->dropExtPropIndex();
    for (TBXExpandRowFieldSettings* row : qAsConst(m_headerRows)) {
        for (int c = 0; c < row->count(); ++c)
            row->cell(c)->enterDesign();
    }
    for (TBXExpandRowFieldSettings* row : qAsConst(m_totalRows)) {
        for (int c = 0; c < row->count(); ++c)
            row->cell(c)->enterDesign();
    }
    for (TBXGridRule* rule : m_rules->rules())
        rule->clearParsers();
}

void TBXTableSetting::readRows(QIODevice* d, bool header)
{
    QList<TBXExpandRowFieldSettings*>& rows = header ? m_headerRows : m_totalRows;
    const int n = readCount(d, 4);
    qDeleteAll(rows);
    rows.clear();
    for (int i = 0; i < n; ++i) {
        TBXExpandRowFieldSettings* row = header ? insertHeaderRow(-1) : insertTotalRow(-1);
        row->read(d);
    }
}

void TBXTableSetting::read(QIODevice* d)
{
    m_refTableName = readShortText(d);
    m_refDatabaseName = readShortText(d);
    m_defRowHeight = readI32(d);
    m_customDataSource = readBool(d);
    m_masterViewName = readShortText(d);
    m_selfFieldName = readShortText(d);
    m_masterFieldName = readShortText(d);
    m_primaryKeyFieldName = readShortText(d);
    m_parentKeyFieldName = readShortText(d);
    m_isTree = readBool(d);
    m_isTreeWithMasterView = readBool(d);
    m_totalStyle = readI32(d);
    m_rules->read(d);
    m_fieldSettings->read(d);
    readRows(d, true);
    readRows(d, false);
}

void TBXTableSetting::write(QIODevice* d) const
{
    writeShortText(d, m_refTableName);
    writeShortText(d, m_refDatabaseName);
    writeI32(d, m_defRowHeight);
    writeBool(d, m_customDataSource);
    writeShortText(d, m_masterViewName);
    writeShortText(d, m_selfFieldName);
    writeShortText(d, m_masterFieldName);
    writeShortText(d, m_primaryKeyFieldName);
    writeShortText(d, m_parentKeyFieldName);
    writeBool(d, m_isTree);
    writeBool(d, m_isTreeWithMasterView);
    writeI32(d, m_totalStyle);
    m_rules->write(d);
    m_fieldSettings->write(d);
    writeU32(d, quint32(m_headerRows.size()));
    for (TBXExpandRowFieldSettings* row : m_headerRows)
        row->write(d);
    writeU32(d, quint32(m_totalRows.size()));
    for (TBXExpandRowFieldSettings* row : m_totalRows)
        row->write(d);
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
    m_hasExpandRows = expand;
}

void TBXTableSettings::read(QIODevice* d)
{
    const int n = readCount(d, 22);
    clear();
    for (int i = 0; i < n; ++i)
        add(-1)->read(d);
}

void TBXTableSettings::write(QIODevice* d) const
{
    writeU32(d, quint32(m_tables.size()));
    for (TBXTableSetting* table : m_tables)
        table->write(d);
}
