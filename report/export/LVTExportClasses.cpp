/*
 * Keeps the list of exporter kinds and picks one by provider name. An export first registers the
 * built-in kinds, then looks up its class, then runs it; lookup and run each create exporters of
 * their own. The list stores bare pointers, so a registered class must outlive every later lookup.
 */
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
    // Skipping listed pointers keeps one entry per class although each export registers the
    // built-in kinds again.
    if (cls && !registry().contains(cls))
        registry().append(cls);
}

void registerExportClasses()
{
    // The registry holds plain pointers and deletes nothing: the built-in
    // classes live as long as the program.
    static CLVTExcelExporterClass excel;
    static CLVTHtmlExporterClass html;
    static CLVTPdfWriterClass pdf;
    registerExportClass(&excel);
    registerExportClass(&html);
    registerExportClass(&pdf);
}

ILVTExportClass* findExportClass(const QString& provider, CLVTPageContainer* container,
                                 CLVTExportContext* context)
{
    const QVector<ILVTExportClass*>& classes = registry();
    // Walking backwards lets a later class replace an earlier one of the same name. With just the
    // built-in kinds, "HtmlWriter" probes PDF first, then matches at index 1.
    for (int i = classes.size() - 1; i >= 0; --i) {
        std::unique_ptr<CLVTBaseExport> probe(classes.at(i)->create(container, context));
        if (probe && probe->providerName().compare(provider, Qt::CaseInsensitive) == 0)
            return classes.at(i);
    }
    return nullptr;
}

bool runExport(ILVTExportClass* cls, CLVTPageContainer* container, CLVTExportContext* context)
{
    // The class is used unchecked, so callers test the lookup's answer for null first.
    std::unique_ptr<CLVTBaseExport> exporter(cls->create(container, context));
    return exporter && exporter->run();
}

} // namespace LVTExportClasses
