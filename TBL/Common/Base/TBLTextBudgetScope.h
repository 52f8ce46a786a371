#ifndef TBL_TBLTEXTBUDGETSCOPE_H
#define TBL_TBLTEXTBUDGETSCOPE_H

#include <QtGlobal>

#include "TBLExpressions.h"

// Characters of text results one evaluation of an expression of a grid setting
// may make, which the grid repeats for every cell it shows: no cell shows a text
// of a million characters.
constexpr qint64 TBLExpressionTextBudget = 1024 * 1024;

// Installs a text budget for the calling thread's evaluations while it lives and
// puts back the one before it, so that a run stepped under another (events run
// by a progress report) each keep their own.
class TBLTextBudgetScope
{
public:
    TBLTextBudgetScope(const XPREngine& engine, XPRTextBudget* budget);
    ~TBLTextBudgetScope();

    // The budget installed on this thread, null for none.
    static XPRTextBudget* installed(const XPREngine& engine);
    // The budget installed on this thread has run out.
    static bool spent(const XPREngine& engine);

private:
    Q_DISABLE_COPY(TBLTextBudgetScope)
    XPREngine m_engine;
    XPRTextBudget* m_before;
};

#endif
