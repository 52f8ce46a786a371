#ifndef APP_STKTCDATAUPDATER_H
#define APP_STKTCDATAUPDATER_H

class STKTCMainFormIntf;

// Brings an opened project's data up to the current dictionaries and naming; the
// constructor does the whole work. A second run changes nothing. The project is
// not marked modified.
class STKTCDataUpdater
{
public:
    explicit STKTCDataUpdater(STKTCMainFormIntf* mainIntf);
    ~STKTCDataUpdater();

    // Updates run so far in this process: a caller that made a load tells by it
    // whether the load's own update ran.
    static int runCount();

    void updateDetailRows();
    void updateBoltLevels();
    void removeOrphanCellColors();
    void renameBoltTypes();

private:
    STKTCMainFormIntf* m_mainIntf;
};

#endif
