#include "LVTExpressionEngine.h"
#include "LVTParamFunc.h"
#include "LVTStrToList.h"

namespace {

void add(QList<IXPRCustomFunction*>& out, IXPRCustomFunction* f)
{
    f->AddRef();
    out.append(f);
}

}

void createReportFunctions(QList<IXPRCustomFunction*>& out)
{
    // In catalogue order; the families still to come keep their places.
    for (uint8_t type : {10, 11, 12, 13, 14, 20, 21, 22, 23, 24})
        add(out, static_cast<IXPRUnaryOperator*>(new CLVTParamFunc(type)));
    add(out, static_cast<IXPRFunction*>(new CLVTStrToList("StrToStrList", 22)));
    add(out, static_cast<IXPRFunction*>(new CLVTStrToList("StrToIntList", 20)));
}
