#ifndef LVT_LVTPAGEBUILDERATTRIBS_H
#define LVT_LVTPAGEBUILDERATTRIBS_H

#include "LVTAttribs.h"

// The page builder's settings: the height of the rows that fill up a last page,
// and whether that height or the body's last data row's is used.
class CLVTPageBuilderAttribs : public CLVTAttribs
{
public:
    enum { DefEmptyRowHeight = 0, UseDefEmptyRowHeight = 1 };

    CLVTPageBuilderAttribs();
    void clear() override;

    int defEmptyRowHeight() const { return asInteger(DefEmptyRowHeight); }
    bool useDefEmptyRowHeight() const { return asBoolean(UseDefEmptyRowHeight); }
};

#endif
