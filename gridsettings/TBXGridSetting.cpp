/*
 * Holds a whole grid layout together: column settings, title rows, filter rows and table settings,
 * which it owns and deletes. createSubObjects() or setSubObjects() must supply these four before
 * the setting is read, written or switched between design and running state. Layouts travel either
 * as XML, through TBXGridSettingXMLReader, or as a binary stream, through read() and write().
 * beginDesign() drops what is derived for running, and endDesign() builds it again.
 */
#include "TBXGridSetting.h"

#include "CTBXExtPropDefs.h"
#include "TBXBinaryIO.h"
#include "TBXColSettings.h"
#include "TBXCustomGridRules.h"
#include "TBXExpandRowFieldSettings.h"
#include "TBXFieldSettings.h"
#include "TBXFilterRows.h"
#include "TBXGridSettingXMLReader.h"
#include "TBXTableSettings.h"
#include "TBXTitleRows.h"

using namespace tbxio;

// The setting must be non-null and already have its column settings; neither is checked.
int gridColumnCount(const TBXGridSetting* setting)
{
    return setting->colSettings()->count();
}

TBXGridSetting::TBXGridSetting()
{
    setExtPropDefs(new CTBXExtPropDefs);
}

TBXGridSetting::~TBXGridSetting()
{
    // Unloading comes first, while the four collections still exist.
    if (isActive())
        unload();
    delete m_colSettings;
    // Each pointer is nulled as soon as its object is gone, so a null test such as those in
    // clear() cannot meet a stale pointer while the later ones are deleted.
    m_colSettings = nullptr;
    delete m_titleRows;
    m_titleRows = nullptr;
    delete m_filterRows;
    m_filterRows = nullptr;
    delete m_tableSettings;
    m_tableSettings = nullptr;
}

// Returns the references left: from 2 it gives 1, and from 1 it deletes the object and gives 0.
// The object must have come from new, and the caller must not touch it after a result of 0.
int TBXGridSetting::release()
{
    if (--m_refCount > 0)
        return m_refCount;
    delete this;
    return 0;
}

void TBXGridSetting::createSubObjects()
{
    setSubObjects(new TBXColSettings(this), new TBXTitleRows(this), new TBXFilterRows(this),
                  new TBXTableSettings(this));
    // Needs setSubObjects() to have run, since only then does m_titleRows point at the new
    // collection. A fresh setting thus begins with a title row but no filter row.
    m_titleRows->insertRow(-1);
}

// Takes ownership of all four. To swap one collection, pass the current pointers for the other
// three; a different or null pointer deletes the one held.
void TBXGridSetting::setSubObjects(TBXColSettings* cols, TBXTitleRows* titles,
                                   TBXFilterRows* filters, TBXTableSettings* tables)
{
    // A collection that is replaced goes; one handed back again stays.
    if (m_colSettings != cols)
        delete m_colSettings;
    if (m_titleRows != titles)
        delete m_titleRows;
    if (m_filterRows != filters)
        delete m_filterRows;
    if (m_tableSettings != tables)
        delete m_tableSettings;
    m_colSettings = cols;
    m_titleRows = titles;
    m_filterRows = filters;
    m_tableSettings = tables;
}

// Empties the collections but keeps the objects, and skips those not set. The sort options and
// image indexes are left as they are.
void TBXGridSetting::clear()
{
    if (m_titleRows)
        m_titleRows->clear();
    if (m_filterRows)
        m_filterRows->clear();
    if (m_colSettings)
        m_colSettings->clear();
    if (m_tableSettings)
        m_tableSettings->clear();
}

void TBXGridSetting::saveToFile(const QString& fileName)
{
    TBXGridSettingXMLReader reader;
    reader.writeFile(fileName, this);
}

// Does not call clear() itself, as loadFromFile() does before coming here.
void TBXGridSetting::loadFromDocument(const QDomDocument& document)
{
    TBXGridSettingXMLReader reader;
    reader.readDocument(document, this);
}

void TBXGridSetting::loadFromFile(const QString& fileName)
{
    // Everything that can go wrong with the file is found before anything is cleared.
    const QDomDocument document = TBXGridSettingXMLReader::loadFile(fileName);
    const QDomElement grid = TBXGridSettingXMLReader::gridElement(document, fileName);
    // The limits are checked on the grid element, so a null one skips the check; clearing and
    // loading still follow.
    if (!grid.isNull())
        TBXGridSettingXMLReader::checkLimits(grid, fileName);
    clear();
    loadFromDocument(document);
}

