#ifndef GRIDSETTINGS_TBXTITLEROWS_H
#define GRIDSETTINGS_TBXTITLEROWS_H

#include <QIODevice>
#include <QList>
#include <QString>

#include "TBXCellFormat.h"
#include "TBXCellRow.h"

class TBXGridSetting;
class TBXTitleRow;
class TBXTitleRows;

class TBXTitleCell
{
public:
    explicit TBXTitleCell(TBXTitleRow* owner);
    virtual ~TBXTitleCell();

    virtual void prepare();
    virtual void enterDesign();

    TBXTitleRow* owner() const { return m_owner; }
    int index() const;
    bool isBlank() const;

    QString caption() const { return m_caption; }
    void setCaption(const QString& s) { m_caption = s; }
    qint32 mergeID() const { return m_mergeID; }
    void setMergeID(qint32 id) { m_mergeID = id; }
    bool captionIsText() const { return m_captionIsText; }
    TBXCellFormat* cellFormat() { return &m_cellFormat; }
    const TBXCellFormat* cellFormat() const { return &m_cellFormat; }

    void read(QIODevice* device);
    void write(QIODevice* device) const;

private:
    Q_DISABLE_COPY(TBXTitleCell)
    TBXTitleRow* m_owner;
    QString m_caption;
    qint32 m_mergeID = 0;
    bool m_captionIsText = false;
    TBXCellFormat m_cellFormat;
};

class TBXTitleRow : public TBXCellRow<TBXTitleCell, TBXTitleRows>
{
public:
    explicit TBXTitleRow(TBXTitleRows* owner);

    virtual TBXTitleCell* createTitleCell(TBXTitleRow* owner);

protected:
    TBXTitleCell* newCell() override;
};

// The multi-level column headings of a grid.
class TBXTitleRows : public TBXCellRowList<TBXTitleRow>
{
public:
    explicit TBXTitleRows(TBXGridSetting* owner);

    virtual TBXTitleRow* createTitleRow(TBXTitleRows* owner);

    TBXTitleRow* titleRow(int index) const { return rows().at(index); }
    // A negative index appends.
    TBXTitleRow* insertRow(int index);
    // The captions of a column over all rows joined by "|"; a cell merged with the
    // one above repeats the caption above.
    QString mergedCaption(int column) const;

protected:
    TBXTitleRow* newRow() override;
};

#endif
