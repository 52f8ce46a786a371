#ifndef LVT_CLVTTBLFIELDSCHEMA_H
#define LVT_CLVTTBLFIELDSCHEMA_H

#include "TBLFieldSchema.h"
#include "lvtengine/CLVTFieldSchema.h"

// An engine field as a report column, read from the record by its name.
class CLVTTBLFieldSchema : public CLVTFieldSchema
{
public:
    explicit CLVTTBLFieldSchema(const TBLFieldSchema& schema);
    ~CLVTTBLFieldSchema() override;

    // The report code of an engine data type: text 4, boolean 5, integers 2,
    // floats 3, date-time 6, bytes 12, anything else 1.
    static int reportDataType(int engineType);

    bool engineFlag() override;
    int dataType() override;
    QString caption() override;
    int fieldKind() override;
    QString name() override;
    void setName(const QString& name) override;
    bool engineInt() override;
    QString referenceTableName() override;

    QString asString(CLVTRecord* record) override;
    double asFloat(CLVTRecord* record) override;
    int asInteger(CLVTRecord* record) override;
    bool asBoolean(CLVTRecord* record) override;
    QVariant asVariant(CLVTRecord* record) override;
    bool isNull(CLVTRecord* record) override;
    void setAsString(CLVTRecord* record, const QString& value) override;
    void setAsFloat(CLVTRecord* record, double value) override;
    void setAsBoolean(CLVTRecord* record, bool value) override;
    void setAsVariant(CLVTRecord* record, const QVariant& value) override;
    // The bytes of a byte-array column, for the engine's blob transfer.
    void writeToIStream(CLVTRecord* record, IStream* stream) override;

private:
    TBLFieldSchema m_schema;
    QString m_name;
    quint8 m_position;
    int m_dataType;
};

#endif
