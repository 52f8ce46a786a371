#include "STKTCTableCache.h"

TBLTable STKTCTableCache::find(const TBLModel& model, const QString& name)
{
    if (model.isNull())
        return TBLTable();
    const auto it = m_tables.constFind(name);
    // A table outliving its model answers no model, so a new model at the old
    // one's address is no match either.
    if (it != m_tables.constEnd() && it->isOfModel(model))
        return *it;
    const TBLTable table = model.findTable(name, QStringLiteral("DB"));
    if (table.isNull())
        m_tables.remove(name);
    else
        m_tables.insert(name, table);
    return table;
}

const TBLTable& STKTCTableSlot::findAgain(const TBLModel& model, const char* name)
{
    static const TBLTable none;
    if (model.isNull())
        return none;
    m_table = model.findTable(QString::fromLatin1(name), QStringLiteral("DB"));
    return m_table;
}
