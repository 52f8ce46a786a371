#include "LVTExprParser.h"

#include <exception>

#include "LVTConsts.h"
#include "LVTDataTypes.h"
#include "LVTException.h"
#include "TBLEngineRoot.h"
#include "TBLEngineUtils.h"
#include "TBXException.h"
#include "LVTQueryFace.h"

namespace {

// Engine failures reach the caller as the report engine's exception.
template <class F>
void asLVTError(F&& f)
{
    try {
        f();
    } catch (const LVTException&) {
        throw;
    } catch (const TBXException& e) {
        LVTException::raise(e.message(), e.code());
    } catch (const std::exception& e) {
        LVTException::raise(QString::fromLocal8Bit(e.what()), -1);
    }
}

}

int CLVTExprResult::dataType() const
{
    return xprTypeToDataType(m_data.interfacePtr() ? m_data.dataType() : 0);
}

CLVTExprParser::CLVTExprParser()
{
    asLVTError([this] {
        m_parser = tbl::getEngine().expressionEngine().createParser();
        m_parser.setSquareBracketChars('[', ']');
        m_parser.setBraceChars('{', '}');
    });
}

CLVTExprParser::~CLVTExprParser() = default;

HRESULT CLVTExprParser::QueryInterface(REFIID iid, void** out)
{
    return queryInterface(iid, out);
}

HRESULT CLVTExprParser::queryInterface(REFIID iid, void** out)
{
    if (lvtQueryFace(iid, IID_ILVTExprParser2, static_cast<ILVTExprParser2*>(this), out))
        return S_OK;
    if (lvtQueryFace(iid, IID_IXPRQueryVarDataTypeEvent, static_cast<IXPRQueryVarDataTypeEvent*>(this), out))
        return S_OK;
    if (lvtQueryFace(iid, IID_IXPRQueryVarValueEvent, static_cast<IXPRQueryVarValueEvent*>(this), out))
        return S_OK;
    return GInterfaceObject::queryInterface(iid, out);
}

void CLVTExprParser::setText(const QString& text)
{
    m_text = text;
    m_compiled = false;
}

void CLVTExprParser::compile()
{
    m_compiled = false;
    m_result = CLVTExprResult();
    asLVTError([this] {
        XPRNode root;
        m_parser.parse(m_text, static_cast<IXPRQueryVarDataTypeEvent*>(this), TBLInterfacePtr(), 0, root,
                       TBLInterfacePtr());
    });
    m_compiled = true;
}

int32_t CLVTExprParser::resultDataType()
{
    return xprTypeToDataType(m_compiled ? m_parser.resultType() : 0);
}

CLVTExprResult* CLVTExprParser::evaluate(const QString& text)
{
    if (!text.isEmpty())
        setText(text);
    if (!m_compiled)
        compile();
    m_result = CLVTExprResult();
    asLVTError([this] {
        // Handed to this call only: an installed handler would hold this parser
        // in a reference cycle with its own engine parser.
        XPRData data;
        m_parser.execute(TBLInterfacePtr(static_cast<IXPRQueryVarValueEvent*>(this)), 0, data);
        m_result = CLVTExprResult(data);
    });
    return &m_result;
}

void CLVTExprParser::queryVarDataType(IXPRVarNode* node, uint8_t&, void*)
{
    XPRVarNode held(node);
    raiseLVTException(lvt::txtUnknownSymbol() + QStringLiteral(": %s"), held.name(), -1);
}

void CLVTExprParser::queryVarValue(IXPRVarNode*, void*)
{
}
