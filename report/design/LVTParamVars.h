#ifndef LVT_LVTPARAMVARS_H
#define LVT_LVTPARAMVARS_H

#include "lvtengine/LVTComPtr.h"
#include "LVTVar.h"

class CLVTExprParser;
class CLVTParameter;

// A report parameter by name; "%Name" always means one.
class CLVTUserParamVar : public CLVTVar
{
public:
    // Raises for an unknown parameter or an expression of another type.
    CLVTUserParamVar(CLVTCustomExprParser* parser, const QString& name);
    ~CLVTUserParamVar() override;

    QString expressionText() override { return m_name; }
    void evaluate(IXPRData* value) override;
    uint8_t valueType() override;

private:
    QString m_name;
    CLVTParameter* m_parameter = nullptr;
    int m_dataType = 1;
    LVTComPtr<CLVTExprParser> m_parser;
};

#endif
