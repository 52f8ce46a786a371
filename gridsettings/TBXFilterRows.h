#ifndef GRIDSETTINGS_TBXFILTERROWS_H
#define GRIDSETTINGS_TBXFILTERROWS_H

#include <QIODevice>
#include <QList>
#include <QString>

#include "TBXCaptionCell.h"
#include "TBXCellFormat.h"
#include "TBXCellRow.h"

class TBXFilterRow;
class TBXFilterRows;
class TBXGridSetting;

class TBXFilterCell : public TBXCaptionCell<TBXFilterCell, TBXFilterRow>
{
public:
    explicit TBXFilterCell(TBXFilterRow* owner);
    ~TBXFilterCell() override;

    bool isInFixedColumn() const;
    bool isBlank() const;

    QString editorName() const { return m_editorName; }
    void setEditorName(const QString& s) { m_editorName = s; }

    void read(QIODevice* device);
    void write(QIODevice* device) const;

private:
    QString m_editorName;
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
