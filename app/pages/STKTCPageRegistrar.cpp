#include "STKTCPageRegistrar.h"

#include "STKTCPageFactoryRegistry.h"
#include "STKTCReportFrame.h"
#include "STKTCTableFrame.h"

namespace {

template <class Page>
class PageFactory : public STKTCPageFactoryIntf
{
public:
    STKTCFrameIntf* createFrame(STKTCMainFormIntf* mainForm) override { return new Page(mainForm); }
};

using STKTCTableFrameFactory = PageFactory<STKTCTableFrame>;
using STKTCReportFrame1Factory = PageFactory<STKTCReportFrame1>;
using STKTCReportFrame2Factory = PageFactory<STKTCReportFrame2>;
using STKTCReportFrame3Factory = PageFactory<STKTCReportFrame3>;
using STKTCReportFrame4Factory = PageFactory<STKTCReportFrame4>;
using STKTCReportFrame5Factory = PageFactory<STKTCReportFrame5>;
using STKTCReportFrame6Factory = PageFactory<STKTCReportFrame6>;
using STKTCReportFrame7Factory = PageFactory<STKTCReportFrame7>;
using STKTCReportFrame8Factory = PageFactory<STKTCReportFrame8>;
using STKTCReportFrame9Factory = PageFactory<STKTCReportFrame9>;
using STKTCReportFrame10Factory = PageFactory<STKTCReportFrame10>;

const STKTCPageRegistrar registrar;

}

STKTCPageRegistrar::STKTCPageRegistrar()
{
    STKTCPageFactoryRegistry& r = STKTCPageFactoryRegistry::instance();
    r.registerFactory(0, new STKTCTableFrameFactory);
    r.registerFactory(11, new STKTCReportFrame1Factory);
    r.registerFactory(12, new STKTCReportFrame2Factory);
    r.registerFactory(13, new STKTCReportFrame3Factory);
    r.registerFactory(14, new STKTCReportFrame4Factory);
    r.registerFactory(15, new STKTCReportFrame5Factory);
    r.registerFactory(16, new STKTCReportFrame6Factory);
    r.registerFactory(17, new STKTCReportFrame7Factory);
    r.registerFactory(18, new STKTCReportFrame8Factory);
    r.registerFactory(19, new STKTCReportFrame9Factory);
    r.registerFactory(20, new STKTCReportFrame10Factory);
}

STKTCPageRegistrar::~STKTCPageRegistrar()
{
    STKTCPageFactoryRegistry::instance().clear();
}
