/*
 * Runs grid expressions on the expression engine and answers the engine's questions about the
 * variables in them. During parse the engine calls queryVarDataType, which gives each recognised
 * name a type and usually a numeric code; during evaluate it calls queryVarValue, which supplies
 * the value by that code or passes the node to the value callback. Parsing must come first, and
 * the contexts set by parseWith tell the callback which row or column is meant. The derived
 * parsers handle their own names and codes, and most pass the rest to the general parser.
 */
#include "TBLGridSettingParser.h"

#include <exception>

#include "TBLEngineRoot.h"
#include "TBLEngineUtils.h"
#include "TBLExtPropDefs.h"
#include "TBLFieldSchema.h"
#include "TBLGridSetting.h"
#include "TBLGridTotalExpr.h"
#include "TBLTableSettings.h"
#include "TBLTextBudgetScope.h"
#include "TBXColSettings.h"
#include "TBXConsts.h"
#include "TBXException.h"
#include "TBXFieldSettings.h"
#include "TBXTitleRows.h"
#include "tblengine/TBLCodes.h"

TBLQueryGridVarValueEvent::~TBLQueryGridVarValueEvent() = default;

// ---- the sink object

TBLExpressionSink::TBLExpressionSink(const XPREngine& expressionEngine, const QString& expressionText)
    : m_engine(expressionEngine)
    , m_xprParser(expressionEngine.createParser())
    , m_expressionText(expressionText)
{
    // Set on construction so that the bracket and brace characters are in place before the first
    // parse.
    m_xprParser.setSquareBracketChars('[', ']');
    m_xprParser.setBraceChars('{', '}');
}

TBLExpressionSink::~TBLExpressionSink() = default;

HRESULT TBLExpressionSink::QueryInterface(REFIID iid, void** out)
{
    return queryInterface(iid, out);
}

HRESULT TBLExpressionSink::queryInterface(REFIID iid, void** out)
{
    // The cast picks the base subobject of the requested interface; the two event interfaces have
    // different addresses within this object, so returning plain this would give the engine the
    // wrong method table.
    if (out && isEqualGUID(iid, IID_IXPRQueryVarDataTypeEvent)) {
        *out = static_cast<IXPRQueryVarDataTypeEvent*>(this);
        // COM hands the caller a reference of its own with each interface returned, which the
        // caller releases later.
        AddRef();
        return S_OK;
    }
    if (out && isEqualGUID(iid, IID_IXPRQueryVarValueEvent)) {
        *out = static_cast<IXPRQueryVarValueEvent*>(this);
        AddRef();
        return S_OK;
    }
    return GNoRefInterfaceObject::queryInterface(iid, out);
}

XPRDataType TBLExpressionSink::resultType() const
{
    return m_xprParser.resultType();
}

void TBLExpressionSink::parse()
{
    // Cleared first, so a failed parse does not leave the result of an earlier evaluation
    // readable.
    m_result = XPRData();
    XPRNode root;
    // The sink passes itself as the handler, so queryVarDataType runs inside this call and an
    // exception raised there is meant to end the parse.
    m_xprParser.parse(m_expressionText, static_cast<IXPRQueryVarDataTypeEvent*>(this), TBLInterfacePtr(), 0,
                      root, TBLInterfacePtr());
}

void TBLExpressionSink::evaluate()
{
    // A failed evaluation must not leave the value of an earlier row behind.
    m_result = XPRData();
    m_xprParser.setEventHandler(static_cast<IXPRQueryVarValueEvent*>(this));
    // Each evaluation has a budget of its own: a grid evaluates its cells again at every paint.
    XPRTextBudget budget{TBLExpressionTextBudget, false};
    // Declared after the budget it points to, so it is destroyed before it, also when execute
    // throws. Swapping the two declarations would reverse that order.
    const TBLTextBudgetScope scope(m_engine, &budget);
    XPRData result;
    // Runs into a local, so m_result stays empty if execute throws and takes a value only after a
    // complete evaluation.
    m_xprParser.execute(TBLInterfacePtr(), 0, result);
    m_result = result;
}

