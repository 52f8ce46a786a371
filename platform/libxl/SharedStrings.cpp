/*
 * Hands out indexes for cell texts and turns the table into workbook records and back. add looks a
 * text up in a hash map and appends it only when it is new, while addRead appends in file order.
 * write lays the entries out over an SST record and as many CONTINUE records as they need, using
 * RecordWriter to track the space left; read goes the other way through Cursor, which steps over
 * the body boundaries. An entry's position in the vector is the index that cells store, so entries
 * are only appended, not moved or removed.
 */
#include "SharedStrings.h"

#include "Text.h"

namespace libxl {

uint32_t SharedStrings::add(std::u16string text)
{
    auto it = m_index.find(text);
    if (it != m_index.end())
        return it->second;
    const uint32_t index = uint32_t(m_entries.size());
    m_index.emplace(text, index);
    m_entries.push_back(Entry{std::move(text), {}, {}});
    return index;
}

void SharedStrings::addRead(Entry entry)
{
    // Only plain texts become findable, so add does not hand a new cell an entry that carries runs
    // or phonetic data. emplace keeps the first index when a file repeats a text, but the repeat
    // is still appended below because the file's cells refer to it by position.
    if (entry.runs.empty() && entry.extended.empty())
        m_index.emplace(entry.text, uint32_t(m_entries.size()));
    m_entries.push_back(std::move(entry));
}

namespace {

// Fills records of at most MaxRecordData bytes, starting a CONTINUE when full.
class RecordWriter
{
public:
    explicit RecordWriter(BiffBuffer& out) : m_out(out) {}

    void begin(uint16_t type)
    {
        m_start = m_out.size();
        m_out.u16(type);
        // The length is not known yet; end() patches these two bytes, low byte first.
        m_out.u16(0);
    }
    void end()
    {
        const size_t n = m_out.size() - m_start - 4;
        m_out.bytes[m_start + 2] = char(n & 0xFF);
        m_out.bytes[m_start + 3] = char(n >> 8);
    }
    // Counts the body only, without the 4 header bytes. Callers ask before they write, since a
    // body beyond MaxRecordData would make this unsigned difference wrap.
    size_t room() const { return MaxRecordData - (m_out.size() - m_start - 4); }
    size_t recordStart() const { return m_start; }
    void next()
    {
        end();
        begin(RecContinue);
    }

private:
    BiffBuffer& m_out;
    size_t m_start = 0;
};

} // namespace

void SharedStrings::write(BiffBuffer& out, uint32_t references) const
{
    // One index entry covers a bucket of at least 8 strings, and buckets grow so that there are at
    // most 128 of them: 1000 strings give 1000 / 128 + 1 = 8, and 2000 give 16.
    const uint32_t bucket = std::max<uint32_t>(8, uint32_t(m_entries.size() / 128 + 1));
    BiffBuffer ext;
    ext.u16(bucket);

    RecordWriter rec(out);
    rec.begin(RecSst);
    out.u32(references);
    out.u32(uint32_t(m_entries.size()));
    for (size_t i = 0; i < m_entries.size(); ++i) {
        const Entry& e = m_entries[i];
        const bool wide = !allBelow256(e.text);
        const size_t charSize = wide ? 2 : 1;
        const size_t head = 3 + (e.runs.empty() ? 0 : 2) + (e.extended.empty() ? 0 : 4);
        // An entry's counts and option byte stay in one record together with the first character.
        // Otherwise the text would begin in a CONTINUE, behind an extra option byte.
        if (rec.room() < head + (e.text.empty() ? 0 : charSize))
            rec.next();
        // Taken after the possible move to a new record, so both offsets point at where the string
        // really starts. The second is relative to the record's header: the first string has 4 + 8
        // = 12.
        if (i % bucket == 0) {
            ext.u32(uint32_t(out.size()));
            ext.u16(unsigned(out.size() - rec.recordStart()));
            ext.u16(0);
        }
        out.u16(unsigned(e.text.size()));
        out.u8((wide ? 1 : 0) | (e.extended.empty() ? 0 : 4) | (e.runs.empty() ? 0 : 8));
        if (!e.runs.empty())
            out.u16(unsigned(e.runs.size() / 4));
        if (!e.extended.empty())
            out.u32(uint32_t(e.extended.size()));
        size_t at = 0;
        while (at < e.text.size()) {
            // A wide character is not split: with 5 bytes of room two of them fit and the odd byte
            // stays unused. With 1 byte left n is 0 and a new record starts.
            size_t n = std::min(e.text.size() - at, rec.room() / charSize);
            if (n == 0) {
                rec.next();
                out.u8(wide ? 1 : 0);   // a continued text repeats its option byte
                continue;
            }
            out.chars(e.text.substr(at, n), wide);
            at += n;
        }
        for (size_t r = 0; r < e.runs.size(); r += 4) {
            // A formatting run stays whole within a record, whereas the phonetic bytes below may
            // break anywhere.
            if (rec.room() < 4)
                rec.next();
            out.append(e.runs.substr(r, 4));
        }
        for (size_t x = 0; x < e.extended.size();) {
            if (rec.room() == 0)
                rec.next();
            const size_t n = std::min(rec.room(), e.extended.size() - x);
            out.append(e.extended.substr(x, n));
            x += n;
        }
    }
    rec.end();
    out.record(RecExtSst, ext.bytes);
}

namespace {

// Reads across record bodies; a text's characters continued in the next body
// start with a fresh option byte there.
class Cursor
{
public:
    explicit Cursor(const std::vector<std::string>& b) : m_bodies(b) {}

