#ifndef TESTS_TBLENGINE_ENGINEFIXTURE_H
#define TESTS_TBLENGINE_ENGINEFIXTURE_H

#include <gtest/gtest.h>

#include <QDir>
#include <QTemporaryDir>

#include "tblengine/TBLInterfaces.h"

inline void PrintTo(const QString& s, std::ostream* os)
{
    *os << '"' << s.toStdString() << '"';
}

// Owns one reference to an engine object.
template <class T>
class Ref
{
public:
    Ref() = default;
    // Takes over the reference the engine handed out.
    Ref(T* p) : m_p(p) {}
    Ref(const Ref& o) : m_p(o.m_p) { if (m_p) m_p->AddRef(); }
    Ref(Ref&& o) noexcept : m_p(o.m_p) { o.m_p = nullptr; }
    ~Ref() { if (m_p) m_p->Release(); }
    Ref& operator=(Ref o) { std::swap(m_p, o.m_p); return *this; }
    T* operator->() const { return m_p; }
    T* get() const { return m_p; }
    explicit operator bool() const { return m_p != nullptr; }

    template <class U>
    Ref<U> as(REFIID iid) const
    {
        void* p = nullptr;
        if (!m_p || m_p->QueryInterface(iid, &p) != S_OK)
            return Ref<U>();
        return Ref<U>(static_cast<U*>(p));
    }

private:
    T* m_p = nullptr;
};

// The engine library as the program loads it.
TBLGetEngineFunction engineEntry();
Ref<ITBLEngineRoot> newRoot();

// A model with one database "DB" holding the tables made by the helpers below.
struct TestModel {
    Ref<ITBLEngineRoot> root;
    Ref<ITBLModel> model;
    Ref<ITBLDatabase> db;

    explicit TestModel(int kind = tbl::ModelPlain);
    // The same on a root the caller made, e.g. one of the engine linked in.
    explicit TestModel(Ref<ITBLEngineRoot> engineRoot, int kind = tbl::ModelPlain);
    // A table with the given (name, fieldType, dataType) fields after the key.
    Ref<ITBLTable> addTable(const QString& name, const QVector<std::tuple<QString, int, int>>& fields,
                            int kind = tbl::TableOrdinary);
    Ref<ITBLRecord> append(ITBLTable* t, const QVector<QVariant>& values);
    int load(const QString& file);
    void save(const QString& file);
};

QString fieldsOf(ITBLTable* t, const QString& field);

// A view observer that hears every notice and does nothing with it, not
// counted: a case overrides the notices it listens to.
class QuietViewObserver : public ITBLViewObserver
{
public:
    virtual ~QuietViewObserver() = default;
    HRESULT QueryInterface(REFIID iid, void** out) override
    {
        *out = iid == IID_IUnknown || iid == IID_ITBLViewObserver ? static_cast<ITBLViewObserver*>(this) : nullptr;
        return *out ? S_OK : E_NOINTERFACE;
    }
    ULONG AddRef() override { return 2; }
    ULONG Release() override { return 1; }
    void recordInserted(ITBLView*, int32_t) override {}
    void recordDeleted(ITBLView*, int32_t) override {}
    void recordMoved(ITBLView*, int32_t, int32_t) override {}
    void fieldUpdated(ITBLView*, ITBLField*) override {}
    void reset(ITBLView*) override {}
    void schemaChanged(ITBLView*) override {}
    void beginUpdate() override {}
    void endUpdate() override {}
};

#endif
