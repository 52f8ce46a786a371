#ifndef LVT_LVTDRAWEXPORT_H
#define LVT_LVTDRAWEXPORT_H

#include <memory>

#include "LVTBaseExport.h"

class QWidget;
class CLVTPaper;
class LVTGridBackground;

// Base of the exporters that paint pages: a hidden top-level widget with the
// paper that shows the container's pages on it.
class CLVTDrawExport : public CLVTBaseExport
{
public:
    CLVTDrawExport(CLVTPageContainer* container, CLVTExportContext* context);
    ~CLVTDrawExport() override;

    QString className() const override;

protected:
    CLVTPaper* paper() const { return m_paper.get(); }

private:
    std::unique_ptr<QWidget> m_widget;
    LVTGridBackground* m_background; // a child of the widget
    std::unique_ptr<CLVTPaper> m_paper;
};

#endif
