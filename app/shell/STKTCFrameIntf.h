#ifndef APP_STKTCFRAMEINTF_H
#define APP_STKTCFRAMEINTF_H

#include <QString>

class STKTCMainFormIntf;

// The face every page shows the main window, beside its Qt frame class.
class STKTCFrameIntf
{
public:
    explicit STKTCFrameIntf(STKTCMainFormIntf* mainForm) : m_mainForm(mainForm) {}
    virtual ~STKTCFrameIntf() = default;

    // Builds the widgets and registers listeners; right after creation.
    virtual void initFrame() = 0;
    // Undoes what initFrame registered with the main window; before the page goes.
    virtual void releaseFrame() = 0;
    virtual QString getFrameName() = 0;
    virtual QString getFrameTitle() = 0;
    virtual void activate() = 0;
    virtual void deactivate() = 0;
    virtual void saveState() = 0;
    virtual void restoreState() = 0;
    virtual bool isReportFrame() = 0;

    STKTCMainFormIntf* mainForm() const { return m_mainForm; }

protected:
    STKTCMainFormIntf* m_mainForm;
};

#endif
