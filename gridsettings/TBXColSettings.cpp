/*
 * Keeps the column list of a grid setting and holds the tables, title rows and filter rows in step
 * with it. insertColumn() and deleteColumn() change the list and then apply the same index to each
 * dependent row, making new items through the create methods that a subclass can override. read()
 * and clear() work through these two, so loading or emptying the columns also adds or removes the
 * matching cells. The visible groups are a separate index of column pointers, built on request
 * from the columns' visible conditions.
 */
#include "TBXColSettings.h"

#include "CTBXExtPropDefs.h"
#include "TBXBinaryIO.h"
#include "TBXException.h"
#include "TBXExpandRowFieldSettings.h"
#include "TBXFieldSettings.h"
#include "TBXFilterRows.h"
#include "TBXGridSetting.h"
#include "TBXGridValueUtils.h"
#include "TBXTableSettings.h"
#include "TBXTitleRows.h"

using namespace tbxio;

TBXColSetting::TBXColSetting(TBXColSettings* owner)
    : m_owner(owner)
    , m_extPropDefs(new CTBXExtPropDefs)
{
    // The definitions are reference counted: the reference taken here is given back by release()
    // in the destructor, so they must not be deleted directly.
    m_extPropDefs->addRef();
}

TBXColSetting::~TBXColSetting()
{
    m_extPropDefs->release();
}

void TBXColSetting::setVisibleIndex(int)
{
}

int TBXColSetting::index() const
{
    return m_owner ? m_owner->indexOf(this) : -1;
}

bool TBXColSetting::isFixed() const
{
    return m_owner && index() < m_owner->owner()->fixedCols();
}

void TBXColSetting::setWidth(int width)
{
    m_displayWidth = qMax(width, 0);
    m_defaultWidth = m_displayWidth;
}

void TBXColSetting::setVisibleCondition(const QString& text)
{
    // A column without an owner skips the design state check, as there is no grid setting to ask.
    if (m_owner && !m_owner->owner()->designState())
        TBXException::raise(tbxTr("This Operation Can Only Be Used in Design Status"), -1);
    m_visibleCondition = text.trimmed();
}

void TBXColSetting::read(QIODevice* d)
{
    // The members are assigned directly and not through the setters, so a column can be loaded
    // outside design state. The order must match write().
    m_displayWidth = readI32(d);
    m_visible = readBool(d);
    m_visibleCondition = readShortText(d);
    m_autoWrapType = readI32(d);
    m_identity = readShortText(d);
    m_defaultWidth = readI32(d);
    m_extData = readShortText(d);
}

void TBXColSetting::write(QIODevice* d) const
{
    writeI32(d, m_displayWidth);
    writeBool(d, m_visible);
    writeShortText(d, m_visibleCondition);
    writeI32(d, m_autoWrapType);
    writeShortText(d, m_identity);
    writeI32(d, m_defaultWidth);
    writeShortText(d, m_extData);
}

TBXColSettings::TBXColSettings(TBXGridSetting* owner)
    : m_owner(owner)
{
}

TBXColSettings::~TBXColSettings()
{
    // clear() reaches into the tables and rows of the grid setting, so the owner must still be
    // usable when its columns are destroyed.
    clear();
}

void TBXColSettings::dropVisibleGroups()
{
    m_visibleGroups.clear();
}

void TBXColSettings::rebuildVisibleGroups()
{
    // Looks for one visible column past the fixed ones before touching the groups, so the old
    // groups survive when this throws.
    bool displayable = false;
    for (int i = m_owner->fixedCols(); i < m_columns.size() && !displayable; ++i)
        displayable = m_columns.at(i)->isVisible();
    if (!displayable)
        TBXException::raise(tblTr("No Non Fixed Column to Display"), -1);

    m_visibleGroups.clear();
    for (TBXColSetting* column : qAsConst(m_columns)) {
        const QString condition = expressionText(column->visibleCondition());
        if (condition.isEmpty())
            continue;
        // An index outside the existing groups starts a new group at the end. With two groups, 0
        // or 1 joins one of them, while -1 or 2 appends a third.
        const int group = visibleGroupIndex(condition);
        if (group < 0 || group >= m_visibleGroups.size())
            m_visibleGroups.append(QList<TBXColSetting*>() << column);
        else
            m_visibleGroups[group].append(column);
    }
}

TBXColSetting* TBXColSettings::createColSetting(TBXColSettings* owner)
{
    return new TBXColSetting(owner);
}

TBXFieldSetting* TBXColSettings::createFieldSetting(TBXFieldSettings* owner)
{
    return new TBXFieldSetting(owner);
}

TBXExpandRowFieldSetting* TBXColSettings::createHeaderRowFieldSetting(TBXExpandRowFieldSettings* owner)
{
    return new TBXHeaderRowFieldSetting(owner);
}

TBXExpandRowFieldSetting* TBXColSettings::createTotalRowFieldSetting(TBXExpandRowFieldSettings* owner)
{
    return new TBXTotalRowFieldSetting(owner);
}

TBXTitleCell* TBXColSettings::createTitleCell(TBXTitleRow* owner)
{
    return new TBXTitleCell(owner);
}

TBXFilterCell* TBXColSettings::createFilterCell(TBXFilterRow* owner)
{
    return new TBXFilterCell(owner);
}

