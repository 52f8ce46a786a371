#ifndef LVT_LVTFUNC_H
#define LVT_LVTFUNC_H

#include <QString>

#include "XPRFunction.h"
#include "lvtengine/LVTComPtr.h"

// What a report function or operator tells the engine about itself.
struct CLVTFuncInfo
{
    const char* name;
    const char* group; // null: the base's "Unclassified"
    const char* help;  // null: none
    uint8_t resultType;
    uint8_t priority;  // 0: the base's
};

// Answers the engine's descriptive questions from a CLVTFuncInfo.
template <class Base>
class CLVTDescribed : public Base
{
public:
    explicit CLVTDescribed(const CLVTFuncInfo& info) : m_info(info) {}

    QString name() override { return QString::fromUtf8(m_info.name); }
    QString group() override { return m_info.group ? QString::fromUtf8(m_info.group) : Base::group(); }
    QString helpText() override { return m_info.help ? QString::fromUtf8(m_info.help) : QString(); }
    uint8_t resultType() override { return m_info.resultType; }
    uint8_t priority() override { return m_info.priority ? m_info.priority : Base::priority(); }

private:
    CLVTFuncInfo m_info;
};

// Base of the report's functions: a call with an argument list whose
// objects read report values from its argument nodes.
class CLVTFunc : public CLVTDescribed<CXPRCustomFunction>
{
public:
    using CLVTDescribed::CLVTDescribed;
    using CXPRCustomFunction::check;
    using CXPRCustomFunction::evaluate;
};

// The conversion level of a type to another in the report engine's type registry.
int32_t lvtTypeMatch(uint8_t from, uint8_t to);
// An argument of a call, with a reference.
LVTNodePtr lvtArgument(IXPRNodeList* args, int index);
// The current value of a node, with a reference; empty when it has none.
LVTDataPtr lvtNodeData(IXPRNode* node);
// The report parser that owns the node's expression; raises when there is none.
class CLVTCustomExprParser;
CLVTCustomExprParser* lvtOwningParser(IXPRNode* node);
// The value behind an engine value interface as a class of the report engine.
class CLVTDataWithRecord;
class CLVTTable;
// Puts a table's current-record object back when it goes out of scope.
class LVTCurrentRecordGuard
{
public:
    explicit LVTCurrentRecordGuard(CLVTTable* table);
    ~LVTCurrentRecordGuard();

private:
    Q_DISABLE_COPY(LVTCurrentRecordGuard)
    CLVTTable* m_table;
    LVTComPtr<CLVTDataWithRecord> m_saved;
};

template <class T>
T* lvtDataAs(IXPRData* data)
{
    return dynamic_cast<T*>(data);
}

#endif
