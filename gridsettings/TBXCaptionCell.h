#ifndef GRIDSETTINGS_TBXCAPTIONCELL_H
#define GRIDSETTINGS_TBXCAPTIONCELL_H

#include <QString>

#include "TBXCellFormat.h"
#include "TBXGridValueUtils.h"

// What the heading and filter cells share: a caption that is plain text or an
// expression, a merge id and a cell format, in a row that owns the cell.
template <class Cell, class Row>
class TBXCaptionCell
{
public:
    virtual ~TBXCaptionCell() = default;

    virtual void prepare() { m_captionIsText = isPlainText(m_caption); }
    virtual void enterDesign() {}

    Row* owner() const { return m_owner; }
    int index() const { return m_owner ? m_owner->indexOf(static_cast<const Cell*>(this)) : -1; }

    QString caption() const { return m_caption; }
    void setCaption(const QString& s) { m_caption = s; }
    qint32 mergeID() const { return m_mergeID; }
    void setMergeID(qint32 id) { m_mergeID = id; }
    bool captionIsText() const { return m_captionIsText; }
    TBXCellFormat* cellFormat() { return &m_cellFormat; }
    const TBXCellFormat* cellFormat() const { return &m_cellFormat; }

protected:
    explicit TBXCaptionCell(Row* owner)
        : m_owner(owner)
    {
    }

    Row* m_owner;
    QString m_caption;
    qint32 m_mergeID = 0;
    bool m_captionIsText = false;
    TBXCellFormat m_cellFormat;

private:
    TBXCaptionCell(const TBXCaptionCell&) = delete;
    TBXCaptionCell& operator=(const TBXCaptionCell&) = delete;
};

#endif
