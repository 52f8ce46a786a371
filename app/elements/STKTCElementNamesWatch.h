#ifndef APP_STKTCELEMENTNAMESWATCH_H
#define APP_STKTCELEMENTNAMESWATCH_H

#include <QStringList>

#include "TBLFieldSlot.h"
#include "TBLTable.h"
#include "TBLView.h"
#include "TBLViewObserverObject.h"

// The names of one floor's elements of one type, in table order, or another
// field of the elements of a filter. They are read from a live view once and
// again only after the engine reports that records came, went or moved, or that
// the field was written: an undo of a typed length, which rewrites only sums,
// reads no element at all.
class STKTCElementNamesWatch : public TBLViewObserverObject
{
public:
    explicit STKTCElementNamesWatch(const QString& field = QStringLiteral("Name"));
    ~STKTCElementNamesWatch() override;

    QStringList names(const TBLTable& elements, int typeId, int floorId);
    QStringList values(const TBLTable& elements, const QString& filter);

    void recordInserted(ITBLView*, int32_t) override { m_stale = true; }
    void recordDeleted(ITBLView*, int32_t) override { m_stale = true; }
    void recordMoved(ITBLView*, int32_t, int32_t) override { m_stale = true; }
    void fieldUpdated(ITBLView* view, ITBLField* field) override;
    void reset(ITBLView*) override { m_stale = true; }
    void schemaChanged(ITBLView*) override;

private:
    Q_DISABLE_COPY(STKTCElementNamesWatch)
    void stopWatching();

    TBLTable m_table;
    TBLView m_view;
    QString m_filter;
    TBLFieldSlot m_name;
    QStringList m_names;
    bool m_stale = true;
};

#endif
