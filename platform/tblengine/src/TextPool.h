#ifndef TBLENGINE_TEXTPOOL_H
#define TBLENGINE_TEXTPOOL_H

#include <QByteArray>
#include <QString>
#include <QVector>

#include <vector>

namespace tblengine {

// The texts of one field, found by their stored UTF-8: they repeat from
// record to record (sizes, materials, type names), so the records share one
// copy of each, up to a bound of distinct texts, and a text met again is
// neither decoded nor allocated again.
class TextPool
{
public:
    // The text of size bytes of UTF-8 at utf8: the pool's copy when it has one.
    QString text(const char* utf8, int size);
    int distinct() const { return m_texts.size(); }

private:
    static constexpr int Distinct = 4096;
    static constexpr int Longest = 256;
    // Probes a lookup makes before taking the bytes as new: texts that hash
    // alike cost a bounded time, whatever a file holds.
    static constexpr int Probes = 8;
    // A pool that finds fewer than one text in Rare of a window of Window
    // lookups, from its first on, is asked no more: the field's texts do not
    // repeat, and every lookup would be a miss that costs a hash, an insert
    // and memory the rows' reading has long pushed out.
    static constexpr int Window = 4096;
    static constexpr int Rare = 16;

    struct Slot {
        quint32 hash = 0;
        quint32 text = 0;   // 1 + its index in m_texts, 0 when free
    };
    struct Stored {
        int offset;
        int size;
        QString text;
    };

    static quint32 hashOf(const char* utf8, int size);
    bool sameBytes(const Stored& s, const char* utf8, int size) const;
    const QString* find(quint32 hash, const char* utf8, int size) const;
    void counted(bool found);
    void insert(quint32 hash, const char* utf8, int size, const QString& text);
    void grow();

    std::vector<Slot> m_slots;
    QVector<Stored> m_texts;
    QByteArray m_bytes;   // every stored text's UTF-8, one after the other
    int m_asked = 0;      // lookups and finds of the current window
    int m_found = 0;
    bool m_closed = false;
};

} // namespace tblengine

#endif
