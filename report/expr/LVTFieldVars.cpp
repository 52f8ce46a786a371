/*
 * Reads data-source columns inside report expressions, as one value or as a filtered, sorted list
 * of records. A field variable resolves its table and column when constructed; evaluation then
 * tries the "00" coordinate, the table's current record, a relation to another table, and finally
 * the first record of the group. The list variable owns a field variable, gathers records into a
 * group it reuses, sorts them, and hands out one by index or the whole list. Both receive matches
 * through onMatchRecord, so old matches must be cleared before each matching run.
 */
#include "LVTFieldVars.h"

#include "CLVTDataReader.h"
#include "CLVTDataStore.h"
#include "CLVTDataWithRecord.h"
#include "CLVTDataWithRecordGroup.h"
#include "CLVTGroup.h"
#include "CLVTRecordData.h"
#include "CLVTRecordListData.h"
#include "CLVTTable.h"
#include "LVTDataTypes.h"
#include "LVTException.h"
#include "LVTExprParser.h"
#include "LVTFieldCondExprParser.h"
#include "LVTParserContext.h"
#include "LVTSubParser.h"
#include "LVTValueTransfer.h"
#include "lvtengine/CLVTDataSource.h"
#include "lvtengine/LVTStoreIntf.h"

namespace {

const QString wholeTable = QStringLiteral("00");

// The scalar category 2..6 of a column, texts for anything else.
int scalarOf(CLVTFieldSchema* field)
{
    // The range test relies on the scalar types from ldtInteger to ldtDateTime being consecutive;
    // a base type outside them is treated as text.
    const int base = baseDataType(field->dataType());
    return base >= ldtInteger && base <= ldtDateTime ? base : ldtString;
}

}

CLVTFieldVar::CLVTFieldVar(CLVTCustomExprParser* parser, const QString& sourceName, const QString& fieldName)
    : CLVTVar(parser), m_sourceName(sourceName), m_fieldName(fieldName)
{
    CLVTDataStore* store = parser->context()->dataStoreObject();
    m_table = store ? store->findTable(sourceName) : nullptr;
    // Raising here and for a missing column lets the other methods use m_table and m_field without
    // null checks.
    if (!m_table || !m_table->dataSourceObject())
        raiseLVTException(QStringLiteral("数据源[%s]不存在"), sourceName);
    m_field = m_table->dataSourceObject()->findField(fieldName);
    if (!m_field)
        raiseLVTException(QStringLiteral("不存在字段%s"), sourceName + QLatin1Char('.') + fieldName);
    parser->setUsesData();
}

CLVTFieldVar::~CLVTFieldVar() = default;

void CLVTFieldVar::setFirstMatch(CLVTDataWithRecord* record)
{
    m_firstMatch.reset(record);
}

QString CLVTFieldVar::relatedJoin() const
{
    CLVTDataStore* store = parser()->context()->dataStoreObject();
    const QString own = m_table->name();
    for (int i = 0; store && i < store->relationCount(); ++i) {
        LVTComPtr<ILVTDataSourceRelation> r = LVTComPtr<ILVTDataSourceRelation>::adopt(store->relation(i));
        if (!r)
            continue;
        // Exactly one side must be this table. Both false means the relation concerns other
        // tables, both true means the table is related to itself; neither gives another table
        // whose current record could drive the join.
        const bool detail = r->detailTableName().compare(own, Qt::CaseInsensitive) == 0;
        const bool master = r->masterTableName().compare(own, Qt::CaseInsensitive) == 0;
        if (detail == master)
            continue;
        // The first relation whose other table stands on a record wins, so the order of relations
        // in the store decides between several candidates.
        CLVTTable* other = store->findTable(detail ? r->masterTableName() : r->detailTableName());
        if (other && other->dataWithRecordObject())
            return QStringLiteral("%1.%2=%3.%4")
                .arg(r->masterTableName(), r->masterFieldName(), r->detailTableName(), r->detailFieldName());
    }
    return QString();
}

