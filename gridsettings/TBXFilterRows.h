#ifndef GRIDSETTINGS_TBXFILTERROWS_H
#define GRIDSETTINGS_TBXFILTERROWS_H

#include <QIODevice>
#include <QList>
#include <QString>

#include "TBXCellFormat.h"
#include "TBXCellRow.h"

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

class TBXFilterRow : public TBXCellRow<TBXFilterCell, TBXFilterRows>
{
public:
    explicit TBXFilterRow(TBXFilterRows* owner);

    virtual TBXFilterCell* createFilterCell(TBXFilterRow* owner);

protected:
    TBXFilterCell* newCell() override;
};

class TBXFilterRows : public TBXCellRowList<TBXFilterRow>
{
public:
    explicit TBXFilterRows(TBXGridSetting* owner);

    // The new row already holds one cell per column.
    virtual TBXFilterRow* createFilterRow(TBXFilterRows* owner);

    TBXFilterRow* filterRow(int index) const { return rows().at(index); }
    // -1 inserts before the last row; below -1 (or on an empty list) appends.
    TBXFilterRow* insertRow(int index);
    // Appends at the end whatever the list holds.
    TBXFilterRow* appendRow();

protected:
    TBXFilterRow* newRow() override;
};

#endif
