#include "LVTSinglePage.h"

#include <climits>

#include "LVTMetaData.h"
#include "LVTMetaDataOptions.h"
#include "LVTOption.h"
#include "LVTPageContainer.h"
#include "LVTPageSetting.h"

namespace {
enum { OptionFullPaper = 0, OptionAutoFitToPage = 18, OptionAutoFitLastPage = 22 };
}

void CLVTSinglePage::makeEndless(CLVTMetaData* copy)
{
    CLVTMetaDataOptions* options = copy->options();
    options->option(OptionFullPaper)->setAsBoolean(false);
    options->option(OptionAutoFitLastPage)->setAsBoolean(false);
    CLVTOption* fit = options->option(OptionAutoFitToPage);
    if (fit->asInteger() != 1)
        fit->setAsInteger(0);
    const bool fitToWidth = fit->asInteger() == 1;

    CLVTPageSetting* paper = copy->pageSetting();
    switch (paper->getOrientation()) {
    case 0:
        paper->setPaperHeight(INT_MAX);
        if (!fitToWidth)
            paper->setPaperWidth(INT_MAX);
        break;
    case 1:
        paper->setPaperWidth(INT_MAX);
        if (!fitToWidth)
            paper->setPaperHeight(INT_MAX);
        break;
    default:
        break;
    }
}

LVTComPtr<CLVTPageContainer> CLVTSinglePage::build(CLVTMetaData* metaData, CLVTDataStore* store,
                                                   CLVTParameters* parameters)
{
    Q_UNUSED(store);
    Q_UNUSED(parameters);
    const auto copy = LVTComPtr<CLVTMetaData>(new CLVTMetaData(0));
    if (metaData)
        copy->fromXMLString(metaData->toXMLString());
    makeEndless(copy.get());
    // The page builder is not part of the engine yet.
    return {};
}