void TBXGridSetting::saveToDocument(QDomDocument& document)
{
    TBXGridSettingXMLReader reader;
    reader.writeDocument(document, this);
}

QString TBXGridSetting::defaultFileExt() const
{
    return QStringLiteral("TBF");
}

QString TBXGridSetting::fileFilter() const
{
    return QStringLiteral("GridSetting files(*.TBF)|*.TBF");
}

void TBXGridSetting::refresh()
{
    // Loading comes before the notice, so whoever reacts to it finds the new state.
    load();
    notifyChanged();
}

// Counterpart of endDesign(), which goes through the same parts in the same order. All four
// collections must be set.
void TBXGridSetting::beginDesign()
{
    m_colSettings->dropVisibleGroups();
    for (int r = 0; r < m_titleRows->count(); ++r) {
        TBXTitleRow* row = m_titleRows->titleRow(r);
        for (int c = 0; c < row->count(); ++c)
            row->cell(c)->enterDesign();
    }
    for (int r = 0; r < m_filterRows->count(); ++r) {
        TBXFilterRow* row = m_filterRows->filterRow(r);
        for (int c = 0; c < row->count(); ++c)
            row->cell(c)->enterDesign();
    }
    for (int t = 0; t < m_tableSettings->count(); ++t)
        m_tableSettings->tableSetting(t)->enterDesign();
    // The code index is dropped for the time of editing and built anew by endDesign().
    extPropDefs()->dropCodeIndex();
}

// Goes back to running state: visible groups, title cells, filter cells, tables and finally the
// code index are rebuilt from what the design session left.
void TBXGridSetting::endDesign()
{
    m_colSettings->rebuildVisibleGroups();
    for (int r = 0; r < m_titleRows->count(); ++r) {
        TBXTitleRow* row = m_titleRows->titleRow(r);
        for (int c = 0; c < row->count(); ++c)
            row->cell(c)->prepare();
    }
    for (int r = 0; r < m_filterRows->count(); ++r) {
        TBXFilterRow* row = m_filterRows->filterRow(r);
        for (int c = 0; c < row->count(); ++c)
            row->cell(c)->prepare();
    }
    m_tableSettings->prepare();
    extPropDefs()->buildCodeIndex();
}

// Covers the first table alone: the cells of its header rows, then those of its total rows.
// Without tables there is nothing to do.
void TBXGridSetting::prepareExpandRows()
{
    if (m_tableSettings->count() == 0)
        return;
    TBXTableSetting* table = m_tableSettings->tableSetting(0);
    for (int r = 0; r < table->headerRowCount(); ++r) {
        TBXExpandRowFieldSettings* row = table->headerRow(r);
        for (int c = 0; c < row->count(); ++c)
            row->cell(c)->prepare();
    }
    for (int r = 0; r < table->totalRowCount(); ++r) {
        TBXExpandRowFieldSettings* row = table->totalRow(r);
        for (int c = 0; c < row->count(); ++c)
            row->cell(c)->prepare();
    }
}

// Mirrors write() field by field, base part first. The values carry no tags, so one added or moved
// here needs the same change there, and older streams would no longer line up.
void TBXGridSetting::read(QIODevice* d)
{
    // Old columns go before the base part is read. The null test covers this step only; further
    // down all four collections must exist.
    if (m_colSettings)
        m_colSettings->clear();
    TBXCustomGridSetting::read(d);
    m_allowSort = readBool(d);
    m_sortFieldNames = readShortText(d);
    m_ascImageIndex = readI32(d);
    m_descImageIndex = readI32(d);
    m_totalRowAtFooter = readBool(d);
    m_colSettings->read(d);
    m_titleRows->read(d);
    m_filterRows->read(d);
    m_tableSettings->read(d);
    // Done last, after every collection is loaded: a stream not marked as being in design state
    // turns that state off.
    if (!streamDesignState())
        setDesignState(false);
}

// Changes nothing in the setting; the order columns, titles, filters, tables is the one read()
// relies on.
void TBXGridSetting::write(QIODevice* d) const
{
    TBXCustomGridSetting::write(d);
    writeBool(d, m_allowSort);
    writeShortText(d, m_sortFieldNames);
    writeI32(d, m_ascImageIndex);
    writeI32(d, m_descImageIndex);
    writeBool(d, m_totalRowAtFooter);
    m_colSettings->write(d);
    m_titleRows->write(d);
    m_filterRows->write(d);
    m_tableSettings->write(d);
}