CLVTDataWithRecord* CLVTFieldVar::matchThroughRelation(const QString& join)
{
    // The compiled join is kept between evaluations and rebuilt only when its text changes, for
    // instance when a different related table now holds the current record.
    if (!m_joinParser || m_joinText != join) {
        m_joinParser.reset();
        m_joinText = join;
        compileConditionParser(parser(), m_joinParser, new CLVTFieldCondExprParser(parser(), m_table), join);
    }
    // onMatchRecord fills only an empty slot, so without this reset the match of an earlier
    // evaluation would be returned again, even when nothing matches now.
    setFirstMatch(nullptr);
    CLVTFieldCondExprParser::matchRecords(this, m_table->currentOrRootGroup(), m_joinParser.get(), this);
    return m_firstMatch.get();
}

void CLVTFieldVar::setCoordinate(const QString& text)
{
    // Empty text is refused too, so the coordinate is either unset or "00", and evaluate needs to
    // tell only these two apart.
    if (text != wholeTable)
        LVTException::raise(QStringLiteral("字段的坐标表达式必须为00"));
    m_coordinate = text;
}

QString CLVTFieldVar::expressionText()
{
    QString out = m_sourceName + QLatin1Char('.') + m_fieldName;
    if (!m_coordinate.isEmpty())
        out += QLatin1Char('{') + m_coordinate + QLatin1Char('}');
    return out;
}

uint8_t CLVTFieldVar::valueType()
{
    return uint8_t(dataTypeToXprType(m_field->dataType()));
}

void CLVTFieldVar::onMatchRecord(CLVTDataWithRecord* record)
{
    // Matching goes on after the first hit, so later records are ignored here to keep the first.
    if (!m_firstMatch)
        m_firstMatch.reset(record);
}

void CLVTFieldVar::evaluate(IXPRData* value)
{
    // The coordinate overrides the current record and group: the value comes from the root group's
    // first record, or is null when the table is empty.
    if (m_coordinate == wholeTable) {
        CLVTGroup* all = m_table->rootGroupObject();
        if (all->recordCount() == 0)
            value->setNull(true);
        else
            copyRecordFieldToData(all->recordAt(0), m_field, value);
        return;
    }
    if (CLVTDataWithRecord* current = m_table->dataWithRecordObject()) {
        copyDataWithRecordToData(current, m_field, value);
        return;
    }
    // Reached only when this table has no current record. Once a join exists its result is final:
    // no match gives null and does not fall back to the group's first record.
    const QString join = relatedJoin();
    if (!join.isEmpty()) {
        if (CLVTDataWithRecord* match = matchThroughRelation(join))
            copyDataWithRecordToData(match, m_field, value);
        else
            value->setNull(true);
        return;
    }
    CLVTGroup* group = m_table->currentOrRootGroup();
    if (!group || group->recordCount() == 0)
        value->setNull(true);
    else
        copyRecordFieldToData(group->recordAt(0), m_field, value);
}

CLVTFieldListVar::CLVTFieldListVar(CLVTCustomExprParser* parser, CLVTFieldVar* field, const QString& text)
    : CLVTVar(parser), m_field(field), m_matched(new CLVTDataWithRecordGroup(field->table()))
{
    // The first bar splits the text. "Qty>5|Name" has it at 5, giving the condition "Qty>5" and
    // the sort "Name"; without a bar the whole text is the condition and the records stay
    // unsorted.
    const int bar = text.indexOf(QLatin1Char('|'));
    m_condition = (bar < 0 ? text : text.left(bar)).trimmed();
    if (bar >= 0) {
        m_sort = text.mid(bar + 1).trimmed();
        // "[cond|]" sorts by the listed field itself.
        if (m_sort.isEmpty())
            m_sort = field->fieldName();
    }
    // No parser is built for an empty condition, and the null parser later lets every record
    // through.
    if (m_condition.isEmpty())
        return;
    compileConditionParser(parser, m_conditionParser, new CLVTFieldCondExprParser(parser, field->table()), m_condition);
}

CLVTFieldListVar::~CLVTFieldListVar() = default;

void CLVTFieldListVar::setIndex(const QString& text)
{
    replaceIndexParser(parser(), m_indexParser, text);
    // A blank index is no index: "[ ]" must not promise a single record.
    m_index = m_indexParser ? text : QString();
}

