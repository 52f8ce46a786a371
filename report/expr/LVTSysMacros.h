#ifndef LVT_LVTSYSMACROS_H
#define LVT_LVTSYSMACROS_H

#include <QString>

class CLVTSysMacro;
class CLVTSysMacrosPrivate;

// Makes new macros of one class, with their names and data type set.
struct ILVTSysMacrosClass {
    virtual CLVTSysMacro* create() = 0;
    virtual ~ILVTSysMacrosClass() = default;
};

// The class object of one macro class.
template <class Macro>
class CLVTSysMacroClass : public ILVTSysMacrosClass
{
public:
    CLVTSysMacro* create() override { return new Macro; }
};

// The one registry of system macros: one class object and one macro per macro
// kind, in a fixed order; built on first use, destroyed when the library unloads.
class CLVTSysMacros
{
public:
    static CLVTSysMacros* instance();

    int count() const;
    // Out of range: std::out_of_range.
    CLVTSysMacro* macroAt(int index) const;
    ILVTSysMacrosClass* macroClassAt(int index) const;
    // From the last macro to the first, by name or second name in any letter case; -1 when none.
    int indexOf(const QString& text) const;
    ILVTSysMacrosClass* findMacroClass(const QString& text) const;
    // The shared macro, or a new one the caller owns for a macro that is not
    // shared; "没有找到MacroVar:" + text when none has the name.
    CLVTSysMacro* macroByName(const QString& text) const;

private:
    CLVTSysMacros();
    ~CLVTSysMacros();
    Q_DISABLE_COPY(CLVTSysMacros)
    CLVTSysMacrosPrivate* d;
};

#endif
