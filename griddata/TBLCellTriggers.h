#ifndef GRIDDATA_TBLCELLTRIGGERS_H
#define GRIDDATA_TBLCELLTRIGGERS_H

#include "GInterfaceObject.h"
#include "TBLExpressions.h"
#include "TBLFieldSchema.h"
#include "tblengine/TBLInterfaces.h"

struct TBLGridCol;
struct TBLGridRow;

// Repaints a column's cells after the engine updated a field of one schema
// that the column's expression reads. Owned by the column's trigger list.
class TBLCellFieldTrigger : public GNoRefInterfaceObject, public ITBLAfterUpdateFieldEvent
{
public:
    // wholeTable: the expression reads more than the field, so every shown row
    // of the table is repainted, not only the rows of the changed record.
    TBLCellFieldTrigger(TBLGridCol* col, int tableIndex, const TBLFieldSchema& fieldSchema, bool wholeTable);
    // Unregisters from the field schema first.
    ~TBLCellFieldTrigger() override;

    HRESULT STDMETHODCALLTYPE QueryInterface(REFIID iid, void** out) override;
    ULONG STDMETHODCALLTYPE AddRef() override { return GNoRefInterfaceObject::AddRef(); }
    ULONG STDMETHODCALLTYPE Release() override { return GNoRefInterfaceObject::Release(); }
    HRESULT queryInterface(REFIID iid, void** out) override;

    void registerEvent();
    void afterUpdateField(ITBLField* field, bool isExprUpdate) override;

    TBLGridCol* col() const { return m_col; }
    int tableIndex() const { return m_tableIndex; }
    const TBLFieldSchema& fieldSchema() const { return m_fieldSchema; }
    bool wholeTable() const { return m_wholeTable; }

private:
    Q_DISABLE_COPY(TBLCellFieldTrigger)
    IUnknown* handler() { return static_cast<GNoRefInterfaceObject*>(this); }

    TBLGridCol* m_col;
    qint32 m_tableIndex;
    TBLFieldSchema m_fieldSchema;
    bool m_wholeTable;
    bool m_registered = false;
};

// Repaints one cell of a shown row when the evaluator made for the cell's
// expression reports a possible change. Owned by the row's trigger list.
class TBLCellMacroTrigger : public GNoRefInterfaceObject, public ITBLEvaluatorRefreshValueEvent
{
public:
    // Registers with the evaluator at once.
    TBLCellMacroTrigger(TBLGridRow* row, TBLGridCol* col, const TBLExprEvaluator& evaluator);
    ~TBLCellMacroTrigger() override;

    HRESULT STDMETHODCALLTYPE QueryInterface(REFIID iid, void** out) override;
    ULONG STDMETHODCALLTYPE AddRef() override { return GNoRefInterfaceObject::AddRef(); }
    ULONG STDMETHODCALLTYPE Release() override { return GNoRefInterfaceObject::Release(); }
    HRESULT queryInterface(REFIID iid, void** out) override;

    void evaluatorRefreshValue(ITBLExprEvaluator* evaluator) override;

    TBLGridRow* row() const { return m_row; }
    TBLGridCol* col() const { return m_col; }
    const TBLExprEvaluator& evaluator() const { return m_evaluator; }

private:
    Q_DISABLE_COPY(TBLCellMacroTrigger)
    IUnknown* handler() { return static_cast<GNoRefInterfaceObject*>(this); }

    TBLGridRow* m_row;
    TBLGridCol* m_col;
    TBLExprEvaluator m_evaluator;
};

#endif
