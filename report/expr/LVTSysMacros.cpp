#include "LVTSysMacros.h"

#include <memory>
#include <vector>

#include "LVTException.h"
#include "LVTSysVarMacros.h"

namespace {

template <class Macro>
class CLVTSysMacroClass : public ILVTSysMacrosClass
{
public:
    CLVTSysMacro* create() override { return new Macro; }
};

}

class CLVTSysMacrosPrivate
{
public:
    std::vector<std::unique_ptr<ILVTSysMacrosClass>> classes;
    std::vector<std::unique_ptr<CLVTSysMacro>> macros;

    template <class Macro>
    void add()
    {
        classes.emplace_back(new CLVTSysMacroClass<Macro>);
        macros.emplace_back(classes.back()->create());
    }
};

CLVTSysMacros::CLVTSysMacros()
    : d(new CLVTSysMacrosPrivate)
{
    d->add<CLVTSysVarMacroValue>();
    d->add<CLVTSysVarMacroDisplayValue>();
    d->add<CLVTSysVarMacroExtendRow>();
    d->add<CLVTSysVarMacroExtendCol>();
    d->add<CLVTSysVarMacroVisibleExtendRow>();
    d->add<CLVTSysVarMacroRowVisible>();
    d->add<CLVTSysVarMacroColVisible>();
    d->add<CLVTSysVarMacroDesignRow>();
    d->add<CLVTSysVarMacroDesignCol>();
    d->add<CLVTSysVarMacroAutoRowLevel>();
    d->add<CLVTSysVarMacroMasterRowLevel>();
    d->add<CLVTSysVarMacroSN>();
    d->add<CLVTSysVarMacroTableSN>();
    d->add<CLVTSysVarMacroIsLastCell>();
    d->add<CLVTSysVarMacroTreeTotal>();
    d->add<CLVTSysVarMacroPageCount>();
    d->add<CLVTSysVarMacroPageIndex>();
}

CLVTSysMacros::~CLVTSysMacros()
{
    delete d;
}

CLVTSysMacros* CLVTSysMacros::instance()
{
    static CLVTSysMacros registry;
    return &registry;
}

int CLVTSysMacros::count() const { return int(d->macros.size()); }

CLVTSysMacro* CLVTSysMacros::macroAt(int index) const
{
    checkIndex(index, count());
    return d->macros[size_t(index)].get();
}

ILVTSysMacrosClass* CLVTSysMacros::macroClassAt(int index) const
{
    checkIndex(index, count());
    return d->classes[size_t(index)].get();
}

int CLVTSysMacros::indexOf(const QString& text) const
{
    for (int i = count() - 1; i >= 0; --i) {
        CLVTSysMacro* macro = d->macros[size_t(i)].get();
        if (macro->name().compare(text, Qt::CaseInsensitive) == 0
            || macro->secondName().compare(text, Qt::CaseInsensitive) == 0)
            return i;
    }
    return -1;
}

ILVTSysMacrosClass* CLVTSysMacros::findMacroClass(const QString& text) const
{
    const int index = indexOf(text);
    return index < 0 ? nullptr : d->classes[size_t(index)].get();
}

CLVTSysMacro* CLVTSysMacros::macroByName(const QString& text) const
{
    const int index = indexOf(text);
    if (index < 0)
        LVTException::raise(QStringLiteral("没有找到MacroVar:") + text, -1);
    CLVTSysMacro* macro = d->macros[size_t(index)].get();
    return macro->isShared() ? macro : d->classes[size_t(index)]->create();
}
