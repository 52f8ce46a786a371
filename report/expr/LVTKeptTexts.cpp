/*
 * Counts kept characters against the allowance of the run installed on the current thread and
 * builds the errors that stop a run. Scopes must end in the reverse order of their creation, since
 * each puts back the counter it found.
 */
#include "LVTKeptTexts.h"

namespace {
thread_local CLVTKeptTexts* keptTexts = nullptr;
}

bool CLVTKeptTexts::keep(qint64 n)
{
    CLVTKeptTexts* texts = keptTexts;
    // Without a run the answer is true; a zero or negative n only asks whether the limit was
    // passed.
    if (!texts || n <= 0)
        return !texts || !texts->m_spent;
    // With 10 characters left, asking for 11 fails, and so does a later request for 1.
    if (texts->m_spent || n > texts->m_left) {
        texts->m_spent = true;
        return false;
    }
    texts->m_left -= n;
    return true;
}

void CLVTKeptTexts::raiseEvaluationPastLimit(const QString& cells)
{
    throw PastLimit(cells + QStringLiteral("单元格一次计算算出的文字超过 %1 个字符的上限，报表已停止生成")
                                .arg(QString::number(lvtEvaluationTextLimit)));
}

void CLVTKeptTexts::raiseKeptPastLimit(const QString& cells)
{
    throw PastLimit(cells + QStringLiteral("报表保存的算出文字超过 %1 个字符的上限，报表已停止生成")
                                .arg(QString::number(lvtKeptTextLimit)));
}

CLVTKeptTexts::Scope::Scope(CLVTKeptTexts* texts)
    : m_before(keptTexts)
{
    keptTexts = texts;
}

CLVTKeptTexts::Scope::~Scope()
{
    keptTexts = m_before;
}

CLVTKeptTexts* CLVTKeptTexts::Scope::installed()
{
    return keptTexts;
}
