#ifndef GRIDSETTINGS_TBLGRIDSETTINGPARSER_H
#define GRIDSETTINGS_TBLGRIDSETTINGPARSER_H

#include <QList>
#include <QString>
#include <QStringList>

#include "GInterfaceObject.h"
#include "TBLExpressions.h"
#include "TBLField.h"
#include "TBLNamedItem.h"
#include "TBLTable.h"
#include "TBLTableSchema.h"

class TBXCustomFieldSetting;
class TBXGridSetting;

// Variable codes the grid-setting parsers put on variable nodes.
enum TBLGridVarCode {
    gvcNotField = -1,
    gvcLevel = -2,
    gvcRowNo = -3,
    gvcOrderNo = -4,
    gvcIsRoot = -5,
    gvcIsLeaf = -6,
    gvcIsTotal = -7,
    gvcIsLabel = -8,
    gvcCurrentRowNo = -9,
    gvcCellValue = -10,
    gvcRecNo = -11,
    gvcColNo = -12,
    gvcEditText = -50,
    gvcNestedOrExtProp = -100,
    gvcFieldName = 1000,
    gvcCellIdentity = 1018
};

// Answers the values of grid variables while an expression is evaluated. The
// grid data source implements it: contextA is its row context, contextB the grid
// column; node receives the value.
class TBLQueryGridVarValueEvent
{
public:
    virtual ~TBLQueryGridVarValueEvent();
    virtual void queryGridVarValue(void* contextA, int contextB, int contextC, XPRVarNode node, void* info) = 0;
};

// The two variable events of the engine's sink mode, answered by one object that
// its owner deletes (no counting).
class TBLExpressionSink : public GNoRefInterfaceObject,
                          public IXPRQueryVarDataTypeEvent,
                          public IXPRQueryVarValueEvent
{
public:
    // The engine parser comes from expressionEngine, with '[' ']' and '{' '}' as the
    // bracket characters of names.
    TBLExpressionSink(const XPREngine& expressionEngine, const QString& expressionText);
    ~TBLExpressionSink() override;

    HRESULT STDMETHODCALLTYPE QueryInterface(REFIID iid, void** out) override;
    ULONG STDMETHODCALLTYPE AddRef() override { return GNoRefInterfaceObject::AddRef(); }
    ULONG STDMETHODCALLTYPE Release() override { return GNoRefInterfaceObject::Release(); }
    HRESULT queryInterface(REFIID iid, void** out) override;

    QString expressionText() const { return m_expressionText; }
    XPRParser xprParser() const { return m_xprParser; }
    XPRDataType resultType() const;
    // The value of the last evaluation; empty before one and after a failed one.
    XPRData result() const { return m_result; }

protected:
    // Parses the text in sink mode; errors pass to the caller.
    virtual void parse();
    // Evaluates once; engine errors pass to the caller, the result is empty then.
    void evaluate();

    virtual void queryVarDataType(XPRVarNode& node, XPRDataType& dataType, void* info) = 0;
    virtual void queryVarValue(XPRVarNode& node, void* info) = 0;

private:
    Q_DISABLE_COPY(TBLExpressionSink)
    void queryVarDataType(IXPRVarNode* node, uint8_t& type, void* info) override;
    void queryVarValue(IXPRVarNode* node, void* info) override;

    XPREngine m_engine;
    XPRParser m_xprParser;
    QString m_expressionText;
    XPRData m_result;
};

// The parser of a grid-setting expression over one engine table (or over no
// table): system variables, the table's fields and named items; every other
// value is asked of the value callback.
class TBLGridSettingParser : public TBLExpressionSink
{
public:
    // An empty table makes the parser one of the default engine, which knows no table.
    TBLGridSettingParser(TBXGridSetting* owner, const QString& expressionText, const TBLTable& table);
    ~TBLGridSettingParser() override;

    void parse() override;
    // Evaluates for one row context and grid column, which last for this call only.
    // An evaluation error is caught: the result is then empty (null) and the answer false.
    bool parseWith(void* contextA, int contextB);
    // The message of the last failed evaluation; empty after a good one.
    QString lastError() const { return m_lastError; }

