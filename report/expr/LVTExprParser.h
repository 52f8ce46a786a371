#ifndef LVT_LVTEXPRPARSER_H
#define LVT_LVTEXPRPARSER_H

#include <QString>

#include "GInterfaceObject.h"
#include "TBLExpressions.h"
#include "lvtengine/LVTGlobal.h"
#include "tblengine/XPREngine.h"

// The operations of a report expression parser that the template model uses.
struct ILVTExprParser2 : IUnknown {
    virtual QString text() = 0;
    // Stores the text only; compile parses it.
    virtual void setText(const QString& text) = 0;
    virtual void compile() = 0;
    // The report data type of the compiled expression.
    virtual int32_t resultDataType() = 0;
protected:
    ~ILVTExprParser2() = default;
};

inline constexpr IID IID_ILVTExprParser2 = {0x4B028C47, 0x3B00, 0x4182, {0x91, 0x92, 0xB8, 0xBD, 0x98, 0x87, 0xAC, 0x86}};

// The result of an evaluation, read by report data type.
class LVT_EXPORT CLVTExprResult
{
public:
    explicit CLVTExprResult(const XPRData& data = XPRData()) : m_data(data) {}
    bool isNull() const { return m_data.isNull(); }
    int dataType() const;
    int asInteger() const { return m_data.asInteger(); }
    double asFloat() const { return m_data.asFloat(); }
    QString asString() const { return m_data.asString(); }
    bool asBoolean() const { return m_data.asBoolean(); }
    QVariant asVariant() const { return m_data.asVariant(); }
    XPRData data() const { return m_data; }

private:
    XPRData m_data;
};

// A report expression without variables: constants, operators and functions of
// the expression engine, parsed in sink mode. Every variable is refused.
class LVT_EXPORT CLVTExprParser : public GInterfaceObject,
                                  public ILVTExprParser2,
                                  public IXPRQueryVarDataTypeEvent,
                                  public IXPRQueryVarValueEvent
{
public:
    CLVTExprParser();
    ~CLVTExprParser() override;

    HRESULT STDMETHODCALLTYPE QueryInterface(REFIID iid, void** out) override;
    ULONG STDMETHODCALLTYPE AddRef() override { return GInterfaceObject::AddRef(); }
    ULONG STDMETHODCALLTYPE Release() override { return GInterfaceObject::Release(); }
    HRESULT queryInterface(REFIID iid, void** out) override;

    QString text() override { return m_text; }
    void setText(const QString& text) override;
    void compile() override;
    int32_t resultDataType() override;

    // A non-empty text first becomes the expression; the result stays valid
    // until the next evaluation. Failures raise LVTException.
    CLVTExprResult* evaluate(const QString& text = QString());
    CLVTExprResult* result() { return &m_result; }

private:
    void queryVarDataType(IXPRVarNode* node, uint8_t& type, void* info) override;
    void queryVarValue(IXPRVarNode* node, void* info) override;

    XPRParser m_parser;
    QString m_text;
    bool m_compiled = false;
    CLVTExprResult m_result;
};

#endif
