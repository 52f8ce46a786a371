#ifndef TESTS_TBLENGINE_EXPR_EXPRFIXTURE_H
#define TESTS_TBLENGINE_EXPR_EXPRFIXTURE_H

#include "EngineFixture.h"
#include "TBXException.h"
#include "XPRInterfaces.h"

// Floors, elements on them and details of the elements.
struct Site {
    TestModel m;
    Ref<ITBLTable> floor, element, detail;
    Ref<ITBLRecord> f1, f2, e1, e2, e3;

    Site();
    void refersTo(ITBLTable* t, const QString& field, const QString& target);
    void setFormula(ITBLTable* t, const QString& field, const IID& face, const QString& formula);
};

// The ids of a view's records, in view order.
QVector<int> idsOf(ITBLView* v);

// The message of the TBXException (or other std::exception) that f throws; "" when none.
template <class F>
QString errorOf(F f)
{
    try {
        f();
    } catch (const TBXException& e) {
        return e.message();
    } catch (const std::exception& e) {
        return QString::fromUtf8(e.what());
    }
    return QString();
}

#endif