void TBLExpressionSink::queryVarDataType(IXPRVarNode* node, uint8_t& type, void* info)
{
    // Wraps the engine's raw node in the handle type that the overridable overloads take, so
    // derived parsers do not deal with raw pointers.
    XPRVarNode held(node);
    queryVarDataType(held, type, info);
}

void TBLExpressionSink::queryVarValue(IXPRVarNode* node, void* info)
{
    XPRVarNode held(node);
    queryVarValue(held, info);
}

// ---- general parser

namespace {

XPREngine engineFor(const TBLTable& table)
{
    // A bound table must be evaluated by its own engine. Expressions without a table, such as
    // captions and visible conditions, use the engine that getEngine returns.
    if (!table.isNull())
        return table.expressionEngine();
    return tbl::getEngine(QString()).expressionEngine();
}

struct SystemVar {
    const char* name;
    int code;
    XPRDataType type;
};

// Types 10, 12 and 13 are the ones the field variables below fill as integer, string and boolean.
// A new entry needs a code that the value callback understands, since no value is computed here.
const SystemVar systemVars[] = {
    {"@Level", gvcLevel, 10},       {"@RowNo", gvcRowNo, 10},
    {"@OrderNo", gvcOrderNo, 10},   {"@IsRoot", gvcIsRoot, 13},
    {"@IsLeaf", gvcIsLeaf, 13},     {"@IsTotal", gvcIsTotal, 13},
    {"@IsLabel", gvcIsLabel, 13},   {"@CurrentRowNo", gvcCurrentRowNo, 10},
    {"@CellValue", gvcCellValue, 12}, {"@RecNo", gvcRecNo, 10},
    {"@ColNo", gvcColNo, 10},
};

// A field's data type as the type of a variable naming it: a reference to the field.
XPRDataType fieldVarType(int dataType)
{
    // Several data types share one result: 2 to 6 all give 30, and 0 and 10 both give 32. Type 12
    // maps to itself, and a type not listed gives 0.
    switch (dataType) {
    case 0:
    case 10:
        return 32;
    case 1:
        return 33;
    case 2:
    case 3:
    case 4:
    case 5:
    case 6:
        return 30;
    case 7:
    case 8:
        return 31;
    case 9:
        return 34;
    case 11:
        return 36;
    case 12:
        return 12;
    case 13:
    case 15:
        return 35;
    case 14:
        return 37;
    default:
        return 0;
    }
}

bool equalsName(const QString& name, const char* text)
{
    return name.compare(QLatin1String(text), Qt::CaseInsensitive) == 0;
}

QString messageOf(const std::exception& e)
{
    // A TBXException carries its text as a QString, which is taken directly; for other exceptions
    // the text has to be converted from the local 8-bit encoding.
    if (const auto* tbx = dynamic_cast<const TBXException*>(&e))
        return tbx->message();
    return QString::fromLocal8Bit(e.what());
}

}

TBLGridSettingParser::TBLGridSettingParser(TBXGridSetting* owner, const QString& expressionText,
                                           const TBLTable& table)
    : TBLExpressionSink(engineFor(table), expressionText)
    , m_owner(owner)
    , m_table(table)
{
}

TBLGridSettingParser::~TBLGridSettingParser() = default;

void TBLGridSettingParser::parse()
{
    // Parsing appends to both lists through queryVarDataType, so without clearing them a second
    // parse would list the items twice.
    m_items.clear();
    m_itemNames.clear();
    TBLExpressionSink::parse();
}

bool TBLGridSettingParser::parseWith(void* contextA, int contextB)
{
    // The old contexts are put back on success and on failure alike, so a nested call on the same
    // parser does not disturb the evaluation around it. The third context is not changed here.
    void* const savedA = m_contextA;
    const int savedB = m_contextB;
    m_contextA = contextA;
    m_contextB = contextB;
    // The error text belongs to the latest call alone; after a success it is empty.
    m_lastError.clear();
    bool ok = true;
    try {
        evaluate();
    } catch (const std::exception& e) {
        // No exception leaves this method. The caller sees false, an empty result, because
        // evaluate cleared it, and the reason in m_lastError.
        m_lastError = messageOf(e);
        ok = false;
    } catch (...) {
        m_lastError = QStringLiteral("unknown error");
        ok = false;
    }
    m_contextA = savedA;
    m_contextB = savedB;
    return ok;
}

