#ifndef GRIDDATA_TBLGRIDDATASOURCE_P_H
#define GRIDDATA_TBLGRIDDATASOURCE_P_H

// Private to the grid data library.

#include <QHash>
#include <QPair>
#include <QVariant>
#include <QVector>

#include <memory>
#include <typeinfo>

#include "TBLDataSource_p.h"
#include "TBLExpressions.h"
#include "TBLFieldSchema.h"
#include "TBLFieldSlot.h"
#include "TBLGridCols.h"
#include "TBLGridDataSource.h"
#include "TBLRecord.h"
#include "TBXGridValueUtils.h"
#include "tblengine/TBLCodes.h"
#include "TBLGridSetting.h"
#include "TBLTableSettings.h"

class TBLGridSetting;
class TBLFieldSetting;
class TBLTableSetting;
class TBLGridRules;
class TBXCustomGridRules;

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

// A downcast that skips the runtime's search of the class graph when the
// object is exactly of the target type, as the settings' own factories make
// them; any other object takes the ordinary dynamic cast.
template <class To, class From>
To* exactCast(From* object)
{
    if (!object)
        return nullptr;
    if (typeid(*object) == typeid(To))
        return static_cast<To*>(object);
    return dynamic_cast<To*>(object);
}

// The value of record's plain field at index, whose field schema is schema,
// into value when its kind is integer, float or (unless an expression, whose
// text is its own) text: their typed reads only convert the stored value that
// tells their null, so one read gives both, converted in place as the engine
// converts it for that storage. False, with nothing read, for any other kind.
inline bool typedValueAt(const TBLRecord& record, int index, const TBLFieldSchema& schema, QVariant& value)
{
    const int kind = schema.fieldKind();
    if (kind != tbl::StorageInteger && kind != tbl::StorageFloat
        && (kind != tbl::StorageText || schema.role() == tbl::FieldExpression))
        return false;
    value = record.asVariantAt(index);
    const int type = value.userType();
    if (type == QMetaType::UnknownType)
        value = QVariant(QVariant::Type(dataTypeToVariantType(schema.dataType())));
    else if (kind == tbl::StorageInteger && type != QMetaType::Int)
        value = int(value.toLongLong());
    else if (kind == tbl::StorageFloat && type != QMetaType::Double)
        value = value.toDouble();
    else if (kind == tbl::StorageText && type != QMetaType::QString)
        value = value.toString();
    return true;
}

// One cell while an operation resolves it: row node, column, column-setting
// index, field setting, the row's table setting and its rules once found (cast
// to the engine-bound list only when a kind asked for has rules), and the
// cell's field once some step asked for it.
struct TBLGridCell
{
    TBLCustomRowNode* node = nullptr;
    int col = 0;
    int index = -1;
    TBLFieldSetting* fieldSetting = nullptr;
    TBLTableSetting* tableSetting = nullptr;
    bool tableSettingKnown = false;
    TBXCustomGridRules* rawRules = nullptr;
    bool rulesKnown = false;
    TBLGridRules* rules = nullptr;
    bool rulesCast = false;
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
    // Plain-field slots of the cells, by column-setting index; emptied on a
    // schema change, which lets go of the schemas they hold.
    QVector<TBLFieldSlot> fieldSlots;
    // The same for the fields the cells edit, by field setting (rows of two
    // tables share a column), each with the edit name it was found for; emptied
    // with them.
    struct EditSlot
    {
        QString editName;
        TBLFieldSlot field;
    };
    QHash<const TBLFieldSetting*, EditSlot> editSlots;
    // The keys of the latest sort, primary first; set while a sort runs.
    QVector<TBLFieldSetting*> sortKeys;
    bool sorting = false;
};

// Inline: every cell read asks for it several times.
inline TBLGridDataSourcePrivate* TBLGridDataSource::d_func() const
{
    return static_cast<TBLGridDataSourcePrivate*>(d_ptr.get());
}

// The lookups every cell operation makes, inline where the cell reads make them.
inline int columnIndexIn(const TBLGridDataSourcePrivate* d, int col)
{
    if (!d->gridSetting)
        return -1;
    const int at = d->gridSetting->fixedCols() + col;
    return at >= 0 && at < d->visibleColumns.count() ? d->visibleColumns.at(at) : -1;
}

inline TBLTableSetting* tableSettingIn(const TBLGridSetting* setting, const TBLViewNode* viewNode)
{
    if (!setting || !viewNode)
        return nullptr;
    const TBXTableSettings* tables = setting->tableSettings();
    const int index = viewNode->index();
    return index >= 0 && index < tables->count() ? exactCast<TBLTableSetting>(tables->tableSetting(index)) : nullptr;
}

inline TBLFieldSetting* fieldSettingIn(const TBLTableSetting* table, int index)
{
    if (!table || index < 0)
        return nullptr;
    const TBXFieldSettings* fields = table->fieldSettings();
    return index < fields->count() ? exactCast<TBLFieldSetting>(fields->fieldSetting(index)) : nullptr;
}

#endif