QString CLVTFieldListVar::expressionText()
{
    // The text is rebuilt from the parsed parts, so a "[cond|]" on the field Amount comes back as
    // "[cond|Amount]".
    QString part = m_condition;
    if (!m_sort.isEmpty())
        part += QLatin1Char('|') + m_sort;
    QString out = m_field->expressionText() + QLatin1Char('[') + part + QLatin1Char(']');
    if (!m_index.isEmpty())
        out += QLatin1Char('[') + m_index + QLatin1Char(']');
    return out;
}

uint8_t CLVTFieldListVar::valueType()
{
    // The offset places the column's scalar type in one of two parallel runs of type codes:
    // ldtInteger gives 105 for a list and 100 with an index, while ldtDateTime, four further on,
    // gives 109 and 104.
    const int offset = scalarOf(m_field->field()) - ldtInteger;
    return uint8_t(m_index.isEmpty() ? 105 + offset : 100 + offset);
}

void CLVTFieldListVar::setContext(CLVTExtendCell* context)
{
    CLVTVar::setContext(context);
    m_field->setContext(context);
    // The condition gets the enclosing parser's context only while that context is on the very
    // cell being set; otherwise null is passed, so that it does not read cells and parameters
    // relative to a different cell.
    if (m_conditionParser) {
        CLVTParserContext* outer = parser()->context();
        m_conditionParser->takeCellContext(context && context == outer->extendCellObject() ? outer : nullptr);
    }
}

void CLVTFieldListVar::onMatchRecord(CLVTDataWithRecord* record)
{
    m_matched->add(record);
}

void CLVTFieldListVar::evaluate(IXPRData* value)
{
    CLVTTable* table = m_field->table();
    // The group is a member reused by each evaluation, so leftovers would otherwise be added to
    // the new result.
    m_matched->clear();
    CLVTGroup* group = m_field->coordinate().isEmpty() ? table->currentOrRootGroup() : table->rootGroupObject();
    // With a current record but neither a current group nor a coordinate, the list holds at most
    // that one record, and none if it fails the condition.
    if (m_field->coordinate().isEmpty() && !table->groupObject() && table->dataWithRecordObject()) {
        CLVTDataWithRecord* current = table->dataWithRecordObject();
        if (!m_conditionParser || m_conditionParser->matches(current)) {
            // The current object belongs to another cell and may hold another
            // column or a computed value: the list gets its own over this field.
            if (current->recordObject()) {
                onMatchRecord(LVTComPtr<CLVTDataWithRecord>::adopt(current->twin(m_field->fieldName())).get());
            } else {
                onMatchRecord(current);
            }
        }
    } else {
        CLVTFieldCondExprParser::matchRecords(m_field.get(), group, m_conditionParser.get(), this);
    }
    // Sorting comes before the index is applied, so an index counts in sorted order.
    if (!m_sort.isEmpty())
        m_matched->applySortText(m_sort);

    const int type = scalarOf(m_field->field());
    if (m_indexParser) {
        auto* record = dynamic_cast<CLVTRecordData*>(value);
        CLVTDataReader* reader = m_indexParser->evaluateReader();
        if (!record || !reader || !reader->data())
            return value->setNull(true);
        // An empty match still binds a null record carrying the table and scalar type, and this
        // leaves before listPosition, which therefore gets a count of at least 1.
        if (m_matched->count() == 0) {
            record->bind(LVTComPtr<CLVTDataWithRecord>(new CLVTNullDataWithRecord(table, type)).get());
            return value->setNull(true);
        }
        const int position = listPosition(reader->asInteger(), m_matched->count());
        record->bind(m_matched->at(position));
        // The same value object may have been set to null by an earlier evaluation, so the flag is
        // cleared explicitly.
        record->setNull(false);
        return;
    }
    auto* list = dynamic_cast<CLVTRecordListData*>(value);
    if (!list)
        return value->setNull(true);
    list->clear();
    // An empty result is a null list holding one typed null record, so its item count is 1, not 0.
    if (m_matched->count() == 0) {
        list->append(LVTComPtr<CLVTDataWithRecord>(new CLVTNullDataWithRecord(table, type)).get());
        list->setNull(true);
        return;
    }
    for (int i = 0; i < m_matched->count(); ++i)
        list->append(m_matched->at(i));
}
