/*
 * Keeps a fixed set of expression parsers addressed by index. The active list is a snapshot taken
 * by prepare, so a text set later does not show in it until prepare runs again.
 */
#include "LVTExprSet.h"

#include "LVTException.h"
#include "LVTExprParser.h"

LVTExprSet::LVTExprSet(int count)
{
    for (int i = 0; i < count; ++i)
        m_parsers.append(new CLVTExprParser);
}

CLVTExprParser* LVTExprSet::parser(int index) const
{
    checkIndex(index, m_parsers.count());
    // The unchecked cast relies on the constructor putting nothing but CLVTExprParser objects in
    // the list.
    return static_cast<CLVTExprParser*>(m_parsers.at(index));
}

QString LVTExprSet::text(int index) const
{
    return parser(index)->text();
}

void LVTExprSet::setText(int index, const QString& text)
{
    parser(index)->setText(text);
}

void LVTExprSet::assign(const LVTExprSet& other)
{
    // Copies just the indexes both sets have: assigning a set of 3 to one of 5 leaves texts 3 and
    // 4 as they were.
    for (int i = 0; i < size() && i < other.size(); ++i)
        setText(i, other.text(i));
}

bool LVTExprSet::isEmpty() const
{
    for (int i = 0; i < size(); ++i) {
        if (!text(i).isEmpty())
            return false;
    }
    return true;
}

bool LVTExprSet::equals(const LVTExprSet& other) const
{
    if (size() != other.size())
        return false;
    for (int i = 0; i < size(); ++i) {
        if (text(i) != other.text(i))
            return false;
    }
    return true;
}

void LVTExprSet::prepare()
{
    m_active.clear();
    for (int i = 0; i < size(); ++i) {
        if (text(i).isEmpty())
            continue;
        m_active.append(i);
        parser(i)->compile();
    }
}
