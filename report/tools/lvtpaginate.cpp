// Paginates a report template over a data file the way the report widget does,
// prints the pages one line per grid and row for a reviewer and writes the
// result-page file (at 96 dpi, so the pages are the same on every machine); the
// data is a JSON file or a report database (.tbl):
//
//   build/bin/lvtpaginate TEMPLATE.lvt DATA.json|DATA.tbl [PAGES.xml]
#include <QApplication>
#include <QFileInfo>

#include <cstdio>
#include <new>

#include "CLVTDataStore.h"
#include "lvtengine/LVTComPtr.h"
#include "LVTConsts.h"
#include "LVTException.h"
#include "LVTMetaData.h"
#include "LVTExtendRunner.h"
#include "LVTPageBuilder.h"
#include "LVTPageContainer.h"
#include "LVTPageLayout.h"
#include "LVTPageLayoutDump.h"
#include "LVTParameters.h"

int main(int argc, char** argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    lvtPinLogicalDpiX(96);
    QApplication app(argc, argv);
    const QStringList args = app.arguments();
    if (args.size() != 3 && args.size() != 4) {
        std::fprintf(stderr, "usage: lvtpaginate TEMPLATE DATA.json|DATA.tbl [PAGES.xml]\n");
        return 2;
    }
    CLVTExtendRunner runner;
    QString error;
    if (!runner.load(args.at(1), args.at(2), &error)) {
        std::fprintf(stderr, "lvtpaginate: %s\n", qPrintable(error));
        return 1;
    }
    const QString output = args.size() == 4 ? args.at(3) : QFileInfo(args.at(1)).completeBaseName() + QStringLiteral(".pages.xml");
    const LVTComPtr<CLVTPageContainer> container(new CLVTPageContainer);
    const LVTComPtr<CLVTPageBuilder> builder(new CLVTPageBuilder);
    int status = 0;
    try {
        builder->setMetaData(runner.metaData());
        builder->setDataStore(runner.dataStore());
        // The template's own parameters, as the report widget passes them.
        builder->setParameters(runner.metaData()->parameters());
        builder->setPageContainer(container.get());
        builder->buildPages(nullptr);
        std::fputs(lvtPageDump(container.get()).toUtf8().constData(), stdout);
        container->saveToFile(output, 0);
        std::fprintf(stderr, "lvtpaginate: wrote %s\n", qPrintable(output));
    } catch (const TBXException& e) {
        std::fprintf(stderr, "lvtpaginate: %s\n", qPrintable(e.message()));
        status = 1;
    } catch (const std::bad_alloc&) {
        std::fprintf(stderr, "lvtpaginate: %s\n", lvt::txtExtOutOfMemory().toUtf8().constData());
        status = 1;
    }
    return status;
}
