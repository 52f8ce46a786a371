#ifndef TESTS_EXTENDRUNFIXTURE_H
#define TESTS_EXTENDRUNFIXTURE_H

#include <QList>
#include <QString>
#include <QVector>

#include "LVTDefinitionTestUtils.h"
#include "LVTDesignMatrix.h"

#include <ostream>

inline void PrintTo(const QString& text, std::ostream* os)
{
    *os << text.toStdString();
}

class CLVTDataStore;
class CLVTDesignCell;
class CLVTExprParser;
class CLVTExtendCell;
class CLVTExtendMatrix;

// A template grid taken through a run by hand: its expressions compiled
// against it, the masters in force resolved, dependents noted from the cell
// names the values use, and the expanded copy every parser evaluates against.
class ExtendRun
{
public:
    explicit ExtendRun(int cols = 6, int rows = 6);
    ~ExtendRun();

    CLVTDesignCell* cell(const QString& name) const;
    // Value expression and extend type (0 automatic, 1 none, 2 down, 3 right).
    CLVTDesignCell* set(const QString& name, const QString& value, int extendType = 0);
    void build();

    CLVTExtendCell* at(const QString& name) const;
    // Calculates the list cell and makes one instance per item (at least one),
    // each with its own item.
    QVector<CLVTExtendCell*> expand(CLVTExtendCell* cell);
    // A parser over the grid for a free expression, evaluated for cell; the
    // result as text, "<null>" for null.
    QString valueFor(CLVTExtendCell* cell, const QString& text);

    Held<CLVTDesignMatrix> design;
    // The data every parser reads, when set before build; not owned.
    CLVTDataStore* store = nullptr;
    CLVTExtendMatrix* grid = nullptr;
    QList<CLVTExtendCell*> queue;

private:
    void bind(CLVTExprParser* parser, CLVTDesignCell* cell);
    void bindAll();
};

#endif
