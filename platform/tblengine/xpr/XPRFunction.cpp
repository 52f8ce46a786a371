/*
 * Checks and runs expression functions and operators. Interface calls arrive with interface
 * pointers, are turned into the concrete node and data classes, and go on to overridable methods.
 * The check path scores argument types through the type registry; the evaluate path settles
 * undefined and null operands before it reaches calculate. By default check matches nothing and
 * calculate does nothing, so a useful subclass overrides both. The registry must be set first,
 * because the type scores and the null rule both come from it.
 */
#include "XPRFunction.h"

#include "XPRException.h"

using namespace xpr;

// ---- function base

CXPRFunctionBase::CXPRFunctionBase()
    : m_registry(nullptr)
{
}

CXPRFunctionBase::~CXPRFunctionBase()
{
    // Gives back the reference taken in setTypeRegistry.
    if (m_registry)
        m_registry->Release();
}

HRESULT CXPRFunctionBase::QueryInterface(REFIID iid, void** out)
{
    return queryInterface(iid, out);
}

ULONG CXPRFunctionBase::AddRef()
{
    return addRef();
}

ULONG CXPRFunctionBase::Release()
{
    return release();
}

HRESULT CXPRFunctionBase::queryInterface(REFIID iid, void** out)
{
    // Classes that go through answerFace never get here with this identifier: they answer it from
    // their second interface part, so a caller always sees the same pointer for it.
    if (out && IsEqualGUID(iid, IID_IXPRCustomFunction)) {
        *out = static_cast<IXPRCustomFunction*>(this);
        addRef();
        return S_OK;
    }
    return GInterfaceObject::queryInterface(iid, out);
}

QString CXPRFunctionBase::name()
{
    return QString();
}

QString CXPRFunctionBase::auxText()
{
    return QString();
}

QString CXPRFunctionBase::group()
{
    return QStringLiteral("Unclassified");
}

QString CXPRFunctionBase::helpText()
{
    return QString();
}

int32_t CXPRFunctionBase::kind()
{
    return KindPlain;
}

uint8_t CXPRFunctionBase::priority()
{
    return 0;
}

uint8_t CXPRFunctionBase::resultType()
{
    return TypeNone;
}

bool CXPRFunctionBase::auxFlag()
{
    return false;
}

IXPRTypeRegistry* CXPRFunctionBase::typeRegistry()
{
    // The caller receives a reference of its own and must release it. Before registration the
    // result is null and no reference is taken.
    if (m_registry)
        m_registry->AddRef();
    return m_registry;
}

void CXPRFunctionBase::setTypeRegistry(IXPRTypeRegistry* registry)
{
    if (registry == m_registry)
        return;
    // The new registry is referenced and stored before the old one is released, since that release
    // may destroy objects and run other code. At that point the member already holds a valid
    // pointer.
    if (registry)
        registry->AddRef();
    IXPRTypeRegistry* old = m_registry;
    m_registry = registry;
    if (old)
        old->Release();
}

bool CXPRFunctionBase::propagatesNull()
{
    // Raises when no registry is set. A subclass that wants to see null operands in calculate can
    // override this to return false.
    return registry()->nullRule();
}

int32_t CXPRFunctionBase::typeMatch(uint8_t from, uint8_t to)
{
    return registry()->conversionLevel(from, to);
}

IXPRTypeRegistry* CXPRFunctionBase::registry()
{
    // Raising beats a crash when an object is used before the engine took it.
    if (!m_registry)
        raise("Function [%s] is not registered", name());
    return m_registry;
}

// ---- function

CXPRCustomFunction::CXPRCustomFunction() = default;

CXPRCustomFunction::~CXPRCustomFunction() = default;

HRESULT CXPRCustomFunction::queryInterface(REFIID iid, void** out)
{
    return answerFace(IID_IXPRFunction, iid, out);
}

int32_t CXPRCustomFunction::kind()
{
    return KindFunction;
}

uint8_t CXPRCustomFunction::priority()
{
    return 255;
}

int32_t CXPRCustomFunction::check(int32_t argc, IXPRNodeList* args)
{
    // A null list is passed on as null, so an overriding check must allow for it.
    return check(argc, args ? CXPRNodeList::fromList(args) : nullptr);
}

void CXPRCustomFunction::evaluate(int32_t argc, IXPRNodeList* args, IXPRData* result)
{
    evaluate(argc, args ? CXPRNodeList::fromList(args) : nullptr, CXPRCustomData::fromData(result));
}

QString CXPRCustomFunction::auxText2()
{
    return QString();
}

int32_t CXPRCustomFunction::check(int32_t, CXPRNodeList*)
{
    // Until a subclass overrides this, no argument list is accepted.
    return NoMatch;
}

void CXPRCustomFunction::evaluate(int32_t argc, CXPRNodeList* args, CXPRCustomData* result)
{
    // Without a list there is nothing to read, so calculate then runs with a count of 0 and a null
    // args.
    if (!args)
        argc = 0;
    // Every argument is evaluated and tested for undefined before any null test.
    for (int32_t i = 0; i < argc; ++i) {
        CXPRCustomNode* arg = args->nodeAt(i);
        arg->evaluate();
        if (arg->isUndefined()) {
            // Undefined outranks null: for the arguments (null, undefined) the result is
            // undefined. Arguments after the first undefined one are not evaluated.
            result->setUndefined(true);
            return;
        }
    }
    // Asked even when there are no arguments, so an unregistered function raises here instead of
    // calculating.
    if (propagatesNull()) {
        for (int32_t i = 0; i < argc; ++i) {
            if (args->nodeAt(i)->isNull()) {
                result->setNull(true);
                return;
            }
        }
    }
    calculate(argc, args, result);
}

