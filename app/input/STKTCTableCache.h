#ifndef APP_STKTCTABLECACHE_H
#define APP_STKTCTABLECACHE_H

#include <QHash>
#include <QString>

#include "TBLModel.h"
#include "TBLTable.h"

// The tables of one model by name, looked up once: a recalculation asks for the
// same few tables on every row. A table found belongs to the model asked for or
// is looked up again, so a project opened or closed since drops it; a table not
// found is looked up again the next time.
class STKTCTableCache
{
public:
    TBLTable find(const TBLModel& model, const QString& name);

private:
    QHash<QString, TBLTable> m_tables;
};

// One table of a model by a Latin-1 name its caller always gives, kept as the cache
// keeps its tables, without a look-up of the name: for the tables a
// recalculation reads on every row. The table answered stays valid until the
// next find.
class STKTCTableSlot
{
public:
    const TBLTable& find(const TBLModel& model, const char* name)
    {
        // Asked on every row: the table kept is answered after one question to it.
        ITBLTable* table = m_table.interfacePtr();
        ITBLModel* owner = model.interfacePtr();
        if (table && owner && table->isOfModel(owner))
            return m_table;
        return findAgain(model, name);
    }

private:
    const TBLTable& findAgain(const TBLModel& model, const char* name);

    TBLTable m_table;
};

#endif
