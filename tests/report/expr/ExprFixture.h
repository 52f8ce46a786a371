#ifndef STKT_EXPRFIXTURE_H
#define STKT_EXPRFIXTURE_H

#include <QString>

#include "CLVTDataStore.h"
#include "LVTExprParser.h"
#include "LVTParameters.h"
#include "LVTViewCell.h"
#include "LVTMemoryData.h"

#include <ostream>

inline void PrintTo(const QString& text, std::ostream* os)
{
    *os << text.toStdString();
}

// A data store with table T (Id, Amount, Name, Other, Price, Flag; 30 rows,
// Amount = row index), table U (2 rows), table V (Id, Key, Val: runs of keys
// over float values, some null, some below -2^31) and report parameters.
class ExprFixture
{
public:
    ExprFixture();
    ~ExprFixture();

    // A new parser over the store and parameters, with one reference.
    CLVTExprParser* newParser(const QString& text = QString());
    // Compiles text and returns the message it raises, empty when none.
    QString compileError(const QString& text);
    // Evaluates text over the store (and an expanded grid, for one of its
    // cells); the result as text ("<null>" for null).
    QString value(const QString& text, IUnknown* extendMatrix = nullptr, IUnknown* extendCell = nullptr);

    CLVTDataStore* store = nullptr;
    LVTMemoryDataSource* t = nullptr;
    LVTMemoryDataSource* u = nullptr;
    LVTMemoryDataSource* v = nullptr;
    CLVTParameters parameters;
    // The cell whose expressions the parsers hold: "A1".
    CLVTViewCell designCell;
};

#endif