void CXPRCustomFunction::calculate(int32_t, CXPRNodeList*, CXPRCustomData*)
{
}

int32_t CXPRCustomFunction::matchArguments(const std::vector<uint8_t>& expected, int32_t argc, CXPRNodeList* args)
{
    // The sign is tested before the cast, which would turn a negative count into a huge one.
    if (argc < 0 || size_t(argc) != expected.size())
        return NoMatch;
    bool converted = false;
    for (int32_t i = 0; i < argc; ++i) {
        const int32_t m = typeMatch(args->nodeAt(i)->valueType(), expected[size_t(i)]);
        if (m == NoMatch)
            return NoMatch;
        // Remembered rather than returned, because a later argument may still fail. Levels 1, 2, 1
        // give 2, while 1, 2, 0 give 0.
        if (m == ConvertibleMatch)
            converted = true;
    }
    return converted ? ConvertibleMatch : ExactMatch;
}

// ---- unary operators

CXPRCustomUnaryOperator::CXPRCustomUnaryOperator() = default;

CXPRCustomUnaryOperator::~CXPRCustomUnaryOperator() = default;

HRESULT CXPRCustomUnaryOperator::queryInterface(REFIID iid, void** out)
{
    return answerFace(IID_IXPRUnaryOperator, iid, out);
}

int32_t CXPRCustomUnaryOperator::check(IXPRNode* operand)
{
    return check(CXPRCustomNode::fromNode(operand));
}

void CXPRCustomUnaryOperator::evaluate(IXPRNode* operand, IXPRData* result)
{
    evaluate(CXPRCustomNode::fromNode(operand), CXPRCustomData::fromData(result));
}

void CXPRCustomUnaryOperator::calculate(CXPRCustomNode*, CXPRCustomData*)
{
}

void CXPRCustomUnaryOperator::evaluate(CXPRCustomNode* operand, CXPRCustomData* result)
{
    // Evaluation comes first, as the undefined and null tests describe its outcome. The null rule
    // is consulted only for a defined operand.
    operand->evaluate();
    if (operand->isUndefined())
        result->setUndefined(true);
    else if (propagatesNull() && operand->isNull())
        result->setNull(true);
    else
        calculate(operand, result);
}

int32_t CXPRCustomUnaryOperator::check(CXPRCustomNode*)
{
    // Accepts no operand until a subclass overrides it.
    return NoMatch;
}

CXPRCustomRightParamUnaryOperator::CXPRCustomRightParamUnaryOperator() = default;

CXPRCustomRightParamUnaryOperator::~CXPRCustomRightParamUnaryOperator() = default;

int32_t CXPRCustomRightParamUnaryOperator::kind()
{
    return KindPrefixOperator;
}

uint8_t CXPRCustomRightParamUnaryOperator::priority()
{
    return 80;
}

// ---- binary operator

CXPRCustomBinaryOperator::CXPRCustomBinaryOperator() = default;

CXPRCustomBinaryOperator::~CXPRCustomBinaryOperator() = default;

HRESULT CXPRCustomBinaryOperator::queryInterface(REFIID iid, void** out)
{
    return answerFace(IID_IXPRBinaryOperator, iid, out);
}

int32_t CXPRCustomBinaryOperator::kind()
{
    return KindBinaryOperator;
}

int32_t CXPRCustomBinaryOperator::check(IXPRNode* left, IXPRNode* right)
{
    return check(CXPRCustomNode::fromNode(left), CXPRCustomNode::fromNode(right));
}

void CXPRCustomBinaryOperator::evaluate(IXPRNode* left, IXPRNode* right, IXPRData* result)
{
    CXPRCustomNode* l = CXPRCustomNode::fromNode(left);
    CXPRCustomNode* r = CXPRCustomNode::fromNode(right);
    CXPRCustomData* res = CXPRCustomData::fromData(result);
    l->evaluate();
    // An undefined left operand ends the work, so the right one is never evaluated.
    if (l->isUndefined()) {
        res->setUndefined(true);
        return;
    }
    // Runs even when the left operand is null, because an undefined right operand takes precedence
    // over a null left one.
    r->evaluate();
    if (r->isUndefined()) {
        res->setUndefined(true);
        return;
    }
    if (propagatesNull() && (l->isNull() || r->isNull())) {
        res->setNull(true);
        return;
    }
    // Goes through operate so that a subclass can wrap the calculation without repeating the
    // operand tests above.
    operate(l, r, res);
}

int32_t CXPRCustomBinaryOperator::check(CXPRCustomNode*, CXPRCustomNode*)
{
    return NoMatch;
}

void CXPRCustomBinaryOperator::operate(CXPRCustomNode* left, CXPRCustomNode* right, CXPRCustomData* result)
{
    calculate(left, right, result);
}

void CXPRCustomBinaryOperator::calculate(CXPRCustomNode*, CXPRCustomNode*, CXPRCustomData*)
{
}

int32_t CXPRCustomBinaryOperator::matchOperands(uint8_t expectedLeft, uint8_t expectedRight, CXPRCustomNode* left,
                                                CXPRCustomNode* right)
{
    const int32_t m1 = typeMatch(left->valueType(), expectedLeft);
    if (m1 == NoMatch)
        return NoMatch;
    const int32_t m2 = typeMatch(right->valueType(), expectedRight);
    if (m2 == NoMatch)
        return NoMatch;
    // One conversion is enough to lower the score: levels 1 and 2 give 2, and only 1 with 1 gives
    // 1.
    return m1 == ExactMatch && m2 == ExactMatch ? ExactMatch : ConvertibleMatch;
}
