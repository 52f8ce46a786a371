#ifndef LVT_LVTMOVEEXPR_H
#define LVT_LVTMOVEEXPR_H

#include <QString>
#include <QVector>

// One level coordinate: along which master, to which instance.
struct CLVTMoveItem
{
    enum Mode { Absolute = 0, Relative = 1, Current = 2 };
    // The master's name; empty for the cell's own master of that direction.
    QString cellName;
    // 0-based for Absolute.
    int offset = 0;
    int mode = Current;
    // "00": the whole grid.
    bool wholeGrid = false;
};

// The level coordinates of a cell variable: "B1:2,C1:-1;D1:+1" moves along
// left masters before ";" and top masters after it.
class CLVTMoveExpr
{
public:
    // Raises for a bad offset, an unknown cell (isKnownCell) or "00" beside
    // other top items.
    CLVTMoveExpr(const QString& text, bool (*isKnownCell)(const QString& name, void* context), void* context);

    const QVector<CLVTMoveItem>& leftMoves() const { return m_left; }
    const QVector<CLVTMoveItem>& topMoves() const { return m_top; }
    bool isEmpty() const { return m_left.isEmpty() && m_top.isEmpty(); }
    // Reads back as the same items.
    QString text() const;

    static QString itemText(const CLVTMoveItem& item);

private:
    QVector<CLVTMoveItem> m_left;
    QVector<CLVTMoveItem> m_top;
};

#endif
