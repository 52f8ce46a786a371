/*
 * Declares the model and its databases, each a single object that serves several interfaces. The
 * model holds two views of its databases: an owning, ordered list of those added to it, and a
 * plain set of those made for it, listed or not. Look-ups through the interfaces hand out a new
 * reference, while the engine-side ones return borrowed pointers. Constructors and destructors of
 * the databases keep the set current, and the model uses it to cut their back pointers when it
 * dies.
 */
#ifndef TBLENGINE_MODEL_H
#define TBLENGINE_MODEL_H

#include <QPair>
#include <QSet>
#include <QVector>

#include "RefCounted.h"
#include "Storage.h"

namespace tblengine {

class EngineRoot;
class Database;
class Table;
class ObserverList;
class CommandStore;

class Model final : public RefCounted<ITBLModel, ITBLModelStorage, ITBLStorageProgress>
{
public:
    Model(EngineRoot* root, int kind);
    ~Model() override;

    HRESULT QueryInterface(REFIID iid, void** out) override;

    // ITBLModel
    ITBLDatabase* createDatabase(const QString& name, const QString& caption) override;
    void addDatabase(ITBLDatabase* database) override;
    ITBLDatabase* databaseByName(const QString& name) override;
    int32_t databaseCount() override { return m_databases.size(); }
    ITBLDatabase* database(int32_t index) override;
    ITBLTable* findTable(const QString& tableName, const QString& databaseName) override;
    ITBLTable* tableByDatabase(const QString& databaseName, const QString& tableName) override
    {
        return findTable(tableName, databaseName);
    }
    ITBLCommand* takeCommand() override;
    ITBLCommand* createCommand(int32_t commandId) override;
    void beginUpdate() override;
    void endUpdate() override;
    IXPREngine* expressionEngine() override;
    int32_t mode() override { return m_mode; }
    void setMode(int32_t mode) override { m_mode = mode; }
    QString name() override { return m_name; }
    int32_t kind() override { return m_kind; }
    void removeDatabase(int32_t index) override;
    int64_t changeCount() override;

    // ITBLModelStorage
    int32_t loadFromFile(const QString& fileName, int32_t a, int32_t b) override;
    int32_t saveToFile(const QString& fileName, int32_t a, int32_t b) override;

    // ITBLStorageProgress
    void storageProgress(int64_t* done, int64_t* total) override;

    // Engine side
    const QVector<Database*>& databases() const { return m_databases; }
    Database* findDatabase(const QString& name) const;
    Table* tableIn(const QString& databaseName, const QString& tableName) const;
    // The set takes no reference, so an entry has to be removed before its table is destroyed.
    void registerTable(Table* t) { m_tables.insert(t); }
    void unregisterTable(Table* t) { m_tables.remove(t); }
    void registerDatabase(Database* d) { m_allDatabases.insert(d); }
    void unregisterDatabase(Database* d) { m_allDatabases.remove(d); }
    const QSet<Table*>& allTables() const { return m_tables; }
    // Swaps in loaded content as one step.
    void replaceDatabases(const QVector<Database*>& loaded);
    void setName(const QString& name) { m_name = name; }
    void setKind(int kind) { m_kind = kind; }
    // Already true while observers get beginUpdate, and false again while they get the outermost
    // endUpdate, because the depth changes before the calls.
    bool inBracket() const { return m_depth > 0; }
    // Gives the pointer itself by reference, so that a caller can set it; it starts as null, and
    // ~Model passes it to destroyStore.
    CommandStore*& commandStore() { return m_commands; }
    StorageRows& storageRows() { return m_storageRows; }

private:
    EngineRoot* m_root;
    int m_kind;
    int m_mode = tbl::ModeRun;
    QString m_name;
    // Owns one reference per entry. The order gives the public index, and ModelWriter numbers the
    // databases from it, starting at 1.
    QVector<Database*> m_databases;
    QSet<Database*> m_allDatabases;
    QSet<Table*> m_tables;
    int m_depth = 0;
    // Filled by the outermost beginUpdate and emptied by the matching endUpdate; each pair holds a
    // reference on both of its objects.
    QVector<QPair<ObserverList*, ITBLViewObserver*>> m_bracketed;
    CommandStore* m_commands = nullptr;
    StorageRows m_storageRows;
};

class Database final : public RefCounted<ITBLDatabase, ITBLTables, ITBLList>
{
public:
    Database(Model* model, const QString& name, const QString& caption);
    ~Database() override;

    HRESULT QueryInterface(REFIID iid, void** out) override;

    // ITBLDatabase
    QString name() override { return m_name; }
    // The name without a copy, for look-ups by name.
    const QString& nameRef() const { return m_name; }
    QString caption() override { return m_caption; }
    ITBLTable* tableByName(const QString& name) override;
    // The collection is the database itself under another interface, so holding it keeps the
    // database alive.
    ITBLTables* tables() override { return addRef(static_cast<ITBLTables*>(this)); }
    void assign(ITBLDatabase* source) override;
    ITBLModel* model() override;

    // ITBLTables
    ITBLTable* createTable(int32_t kind) override;
    void add(ITBLTable* table) override;
    int32_t count() override { return m_tables.size(); }
    ITBLTable* table(int32_t index) override;
    void remove(int32_t index) override;

    // ITBLList
    IUnknown* item(int32_t index) override;

    // Engine side
    Model* modelImpl() const { return m_model; }
    void detachModel() { m_model = nullptr; }
    const QVector<Table*>& tableList() const { return m_tables; }
    Table* find(const QString& name) const;
    Table* findByAlias(const QString& alias) const;
    bool isListed() const { return m_listed; }
    // Sets the mark alone; the model changes it together with its list, and addDatabase relies on
    // the two agreeing.
    void setListed(bool on) { m_listed = on; }
    // Appends a loaded table without checks or notifications.
    void appendLoaded(Table* t);

private:
    // Not counted, since a reference here and the model's list would keep each other alive. Null
    // once the model is gone.
    Model* m_model;
    QString m_name;
    QString m_caption;
    // Owns one reference per entry; the order gives the public index and the position that
    // ModelWriter stores.
    QVector<Table*> m_tables;
    bool m_listed = false;
};

} // namespace tblengine

#endif
