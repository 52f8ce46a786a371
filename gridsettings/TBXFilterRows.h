#ifndef GRIDSETTINGS_TBXFILTERROWS_H
#define GRIDSETTINGS_TBXFILTERROWS_H

#include <QIODevice>
#include <QList>
#include <QString>

#include "TBXCellFormat.h"

class TBXFilterRow;
class TBXFilterRows;
class TBXGridSetting;

class TBXFilterCell
{
public:
    explicit TBXFilterCell(TBXFilterRow* owner);
    virtual ~TBXFilterCell();

    virtual void prepare();
    virtual void enterDesign();

    TBXFilterRow* owner() const { return m_owner; }
    int index() const;
    bool isInFixedColumn() const;
    bool isBlank() const;

    QString caption() const { return m_caption; }
    void setCaption(const QString& s) { m_caption = s; }
    QString editorName() const { return m_editorName; }
    void setEditorName(const QString& s) { m_editorName = s; }
    qint32 mergeID() const { return m_mergeID; }
    void setMergeID(qint32 id) { m_mergeID = id; }
    bool captionIsText() const { return m_captionIsText; }
    TBXCellFormat* cellFormat() { return &m_cellFormat; }
    const TBXCellFormat* cellFormat() const { return &m_cellFormat; }

    void read(QIODevice* device);
    void write(QIODevice* device) const;

private:
    Q_DISABLE_COPY(TBXFilterCell)
    TBXFilterRow* m_owner;
    QString m_caption;
    QString m_editorName;
    qint32 m_mergeID = 0;
    bool m_captionIsText = false;
    TBXCellFormat m_cellFormat;
};

class TBXFilterRow
{
public:
    explicit TBXFilterRow(TBXFilterRows* owner);
    virtual ~TBXFilterRow();

    virtual TBXFilterCell* createFilterCell(TBXFilterRow* owner);

    TBXFilterRows* owner() const { return m_owner; }
    int count() const { return m_cells.size(); }
    TBXFilterCell* cell(int index) const { return m_cells.at(index); }
    int indexOf(const TBXFilterCell* cell) const;
    void setCount(int n);
    void insertCell(int index, TBXFilterCell* cell);
    void deleteCell(int index);

    qint32 rowHeight() const { return m_rowHeight; }
    void setRowHeight(qint32 h) { m_rowHeight = h; }

    void read(QIODevice* device);
    void write(QIODevice* device) const;

private:
    Q_DISABLE_COPY(TBXFilterRow)
    TBXFilterRows* m_owner;
    QList<TBXFilterCell*> m_cells;
    qint32 m_rowHeight = 20;
};

class TBXFilterRows
{
public:
    explicit TBXFilterRows(TBXGridSetting* owner);
    virtual ~TBXFilterRows();

    // The new row already holds one cell per column.
    virtual TBXFilterRow* createFilterRow(TBXFilterRows* owner);

    TBXGridSetting* owner() const { return m_owner; }
    int count() const { return m_rows.size(); }
    TBXFilterRow* filterRow(int index) const { return m_rows.at(index); }
    // -1 inserts before the last row; below -1 (or on an empty list) appends.
    TBXFilterRow* insertRow(int index);
    // Appends at the end whatever the list holds.
    TBXFilterRow* appendRow();
    void clear();

    void read(QIODevice* device);
    void write(QIODevice* device) const;

private:
    Q_DISABLE_COPY(TBXFilterRows)
    TBXGridSetting* m_owner;
    QList<TBXFilterRow*> m_rows;
};

#endif
