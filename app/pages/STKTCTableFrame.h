#ifndef APP_STKTCTABLEFRAME_H
#define APP_STKTCTABLEFRAME_H

#include <QFrame>

#include "STKTCFrameIntf.h"

// Page 0, the table page. For now it only binds the project's command log and
// brings the project's data up to date, as the input table does when it is built.
class STKTCTableFrame : public QFrame, public STKTCFrameIntf
{
    Q_OBJECT

public:
    explicit STKTCTableFrame(STKTCMainFormIntf* mainForm);

    void initFrame() override;
    void releaseFrame() override {}
    QString getFrameName() override;
    QString getFrameTitle() override;
    void activate() override;
    void deactivate() override {}
    void saveState() override {}
    void restoreState() override {}
    bool isReportFrame() override { return false; }
};

#endif
