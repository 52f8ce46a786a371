/*
 * Fills the page registry before main() runs: constructing the namespace-scope registrar registers
 * one factory per page, and a page is built only when its factory's createFrame() is called.
 */
#include "STKTCPageRegistrar.h"

#include <utility>

#include "STKTCPageFactoryRegistry.h"
#include "STKTCReportFrame.h"
#include "STKTCReportPages.h"
#include "STKTCTableFrame.h"

namespace {

template <class Page>
class PageFactory : public STKTCPageFactoryIntf
{
public:
    STKTCFrameIntf* createFrame(STKTCMainFormIntf* mainForm) override { return new Page(mainForm); }
};

using STKTCTableFrameFactory = PageFactory<STKTCTableFrame>;

// One factory per row of the report page table.
template <std::size_t... I>
void registerReportPages(STKTCPageFactoryRegistry& registry, std::index_sequence<I...>)
{
    (registry.registerFactory(stktcReportPageKind(int(I) + 1), new PageFactory<STKTCReportFrameN<int(I) + 1>>), ...);
}

const STKTCPageRegistrar registrar;

}

STKTCPageRegistrar::STKTCPageRegistrar()
{
    STKTCPageFactoryRegistry& r = STKTCPageFactoryRegistry::instance();
    r.registerFactory(0, new STKTCTableFrameFactory);
    // The sequence counts from 0 and reports from 1, so I = 0 registers STKTCReportFrameN<1> under
    // stktcReportPageKind(1).
    registerReportPages(r, std::make_index_sequence<stktcReportPageCount>());
}

STKTCPageRegistrar::~STKTCPageRegistrar()
{
    STKTCPageFactoryRegistry::instance().clear();
}
