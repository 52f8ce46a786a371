#ifndef GRIDDATA_TBLGRIDDATASOURCE_P_H
#define GRIDDATA_TBLGRIDDATASOURCE_P_H

// Private to the grid data library.

#include <QHash>
#include <QPair>
#include <QVariant>
#include <QVector>

#include <memory>

#include "TBLDataSource_p.h"
#include "TBLExpressions.h"
#include "TBLGridCols.h"
#include "TBLGridDataSource.h"

class TBLGridSetting;
class TBLFieldSetting;
class TBLTableSetting;
class TBLGridRules;

// The data source's expression visitor part: the engine walks a parsed
// expression and hands each node to the data source.
class TBLGridNodeVisitor final : public XPRVisitNodeImpl
{
public:
    explicit TBLGridNodeVisitor(TBLGridDataSource* owner)
        : m_owner(owner)
    {
    }
    void visitNode(XPRNode& node, void* info) override { m_owner->visitNode(node, info); }

private:
    TBLGridDataSource* m_owner;
};

// One cell while an operation resolves it: row node, column, column-setting
// index, field setting, the row's table setting and its rules once found, and
// the cell's field once some step asked for it.
struct TBLGridCell
{
    TBLCustomRowNode* node = nullptr;
    int col = 0;
    int index = -1;
    TBLFieldSetting* fieldSetting = nullptr;
    TBLTableSetting* tableSetting = nullptr;
    bool tableSettingKnown = false;
    TBLGridRules* rules = nullptr;
    bool rulesKnown = false;
    TBLField field;
    bool fieldKnown = false;
};

class TBLGridDataSourcePrivate : public TBLDataSourcePrivate
{
public:
    explicit TBLGridDataSourcePrivate(TBLGridDataSource* q);
    ~TBLGridDataSourcePrivate() override;

    TBLGridSetting* gridSetting = nullptr;
    // Column-setting positions of the shown columns, fixed columns first.
    QVector<int> visibleColumns;
    int dataColCount = 0;
    std::unique_ptr<TBLGridCols> gridCols;
    std::unique_ptr<TBLGridRows> gridRows;
    bool gridSettingLoaded = false;
    // Fore colour of the font rule per (row node, column-setting index).
    QHash<QPair<const TBLCustomRowNode*, int>, QVariant> fontCache;
    TBLGridNodeVisitor visitor;
    // The keys of the latest sort, primary first; set while a sort runs.
    QVector<TBLFieldSetting*> sortKeys;
    bool sorting = false;
};

#endif
