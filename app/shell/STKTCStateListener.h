#ifndef APP_STKTCSTATELISTENER_H
#define APP_STKTCSTATELISTENER_H

#include <QVariant>

// The codes the parts of the table page broadcast to each other. 1, 3 and 10 are unused.
enum STKTCStateCode {
    StateFloorSelected = 0,
    StateFloorListChanged = 2,
    StateColumnsChanged = 4,
    StateElementTypeSelected = 5,
    StateStructTypesChanged = 6,
    StateElementsEdited = 7,
    StateElementDetailsDeleted = 8,
    StateElementPasted = 9,
    StateUndone = 11,
    StateRedone = 12,
    StateDetailDeleted = 13,
    StateFloorsCopied = 14,
    // Many detail rows at once: value1 their elements' ids, value2 theirs, as
    // two lists of the same length.
    StateDetailsDeleted = 15
};

// Receives the broadcasts of STKTCMainFormIntf::notifyStateListeners. A listener
// removes itself from the main window before it is destroyed.
class STKTCStateListener
{
public:
    virtual ~STKTCStateListener() = default;
    virtual void onStateChanged(int code, QVariant value1, QVariant value2) = 0;
};

#endif
