#ifndef LVT_LVTFIELDVARS_H
#define LVT_LVTFIELDVARS_H

#include <memory>

#include "lvtengine/LVTComPtr.h"
#include "LVTVar.h"

class CLVTDataWithRecord;
class CLVTDataWithRecordGroup;
class CLVTExprParser;
class CLVTFieldCondExprParser;
class CLVTFieldSchema;
class CLVTGroup;
class CLVTTable;

// Told of every record a field condition lets through.
class ILVTAfterMatchRecordEvent
{
public:
    virtual ~ILVTAfterMatchRecordEvent() = default;
    virtual void onMatchRecord(CLVTDataWithRecord* record) = 0;
};

// "Source.Field": the field of the current record of a data source.
class CLVTFieldVar : public CLVTVar, public ILVTAfterMatchRecordEvent
{
public:
    // Raises for an unknown source or field.
    CLVTFieldVar(CLVTCustomExprParser* parser, const QString& sourceName, const QString& fieldName);
    ~CLVTFieldVar() override;

    QString expressionText() override;
    void evaluate(IXPRData* value) override;
    uint8_t valueType() override;
    void onMatchRecord(CLVTDataWithRecord* record) override;

    // Only "00" (the first record of the whole table) is accepted.
    void setCoordinate(const QString& text);
    QString coordinate() const { return m_coordinate; }
    QString sourceName() const { return m_sourceName; }
    QString fieldName() const { return m_fieldName; }
    CLVTTable* table() const { return m_table; }
    CLVTFieldSchema* field() const { return m_field; }

private:
    // The join to a related table that stands on a record, "" when none does.
    QString relatedJoin() const;
    // The first record of the current group that the join lets through.
    CLVTDataWithRecord* matchThroughRelation(const QString& join);
    void setFirstMatch(CLVTDataWithRecord* record);

    QString m_sourceName;
    QString m_fieldName;
    QString m_coordinate;
    CLVTTable* m_table = nullptr;
    CLVTFieldSchema* m_field = nullptr;
    LVTComPtr<CLVTDataWithRecord> m_firstMatch;
    LVTComPtr<CLVTFieldCondExprParser> m_joinParser;
    QString m_joinText;
};

// "Source.Field[condition|sort][index]": the records that pass a condition,
// sorted, or one of them.
class CLVTFieldListVar : public CLVTVar, public ILVTAfterMatchRecordEvent
{
public:
    // Takes the field variable.
    CLVTFieldListVar(CLVTCustomExprParser* parser, CLVTFieldVar* field, const QString& text);
    ~CLVTFieldListVar() override;

    QString expressionText() override;
    void evaluate(IXPRData* value) override;
    uint8_t valueType() override;
    void setContext(CLVTExtendCell* context) override;
    void onMatchRecord(CLVTDataWithRecord* record) override;

    CLVTFieldVar* field() const { return m_field.get(); }
    QString condition() const { return m_condition; }
    QString sortText() const { return m_sort; }
    QString index() const { return m_index; }
    void setIndex(const QString& text);
    CLVTFieldCondExprParser* conditionParser() const { return m_conditionParser.get(); }
    // The records of the last evaluation, in their order.
    CLVTDataWithRecordGroup* matched() const { return m_matched.get(); }

private:
    std::unique_ptr<CLVTFieldVar> m_field;
    QString m_condition;
    QString m_sort;
    QString m_index;
    LVTComPtr<CLVTFieldCondExprParser> m_conditionParser;
    LVTComPtr<CLVTExprParser> m_indexParser;
    std::unique_ptr<CLVTDataWithRecordGroup> m_matched;
};

#endif