    bool atEnd()
    {
        skipEmpty();
        return m_body >= m_bodies.size();
    }
    bool bytes(size_t n, std::string& out)
    {
        while (n > 0) {
            skipEmpty();
            if (m_body >= m_bodies.size())
                return false;
            const size_t take = std::min(n, m_bodies[m_body].size() - m_at);
            out.append(m_bodies[m_body], m_at, take);
            m_at += take;
            n -= take;
        }
        return true;
    }
    bool u8(unsigned& v)
    {
        std::string b;
        if (!bytes(1, b))
            return false;
        v = static_cast<unsigned char>(b[0]);
        return true;
    }
    bool u16(unsigned& v)
    {
        std::string b;
        if (!bytes(2, b))
            return false;
        v = get16(reinterpret_cast<const unsigned char*>(b.data()));
        return true;
    }
    bool u32(uint32_t& v)
    {
        std::string b;
        if (!bytes(4, b))
            return false;
        v = get32(reinterpret_cast<const unsigned char*>(b.data()));
        return true;
    }
    bool chars(size_t count, bool wide, std::u16string& out)
    {
        while (count > 0) {
            // This must not use skipEmpty, which would pass the boundary and take the option byte
            // for a character. The new byte also resets the width, so a text may change between
            // one and two bytes a character midway.
            if (m_body < m_bodies.size() && m_at == m_bodies[m_body].size()) {
                // The characters go on in the next body, behind a new option byte.
                ++m_body;
                m_at = 0;
                if (m_body >= m_bodies.size() || m_bodies[m_body].empty())
                    return false;
                wide = (m_bodies[m_body][0] & 1) != 0;
                m_at = 1;
            }
            if (m_body >= m_bodies.size())
                return false;
            const std::string& b = m_bodies[m_body];
            const size_t size = wide ? 2 : 1;
            // Half a wide character at the end of a body gives a take of 0 and is refused as
            // damage.
            const size_t take = std::min(count, (b.size() - m_at) / size);
            if (take == 0)
                return false;
            const unsigned char* p = reinterpret_cast<const unsigned char*>(b.data()) + m_at;
            for (size_t i = 0; i < take; ++i)
                out += wide ? char16_t(get16(p + 2 * i)) : char16_t(p[i]);
            m_at += take * size;
            count -= take;
        }
        return true;
    }

private:
    void skipEmpty()
    {
        while (m_body < m_bodies.size() && m_at >= m_bodies[m_body].size()) {
            ++m_body;
            m_at = 0;
        }
    }

    const std::vector<std::string>& m_bodies;
    size_t m_body = 0;
    size_t m_at = 0;
};

} // namespace

// Entries are appended as they are parsed, so a false result can leave the earlier ones in the
// vector. The count from the file only bounds the loop; the first read past the data ends it.
bool SharedStrings::read(const std::vector<std::string>& bodies, std::vector<Entry>& entries)
{
    Cursor in(bodies);
    uint32_t total = 0;
    uint32_t unique = 0;
    if (!in.u32(total) || !in.u32(unique))
        return false;
    for (uint32_t i = 0; i < unique; ++i) {
        unsigned count = 0;
        unsigned flags = 0;
        if (!in.u16(count) || !in.u8(flags))
            return false;
        unsigned runs = 0;
        uint32_t extended = 0;
        // The run count comes before the phonetic size, and both come before the characters they
        // follow in use; write keeps the same order.
        if ((flags & 8) && !in.u16(runs))
            return false;
        if ((flags & 4) && !in.u32(extended))
            return false;
        Entry e;
        if (!in.chars(count, flags & 1, e.text))
            return false;
        if (!in.bytes(size_t(runs) * 4, e.runs) || !in.bytes(extended, e.extended))
            return false;
        entries.push_back(std::move(e));
    }
    return true;
}

} // namespace libxl
