/*
 * Declares a reference-counted link between two tables, described by names alone. The names are
 * set on construction and only read afterwards, so one object can be shared by several holders
 * without changing under them.
 */
#ifndef LVT_CLVTDATASOURCERELATION_H
#define LVT_CLVTDATASOURCERELATION_H

#include "GInterfaceObject.h"
#include "lvtengine/LVTStoreIntf.h"

// A master/detail link: the detail's column refers to the master's key column.
class CLVTDataSourceRelation : public GInterfaceObject, public ILVTDataSourceRelation
{
public:
    // All four parameters are strings, so the compiler won't notice a swapped pair; the order is
    // the same as in matches.
    CLVTDataSourceRelation(const QString& masterTable, const QString& detailTable,
                           const QString& masterField, const QString& detailField);
    ~CLVTDataSourceRelation() override;

    HRESULT STDMETHODCALLTYPE QueryInterface(REFIID iid, void** out) override;
    ULONG STDMETHODCALLTYPE AddRef() override;
    ULONG STDMETHODCALLTYPE Release() override;
    HRESULT queryInterface(REFIID iid, void** out) override;

    QString detailTableName() override;
    QString detailFieldName() override;
    QString masterTableName() override;
    QString masterFieldName() override;

    // All four names equal ignoring case.
    bool matches(const QString& masterTable, const QString& detailTable,
                 const QString& masterField, const QString& detailField) const;

private:
    // Copies of the names, so renaming a table later does not alter the link.
    QString m_masterTable;
    QString m_detailTable;
    QString m_masterField;
    QString m_detailField;
};

#endif
