/*
 * Keeps the registry of system macros, built from the class objects that the cell layer supplies.
 * Lookup by name gives an index, which serves both the class objects and the macros made from
 * them.
 */
#include "LVTSysMacros.h"

#include <memory>
#include <vector>

#include "LVTCellBindings.h"
#include "LVTException.h"
#include "LVTSysMacro.h"

class CLVTSysMacrosPrivate
{
public:
    // Both vectors must stay the same length and in the same order, because an index found in
    // macros is used on classes.
    std::vector<std::unique_ptr<ILVTSysMacrosClass>> classes;
    std::vector<std::unique_ptr<CLVTSysMacro>> macros;
};

CLVTSysMacros::CLVTSysMacros()
    : d(new CLVTSysMacrosPrivate)
{
    // Every macro speaks of cells, so all come from the layer that holds them.
    CLVTCellBindings::instance().addSystemMacros(d->classes);
    for (const auto& macroClass : d->classes)
        d->macros.emplace_back(macroClass->create());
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
    // Searching from the end means that, when two macros share a name, the one added later is
    // found.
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
    // A shared macro stays owned by the registry and must not be deleted by the caller, who can
    // test isShared to tell the two cases apart.
    return macro->isShared() ? macro : d->classes[size_t(index)]->create();
}
