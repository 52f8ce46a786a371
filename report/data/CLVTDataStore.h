#ifndef LVT_CLVTDATASTORE_H
#define LVT_CLVTDATASTORE_H

#include "GInterfaceObjectList.h"
#include "lvtengine/LVTStoreIntf.h"

class CLVTDataSourceRelation;
class CLVTTable;

// The tables and master/detail relations of one report run.
class CLVTDataStore : public GInterfaceObject, public ILVTDataStore
{
public:
    CLVTDataStore();
    ~CLVTDataStore() override;

    HRESULT STDMETHODCALLTYPE QueryInterface(REFIID iid, void** out) override;
    ULONG STDMETHODCALLTYPE AddRef() override;
    ULONG STDMETHODCALLTYPE Release() override;
    HRESULT queryInterface(REFIID iid, void** out) override;

    int tableCount() override;
    ILVTTable* tableByName(const QString& name) override;
    ILVTTable* table(int index) override;
    void addDataSource(ILVTDataSource* source, const QString& name, const QString& caption) override;
    ILVTDataSourceRelation* addRelation(const QString& masterTable, const QString& detailTable,
                                        const QString& masterField, const QString& detailField) override;
    void removeTable(int index) override;
    void createReferenceRelations() override;
    int relationCount() override;
    ILVTDataSourceRelation* relation(int index) override;
    void clear() override;
    int indexOfTable(const QString& name) override;

    CLVTTable* findTable(const QString& name) const;
    CLVTTable* tableAt(int index) const;
    // Scans from the last relation.
    CLVTDataSourceRelation* findRelation(const QString& masterTable, const QString& detailTable) const;
    // The detail table of the first relation from the master (and field, when given).
    CLVTTable* findDetailTable(const QString& masterTable, const QString& masterField) const;
    void resetTables();

protected:
    // Appends a ready table after the duplicate-name check; the list takes a reference.
    void appendTable(CLVTTable* table);
    // The table list itself, for readers that keep what a file holds.
    GInterfaceObjectList& tableList() { return m_tables; }

private:
    CLVTDataSourceRelation* relationAt(int index) const;

    GInterfaceObjectList m_tables;
    GInterfaceObjectList m_relations;
};

#endif
