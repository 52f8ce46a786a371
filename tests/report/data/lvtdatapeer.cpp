// Makes records with the peer library's own copy of the contract classes.
#include "lvtengine/CLVTRecord.h"

namespace {

class PeerRecord : public CLVTRecord
{
public:
    explicit PeerRecord(int index) : m_index(index) {}
    int recordIndex() override { return m_index; }

private:
    int m_index;
};

}

extern "C" __attribute__((visibility("default"))) ILVTRecord* lvtPeerMakeRecord(int index)
{
    return new PeerRecord(index);
}

extern "C" __attribute__((visibility("default"))) void lvtPeerFreeRecord(ILVTRecord* record)
{
    delete dynamic_cast<CLVTRecord*>(record);
}
