/*
 * Gives the boolean and the integer option one interface, so that a list can hold both and a
 * caller can read or set either as a boolean, an integer or text. Each kind keeps one value in its
 * own type and converts on every call, so a set through another type keeps only what the option's
 * own type can hold.
 */
#ifndef LVT_LVTOPTION_H
#define LVT_LVTOPTION_H

#include "GInterfaceObject.h"
#include "lvtengine/LVTOptionIntf.h"

// One report option; a boolean or an integer one.
class CLVTOption : public GNoRefInterfaceObject, public ILVTOption
{
public:
    HRESULT STDMETHODCALLTYPE QueryInterface(REFIID iid, void** out) override { return queryInterface(iid, out); }
    ULONG STDMETHODCALLTYPE AddRef() override { return GNoRefInterfaceObject::AddRef(); }
    ULONG STDMETHODCALLTYPE Release() override { return GNoRefInterfaceObject::Release(); }
    HRESULT queryInterface(REFIID iid, void** out) override;
};

class CLVTBoolOption : public CLVTOption
{
public:
    bool asBoolean() override { return m_value; }
    int32_t asInteger() override { return m_value ? 1 : 0; }
    QString asString() override;
    void setAsBoolean(bool value) override { m_value = value; }
    // Folds the number to a truth value: after setting 5, asInteger gives 1.
    void setAsInteger(int32_t value) override { m_value = value != 0; }
    // True only for "True" in any letter case.
    void setAsString(const QString& value) override;

private:
    bool m_value = false;
};

class CLVTIntOption : public CLVTOption
{
public:
    bool asBoolean() override { return m_value != 0; }
    int32_t asInteger() override { return m_value; }
    QString asString() override { return QString::number(m_value); }
    // Overwrites the number: an option holding 5 that is set to true then holds 1.
    void setAsBoolean(bool value) override { m_value = value ? 1 : 0; }
    void setAsInteger(int32_t value) override { m_value = value; }
    // 0 for a text that is no decimal number.
    void setAsString(const QString& value) override;

private:
    int32_t m_value = 0;
};

#endif
