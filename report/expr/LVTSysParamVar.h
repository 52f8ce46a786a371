#ifndef LVT_LVTSYSPARAMVAR_H
#define LVT_LVTSYSPARAMVAR_H

#include <memory>

#include "lvtengine/LVTComPtr.h"
#include "LVTVar.h"

class CLVTExprParser;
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
    CLVTSysMacro* macro() const { return m_macro; }

private:
    void handOverParser();

    QString m_fullName;
    CLVTSysMacro* m_macro = nullptr;
    // A macro that is not shared belongs to this variable, from the moment it is
    // found: a refused parameter list must not leak it.
    std::unique_ptr<CLVTSysMacro> m_ownedMacro;
    // The parser of an expression macro, handed to the macro before each
    // calculation; it goes before the macro.
    LVTComPtr<CLVTExprParser> m_exprParser;
};

#endif
