/*
 * Searches an engine list of extended property definitions by code or by value, with one shared
 * loop behind both lookups.
 */
#include "TBLGridValueUtils.h"

#include "TBLExtPropDefs.h"
#include "TBLView.h"

namespace {

int findEntry(const TBLInterfacePtr& list, const QString& text, bool byValue)
{
    // A null list counts as having no match. Null entries are skipped but still counted, so the
    // result is a position in the engine's list.
    const TBLList entries(list);
    if (entries.isNull())
        return -1;
    const int n = entries.count();
    for (int i = 0; i < n; ++i) {
        const TBLExtPropDef def(entries.item(i));
        if (def.isNull())
            continue;
        const QString name = byValue ? def.value() : def.code();
        if (name.compare(text, Qt::CaseInsensitive) == 0)
            return i;
    }
    return -1;
}

}

int findFieldIndexByName(const TBLInterfacePtr& list, const QString& text)
{
    return findEntry(list, text, false);
}

int findFieldIndexByAlias(const TBLInterfacePtr& list, const QString& text)
{
    return findEntry(list, text, true);
}
