#ifndef GRIDSETTINGS_TBXTITLEROWS_H
#define GRIDSETTINGS_TBXTITLEROWS_H

#include <QIODevice>
#include <QList>
#include <QString>

#include "TBXCellFormat.h"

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

class TBXTitleRow
{
public:
    explicit TBXTitleRow(TBXTitleRows* owner);
    virtual ~TBXTitleRow();

    virtual TBXTitleCell* createTitleCell(TBXTitleRow* owner);

    TBXTitleRows* owner() const { return m_owner; }
    int count() const { return m_cells.size(); }
    TBXTitleCell* cell(int index) const { return m_cells.at(index); }
    int indexOf(const TBXTitleCell* cell) const;
    // Appends cells until there are n; never removes any.
    void setCount(int n);
    void insertCell(int index, TBXTitleCell* cell);
    void deleteCell(int index);

    qint32 rowHeight() const { return m_rowHeight; }
    void setRowHeight(qint32 h) { m_rowHeight = h; }

    void read(QIODevice* device);
    void write(QIODevice* device) const;

private:
    Q_DISABLE_COPY(TBXTitleRow)
    TBXTitleRows* m_owner;
    QList<TBXTitleCell*> m_cells;
    qint32 m_rowHeight = 20;
};

// The multi-level column headings of a grid.
class TBXTitleRows
{
public:
    explicit TBXTitleRows(TBXGridSetting* owner);
    virtual ~TBXTitleRows();

    virtual TBXTitleRow* createTitleRow(TBXTitleRows* owner);

    TBXGridSetting* owner() const { return m_owner; }
    int count() const { return m_rows.size(); }
    TBXTitleRow* titleRow(int index) const { return m_rows.at(index); }
    // A negative index appends.
    TBXTitleRow* insertRow(int index);
    void clear();
    // The captions of a column over all rows joined by "|"; a cell merged with the
    // one above repeats the caption above.
    QString mergedCaption(int column) const;

    void read(QIODevice* device);
    void write(QIODevice* device) const;

private:
    Q_DISABLE_COPY(TBXTitleRows)
    TBXGridSetting* m_owner;
    QList<TBXTitleRow*> m_rows;
};

#endif
