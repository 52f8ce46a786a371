/*
 * Lays a report out anew as one endless page. build() copies the metadata, changes options and
 * paper on the copy, expands the report into a grid and paginates that grid into a new container.
 * The object holds copy, grid and container, so it must outlive any use of the container it
 * returns.
 */
#include "LVTSinglePage.h"

#include "CLVTDataStore.h"
#include "LVTExtendMatrix.h"
#include "LVTMetaData.h"
#include "LVTMetaDataOptions.h"
#include "LVTOption.h"
#include "LVTPageBuilder.h"
#include "LVTPageContainer.h"
#include "LVTPageSetting.h"
#include "LVTParameters.h"
#include "lvtengine/LVTExprIntf.h"

namespace {
enum { OptionFullPaper = 0, OptionAutoFitToPage = 18, OptionAutoFitLastPage = 22 };
}

void CLVTSinglePage::makeEndless(CLVTMetaData* copy)
{
    CLVTMetaDataOptions* options = copy->options();
    options->option(OptionFullPaper)->setAsBoolean(false);
    options->option(OptionAutoFitLastPage)->setAsBoolean(false);
    CLVTOption* fit = options->option(OptionAutoFitToPage);
    // Only the value 1 survives; a 2, for example, becomes 0.
    if (fit->asInteger() != 1)
        fit->setAsInteger(0);
    const bool fitToWidth = fit->asInteger() == 1;

    CLVTPageSetting* paper = copy->pageSetting();
    // With orientation 0 and fit 1 only the height becomes endless; with fit 0 the width does too.
    // Other orientations leave the paper as it is.
    switch (paper->getOrientation()) {
    case 0:
        paper->setPaperHeight(lvtEndlessPaper);
        if (!fitToWidth)
            paper->setPaperWidth(lvtEndlessPaper);
        break;
    case 1:
        paper->setPaperWidth(lvtEndlessPaper);
        if (!fitToWidth)
            paper->setPaperHeight(lvtEndlessPaper);
        break;
    default:
        break;
    }
}

CLVTSinglePage::CLVTSinglePage(CLVTMetaData* metaData, CLVTDataStore* store, CLVTParameters* parameters)
    : m_metaData(metaData)
    , m_store(store)
    , m_parameters(parameters)
{
}

// Members would be destroyed in reverse order of declaration, the grid first, so both are released
// by hand.
CLVTSinglePage::~CLVTSinglePage()
{
    // The pages go before the grid their cells point into.
    m_container = {};
    m_grid = {};
}

CLVTPageContainer* CLVTSinglePage::build()
{
    m_copy = LVTComPtr<CLVTMetaData>(new CLVTMetaData(0));
    // The XML round trip gives an independent copy, so the caller's metadata keeps its own paper
    // and options.
    if (m_metaData)
        m_copy->fromXMLString(m_metaData->toXMLString());
    makeEndless(m_copy.get());

    m_container = LVTComPtr<CLVTPageContainer>(new CLVTPageContainer);
    const auto builder = LVTComPtr<CLVTPageBuilder>(new CLVTPageBuilder);
    builder->setMetaData(m_copy.get());
    builder->setDataStore(m_store);
    builder->setParameters(m_parameters);
    builder->setPageContainer(m_container.get());
    ILVTExtendMatrix2* expanded = nullptr;
    builder->extend(&expanded);
    // Adopted before pagination, so the reference is released even when buildPages throws.
    m_grid = LVTComPtr<ILVTExtendMatrix2>::adopt(expanded);
    if (auto* rows = dynamic_cast<CLVTExtendMatrix*>(expanded)) {
        for (int r = 0; r < rows->getRowCount(); ++r)
            rows->setRowMark(r, false);
    }
    return builder->buildPages(expanded) ? m_container.get() : nullptr;
}
