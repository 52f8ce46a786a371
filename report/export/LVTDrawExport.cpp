#include "LVTDrawExport.h"

#include <QWidget>

#include "LVTGridBackground.h"
#include "LVTPageContainer.h"
#include "LVTPaper.h"

CLVTDrawExport::CLVTDrawExport(CLVTPageContainer* container, CLVTExportContext* context)
    : CLVTBaseExport(container, context)
    , m_widget(new QWidget)
{
    // Never shown: the paper only lays pages out for painting.
    m_widget->setAttribute(Qt::WA_DontShowOnScreen);
    m_background = new LVTGridBackground(m_widget.get());
    m_paper.reset(new CLVTPaper(m_background, m_widget.get()));
    m_paper->setPageContainer(container);
}

CLVTDrawExport::~CLVTDrawExport()
{
    m_paper.reset();
    m_widget.reset();
}

QString CLVTDrawExport::className() const
{
    return QStringLiteral("CLVTDrawExport");
}