TBLTableSchema TBLGridSettingParser::tableSchema() const
{
    return m_table.isNull() ? TBLTableSchema() : m_table.tableSchema();
}

TBLTableSchema TBLGridSettingParser::tableSchemaByName(const QString& tablePart) const
{
    // The first table setting whose name matches decides, whatever the letter case. If that one is
    // not engine-bound the answer is an empty schema, not the parser's own. The own table's schema
    // is used when no name matches or the owner is another kind of setting.
    if (auto* setting = dynamic_cast<TBLGridSetting*>(m_owner)) {
        TBXTableSettings* tables = setting->tableSettings();
        for (int i = 0; tables && i < tables->count(); ++i) {
            TBXTableSetting* table = tables->tableSetting(i);
            if (table->refTableName().compare(tablePart, Qt::CaseInsensitive) != 0)
                continue;
            auto* bound = dynamic_cast<TBLTableSetting*>(table);
            return bound ? bound->tableSchema() : TBLTableSchema();
        }
    }
    return tableSchema();
}

bool TBLGridSettingParser::querySystemVarDataType(const QString& name, XPRVarNode& node,
                                                  XPRDataType& dataType) const
{
    // On a match both the type and the node's code are set; without one both stay untouched, so
    // the caller can go on to the field names.
    for (const SystemVar& var : systemVars) {
        if (equalsName(name, var.name)) {
            dataType = var.type;
            node.setVarCode(var.code);
            return true;
        }
    }
    return false;
}

TBLNamedItem TBLGridSettingParser::registerItem(const QString& name)
{
    // Calls the table directly, so the caller must have checked that there is one. An empty item
    // is recorded too.
    const TBLNamedItem item = m_table.namedItem(name);
    appendItem(name, item);
    return item;
}

void TBLGridSettingParser::appendItem(const QString& name, const TBLNamedItem& item)
{
    // The two lists are parallel: the name at position i belongs to the item at position i, so
    // they must grow together.
    m_itemNames.append(name);
    m_items.append(item);
}

bool TBLGridSettingParser::queryFieldVarDataType(const QString& name, XPRVarNode& node, XPRDataType& dataType)
{
    // Without a table no field name can be resolved, and the caller then raises for anything but a
    // system variable.
    if (m_table.isNull())
        return false;
    const TBLTableSchema schema = m_table.tableSchema();
    const TBLFieldSchemas fields = schema.fieldSchemas();
    // A leading & or # is removed before the lookup, so "&Price" and "#Price" both look for the
    // field "Price". Such a variable gets type 12 whatever the field's own data type is.
    if (name.startsWith(QLatin1Char('&')) || name.startsWith(QLatin1Char('#'))) {
        const QString field = name.mid(1);
        const int code = fields.indexOf(field);
        node.setVarCode(code);
        const TBLNamedItem item = registerItem(field);
        // An unknown name after the prefix is still accepted, with code -1.
        if (code == -1) {
            dataType = 12;
            return true;
        }
        // The named item must be a real field of this same schema; otherwise the name is refused.
        if (item.isNull() || item.fieldIndex() == -1 || !(item.tableSchema() == schema))
            return false;
        dataType = 12;
        // Replaces the position found by name with the field index that the named item reports.
        node.setVarCode(item.fieldIndex());
        return true;
    }
    const int index = fields.indexOf(name);
    // A name that is no field may still be another named item of the table. It takes that item's
    // type and the code gvcNotField, so its code cannot be read as a field index.
    if (index < 0) {
        node.setVarCode(gvcNotField);
        const TBLNamedItem item = registerItem(name);
        if (item.isNull())
            return false;
        dataType = XPRDataType(item.dataType());
        return true;
    }
    const TBLFieldSchema field = fields.fieldSchema(index);
    // A nested table is answered before registerItem is reached, so it gets no entry in the item
    // lists.
    if (field.fieldType() == tbl::FieldNestedTable) {
        node.setVarCode(gvcNestedOrExtProp);
        dataType = 12;
        return true;
    }
    node.setVarCode(index);
    dataType = fieldVarType(field.dataType());
    registerItem(name);
    return true;
}

