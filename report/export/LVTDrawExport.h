#ifndef LVT_LVTDRAWEXPORT_H
#define LVT_LVTDRAWEXPORT_H

#include <memory>

#include "LVTBaseExport.h"

class CLVTPaper;
class LVTPagePainter;

// Base of the exporters that paint pages: the page painter with the
// container's pages on its hidden paper.
class CLVTDrawExport : public CLVTBaseExport
{
public:
    CLVTDrawExport(CLVTPageContainer* container, CLVTExportContext* context);
    ~CLVTDrawExport() override;

    QString className() const override;

protected:
    CLVTPaper* paper() const;
    LVTPagePainter& pagePainter() const { return *m_pages; }

private:
    std::unique_ptr<LVTPagePainter> m_pages;
};

#endif
