#ifndef UPDATER_DOWNLOAD_CHUNKEDDECODER_H
#define UPDATER_DOWNLOAD_CHUNKEDDECODER_H

#include <cstdint>
#include <functional>
#include <string>

// Undoes the chunked transfer coding block by block, handing out the chunk data.
class ChunkedDecoder
{
public:
    enum State { SizeLine, Data, DataEnd, Done, Broken };

    // sink answers false to stop the decoding.
    using Sink = std::function<bool(const char* data, int64_t length)>;

    explicit ChunkedDecoder(Sink sink) : m_sink(std::move(sink)) {}

    // Feeds one block; answers the state afterwards.
    State feed(const char* data, int64_t length);
    State state() const { return m_state; }

private:
    bool endSizeLine();

    Sink m_sink;
    State m_state = SizeLine;
    std::string m_line;
    int64_t m_left = 0;
    int m_endBytes = 0;
};

#endif
