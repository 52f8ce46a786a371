#ifndef LVT_LVTSINGLEPAGE_H
#define LVT_LVTSINGLEPAGE_H

#include <QtGlobal>

#include "lvtengine/LVTComPtr.h"

class CLVTDataStore;
class CLVTMetaData;
class CLVTPageContainer;
class CLVTParameters;
struct ILVTExtendMatrix2;

// Lays a report out again on one endless page, for exports that want the
// whole report as one block of rows.
class CLVTSinglePage
{
public:
    CLVTSinglePage(CLVTMetaData* metaData, CLVTDataStore* store, CLVTParameters* parameters);
    ~CLVTSinglePage();

    // The container holding the single page; null when pagination reports
    // failure. Exceptions of expansion and pagination pass on once the
    // builder is released: a half-built page is never exported.
    CLVTPageContainer* build();

    // The copy's options and paper: no full paper, no fit of the last page,
    // and the paper endless along the orientation (across too unless fit to width).
    static void makeEndless(CLVTMetaData* copy);

private:
    Q_DISABLE_COPY(CLVTSinglePage)
    CLVTMetaData* m_metaData;
    CLVTDataStore* m_store;
    CLVTParameters* m_parameters;
    LVTComPtr<CLVTMetaData> m_copy;
    LVTComPtr<CLVTPageContainer> m_container;
    // The page's cells point into the expanded grid, so it lives as long as they do.
    LVTComPtr<ILVTExtendMatrix2> m_grid;
};

#endif
