#ifndef LVT_LVTSINGLEPAGE_H
#define LVT_LVTSINGLEPAGE_H

#include "LVTComPtr.h"

class CLVTDataStore;
class CLVTMetaData;
class CLVTPageContainer;
class CLVTParameters;

// Lays a report out again on one endless page, for exports that want the
// whole report as one block of rows.
class CLVTSinglePage
{
public:
    // A new container holding the single page; null when pagination reports
    // failure. Exceptions of expansion and pagination pass on once the
    // builder is released: a half-built page is never exported.
    static LVTComPtr<CLVTPageContainer> build(CLVTMetaData* metaData, CLVTDataStore* store,
                                              CLVTParameters* parameters);

    // The copy's options and paper: no full paper, no fit of the last page,
    // and the paper endless along the orientation (across too unless fit to width).
    static void makeEndless(CLVTMetaData* copy);
};

#endif
