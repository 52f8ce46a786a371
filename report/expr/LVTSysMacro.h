#ifndef LVT_LVTSYSMACRO_H
#define LVT_LVTSYSMACRO_H

#include <QStringList>
#include <QVariant>

#include "lvtengine/LVTValueIntf.h"

class CLVTExprParser;
class CLVTValueObject;
struct ILVTParserContext;

// A built-in "@" variable of report expressions: a typed value computed from
// the evaluation context when the expression engine asks for it.
class CLVTSysMacro : public ILVTFunGetDataType
{
public:
    CLVTSysMacro(const QString& name, const QString& secondName, int32_t dataType, bool shared = true,
                 int32_t resultKind = 2);
    virtual ~CLVTSysMacro();

    int32_t getDataType() override;
    // "@" + second name, with "_" + the argument text when there is one.
    virtual QString displayName();
    // Splits the text at each ","; answers checkArguments.
    virtual bool setArguments(const QString& text);
    virtual QString argumentText();
    virtual bool checkArguments();
    virtual void beforeCalculate();
    virtual void afterCalculate();
    virtual void computeValue();
    virtual QString buildExpression();

    void calculate();
    QVariant value() const;
    void setValue(int32_t value);
    CLVTValueObject* valueObject() const { return m_value; }
    int32_t resultKind() const { return m_resultKind; }
    int32_t dataType() { return getDataType(); }
    QString name() const { return m_name; }
    // The second name, or the name when there is none.
    QString secondName() const { return m_secondName.isEmpty() ? m_name : m_secondName; }
    bool isShared() const { return m_shared; }
    const QStringList& arguments() const { return m_arguments; }
    ILVTParserContext* context() const { return m_context; }
    void setContext(ILVTParserContext* context) { m_context = context; }

protected:
    int32_t declaredDataType() const { return m_dataType; }
    void setDeclaredDataType(int32_t type) { m_dataType = type; }

private:
    Q_DISABLE_COPY(CLVTSysMacro)
    bool m_shared;
    QStringList m_arguments;
    ILVTParserContext* m_context = nullptr;
    QString m_name;
    QString m_secondName;
    CLVTValueObject* m_value;
    int32_t m_dataType;
    int32_t m_resultKind;
    QString m_argumentText;
};

class CLVTSysVarMacro : public CLVTSysMacro
{
public:
    using CLVTSysMacro::CLVTSysMacro;
};

// A macro whose data type follows its value.
class CLVTSysVarMacroByVarType : public CLVTSysVarMacro
{
public:
    using CLVTSysVarMacro::CLVTSysVarMacro;
    void beforeCalculate() override;
    void afterCalculate() override;

protected:
    bool isClearing() const { return m_clearing; }

private:
    bool m_clearing = false;
};

// A macro computed through a generated expression, kept by the parser that the
// variable using the macro hands it (not owned).
class CLVTSysExprMacro : public CLVTSysVarMacro
{
public:
    using CLVTSysVarMacro::CLVTSysVarMacro;
    CLVTExprParser* parser() const { return m_parser; }
    void setParser(CLVTExprParser* parser) { m_parser = parser; }
    // Builds the text once per parser, then evaluates it.
    void computeValue() override;

private:
    CLVTExprParser* m_parser = nullptr;
};

#endif
