/*
 * Swaps a text budget into an engine and, on destruction, swaps the earlier one back, so nested
 * scopes must end in reverse order.
 */
#include "TBLTextBudgetScope.h"

TBLTextBudgetScope::TBLTextBudgetScope(const XPREngine& engine, XPRTextBudget* budget)
    : m_engine(engine), m_before(engine.isNull() ? nullptr : engine.exchangeTextBudget(budget))
{
}

TBLTextBudgetScope::~TBLTextBudgetScope()
{
    if (!m_engine.isNull())
        m_engine.exchangeTextBudget(m_before);
}

XPRTextBudget* TBLTextBudgetScope::installed(const XPREngine& engine)
{
    if (engine.isNull())
        return nullptr;
    // Reading works by exchange: null goes in briefly and the budget found goes straight back.
    XPRTextBudget* budget = engine.exchangeTextBudget(nullptr);
    engine.exchangeTextBudget(budget);
    return budget;
}

bool TBLTextBudgetScope::spent(const XPREngine& engine)
{
    const XPRTextBudget* budget = installed(engine);
    return budget && budget->spent;
}
