#ifndef LVT_LVTDESIGNROW_H
#define LVT_LVTDESIGNROW_H

#include "LVTCellList.h"
#include "lvtengine/LVTComPtr.h"
#include "LVTRow.h"

class CLVTExprParser;

// A template row: its type, level and expanded expressions, and row groups.
class CLVTDesignRow : public CLVTRow
{
public:
    CLVTDesignRow();
    ~CLVTDesignRow() override;

    int32_t rowType() const { return m_rowType; }
    void setRowType(int32_t type) { m_rowType = type; }
    CLVTExprParser* levelParser() const { return m_levelParser.get(); }
    CLVTExprParser* expandedParser() const { return m_expandedParser.get(); }
    QList<CLVTCellList>& rowGroups() { return m_rowGroups; }

    // Compiles the level, then the expanded expression.
    void prepareExprs();

    void loadFromXML(const QDomElement& element) override;
    void saveToXML(QDomElement& element) override;

private:
    int32_t m_rowType = 0;
    LVTComPtr<CLVTExprParser> m_levelParser;
    LVTComPtr<CLVTExprParser> m_expandedParser;
    QList<CLVTCellList> m_rowGroups;
};

#endif
