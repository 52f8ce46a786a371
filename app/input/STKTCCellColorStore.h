#ifndef APP_STKTCCELLCOLORSTORE_H
#define APP_STKTCCELLCOLORSTORE_H

#include <QColor>
#include <QHash>
#include <QList>
#include <QPair>
#include <QSet>

#include <memory>

#include "TBLDataSourceEvents.h"
#include "TBLRecord.h"
#include "TBLTable.h"

class STKTCCellColorStore;
class STKTCMainFormIntf;
class TBLGridDataSource;

// The colours of detail-grid cells: the background a user chose, blue for split
// plates and red where a weight or area formula no longer gives its default.
class STKTCQueryColorEvent : public TBLQueryCellAttributeEvent
{
public:
    STKTCQueryColorEvent(const TBLTable& table, STKTCCellColorStore* store, STKTCMainFormIntf* mainForm);

    void queryCellAttribute(TBLCustomRowNode* node, int col, const TBLField& field, const TBLRecord& record,
                            int role, QVariant& value, bool& handled) override;
    // Background and text colours only.
    bool mayAnswer(int role) const override;
    void queryAttribute(TBLCustomRowNode* node, int column, const TBLField& field, const TBLRecord& record, int kind,
                        QVariant& value, bool& handled);

private:
    TBLTable m_table;
    STKTCCellColorStore* m_store;
    STKTCMainFormIntf* m_mainForm;
};

// The project's "CellColor" records, one per coloured cell, keyed by record ID,
// record type (1 element row, 0 detail row) and column.
class STKTCCellColorStore
{
public:
    // dataSource may be null; registerEvent binds one later.
    STKTCCellColorStore(const TBLTable& cellColorTable, TBLGridDataSource* dataSource, STKTCMainFormIntf* mainForm);
    ~STKTCCellColorStore();

    void registerEvent(bool on);
    void setDataSource(TBLGridDataSource* dataSource);
    STKTCQueryColorEvent* colorEvent() const { return m_event; }

    // Stores the colour for each (record, column) of the selection; white removes.
    void storeColor(const QColor& colour, const QList<QPair<TBLRecord, int>>& cells);
    void removeColors(int recordId, int recordType);
    void moveColors(int oldRecordId, int newRecordId, int recordType);
    void copyColors(int sourceRecordId, int targetRecordId, int recordType);

    static int recordTypeOf(const TBLRecord& record);

    // The stored colour of a cell; invalid when it has none.
    QColor cellColor(int recordId, int recordType, int column) const;
    // Whether any cell of the record has a stored colour.
    bool hasColors(int recordId, int recordType) const;

private:
    class Watch;
    QList<TBLRecord> colorsOf(int recordId, int recordType) const;
    void setModified();

    STKTCQueryColorEvent* m_event;
    TBLGridDataSource* m_dataSource;
    STKTCMainFormIntf* m_mainForm;
    TBLTable m_table;
    // The colours by cell, gathered on the first look-up after any change of the
    // table (an undo's included): a painted cell costs a hash look-up.
    std::unique_ptr<Watch> m_watch;
    mutable QHash<quint64, QColor> m_colors;
    mutable QSet<quint64> m_coloured;
    void gather() const;
};

#endif