int TBXColSettings::visibleGroupIndex(const QString&) const
{
    // Without look-up data no condition is matched to a group, so rebuildVisibleGroups() gives
    // each column with a condition a group of its own, even when two conditions are equal.
    return -1;
}

int TBXColSettings::indexOf(const TBXColSetting* column) const
{
    return m_columns.indexOf(const_cast<TBXColSetting*>(column));
}

TBXColSetting* TBXColSettings::insertColumn(int index)
{
    // The index is settled once, before any row is touched, so that the column and its cells land
    // at the same position. With 5 columns, -1 and 9 both become 5.
    if (index < 0 || index > m_columns.size())
        index = m_columns.size();
    TBXColSetting* column = createColSetting(this);
    m_columns.insert(index, column);

    TBXTableSettings* tables = m_owner->tableSettings();
    // The table settings, title rows and filter rows may each be null, in which case that part is
    // skipped.
    for (int t = 0; tables && t < tables->count(); ++t) {
        TBXTableSetting* table = tables->tableSetting(t);
        TBXFieldSettings* fields = table->fieldSettings();
        fields->insertFieldSetting(index, createFieldSetting(fields));
        for (TBXExpandRowFieldSettings* row : table->headerRows())
            row->insertCell(index, createHeaderRowFieldSetting(row));
        for (TBXExpandRowFieldSettings* row : table->totalRows())
            row->insertCell(index, createTotalRowFieldSetting(row));
    }
    TBXTitleRows* titles = m_owner->titleRows();
    for (int r = 0; titles && r < titles->count(); ++r) {
        TBXTitleRow* row = titles->titleRow(r);
        row->insertCell(index, createTitleCell(row));
    }
    TBXFilterRows* filters = m_owner->filterRows();
    for (int r = 0; filters && r < filters->count(); ++r) {
        TBXFilterRow* row = filters->filterRow(r);
        row->insertCell(index, createFilterCell(row));
    }
    return column;
}

void TBXColSettings::deleteColumn(int index)
{
    // Unlike insertColumn(), this does not adjust the index: it must name an existing column, and
    // the rows below must hold a cell there too.
    delete m_columns.takeAt(index);
    TBXTableSettings* tables = m_owner->tableSettings();
    for (int t = 0; tables && t < tables->count(); ++t) {
        TBXTableSetting* table = tables->tableSetting(t);
        table->fieldSettings()->deleteFieldSetting(index);
        for (TBXExpandRowFieldSettings* row : table->headerRows())
            row->deleteCell(index);
        for (TBXExpandRowFieldSettings* row : table->totalRows())
            row->deleteCell(index);
    }
    TBXTitleRows* titles = m_owner->titleRows();
    for (int r = 0; titles && r < titles->count(); ++r)
        titles->titleRow(r)->deleteCell(index);
    TBXFilterRows* filters = m_owner->filterRows();
    for (int r = 0; filters && r < filters->count(); ++r)
        filters->filterRow(r)->deleteCell(index);
    // Removing a fixed column shrinks the fixed area, so that the next column does not slide into
    // it. With 2 fixed columns, deleting column 0 leaves 1, while deleting column 2 leaves 2.
    if (index < m_owner->fixedCols())
        m_owner->setFixedCols(quint16(m_owner->fixedCols() - 1));
}

void TBXColSettings::clear()
{
    // The groups point to columns that are about to be deleted, so they are emptied first.
    m_visibleGroups.clear();
    // Going from the last column to the first keeps the remaining indexes valid while the list and
    // the rows shrink together.
    for (int i = m_columns.size() - 1; i >= 0; --i)
        deleteColumn(i);
}

int TBXColSettings::fixedColumnCount() const
{
    // The grid setting's number may exceed the columns present: with 3 columns and a setting of 5,
    // the result is 3.
    return qMin<int>(m_columns.size(), m_owner->fixedCols());
}

QList<int>* TBXColSettings::autoWrapCols(int type) const
{
    auto* positions = new QList<int>;
    const int fixed = fixedColumnCount();
    for (int i = 0; i < m_columns.size(); ++i) {
        // With 2 fixed columns, a matching column at index 5 is reported as position 3.
        if (m_columns.at(i)->autoWrapType() == type)
            positions->append(i - fixed);
    }
    return positions;
}

QList<int>* TBXColSettings::suitRowHeightCols() const
{
    return autoWrapCols(cstSuitRowHeight);
}

QList<int>* TBXColSettings::suitColWidthCols() const
{
    return autoWrapCols(cstSuitColWidth);
}

QList<int>* TBXColSettings::fitColWidthCols() const
{
    return autoWrapCols(cstFitColWidth);
}

void TBXColSettings::read(QIODevice* d)
{
    const int n = readCount(d, 16);
    clear();
    // Appending through insertColumn() also gives rows that already exist their cell for this
    // column. The columns must be loaded before the title and filter rows, whose cells have to be
    // there when they are read.
    for (int i = 0; i < n; ++i)
        insertColumn(-1)->read(d);
}

void TBXColSettings::write(QIODevice* d) const
{
    writeU32(d, quint32(m_columns.size()));
    for (TBXColSetting* column : m_columns)
        column->write(d);
}
