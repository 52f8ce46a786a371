/*
 * Keeps records findable by number: small identifiers index straight into an array, far-off or
 * negative ones go to a hash, and a growing array pulls hashed entries over, so an identifier
 * lives in one place only.
 */
#include "RecordIds.h"

namespace tblengine {

void RecordIds::insert(int id, Record* r)
{
    // The bound grows with the records held: an empty set takes 1023 into the array but hashes
    // 5000.
    if (id >= 0 && size_t(id) >= m_dense.size() && qint64(id) < 2 * qint64(m_count) + 1024) {
        m_dense.resize(std::max(size_t(id) + 1, m_dense.size() + m_dense.size() / 2));
        // Hashed identifiers the array now covers move into it.
        for (auto it = m_sparse.begin(); it != m_sparse.end();) {
            if (it.key() >= 0 && size_t(it.key()) < m_dense.size()) {
                m_dense[size_t(it.key())] = it.value();
                it = m_sparse.erase(it);
            } else {
                ++it;
            }
        }
    }
    if (id >= 0 && size_t(id) < m_dense.size()) {
        if (!m_dense[size_t(id)])
            ++m_count;
        m_dense[size_t(id)] = r;
        return;
    }
    if (!m_sparse.contains(id))
        ++m_count;
    m_sparse.insert(id, r);
}

void RecordIds::remove(int id)
{
    if (id >= 0 && size_t(id) < m_dense.size()) {
        if (m_dense[size_t(id)])
            --m_count;
        m_dense[size_t(id)] = nullptr;
        return;
    }
    // QHash::remove answers how many entries went, so an unknown identifier leaves the count
    // alone.
    m_count -= m_sparse.remove(id);
}

void RecordIds::clear()
{
    m_dense = std::vector<Record*>();
    m_sparse.clear();
    m_count = 0;
}

} // namespace tblengine
