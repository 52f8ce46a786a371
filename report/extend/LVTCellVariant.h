#ifndef LVT_LVTCELLVARIANT_H
#define LVT_LVTCELLVARIANT_H

#include <QString>
#include <QVector>

#include "LVTMoveExpr.h"

class CLVTDesignCell;
class CLVTDesignMatrix;
class CLVTExtendCell;

// One resolution of a template cell from a context cell: the instances of the
// masters that bound the search, and the search down their slave groups.
class CLVTCellVariant
{
public:
    // The template masters the target shares with one context's template.
    struct Commons {
        CLVTDesignCell* context = nullptr;
        CLVTDesignCell* left = nullptr;
        CLVTDesignCell* top = nullptr;
    };

    // Bounds from the context's instances of the masters the target shares
    // with it, or from level coordinates; isValid is false when a move leaves
    // its list of instances. Commons found for the same context template are
    // taken from, or kept in, commons.
    CLVTCellVariant(CLVTExtendCell* context, CLVTDesignCell* target, const CLVTMoveExpr* moves = nullptr,
                    Commons* commons = nullptr);

    // The template cell of that name, null when the grid has none.
    static CLVTDesignCell* lookUpCell(CLVTDesignMatrix* grid, const QString& name);

    bool isValid() const { return m_left && m_top; }
    CLVTExtendCell* leftBound() const { return m_left; }
    CLVTExtendCell* topBound() const { return m_top; }
    // The first instance of the target under both bounds, null when none.
    CLVTExtendCell* findTarget() const;
    // Every instance of the target under both bounds, in group order.
    QVector<CLVTExtendCell*> collectTargets() const;

private:
    CLVTExtendCell* applyMoves(const QVector<CLVTMoveItem>& items, bool left, CLVTExtendCell* bound) const;
    void search(CLVTExtendCell* from, bool left, QVector<CLVTExtendCell*>* out, CLVTExtendCell** first) const;

    CLVTExtendCell* m_context;
    CLVTDesignCell* m_target;
    CLVTExtendCell* m_left = nullptr;
    CLVTExtendCell* m_top = nullptr;
};

#endif
