#ifndef BASE_GSTRINGOBJECTLIST_H
#define BASE_GSTRINGOBJECTLIST_H

#include <QString>

#include <memory>
#include <vector>

class QIODevice;

// One entry: a string and an object the list never owns.
struct GStringObjectItem
{
    QString string;
    void* object = nullptr;
};

// Orders two entries for GStringObjectList::customSort: negative, 0 or positive.
class CSortCompareEvent
{
public:
    virtual ~CSortCompareEvent();
    virtual int compare(const GStringObjectItem& a, const GStringObjectItem& b) = 0;
};

class GStringObjectList;

// Orders entries by the list's own compareStrings.
class GStringObjectListCompareEvent : public CSortCompareEvent
{
public:
    explicit GStringObjectListCompareEvent(const GStringObjectList& list);
    int compare(const GStringObjectItem& a, const GStringObjectItem& b) override;

private:
    const GStringObjectList& m_list;
};

class GStringObjectListPrivate;

// A list of strings with attached objects, in insertion order or sorted.
// Duplicates on a sorted list: 0 inserts before the match found, 1 inserts
// before the first equal entry, 2 refuses with an exception. Index, sorted-list
// and duplicate violations throw TBXException and leave the list unchanged.
// The list owns its item records (and takes over those handed to it), never the
// objects. changing() and changed() bracket every change, for subclasses.
class GStringObjectList
{
public:
    GStringObjectList();
    virtual ~GStringObjectList();

    virtual int addItem(GStringObjectItem* item);
    virtual int add(const QString& s);
    virtual int addObject(const QString& s, void* object);
    virtual int addStrings(const GStringObjectList& other);
    virtual void insert(int index, const QString& s);
    virtual void insertObject(int index, const QString& s, void* object);
    virtual bool find(const QString& s, int& index) const;
    virtual int indexOfObject(const void* object) const;
    // Exact, case-sensitive match whatever the list's case setting.
    virtual int indexOf(const QString& s) const;
    virtual void setString(int index, const QString& s);
    virtual void put(int index, const QString& s);
    virtual void* object(int index) const;
    virtual void setObject(int index, void* object);
    virtual void clear();
    virtual int count() const;
    virtual void appendItemPtr(GStringObjectItem* item);
    virtual void appendItems(const std::vector<GStringObjectItem*>& items);
    virtual void remove(int index);
    virtual void removeItem(int index);
    virtual void exchange(int index1, int index2);
    virtual void exchangeItems(int index1, int index2);
    virtual void sort(bool ascending = true);
    virtual void customSort(CSortCompareEvent& event, bool ascending = true);
    virtual int indexOfName(const QString& name) const;
    virtual int compareStrings(const QString& a, const QString& b) const;
    // One entry per line; a zero character ends the text.
    virtual void setText(const QString& text);
    virtual void loadFromFile(const QString& fileName);
    // Reads GBK text from the device's position to its end.
    virtual void loadFromStream(QIODevice* device);
    virtual void saveToFile(const QString& fileName) const;
    // Writes text() as GBK.
    virtual void saveToStream(QIODevice* device) const;
    virtual void changed();
    // Inserts at index (appends when negative) whether sorted or not.
    virtual void insertItemPtr(int index, GStringObjectItem* item);
    virtual void insertItem(int index, const QString& s, void* object);
    virtual void changing();

    bool isSorted() const;
    void setSorted(bool value);
    bool caseSensitive() const;
    void setCaseSensitive(bool value);
    int duplicates() const;
    void setDuplicates(int value);

    // "\r\n" and '=' until the owner gives its own.
    QString lineBreak() const;
    void setLineBreak(const QString& value);
    QChar nameValueSeparator() const;
    void setNameValueSeparator(QChar value);

    QString text() const;
    GStringObjectItem* item(int index) const;
    QString string(int index) const;
    bool isEmpty() const;

private:
    GStringObjectList(const GStringObjectList&) = delete;
    GStringObjectList& operator=(const GStringObjectList&) = delete;

    std::unique_ptr<GStringObjectListPrivate> d;
};

#endif
