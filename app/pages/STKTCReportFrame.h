/*
 * Declares one frame class for the report pages and a template that fixes the page number at
 * compile time. The base class holds the behaviour and derives name and title from the number.
 */
#ifndef APP_STKTCREPORTFRAME_H
#define APP_STKTCREPORTFRAME_H

#include <QFrame>

#include "STKTCFrameIntf.h"

// A report page: pages 1 to 10 differ only in name and title.
class STKTCReportFrame : public QFrame, public STKTCFrameIntf
{
    Q_OBJECT

public:
    // The number must lie between 1 and 10, because getFrameTitle() uses number - 1 as an array
    // index.
    STKTCReportFrame(STKTCMainFormIntf* mainForm, int number);

    void initFrame() override {}
    void releaseFrame() override {}
    QString getFrameName() override;
    QString getFrameTitle() override;
    void activate() override;
    void deactivate() override {}
    void saveState() override {}
    void restoreState() override {}
    bool isReportFrame() override { return true; }

    int reportNumber() const { return m_number; }

private:
    int m_number;
};

// The ten report pages, by number.
template <int N>
class STKTCReportFrameN : public STKTCReportFrame
{
public:
    // Taking the main form alone lets a generic factory construct each page without knowing its
    // number.
    explicit STKTCReportFrameN(STKTCMainFormIntf* mainForm) : STKTCReportFrame(mainForm, N) {}
};

using STKTCReportFrame1 = STKTCReportFrameN<1>;
using STKTCReportFrame2 = STKTCReportFrameN<2>;
using STKTCReportFrame3 = STKTCReportFrameN<3>;
using STKTCReportFrame4 = STKTCReportFrameN<4>;
using STKTCReportFrame5 = STKTCReportFrameN<5>;
using STKTCReportFrame6 = STKTCReportFrameN<6>;
using STKTCReportFrame7 = STKTCReportFrameN<7>;
using STKTCReportFrame8 = STKTCReportFrameN<8>;
using STKTCReportFrame9 = STKTCReportFrameN<9>;
using STKTCReportFrame10 = STKTCReportFrameN<10>;

#endif