    TBXGridSetting* owner() const { return m_owner; }
    TBLTable table() const { return m_table; }
    TBLTableSchema tableSchema() const;
    // The schema of the table setting whose RefTableName is tablePart, else this parser's.
    TBLTableSchema tableSchemaByName(const QString& tablePart) const;

    int itemCount() const { return m_items.size(); }
    TBLNamedItem item(int index) const { return m_items.at(index); }
    QString itemName(int index) const { return m_itemNames.at(index); }
    void setItemName(int index, const QString& name) { m_itemNames[index] = name; }

    TBLQueryGridVarValueEvent* valueCallback() const { return m_valueCallback; }
    void setValueCallback(TBLQueryGridVarValueEvent* callback) { m_valueCallback = callback; }
    void* contextA() const { return m_contextA; }
    int contextB() const { return m_contextB; }
    int contextC() const { return m_contextC; }

protected:
    void queryVarDataType(XPRVarNode& node, XPRDataType& dataType, void* info) override;
    void queryVarValue(XPRVarNode& node, void* info) override;
    bool querySystemVarDataType(const QString& name, XPRVarNode& node, XPRDataType& dataType) const;
    bool queryFieldVarDataType(const QString& name, XPRVarNode& node, XPRDataType& dataType);
    // Looks name up on the table and keeps it, found or not, among the registered items.
    TBLNamedItem registerItem(const QString& name);
    void appendItem(const QString& name, const TBLNamedItem& item);

private:
    TBXGridSetting* m_owner;
    TBLTable m_table;
    QList<TBLNamedItem> m_items;
    QStringList m_itemNames;
    TBLQueryGridVarValueEvent* m_valueCallback = nullptr;
    int m_contextC = -1;
    int m_contextB = -1;
    void* m_contextA = nullptr;
    QString m_lastError;
};

// A save rule: also knows "@EditText", the text being stored.
class TBLGridSettingSaveRuleParser : public TBLGridSettingParser
{
public:
    TBLGridSettingSaveRuleParser(TBXGridSetting* owner, const QString& expressionText, const TBLTable& table);

    QString editText() const { return m_editText; }
    void setEditText(const QString& text) { m_editText = text; }

protected:
    void queryVarDataType(XPRVarNode& node, XPRDataType& dataType, void* info) override;
    void queryVarValue(XPRVarNode& node, void* info) override;

private:
    QString m_editText;
};

// A header, total or expand row expression: also types the grid-total placeholders.
class TBLGridSettingExpandRowParser : public TBLGridSettingParser
{
public:
    TBLGridSettingExpandRowParser(TBXGridSetting* owner, const QString& expressionText, const TBLTable& table);

protected:
    void queryVarDataType(XPRVarNode& node, XPRDataType& dataType, void* info) override;
};

// A rule's field condition: its variables are properties of one field setting, of
// the cell's field and the field's extended properties ("ExtProps[code]").
class TBLGridSettingFieldParser : public TBLExpressionSink
{
public:
    TBLGridSettingFieldParser(const XPREngine& expressionEngine, const QString& expressionText);
    ~TBLGridSettingFieldParser() override;

    void parse() override;
    // The values stay set afterwards; evaluation errors pass to the caller.
    void parseWith(TBLQueryGridVarValueEvent* valueCallback, TBXCustomFieldSetting* fieldSetting,
                   void* rowContext, int colNo, const TBLField& field);

    TBLField fieldExpr() const { return m_field; }
    TBXCustomFieldSetting* fieldSetting() const { return m_fieldSetting; }
    int colNo() const { return m_colNo; }

protected:
    void queryVarDataType(XPRVarNode& node, XPRDataType& dataType, void* info) override;
    void queryVarValue(XPRVarNode& node, void* info) override;

private:
    void setPropertyValue(XPRVarNode& node, int code) const;
    QString titleName() const;
    QString colIdentity() const;

    TBLQueryGridVarValueEvent* m_valueCallback = nullptr;
    TBXCustomFieldSetting* m_fieldSetting = nullptr;
    TBLField m_field;
    void* m_rowContext = nullptr;
    int m_colNo = -1;
};

// The code of an extended-property variable "ExtProps[code]" (letter case ignored);
// empty when name is not one or the code is empty.
QString gridExtPropCode(const QString& name);

#endif
