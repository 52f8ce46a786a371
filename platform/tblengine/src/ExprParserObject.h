#ifndef TBLENGINE_EXPRPARSEROBJECT_H
#define TBLENGINE_EXPRPARSEROBJECT_H

#include <QHash>
#include <memory>

#include "CXPRCustomNode.h"
#include "ExprTree.h"
#include "GInterfaceObject.h"
#include "tblengine/XPREngine.h"

struct ITBLField;

namespace tblengine {

class ExprEngine;
class ParserObject;
struct FieldProps;

// The client's view of one node; variable nodes also answer IXPRVarNode.
class NodeObject final : public CXPRCustomNode, public IXPRVarNode
{
public:
    NodeObject(ParserObject* parser, expr::Node* node);
    ~NodeObject() override;

    HRESULT STDMETHODCALLTYPE QueryInterface(REFIID iid, void** out) override;
    ULONG STDMETHODCALLTYPE AddRef() override { return addRef(); }
    ULONG STDMETHODCALLTYPE Release() override { return release(); }

    void evaluate() override;
    int32_t kind() override;
    IXPRNode* parent() override;
    IXPRNode* left() override;
    IXPRNode* right() override;
    QString text() override;
    intptr_t tag() override { return m_tag; }
    void setTag(intptr_t tag) override { m_tag = tag; }
    uint8_t valueType() override;
    QString asString() override;
    double asFloat() override;
    int32_t asInteger() override;
    bool asBoolean() override;
    QVariant asVariant() override;
    bool isNull() override;
    bool isUndefined() override;
    QString name() override;
    IXPRCustomFunction* function() override;
    int32_t argCount() override;
    IXPRNodeList* args() override;
    IXPRData* data() override;

    int32_t varCode() override { return m_code; }
    void setVarCode(int32_t code) override { m_code = code; }
    uint8_t dataType() override { return m_type; }
    IXPRData* value() override;
    void setAsString(const QString& value) override;
    void setAsFloat(double value) override;
    void setAsInteger(int32_t value) override;
    void setAsInt64(int64_t value) override;
    void setAsUInt64(uint64_t value) override;
    void setAsGUID(const GUID& value) override;
    void setAsBoolean(bool value) override;
    void setAsInterface(IUnknown* value) override;
    void setNull(bool value) override;
    void setExpressionText(const QString& text) override;
    IUnknown* ownerObject() override;
    bool readonlyMarkA() override;
    bool readonlyMarkB() override;
    int32_t readonlyMarkC() override;

    void detach();
    void setType(uint8_t type);
    expr::Node* node() const { return m_node; }
    IXPRData* holder() const { return m_data; }
    const expr::Compiled* expression() const { return m_expr.get(); }
    bool isVariable() const { return m_node && m_node->kind == expr::Node::Var; }

private:
    expr::Node* live() const;
    IXPRData* holderFor(uint8_t type);
    void keep(IXPRData* d);
    void denote(ITBLField* field);
    // The field's schema properties, from the field or from the expression text; null when none.
    const FieldProps* denotedProps() const;

    ParserObject* m_parser;
    expr::Node* m_node;
    IXPRData* m_data = nullptr;
    ITBLField* m_field = nullptr; // the field a reference value was set from
    intptr_t m_tag = 0;
    int32_t m_code = -1;
    uint8_t m_type = 0;
    std::unique_ptr<expr::Compiled> m_expr;
};

class ParserObject final : public GInterfaceObject, public IXPRParser, public expr::SinkHooks
{
public:
    explicit ParserObject(ExprEngine* engine);
    ~ParserObject() override;

    HRESULT STDMETHODCALLTYPE QueryInterface(REFIID iid, void** out) override;
    ULONG STDMETHODCALLTYPE AddRef() override { return addRef(); }
    ULONG STDMETHODCALLTYPE Release() override { return release(); }

    void setSquareBracketChars(int32_t open, int32_t close) override;
    void setBraceChars(int32_t open, int32_t close) override;
    void parse(const QString& text, IUnknown* dataTypeEvent, IUnknown* constValueEvent, int32_t flags,
               IXPRNode** root, IUnknown* functionEvent) override;
    void setEventHandler(IUnknown* valueEvent) override;
    void execute(IUnknown* valueEvent, int32_t flags, IXPRData** result) override;
    uint8_t resultType() override;
    IXPRNode* rootNode() override;
    IXPRData* result() override;
    QString translate(IUnknown* tokenEvent, int32_t flags) override;
    void walk(int32_t mode, IUnknown* visitor, void* context) override;

    // Sink hooks.
    QChar squareOpen() const override { return m_sqOpen; }
    QChar squareClose() const override { return m_sqClose; }
    QChar braceOpen() const override { return m_brOpen; }
    QChar braceClose() const override { return m_brClose; }
    bool sinkMode() const override { return m_typeEvent != nullptr; }
    void variable(expr::Node& n) override;
    int resolveCall(expr::Node& n, int kind) override;
    expr::Value varValue(const expr::Node* n, expr::Context& ctx) override;
    expr::Value callValue(const expr::Node* n, expr::Context& ctx) override;
    QVector<expr::OperatorName> operatorNames() const override;
    bool queryFunction(expr::Node& n) override;
    bool hasRegistered(const QString& name, int kind) const override;

    NodeObject* wrap(expr::Node* n);
    expr::Context* current() const { return m_current; }
    ExprEngine* engine() const { return m_engine; }
    const QString& source() const { return m_text; }

private:
    void clearTree();
    // 0 refused, 1 exact, 2 with conversions.
    int checkLevel(IXPRCustomFunction* f, int kind, const QVector<NodeObject*>& args);
    void choose(expr::Node& n, IXPRCustomFunction* f, int kind);

    ExprEngine* m_engine;
    QChar m_sqOpen, m_sqClose, m_brOpen, m_brClose;
    QString m_text;
    std::unique_ptr<expr::Compiled> m_tree;
    QHash<expr::Node*, NodeObject*> m_nodes;
    IXPRQueryVarDataTypeEvent* m_typeEvent = nullptr;
    IXPRQueryFunctionEvent* m_functionEvent = nullptr;
    QVector<IXPRCustomFunction*> m_queried; // handed by the function event, held for the tree
    IUnknown* m_valueHandler = nullptr;
    IXPRQueryVarValueEvent* m_valueEvent = nullptr;
    expr::Context* m_current = nullptr;
    IXPRData* m_result = nullptr;
};

} // namespace tblengine

#endif