void TBLGridSettingParser::queryVarDataType(XPRVarNode& node, XPRDataType& dataType, void*)
{
    const QString name = node.name();
    // System variables are tried first, so a field with the same name as one of them cannot be
    // reached by its plain name.
    if (querySystemVarDataType(name, node, dataType) || queryFieldVarDataType(name, node, dataType))
        return;
    TBLException::raise(tblTr("Invalid var code [%s]."), name, -1);
}

void TBLGridSettingParser::queryVarValue(XPRVarNode& node, void* info)
{
    // Without a callback the node's value is left as it is.
    if (m_valueCallback)
        m_valueCallback->queryGridVarValue(m_contextA, m_contextB, m_contextC, node, info);
}

// ---- save rules

TBLGridSettingSaveRuleParser::TBLGridSettingSaveRuleParser(TBXGridSetting* owner, const QString& expressionText,
                                                           const TBLTable& table)
    : TBLGridSettingParser(owner, expressionText, table)
{
}

void TBLGridSettingSaveRuleParser::queryVarDataType(XPRVarNode& node, XPRDataType& dataType, void* info)
{
    // Tested before the general lookup, which does not list this name as a system variable and
    // would treat it as a field.
    if (equalsName(node.name(), "@EditText")) {
        dataType = 12;
        node.setVarCode(gvcEditText);
        return;
    }
    TBLGridSettingParser::queryVarDataType(node, dataType, info);
}

void TBLGridSettingSaveRuleParser::queryVarValue(XPRVarNode& node, void* info)
{
    // Answered from the parser's own text, so this variable works without a value callback; other
    // codes go on to it.
    if (node.varCode() == gvcEditText) {
        node.value().setAsString(m_editText);
        return;
    }
    TBLGridSettingParser::queryVarValue(node, info);
}

// ---- header, total and expand rows

TBLGridSettingExpandRowParser::TBLGridSettingExpandRowParser(TBXGridSetting* owner, const QString& expressionText,
                                                             const TBLTable& table)
    : TBLGridSettingParser(owner, expressionText, table)
{
}

void TBLGridSettingExpandRowParser::queryVarDataType(XPRVarNode& node, XPRDataType& dataType, void* info)
{
    const QString name = node.name();
    // Left untyped: the engine types it from its value.
    if (equalsName(name, "@Level"))
        return;
    if (!isGridTotalExpr(name)) {
        TBLGridSettingParser::queryVarDataType(node, dataType, info);
        return;
    }
    // A total expression splits into function, table and field parts. Without a table part the
    // field is looked up in the parser's own table, otherwise in the table setting of that name.
    const TBLGridTotalParts parts = splitGridTotalExpr(name);
    const TBLTableSchema schema = parts.tablePart.isEmpty() ? tableSchema() : tableSchemaByName(parts.tablePart);
    const TBLFieldSchema field = schema.isNull() ? TBLFieldSchema()
                                                 : schema.fieldSchemas().fieldSchemaByName(parts.fieldPart);
    if (!field.isNull()) {
        static const XPRDataType listTypes[] = {0, 20, 21, 22, 23, 24, 0, 27, 0, 29};
        static const XPRDataType scalarTypes[] = {0, 10, 11, 12, 13, 14, 0, 17, 0, 19};
        const int kind = field.fieldKind();
        // The kind indexes both arrays, so the range test keeps it within their ten entries. For
        // kind 3, Distinct gives 22, Count 10, Average 11 and another function 12. Kinds 6 and 8
        // have no entry, and the type then stays as it came in, as it does for an unknown field.
        if (kind >= 1 && kind <= 9 && scalarTypes[kind] != 0) {
            if (equalsName(parts.function, "Distinct"))
                dataType = listTypes[kind];
            else if (equalsName(parts.function, "Count"))
                dataType = 10;
            else if (equalsName(parts.function, "Average"))
                dataType = 11;
            else
                dataType = scalarTypes[kind];
        }
    }
    // Recorded with an empty item, since a total is no named item of the table; this keeps names
    // and items aligned.
    appendItem(name, TBLNamedItem());
    node.setVarCode(gvcNotField);
}

