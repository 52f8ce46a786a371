#ifndef APP_STKTCCHANGEDROWS_H
#define APP_STKTCCHANGEDROWS_H

#include <QSet>
#include <QVector>

#include "TBLFieldSlot.h"
#include "TBLRecord.h"
#include "TBLTable.h"
#include "TBLViewObserverObject.h"

// What changed in the element and detail tables since the last take(): the
// first detail row written or inserted, the elements whose rows or fields were
// written, and whether records came or went (then the shown rows must be
// gathered again); and whether the cell colours changed. It watches the tables
// as an engine observer, so a change made by an undo is seen like any other.
class STKTCChangedRows : public TBLViewObserverObject
{
public:
    struct Changes
    {
        TBLRecord firstDetail;
        // Where in the detail table a record went, when one did; -1 otherwise.
        int removedAt = -1;
        QSet<int> elements;
        bool structural = false;
        bool tooMany = false;
        // The colours changed: they may show in any cell.
        bool colours = false;
    };

    STKTCChangedRows() = default;
    ~STKTCChangedRows() override;

    // Watches these tables from now on (none when null).
    void watch(const TBLTable& elements, const TBLTable& details, const TBLTable& colours);
    Changes take();

    void recordInserted(ITBLView* view, int32_t index) override;
    void recordDeleted(ITBLView* view, int32_t index) override;
    void recordMoved(ITBLView* view, int32_t from, int32_t to) override;
    void fieldUpdated(ITBLView* view, ITBLField* field) override;
    void reset(ITBLView* view) override;
    void schemaChanged(ITBLView* view) override;

private:
    Q_DISABLE_COPY(STKTCChangedRows)
    bool isDetails(ITBLView* view) const;
    // A change of the colours, noted as such.
    bool notedColours(ITBLView* view);
    void noteElement(int id);
    void stopWatching();

    TBLTable m_elements;
    TBLTable m_details;
    TBLTable m_colours;
    // Found again after the detail table's fields change, as every slot is.
    TBLFieldSlot m_elementId{QStringLiteral("ElementID")};
    Changes m_changes;
};

#endif
