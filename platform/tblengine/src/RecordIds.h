#ifndef TBLENGINE_RECORDIDS_H
#define TBLENGINE_RECORDIDS_H

#include <QHash>
#include <vector>

namespace tblengine {

class Record;

// A table's records by identifier. Identifiers are mostly the numbers from 1
// up, so those are looked up in an array (a pointer per number) rather than a
// hash node per record; far-off ones go to a hash.
class RecordIds
{
public:
    Record* value(int id) const
    {
        if (id >= 0 && size_t(id) < m_dense.size())
            return m_dense[size_t(id)];
        return m_sparse.isEmpty() ? nullptr : m_sparse.value(id);
    }
    bool contains(int id) const { return value(id) != nullptr; }
    void insert(int id, Record* r);
    void remove(int id);
    void clear();

private:
    std::vector<Record*> m_dense;
    QHash<int, Record*> m_sparse;
    int m_count = 0;
};

} // namespace tblengine

#endif
