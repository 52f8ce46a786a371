#ifndef LVT_LVTPAGEATTRIBS_H
#define LVT_LVTPAGEATTRIBS_H

#include "LVTAttribs.h"

// A page's numbering: 0 "OrderPageNum", 1 "LargePageNum", 2 "SmallPageNum",
// 3 "StepPageNum", all integers starting at 0.
class CLVTPageAttribs : public CLVTAttribs
{
public:
    CLVTPageAttribs();
    void clear() override;

    void setOrderPageNum(int value) { setIntValue(0, value); }
    void setLargePageNum(int value) { setIntValue(1, value); }
    void setSmallPageNum(int value) { setIntValue(2, value); }
    void setStepPageNum(int value) { setIntValue(3, value); }
};

// A container's place in a joint numbering: 0 "PrePageIndex", 1 "PrePageCount"
// and 2 "AllowRePrint", kept as texts.
class CLVTPageContainerAttribs : public CLVTAttribs
{
public:
    CLVTPageContainerAttribs();
    void clear() override;

    int prePageIndex() const { return asInteger(0); }
    int prePageCount() const { return asInteger(1); }
};

#endif
