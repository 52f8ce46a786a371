/*
 * Stores the four names of a master/detail link, hands them out and compares them with another
 * set. It knows the tables by name only, so resolving them is left to the caller.
 */
#include "CLVTDataSourceRelation.h"

namespace {

bool same(const QString& a, const QString& b)
{
    return a.compare(b, Qt::CaseInsensitive) == 0;
}

}

// Takes both tables first and then both fields, master before detail in each pair. There is no
// setter, so a link keeps these names for life.
CLVTDataSourceRelation::CLVTDataSourceRelation(const QString& masterTable, const QString& detailTable,
                                               const QString& masterField, const QString& detailField)
    : m_masterTable(masterTable)
    , m_detailTable(detailTable)
    , m_masterField(masterField)
    , m_detailField(detailField)
{
}

CLVTDataSourceRelation::~CLVTDataSourceRelation() = default;

HRESULT CLVTDataSourceRelation::QueryInterface(REFIID iid, void** out) { return queryInterface(iid, out); }
ULONG CLVTDataSourceRelation::AddRef() { return addRef(); }
ULONG CLVTDataSourceRelation::Release() { return release(); }

HRESULT CLVTDataSourceRelation::queryInterface(REFIID iid, void** out)
{
    if (out && IsEqualGUID(iid, IID_ILVTDataSourceRelation)) {
        // The caller receives a counted reference and must release it.
        AddRef();
        *out = static_cast<ILVTDataSourceRelation*>(this);
        return S_OK;
    }
    return GInterfaceObject::queryInterface(iid, out);
}

QString CLVTDataSourceRelation::detailTableName() { return m_detailTable; }
QString CLVTDataSourceRelation::detailFieldName() { return m_detailField; }
QString CLVTDataSourceRelation::masterTableName() { return m_masterTable; }
QString CLVTDataSourceRelation::masterFieldName() { return m_masterField; }

// Direction matters: a link from Orders.ID to Lines.OrderID matches "orders", "LINES", "id",
// "orderid", but not the same names with master and detail exchanged.
bool CLVTDataSourceRelation::matches(const QString& masterTable, const QString& detailTable,
                                     const QString& masterField, const QString& detailField) const
{
    return same(m_masterTable, masterTable) && same(m_detailTable, detailTable)
        && same(m_masterField, masterField) && same(m_detailField, detailField);
}
