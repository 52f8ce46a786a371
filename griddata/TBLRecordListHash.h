#ifndef GRIDDATA_TBLRECORDLISTHASH_H
#define GRIDDATA_TBLRECORDLISTHASH_H

#include <QHash>
#include <QString>
#include <QUuid>
#include <QVariant>

#include "TBLFieldSchema.h"
#include "TBLView.h"

// Record lists by key value. Keys come as QVariant and are converted to the
// implementation's own key type, so a key that does not convert stands for
// the conversion's fallback value (0, the null GUID, the empty text).
class ITBLRecordListHash
{
public:
    virtual ~ITBLRecordListHash() = default;

    virtual bool contains(const QVariant& key) const = 0;
    // A null list when the key is absent.
    virtual TBLRecordList value(const QVariant& key) const = 0;
    virtual TBLRecordList constValue(const QVariant& key) const = 0;
    // Adds an entry holding a null list when the key is absent.
    virtual TBLRecordList& valueRef(const QVariant& key) = 0;
    virtual void insert(const QVariant& key, TBLRecordList list) = 0;
    virtual int remove(const QVariant& key) = 0;
    virtual void clear() = 0;
    virtual bool isEmpty() const = 0;
    virtual bool empty() const { return isEmpty(); }
    virtual int count() const = 0;
};

// One QHash from Key to record list; subclasses only convert the key.
template <class Key>
class TBLTypedRecordListHash : public ITBLRecordListHash
{
public:
    bool contains(const QVariant& key) const override
    {
        return !m_hash.isEmpty() && m_hash.contains(toKey(key));
    }
    TBLRecordList value(const QVariant& key) const override
    {
        return m_hash.isEmpty() ? TBLRecordList() : m_hash.value(toKey(key));
    }
    TBLRecordList constValue(const QVariant& key) const override { return value(key); }
    TBLRecordList& valueRef(const QVariant& key) override { return m_hash[toKey(key)]; }
    void insert(const QVariant& key, TBLRecordList list) override
    {
        TBLRecordList& slot = m_hash[toKey(key)];
        if (slot != list)
            slot = list;
    }
    int remove(const QVariant& key) override { return m_hash.remove(toKey(key)); }
    void clear() override { m_hash.clear(); }
    bool isEmpty() const override { return m_hash.isEmpty(); }
    int count() const override { return m_hash.count(); }

protected:
    virtual Key toKey(const QVariant& key) const = 0;

private:
    QHash<Key, TBLRecordList> m_hash;
};

class TBLIntRecordListHash final : public TBLTypedRecordListHash<int>
{
protected:
    int toKey(const QVariant& key) const override { return key.toInt(); }
};

class TBLUInt64RecordListHash final : public TBLTypedRecordListHash<quint64>
{
protected:
    quint64 toKey(const QVariant& key) const override { return key.toULongLong(); }
};

class TBLGUIDRecordListHash final : public TBLTypedRecordListHash<QUuid>
{
protected:
    QUuid toKey(const QVariant& key) const override { return key.toUuid(); }
};

class TBLStringRecordListHash final : public TBLTypedRecordListHash<QString>
{
protected:
    QString toKey(const QVariant& key) const override { return key.toString(); }
};

// A new empty hash for keys of that field's data type (owned by the caller),
// or null when the data type has no hash kind. No schema gives a 64-bit hash.
ITBLRecordListHash* createRecordListHash(TBLFieldSchema keyField);

#endif
