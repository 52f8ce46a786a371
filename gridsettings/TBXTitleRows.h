#ifndef GRIDSETTINGS_TBXTITLEROWS_H
#define GRIDSETTINGS_TBXTITLEROWS_H

#include <QIODevice>
#include <QList>
#include <QString>

#include "TBXCaptionCell.h"
#include "TBXCellFormat.h"
#include "TBXCellRow.h"

class TBXGridSetting;
class TBXTitleRow;
class TBXTitleRows;

class TBXTitleCell : public TBXCaptionCell<TBXTitleCell, TBXTitleRow>
{
public:
    explicit TBXTitleCell(TBXTitleRow* owner);
    ~TBXTitleCell() override;

    bool isBlank() const;

    void read(QIODevice* device);
    void write(QIODevice* device) const;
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