// ---- field conditions

namespace {

// An entry's position is its code's distance from gvcFieldName, and setPropertyValue switches on
// the same distance. Inserting or reordering entries shifts the codes, so the switch and the gvc
// constants must change with them.
struct FieldVar {
    const char* name;
    XPRDataType type;
};

// Codes 1000 and up, in this order.
const FieldVar fieldVars[] = {
    {"FieldName", 12},    {"AliasName", 12},   {"FieldKind", 10},   {"DataType", 10},
    {"Readonly", 13},     {"IsCalcField", 13}, {"IsExprField", 13}, {"IsNull", 13},
    {"DataIsNull", 13},   {"IsInvalid", 13},   {"ExtStatus", 13},   {"ColNo", 10},
    {"IsLabel", 13},      {"TitleName", 12},   {"EditFieldName", 12}, {"DisplayExpr", 12},
    {"ExtData", 12},      {"ColIdentity", 12}, {"CellIdentity", 12},
};

}

QString gridExtPropCode(const QString& name)
{
    const QString& open = gridExtPropsOpen;
    const QString& close = gridExtPropsClose;
    if (!name.startsWith(open, Qt::CaseInsensitive) || !name.endsWith(close, Qt::CaseInsensitive))
        return QString();
    // Refuses a name with nothing between the two marks, and one so short that they would overlap.
    // If the opening had 4 characters and the closing 1, a name of 5 would give nothing and a name
    // of 9 the 4 characters from position 4.
    if (name.size() <= open.size() + close.size())
        return QString();
    return name.mid(open.size(), name.size() - open.size() - close.size());
}

TBLGridSettingFieldParser::TBLGridSettingFieldParser(const XPREngine& expressionEngine,
                                                     const QString& expressionText)
    : TBLExpressionSink(expressionEngine, expressionText)
{
}

TBLGridSettingFieldParser::~TBLGridSettingFieldParser() = default;

void TBLGridSettingFieldParser::parse()
{
    TBLExpressionSink::parse();
}

void TBLGridSettingFieldParser::parseWith(TBLQueryGridVarValueEvent* valueCallback,
                                          TBXCustomFieldSetting* fieldSetting, void* rowContext, int colNo,
                                          const TBLField& field)
{
    // These stay set after the call, unlike the contexts of the general parser, so the pointers
    // must remain valid as long as evaluate may run again. Exceptions from the evaluation reach
    // the caller.
    m_valueCallback = valueCallback;
    m_fieldSetting = fieldSetting;
    m_rowContext = rowContext;
    m_colNo = colNo;
    m_field = field;
    evaluate();
}

void TBLGridSettingFieldParser::queryVarDataType(XPRVarNode& node, XPRDataType& dataType, void*)
{
    const QString name = node.name();
    for (int i = 0; i < int(sizeof fieldVars / sizeof fieldVars[0]); ++i) {
        if (equalsName(name, fieldVars[i].name)) {
            dataType = fieldVars[i].type;
            // Makes the code from the position in the table: ColNo, at position 11, gets
            // gvcFieldName + 11.
            node.setVarCode(gvcFieldName + i);
            return;
        }
    }
    // A name that is neither a listed variable nor an extended-property reference keeps its type
    // and code, and nothing is raised here.
    if (!gridExtPropCode(name).isEmpty()) {
        dataType = 12;
        node.setVarCode(gvcNestedOrExtProp);
    }
}

QString TBLGridSettingFieldParser::titleName() const
{
    try {
        TBXGridSetting* setting = m_fieldSetting ? m_fieldSetting->gridSetting() : nullptr;
        const int column = m_fieldSetting ? m_fieldSetting->columnIndex() : -1;
        // A setting without a grid or with a column out of range gives an empty name. An exception
        // from the lookup gives the same, so a title that cannot be read does not stop the
        // condition.
        if (setting && column >= 0 && column < setting->colSettings()->count())
            return setting->titleRows()->mergedCaption(column);
    } catch (...) {
    }
    return QString();
}

