#ifndef LVT_LVTBASEEXPORT_H
#define LVT_LVTBASEEXPORT_H

#include <QString>

class CLVTExportContext;
class CLVTPageContainer;

// One export of a page container as its context describes it.
class CLVTBaseExport
{
public:
    CLVTBaseExport(CLVTPageContainer* container, CLVTExportContext* context);
    virtual ~CLVTBaseExport();

    // Exceptions of doExport pass unchanged.
    virtual bool run();
    virtual QString usage() const;
    // The value of "provider" that selects this kind.
    virtual QString providerName() const = 0;
    virtual bool doExport() = 0;
    virtual void reset();
    virtual QString className() const;

    CLVTExportContext* context() const { return m_context; }
    CLVTPageContainer* pageContainer() const { return m_container; }

private:
    Q_DISABLE_COPY(CLVTBaseExport)
    CLVTExportContext* m_context;
    CLVTPageContainer* m_container;
};

// Makes the exporters of one kind; holds no data.
struct ILVTExportClass {
    virtual ~ILVTExportClass() = default;
    virtual CLVTBaseExport* create(CLVTPageContainer* container, CLVTExportContext* context) = 0;
};

#endif
