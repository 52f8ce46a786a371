#ifndef LVT_LVTSYSPARAMVAR_H
#define LVT_LVTSYSPARAMVAR_H

#include "LVTVar.h"

class CLVTSysMacro;

// "@Name_params": a system macro by name or caption, with its parameter list.
class CLVTSysParamVar : public CLVTVar
{
public:
    // Raises for a macro the registry does not know.
    CLVTSysParamVar(CLVTCustomExprParser* parser, const QString& fullName);
    ~CLVTSysParamVar() override;

    QString expressionText() override;
    void evaluate(IXPRData* value) override;
    uint8_t valueType() override;

    QString fullName() const { return m_fullName; }

private:
    QString m_fullName;
    CLVTSysMacro* m_macro = nullptr;
    // A macro that is not shared belongs to this variable.
    bool m_owned = false;
};

#endif
