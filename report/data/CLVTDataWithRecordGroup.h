#ifndef LVT_CLVTDATAWITHRECORDGROUP_H
#define LVT_CLVTDATAWITHRECORDGROUP_H

#include <QString>
#include <QVector>

#include <memory>

class CLVTDataSource;
class CLVTDataWithRecord;
class CLVTTable;
class CLVTDataWithRecordGroupPrivate;

// One column of a sort text, named as the data source spells it.
struct CLVTSortItem
{
    QString fieldName;
    bool ascending = true;
};

// The current-record objects of one field-list variable and their order: by
// sort columns, then, with a key=parent clause, the pre-order of the record
// tree with each item's level and parent.
class CLVTDataWithRecordGroup
{
public:
    explicit CLVTDataWithRecordGroup(CLVTTable* table);
    ~CLVTDataWithRecordGroup();

    // Takes a reference; null is allowed.
    void add(CLVTDataWithRecord* item);
    int count() const;
    // Outside the list raises std::out_of_range.
    CLVTDataWithRecord* at(int index) const;
    void clear();

    void sortBySourceOrder();
    // "Name DESC; Qty; ID=ParentID". Raises for an unknown or unsortable column.
    void applySortText(const QString& text);
    static void parseSortText(const QString& text, CLVTDataSource* source, QVector<CLVTSortItem>& sortList,
                              QString& keyFieldName, QString& parentFieldName);

    // By the sort columns, the first unequal one deciding; -1, 0 or 1.
    int compare(CLVTDataWithRecord* a, CLVTDataWithRecord* b) const;

    const QVector<CLVTSortItem>& sortList() const;
    QString keyFieldName() const;
    QString parentFieldName() const;
    // Whether the last tree build met two items with equal keys.
    bool duplicateKeys() const;

private:
    CLVTDataWithRecordGroup(const CLVTDataWithRecordGroup&) = delete;
    CLVTDataWithRecordGroup& operator=(const CLVTDataWithRecordGroup&) = delete;

    std::unique_ptr<CLVTDataWithRecordGroupPrivate> d;
};

#endif
