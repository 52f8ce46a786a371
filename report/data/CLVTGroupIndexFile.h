#ifndef LVT_CLVTGROUPINDEXFILE_H
#define LVT_CLVTGROUPINDEXFILE_H

#include <QVariant>

#include <vector>

class CLVTFieldSchema;
class CLVTGroup;
class CLVTGroupIndexFiles;
class CLVTRecord;
struct ILVTFieldSchema;

// A group's records sorted by one column, for binary search. mode 0 finds the
// first of equal entries, 1 the last, any other value whichever it meets. On a
// miss pos is the last entry below the key (mode 0) or the first above it
// (mode 1).
class CLVTGroupIndexFile
{
public:
    CLVTGroupIndexFile(CLVTGroupIndexFiles* files, CLVTFieldSchema* field);

    // Sorts a copy of the group's records; later additions are not seen.
    void build();

    int recordCount() const { return int(m_sortedRecords.size()); }
    // Outside the index raises std::out_of_range.
    CLVTRecord* recordAt(int index) const;
    CLVTFieldSchema* field() const { return m_field; }

    bool findInteger(int key, int& pos, int mode) const;
    int indexOfInteger(int key, int mode) const;
    bool findVariant(const QVariant& key, int& pos, int mode) const;
    int indexOfVariant(const QVariant& key, int mode) const;

    // The sign of the record's value minus the key, by the column's type.
    int compareWithKey(CLVTRecord* record, const QVariant& key) const;

private:
    template <typename Compare>
    bool search(int& pos, int mode, Compare compareAt) const;

    CLVTGroupIndexFiles* m_files;
    CLVTFieldSchema* m_field;
    std::vector<CLVTRecord*> m_sortedRecords;
};

// The index files of one group, owned by it.
class CLVTGroupIndexFiles
{
public:
    explicit CLVTGroupIndexFiles(CLVTGroup* group);
    ~CLVTGroupIndexFiles();

    CLVTGroup* group() const { return m_group; }
    // The file of that column object, null when none.
    CLVTGroupIndexFile* find(ILVTFieldSchema* field) const;
    CLVTGroupIndexFile* find(CLVTFieldSchema* field) const;
    // Outside the list raises std::out_of_range.
    CLVTGroupIndexFile* at(int index) const;
    int count() const { return int(m_files.size()); }
    // Builds a file for the column and appends it.
    CLVTGroupIndexFile* add(CLVTFieldSchema* field);

private:
    CLVTGroupIndexFiles(const CLVTGroupIndexFiles&) = delete;
    CLVTGroupIndexFiles& operator=(const CLVTGroupIndexFiles&) = delete;

    CLVTGroup* m_group;
    std::vector<CLVTGroupIndexFile*> m_files;
};

#endif
