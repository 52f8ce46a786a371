/*
 * Copies an engine view into report columns and records. Everything goes through setView, which
 * sets the names, then loads the columns, then the records; each load clears its list first, so
 * setting another view replaces the old content. A null view leaves names and lists empty.
 */
#include "CLVTTBLDataSource.h"

#include "CLVTTBLExtFieldSchema.h"
#include "CLVTTBLFieldSchema.h"
#include "CLVTTBLRecord.h"
#include "TBLFieldSchema.h"
#include "TBLTable.h"
#include "TBLTableSchema.h"

// During construction the virtual loads called by setView resolve to this class, not to an
// override in a derived one.
CLVTTBLDataSource::CLVTTBLDataSource(const TBLView& view)
{
    setView(view);
}

CLVTTBLDataSource::~CLVTTBLDataSource()
{
    m_view = TBLView();
}

void CLVTTBLDataSource::setView(const TBLView& view)
{
    m_view = view;
    if (m_view.isNull()) {
        setName(QString());
        setCaption(QString());
        fieldSchemas().clear();
        records().clear();
        return;
    }
    const TBLTable table = m_view.table();
    setName(table.name());
    setCaption(table.caption());
    loadFieldSchemas();
    loadRecords();
}

void CLVTTBLDataSource::loadFieldSchemas()
{
    fieldSchemas().clear();
    const TBLFieldSchemas schemas = m_view.table().tableSchema().fieldSchemas();
    const int n = schemas.count();
    // Plain columns come first, so column i matches field i. With field types 0, 3 and 4, columns
    // 0 to 2 are plain, the enumeration text is column 3 and the calculated text column 4, made
    // with flag 4.
    for (int i = 0; i < n; ++i)
        fieldSchemas().append(new CLVTTBLFieldSchema(schemas.fieldSchema(i)));
    for (int i = 0; i < n; ++i) {
        const TBLFieldSchema schema = schemas.fieldSchema(i);
        if (schema.fieldType() == 3)
            fieldSchemas().append(new CLVTTBLEnumFieldSchema(schema, i));
        else if (schema.fieldType() == 4)
            fieldSchemas().append(new CLVTTBLExprFieldSchema(schema, fieldSchemas().count(), i));
    }
}

void CLVTTBLDataSource::loadRecords()
{
    records().clear();
    for (int i = 0, n = m_view.recordCount(); i < n; ++i)
        records().append(new CLVTTBLRecord(m_view.record(i)));
}
