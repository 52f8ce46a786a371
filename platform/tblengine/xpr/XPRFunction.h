#ifndef XPR_XPRFUNCTION_H
#define XPR_XPRFUNCTION_H

// Bases of the function and operator objects that libraries add to the
// expression engine. The evaluation templates evaluate the operands, make the
// result undefined at the first undefined operand, null at a null operand when
// the engine's null rule says so, and only then call calculate. The engine
// hands each object its type registry when it registers it; until then the
// templates cannot run.

#include <vector>

#include "CXPRCustomData.h"
#include "CXPRCustomNode.h"
#include "GInterfaceObject.h"
#include "XPRInterfaces.h"

class XPR_EXPORT CXPRFunctionBase : public GInterfaceObject, public IXPRCustomFunction
{
public:
    CXPRFunctionBase();
    ~CXPRFunctionBase() override;

    HRESULT STDMETHODCALLTYPE QueryInterface(REFIID iid, void** out) override;
    ULONG STDMETHODCALLTYPE AddRef() override;
    ULONG STDMETHODCALLTYPE Release() override;
    HRESULT queryInterface(REFIID iid, void** out) override;

    QString name() override;
    QString auxText() override;
    // "Unclassified".
    QString group() override;
    QString helpText() override;
    int32_t kind() override;
    uint8_t priority() override;
    uint8_t resultType() override;
    bool auxFlag() override;
    IXPRTypeRegistry* typeRegistry() override;
    void setTypeRegistry(IXPRTypeRegistry* registry) override;

    // The registry's null rule.
    virtual bool propagatesNull();

protected:
    // The registry's conversion level of a value type to an expected type.
    int32_t typeMatch(uint8_t from, uint8_t to);

private:
    IXPRTypeRegistry* registry();

    QString m_text;
    IXPRTypeRegistry* m_registry;
};

// Answers the descriptive operations of a second interface part, which extends
// IXPRCustomFunction, with those of the base.
template <class Interface>
class XPR_EXPORT CXPRFunctionFace : public CXPRFunctionBase, public Interface
{
public:
    HRESULT STDMETHODCALLTYPE QueryInterface(REFIID iid, void** out) override { return queryInterface(iid, out); }
    ULONG STDMETHODCALLTYPE AddRef() override { return addRef(); }
    ULONG STDMETHODCALLTYPE Release() override { return release(); }

    QString name() override { return CXPRFunctionBase::name(); }
    QString auxText() override { return CXPRFunctionBase::auxText(); }
    QString group() override { return CXPRFunctionBase::group(); }
    QString helpText() override { return CXPRFunctionBase::helpText(); }
    int32_t kind() override { return CXPRFunctionBase::kind(); }
    uint8_t priority() override { return CXPRFunctionBase::priority(); }
    uint8_t resultType() override { return CXPRFunctionBase::resultType(); }
    bool auxFlag() override { return CXPRFunctionBase::auxFlag(); }
    IXPRTypeRegistry* typeRegistry() override { return CXPRFunctionBase::typeRegistry(); }
    void setTypeRegistry(IXPRTypeRegistry* registry) override { CXPRFunctionBase::setTypeRegistry(registry); }

protected:
    // Answers the identifier of the second part and IXPRCustomFunction with it.
    HRESULT answerFace(REFIID faceIid, REFIID iid, void** out)
    {
        if (out && (IsEqualGUID(iid, faceIid) || IsEqualGUID(iid, IID_IXPRCustomFunction))) {
            *out = static_cast<Interface*>(this);
            addRef();
            return S_OK;
        }
        return CXPRFunctionBase::queryInterface(iid, out);
    }
};

// A function called with an argument list: kind 3, priority 255.
class XPR_EXPORT CXPRCustomFunction : public CXPRFunctionFace<IXPRFunction>
{
public:
    CXPRCustomFunction();
    ~CXPRCustomFunction() override;

    HRESULT queryInterface(REFIID iid, void** out) override;
    int32_t kind() override;
    uint8_t priority() override;

    int32_t check(int32_t argc, IXPRNodeList* args) override;
    void evaluate(int32_t argc, IXPRNodeList* args, IXPRData* result) override;
    QString auxText2() override;

    virtual int32_t check(int32_t argc, CXPRNodeList* args);
    virtual void evaluate(int32_t argc, CXPRNodeList* args, CXPRCustomData* result);
    virtual void calculate(int32_t argc, CXPRNodeList* args, CXPRCustomData* result);

protected:
    // 0 when the counts differ or an argument does not fit, 2 when one needs a
    // conversion, else 1.
    int32_t matchArguments(const std::vector<uint8_t>& expected, int32_t argc, CXPRNodeList* args);
};

// Only its right-param variant is made.
class XPR_EXPORT CXPRCustomUnaryOperator : public CXPRFunctionFace<IXPRUnaryOperator>
{
public:
    ~CXPRCustomUnaryOperator() override;

    HRESULT queryInterface(REFIID iid, void** out) override;

    int32_t check(IXPRNode* operand) override;
    void evaluate(IXPRNode* operand, IXPRData* result) override;

    virtual void calculate(CXPRCustomNode* operand, CXPRCustomData* result);
    virtual void evaluate(CXPRCustomNode* operand, CXPRCustomData* result);
    virtual int32_t check(CXPRCustomNode* operand);

protected:
    CXPRCustomUnaryOperator();
};

// A prefix operator: kind 1, priority 80.
class XPR_EXPORT CXPRCustomRightParamUnaryOperator : public CXPRCustomUnaryOperator
{
public:
    CXPRCustomRightParamUnaryOperator();
    ~CXPRCustomRightParamUnaryOperator() override;

    int32_t kind() override;
    uint8_t priority() override;
};

// kind 2. The interface's evaluate is the template; subclasses may replace it.
class XPR_EXPORT CXPRCustomBinaryOperator : public CXPRFunctionFace<IXPRBinaryOperator>
{
public:
    CXPRCustomBinaryOperator();
    ~CXPRCustomBinaryOperator() override;

    HRESULT queryInterface(REFIID iid, void** out) override;
    int32_t kind() override;

    int32_t check(IXPRNode* left, IXPRNode* right) override;
    void evaluate(IXPRNode* left, IXPRNode* right, IXPRData* result) override;

    virtual int32_t check(CXPRCustomNode* left, CXPRCustomNode* right);
    // Calls calculate.
    virtual void operate(CXPRCustomNode* left, CXPRCustomNode* right, CXPRCustomData* result);
    virtual void calculate(CXPRCustomNode* left, CXPRCustomNode* right, CXPRCustomData* result);

    int32_t matchOperands(uint8_t expectedLeft, uint8_t expectedRight, CXPRCustomNode* left, CXPRCustomNode* right);
};

#endif
