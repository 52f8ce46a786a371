/*
 * Decodes a chunked body as a state machine: a size line, the chunk's data, its line end, then the
 * next size line, until a size of zero gives Done. Progress is kept in members, so a block may end
 * anywhere, even inside a size line. Done and Broken are final, and later feeds change nothing.
 */
#include "ChunkedDecoder.h"

#include "HexDigit.h"

namespace {

// Fifteen hex digits are 60 bits, so the size cannot overflow int64_t.
const size_t kMaxSizeDigits = 15;
const size_t kMaxSizeLine = 4096;


}

bool ChunkedDecoder::endSizeLine()
{
    std::string line = m_line;
    m_line.clear();
    if (!line.empty() && line.back() == '\r')
        line.pop_back();
    // Chunk extensions are ignored: "1a;x=y" is cut to "1a", a size of 26.
    const size_t extension = line.find(';');
    if (extension != std::string::npos)
        line.erase(extension);
    while (!line.empty() && (line.back() == ' ' || line.back() == '\t'))
        line.pop_back();
    if (line.empty() || line.size() > kMaxSizeDigits)
        return false;
    int64_t size = 0;
    for (char c : line) {
        const int digit = hexDigitValue(c);
        if (digit < 0)
            return false;
        size = size * 16 + digit;
    }
    m_left = size;
    m_state = size == 0 ? Done : Data;
    return true;
}

ChunkedDecoder::State ChunkedDecoder::feed(const char* data, int64_t length)
{
    int64_t i = 0;
    while (i < length && m_state != Done && m_state != Broken) {
        switch (m_state) {
        case SizeLine: {
            const char c = data[i++];
            if (c == '\n') {
                if (!endSizeLine())
                    m_state = Broken;
            } else if (m_line.size() >= kMaxSizeLine) {
                m_state = Broken;
            } else {
                m_line += c;
            }
            break;
        }
        case Data: {
            // One chunk may reach the sink in several pieces, each limited by the block at hand.
            const int64_t take = std::min(m_left, length - i);
            if (!m_sink(data + i, take)) {
                m_state = Broken;
                break;
            }
            i += take;
            m_left -= take;
            if (m_left == 0) {
                m_state = DataEnd;
                m_endBytes = 0;
            }
            break;
        }
        case DataEnd: {
            // The CR LF after the data; a bare LF is taken too.
            const char c = data[i++];
            if (c == '\r' && m_endBytes == 0) {
                m_endBytes = 1;
            } else if (c == '\n') {
                m_state = SizeLine;
            } else {
                m_state = Broken;
            }
            break;
        }
        default:
            break;
        }
    }
    return m_state;
}
