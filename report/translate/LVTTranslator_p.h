#ifndef LVT_LVTTRANSLATOR_P_H
#define LVT_LVTTRANSLATOR_P_H

#include <QHash>
#include <QList>
#include <QPair>
#include <memory>

#include "lvtengine/LVTComPtr.h"
#include "LVTCellExtender.h"
#include "LVTExtendMatrix.h"
#include "LVTKeptTexts.h"

class CLVTCellFormat;
class CLVTCellOption;
class CLVTDataStore;
class CLVTDesignMatrix;
class CLVTDesignRow;
class CLVTExtendCell;
class CLVTMetaData;
class CLVTParameters;
struct ILVTProgressEvent;

// Where a stepped run stands: the pass it is in, the next row of that pass and
// what the passes keep from row to row.
struct CLVTTranslatorRun {
    // The finishing passes follow one another from Passes on.
    enum Stage { Prepare, Extend, Passes, Done = 1000 };
    CLVTDesignMatrix* design = nullptr;
    LVTComPtr<CLVTExtendMatrix> grid;
    // The grid once the run has made it, for takeTranslated.
    LVTComPtr<CLVTExtendMatrix> result;
    int stage = Prepare;
    int32_t row = 1;
    std::unique_ptr<CLVTCellExtender> extender;
    QHash<CLVTDesignRow*, bool> expandedOf;
    QHash<QPair<CLVTCellOption*, bool>, CLVTCellOption*> plainOptions;
    QHash<QPair<CLVTCellFormat*, bool>, CLVTCellFormat*> plainFormats;
    // The texts the run's evaluations made and kept, over all its steps.
    CLVTKeptTexts keptTexts;
    bool active = false;
};

class CLVTTranslatorPrivate
{
public:
    CLVTDataStore* dataStore = nullptr;
    CLVTParameters* parameters = nullptr;
    CLVTMetaData* metaData = nullptr;
    ILVTProgressEvent* progressEvent = nullptr;
    QList<CLVTExtendCell*> queue;
    bool hasLateCells = false;
    CLVTTranslatorRun run;
};

#endif
