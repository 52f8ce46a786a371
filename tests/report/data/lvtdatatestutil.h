#ifndef LVT_DATA_TESTUTIL_H
#define LVT_DATA_TESTUTIL_H

#include <gtest/gtest.h>

#include "CLVTDataStore.h"
#include "CLVTTable.h"
#include "LVTException.h"
#include "LVTMemoryData.h"

// Holds one counted reference and releases it.
template <typename T>
class Held
{
public:
    explicit Held(T* object = nullptr) : m_object(object) {}
    ~Held() { reset(); }
    Held(const Held&) = delete;
    Held& operator=(const Held&) = delete;

    void reset(T* object = nullptr)
    {
        if (m_object)
            m_object->Release();
        m_object = object;
    }
    T* get() const { return m_object; }
    T* operator->() const { return m_object; }

private:
    T* m_object;
};

// The first table of a JSON text.
inline LVTMemoryDataSource* sourceFromJson(const char* json)
{
    const QVector<LVTMemoryDataSource*> all = LVTMemoryDataSource::fromJson(QByteArray(json));
    for (int i = 1; i < all.size(); ++i)
        all[i]->release();
    return all.isEmpty() ? nullptr : all.first();
}

// A new store with one reference, holding every table of the JSON text.
inline CLVTDataStore* storeFromJson(const char* json)
{
    CLVTDataStore* store = new CLVTDataStore;
    store->addRef();
    for (LVTMemoryDataSource* ds : LVTMemoryDataSource::fromJson(QByteArray(json))) {
        store->addDataSource(ds, QString(), QString());
        ds->release();
    }
    return store;
}

// A store over the tables of a JSON text, with its first table at hand.
class LvtStoreTest : public ::testing::Test
{
protected:
    void load(const char* json)
    {
        store.reset(storeFromJson(json));
        table = store->tableAt(0);
        ds = static_cast<LVTMemoryDataSource*>(table->dataSourceObject());
    }

    Held<CLVTDataStore> store;
    CLVTTable* table = nullptr;
    LVTMemoryDataSource* ds = nullptr;
};

// The message of the LVTException that f throws, empty when it throws none.
template <typename F>
QString lvtMessage(F f)
{
    try {
        f();
    } catch (const LVTException& e) {
        return e.message();
    }
    return QString();
}

#endif
