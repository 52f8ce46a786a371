#include "LVTExportClasses.h"

#include <QVector>
#include <memory>

#include "LVTExcelExporter.h"
#include "LVTPdfWriter.h"

namespace {

QVector<ILVTExportClass*>& registry()
{
    static QVector<ILVTExportClass*> classes;
    return classes;
}

class CLVTExcelExporterClass : public ILVTExportClass
{
public:
    CLVTBaseExport* create(CLVTPageContainer* container, CLVTExportContext* context) override
    {
        return new CLVTExcelExporter(container, context);
    }
};

class CLVTHtmlExporterClass : public ILVTExportClass
{
public:
    CLVTBaseExport* create(CLVTPageContainer* container, CLVTExportContext* context) override
    {
        return new CLVTHtmlExporter(container, context);
    }
};

class CLVTPdfWriterClass : public ILVTExportClass
{
public:
    CLVTBaseExport* create(CLVTPageContainer* container, CLVTExportContext* context) override
    {
        return new CLVTPdfWriter(container, context);
    }
};

} // namespace

namespace LVTExportClasses {

void registerExportClass(ILVTExportClass* cls)
{
    if (cls && !registry().contains(cls))
        registry().append(cls);
}

void registerExportClasses()
{
    static bool done = false;
    if (done)
        return;
    done = true;
    registerExportClass(new CLVTExcelExporterClass);
    registerExportClass(new CLVTHtmlExporterClass);
    registerExportClass(new CLVTPdfWriterClass);
}

ILVTExportClass* findExportClass(const QString& provider, CLVTPageContainer* container,
                                 CLVTExportContext* context)
{
    const QVector<ILVTExportClass*>& classes = registry();
    for (int i = classes.size() - 1; i >= 0; --i) {
        std::unique_ptr<CLVTBaseExport> probe(classes.at(i)->create(container, context));
        if (probe && probe->providerName().compare(provider, Qt::CaseInsensitive) == 0)
            return classes.at(i);
    }
    return nullptr;
}

bool runExport(ILVTExportClass* cls, CLVTPageContainer* container, CLVTExportContext* context)
{
    std::unique_ptr<CLVTBaseExport> exporter(cls->create(container, context));
    return exporter && exporter->run();
}

} // namespace LVTExportClasses
