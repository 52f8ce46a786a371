/*
 * Declares one table's settings and the collection that owns such tables. A table keeps its values
 * behind a private pointer and finds the grid through its collection, so it depends on that
 * collection staying alive. Creation runs through virtual factories, which lets a subclass supply
 * its own tables, rows and sub-objects while the stream and copy code stays shared. The usual
 * order is to add or read tables, then call prepare() on the collection before asking
 * hasExpandRows().
 */
#ifndef GRIDSETTINGS_TBXTABLESETTINGS_H
#define GRIDSETTINGS_TBXTABLESETTINGS_H

#include <QIODevice>
#include <QList>
#include <QString>

#include <memory>

class TBXTableSettingPrivate;
class CTBXExtPropDefs;
class TBXCustomGridRules;
class TBXExpandRowFieldSettings;
class TBXFieldSettings;
class TBXGridSetting;
class TBXTableSettings;

// One engine table shown by the grid: how its records become rows, one field
// setting per column, its header and total rows and its rules.
class TBXTableSetting
{
public:
    explicit TBXTableSetting(TBXTableSettings* owner);
    virtual ~TBXTableSetting();

    // A copy the caller owns, not in the collection; extended properties included.
    virtual TBXTableSetting* clone() const;
    // Calls into the field settings, rows and rules, so createSubObjects() must have run.
    virtual void prepare();
    // Second step of construction; TBXTableSettings::add() and clone() call it right after making
    // the table. An override should hand its objects over with setSubObjects().
    virtual void createSubObjects();
    // Used by clone(). A subclass overrides it so that its copies have its own type.
    virtual TBXTableSetting* newTableSetting(TBXTableSettings* owner) const;
    virtual TBXExpandRowFieldSettings* createHeaderRowFieldSettings();
    virtual TBXExpandRowFieldSettings* createTotalRowFieldSettings();

    TBXTableSettings* owner() const;
    TBXGridSetting* gridSetting() const;
    // Found by searching the collection, so it follows insertions; -1 when the table is not
    // listed.
    int index() const;
    QString fullTableName() const;

    TBXFieldSettings* fieldSettings() const;
    TBXCustomGridRules* rules() const;
    CTBXExtPropDefs* extPropDefs() const;

    int headerRowCount() const;
    TBXExpandRowFieldSettings* headerRow(int index) const;
    // An index below 0 or past the end appends. The returned row stays owned by the table.
    TBXExpandRowFieldSettings* insertHeaderRow(int index);
    int totalRowCount() const;
    TBXExpandRowFieldSettings* totalRow(int index) const;
    TBXExpandRowFieldSettings* insertTotalRow(int index);

    qint32 defRowHeight() const;
    void setDefRowHeight(qint32 h);
    QString refDatabaseName() const;
    void setRefDatabaseName(const QString& s);
    QString refTableName() const;
    // Design state only.
    void setRefTableName(const QString& s);
    bool isCopy() const;
    bool customDataSource() const;
    void setCustomDataSource(bool on);
    QString masterViewName() const;
    void setMasterViewName(const QString& s);
    QString selfFieldName() const;
    void setSelfFieldName(const QString& s);
    QString masterFieldName() const;
    void setMasterFieldName(const QString& s);
    QString primaryKeyFieldName() const;
    void setPrimaryKeyFieldName(const QString& s);
    QString parentKeyFieldName() const;
    void setParentKeyFieldName(const QString& s);
    bool isTree() const;
    void setIsTree(bool on);
    bool isTreeWithMasterView() const;
    void setIsTreeWithMasterView(bool on);
    qint32 totalStyle() const;
    void setTotalStyle(qint32 s);

    // The column matrix keeps the rows square through these.
    QList<TBXExpandRowFieldSettings*>& headerRows();
    QList<TBXExpandRowFieldSettings*>& totalRows();
    // Drops the indexes and parsers built for running, so prepare() is needed again afterwards.
    void enterDesign();

    void read(QIODevice* device);
    void write(QIODevice* device) const;

protected:
    // For subclasses that make their own rule list, field settings and definitions.
    void setSubObjects(TBXCustomGridRules* rules, TBXFieldSettings* fields, CTBXExtPropDefs* defs);

private:
    Q_DISABLE_COPY(TBXTableSetting)
    TBXExpandRowFieldSettings* insertRow(QList<TBXExpandRowFieldSettings*>& rows,
                                         TBXExpandRowFieldSettings* row, int index);
    void readRows(QIODevice* device, bool header);

    // The private type is incomplete here, so the destructor has to be defined in the source file,
    // where the type is complete.
    std::unique_ptr<TBXTableSettingPrivate> d;
};

// Owns its tables: clear(), read() and the destructor delete them, which ends the life of any
// pointer obtained from tableSetting().
class TBXTableSettings
{
public:
    explicit TBXTableSettings(TBXGridSetting* owner);
    virtual ~TBXTableSettings();

    // A negative index appends.
    virtual TBXTableSetting* add(int index);
    virtual void setCount(int n);
    // Makes a bare table without sub-objects and does not list it; add() does the rest.
    virtual TBXTableSetting* createTableSetting();

    TBXGridSetting* owner() const { return m_owner; }
    int count() const { return m_tables.size(); }
    TBXTableSetting* tableSetting(int index) const { return m_tables.at(index); }
    int indexOf(const TBXTableSetting* table) const;
    void clear();
    bool hasExpandRows() const { return m_hasExpandRows; }
    // Prepares every table in order.
    void prepare();

    void read(QIODevice* device);
    void write(QIODevice* device) const;

private:
    Q_DISABLE_COPY(TBXTableSettings)
    TBXGridSetting* m_owner;
    // Computed by prepare() and not saved in the stream.
    bool m_hasExpandRows = false;
    QList<TBXTableSetting*> m_tables;
};

#endif
