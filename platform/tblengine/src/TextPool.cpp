#include "TextPool.h"

#include <cstring>

namespace tblengine {

namespace {

// A UTF-16 unit is at most three bytes of UTF-8 (a pair of them four).
constexpr int longestBytes(int units)
{
    return units * 3;
}

} // namespace

QString TextPool::text(const char* utf8, int size)
{
    if (size <= 0)
        return QString(QLatin1String(""));   // empty, not null
    if (m_closed || size > longestBytes(Longest))
        return QString::fromUtf8(utf8, size);
    const quint32 hash = hashOf(utf8, size);
    const QString* pooled = find(hash, utf8, size);
    counted(pooled);
    if (pooled)
        return *pooled;
    const QString decoded = QString::fromUtf8(utf8, size);
    if (m_texts.size() < Distinct && decoded.size() <= Longest)
        insert(hash, utf8, size, decoded);
    return decoded;
}

const QString* TextPool::find(quint32 hash, const char* utf8, int size) const
{
    if (m_slots.empty())
        return nullptr;
    const size_t mask = m_slots.size() - 1;
    size_t i = hash & mask;
    for (int probe = 0; probe < Probes; ++probe, i = (i + 1) & mask) {
        const Slot& slot = m_slots[i];
        if (!slot.text)
            return nullptr;
        const Stored& s = m_texts.at(int(slot.text - 1));
        if (slot.hash == hash && sameBytes(s, utf8, size))
            return &s.text;
    }
    return nullptr;
}

void TextPool::counted(bool found)
{
    m_found += found;
    if (++m_asked < Window)
        return;
    m_closed = m_found * Rare < Window;
    m_asked = m_found = 0;
}

// Eight bytes at a time, each word mixed in by a multiply; the end mix spreads
// every byte over the low bits the slots are picked by.
quint32 TextPool::hashOf(const char* utf8, int size)
{
    quint64 h = 0x9e3779b97f4a7c15ull * quint64(size + 1);
    int i = 0;
    for (; i + 8 <= size; i += 8) {
        quint64 w;
        std::memcpy(&w, utf8 + i, 8);
        h = (h ^ w) * 0xff51afd7ed558ccdull;
        h ^= h >> 32;
    }
    if (i < size) {
        quint64 w = 0;
        std::memcpy(&w, utf8 + i, size_t(size - i));
        h = (h ^ w) * 0xc4ceb9fe1a85ec53ull;
    }
    h ^= h >> 29;
    h *= 0xbf58476d1ce4e5b9ull;
    h ^= h >> 32;
    return quint32(h);
}

bool TextPool::sameBytes(const Stored& s, const char* utf8, int size) const
{
    return s.size == size && std::memcmp(m_bytes.constData() + s.offset, utf8, size_t(size)) == 0;
}

void TextPool::insert(quint32 hash, const char* utf8, int size, const QString& text)
{
    // At most half the slots taken, so a free one is near.
    if (size_t(m_texts.size() + 1) * 2 > m_slots.size())
        grow();
    const size_t mask = m_slots.size() - 1;
    size_t i = hash & mask;
    for (int probe = 0; probe < Probes; ++probe, i = (i + 1) & mask) {
        Slot& slot = m_slots[i];
        if (slot.text)
            continue;
        m_texts.append({m_bytes.size(), size, text});
        m_bytes.append(utf8, size);
        slot = {hash, quint32(m_texts.size())};
        return;
    }
    // Too many alike near its place: the text stays out of the pool.
}

void TextPool::grow()
{
    std::vector<Slot> old(m_slots.empty() ? 64 : m_slots.size() * 2);
    old.swap(m_slots);
    const size_t mask = m_slots.size() - 1;
    for (const Slot& s : old) {
        if (!s.text)
            continue;
        size_t i = s.hash & mask;
        while (m_slots[i].text)
            i = (i + 1) & mask;
        m_slots[i] = s;
    }
}

} // namespace tblengine