QString TBLGridSettingFieldParser::colIdentity() const
{
    try {
        TBXGridSetting* setting = m_fieldSetting ? m_fieldSetting->gridSetting() : nullptr;
        const int column = m_fieldSetting ? m_fieldSetting->columnIndex() : -1;
        // Guarded like titleName: a missing grid, a column out of range or an exception ends in an
        // empty string.
        if (setting && column >= 0 && column < setting->colSettings()->count())
            return setting->colSettings()->column(column)->identity();
    } catch (...) {
    }
    return QString();
}

void TBLGridSettingFieldParser::setPropertyValue(XPRVarNode& node, int code) const
{
    // A handle on the node's data, so setting it through this copy reaches the node.
    const XPRData value = node.value();
    // Without a field the variables still get definite answers: -1 for kind and data type, true
    // for read-only and both null tests, false for the other field tests, and empty names.
    const bool hasField = m_field.get() != nullptr;
    const TBXCustomFieldSetting* setting = m_fieldSetting;
    switch (code - gvcFieldName) {
    case 0:
        value.setAsString(hasField ? m_field.fieldName() : QString());
        break;
    case 1:
        value.setAsString(hasField ? m_field.aliasName() : QString());
        break;
    case 2:
        value.setAsInteger(hasField ? m_field.kind() : -1);
        break;
    case 3:
        value.setAsInteger(hasField ? m_field.dataType() : -1);
        break;
    case 4:
        value.setAsBoolean(hasField ? m_field.isReadonly() : true);
        break;
    case 5:
        // Set on every evaluation, so no earlier cell's answer stays behind.
        value.setAsBoolean(hasField && m_field.kind() == tbl::FieldCalculated);
        break;
    case 6:
        // A calculated field counts here as well, so it answers true to both IsCalcField and
        // IsExprField.
        value.setAsBoolean(hasField && (m_field.kind() == tbl::FieldExpression
                                        || m_field.kind() == tbl::FieldCalculated));
        break;
    case 7:
        value.setAsBoolean(hasField ? m_field.isNull() : true);
        break;
    case 8:
        value.setAsBoolean(hasField ? m_field.dataIsNull() : true);
        break;
    case 9:
        value.setAsBoolean(hasField && m_field.isInvalid());
        break;
    case 10:
        // The status number is reduced to a truth value: anything but 0 reads as true.
        value.setAsBoolean(hasField && m_field.extStatus() != 0);
        break;
    case 11:
        value.setAsInteger(m_colNo);
        break;
    case 12:
        value.setAsBoolean(setting && setting->reservedHook8());
        break;
    case 13:
        value.setAsString(titleName());
        break;
    case 14:
        value.setAsString(setting ? setting->editFieldName() : QString());
        break;
    case 15:
        value.setAsString(setting ? setting->displayExpr() : QString());
        break;
    case 16:
        value.setAsString(setting ? setting->extData() : QString());
        break;
    case 17:
        value.setAsString(colIdentity());
        break;
    default:
        value.setAsString(QString());
        break;
    }
}

void TBLGridSettingFieldParser::queryVarValue(XPRVarNode& node, void*)
{
    const int code = node.varCode();
    // The range must span the codes given out by queryVarDataType, from the first table entry to
    // the last.
    if (code >= gvcFieldName && code <= gvcCellIdentity) {
        setPropertyValue(node, code);
        return;
    }
    // A variable with any other code keeps the value its node already has.
    if (code != gvcNestedOrExtProp)
        return;
    QString text;
    // The text stays empty when there is no field or its schema does not define the property.
    if (m_field.get()) {
        const TBLExtPropDef def = m_field.fieldSchema().extPropDefs().itemByCode(gridExtPropCode(node.name()));
        if (!def.isNull())
            text = def.value();
    }
    // The definition's value is stored before the callback runs, so it stands as the default and
    // the callback can replace it for this row and column. In the other order the default would
    // overwrite the callback's answer.
    node.value().setAsString(text);
    if (m_valueCallback)
        m_valueCallback->queryGridVarValue(m_rowContext, m_colNo, -1, node, nullptr);
}
