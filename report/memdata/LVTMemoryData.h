#ifndef LVT_LVTMEMORYDATA_H
#define LVT_LVTMEMORYDATA_H

#include <QVariantList>
#include <QVector>

#include "lvtengine/CLVTDataSource.h"

class LVTMemoryDataSource;

// A column over the rows of its data source; counts its value reads.
class LVTMemoryFieldSchema : public CLVTFieldSchema
{
public:
    LVTMemoryFieldSchema(LVTMemoryDataSource* source, int column, const QString& name, const QString& caption,
                    int dataType, int kind, const QString& referenceTable, bool caseSensitive);

    bool engineFlag() override { return m_caseSensitive; }
    int dataType() override { return m_dataType; }
    QString caption() override { return m_caption; }
    int fieldKind() override { return m_kind; }
    QString name() override { return m_name; }
    void setName(const QString& name) override { m_name = name; }
    bool engineInt() override { return false; }
    QString referenceTableName() override { return m_referenceTable; }

    QString asString(CLVTRecord* record) override;
    double asFloat(CLVTRecord* record) override;
    int asInteger(CLVTRecord* record) override;
    bool asBoolean(CLVTRecord* record) override;
    QVariant asVariant(CLVTRecord* record) override;
    bool isNull(CLVTRecord* record) override;
    void setAsString(CLVTRecord* record, const QString& value) override;
    void setAsFloat(CLVTRecord* record, double value) override;
    void setAsInteger(CLVTRecord* record, int value) override;
    void setAsBoolean(CLVTRecord* record, bool value) override;
    void setAsVariant(CLVTRecord* record, const QVariant& value) override;
    void setNull(CLVTRecord* record, bool value) override;
    // The cell's bytes: a text as UTF-8.
    void writeToIStream(CLVTRecord* record, IStream* stream) override;

    int readCount() const { return m_reads; }
    void resetReadCount() { m_reads = 0; }

private:
    QVariant& cell(CLVTRecord* record);

    LVTMemoryDataSource* m_source;
    int m_column;
    QString m_name;
    QString m_caption;
    int m_dataType;
    int m_kind;
    QString m_referenceTable;
    bool m_caseSensitive;
    int m_reads = 0;
};

class LVTMemoryRecord : public CLVTRecord
{
public:
    explicit LVTMemoryRecord(int index) : m_index(index) {}
    int recordIndex() override { return m_index; }

private:
    int m_index;
};

// A table of rows held as variants. Made with one reference for the caller.
//
// JSON form: {"tables": [{"name", "caption", "columns": [{"name", "caption",
// "type" (report data type, default 4), "kind" (0 key, 1 reference, 2 plain;
// default 2), "ref" (referenced table), "case" (texts compare with case)}],
// "rows": [[...], ...]}]}. A null cell is null; numbers and texts are taken by
// the column's type, blobs as text.
class LVTMemoryDataSource : public CLVTDataSource
{
public:
    LVTMemoryDataSource(const QString& name, const QString& caption = QString());

    LVTMemoryFieldSchema* addColumn(const QString& name, int dataType, int kind = 2,
                               const QString& referenceTable = QString(), const QString& caption = QString(),
                               bool caseSensitive = false);
    // Missing trailing cells are null.
    void addRow(const QVariantList& cells);
    void reserveRows(int count);

    LVTMemoryFieldSchema* column(const QString& name) const;
    LVTMemoryRecord* row(int index) const;
    QVariant& cell(int row, int column) { return m_rows[row][column]; }
    int readCount(const QString& column) const;
    void resetReadCounts();

    // Every table of the text, each with one reference; empty with error set on bad input.
    static QVector<LVTMemoryDataSource*> fromJson(const QByteArray& json, QString* error = nullptr);
    static QVector<LVTMemoryDataSource*> fromFile(const QString& fileName, QString* error = nullptr);

private:
    QVector<QVariantList> m_rows;
};

#endif
