#ifndef TESTS_APP_REPORTS_REPORTPACE_H
#define TESTS_APP_REPORTS_REPORTPACE_H

#include "LVTReportWidget.h"

// While it lives, reports are built in the shortest steps and their progress box
// lets events in from a run's first step on: what a million rows do at the
// program's own pace. The program's pace comes back after.
struct ShortestReportSteps {
    ShortestReportSteps()
    {
        LVTReportWidget::setStepBudgets(0, 0);
        LVTReportWidget::setProgressDelay(0, 0);
    }
    ~ShortestReportSteps()
    {
        LVTReportWidget::setStepBudgets(200, 50);
        LVTReportWidget::setProgressDelay(1000, 100);
    }
    ShortestReportSteps(const ShortestReportSteps&) = delete;
    ShortestReportSteps& operator=(const ShortestReportSteps&) = delete;
};

#endif
