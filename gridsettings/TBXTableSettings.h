#ifndef GRIDSETTINGS_TBXTABLESETTINGS_H
#define GRIDSETTINGS_TBXTABLESETTINGS_H

#include <QIODevice>
#include <QList>
#include <QString>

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
    virtual void prepare();
    virtual void createSubObjects();
    virtual TBXTableSetting* newTableSetting(TBXTableSettings* owner) const;
    virtual TBXExpandRowFieldSettings* createHeaderRowFieldSettings();
    virtual TBXExpandRowFieldSettings* createTotalRowFieldSettings();

    TBXTableSettings* owner() const { return m_owner; }
    TBXGridSetting* gridSetting() const;
    int index() const;
    QString fullTableName() const;

    TBXFieldSettings* fieldSettings() const { return m_fieldSettings; }
    TBXCustomGridRules* rules() const { return m_rules; }
    CTBXExtPropDefs* extPropDefs() const { return m_extPropDefs; }

    int headerRowCount() const { return m_headerRows.size(); }
    TBXExpandRowFieldSettings* headerRow(int index) const { return m_headerRows.at(index); }
    TBXExpandRowFieldSettings* insertHeaderRow(int index);
    int totalRowCount() const { return m_totalRows.size(); }
    TBXExpandRowFieldSettings* totalRow(int index) const { return m_totalRows.at(index); }
    TBXExpandRowFieldSettings* insertTotalRow(int index);

    qint32 defRowHeight() const { return m_defRowHeight; }
    void setDefRowHeight(qint32 h) { m_defRowHeight = h; }
    QString refDatabaseName() const { return m_refDatabaseName; }
    void setRefDatabaseName(const QString& s) { m_refDatabaseName = s; }
    QString refTableName() const { return m_refTableName; }
    // Design state only.
    void setRefTableName(const QString& s);
    bool isCopy() const { return m_isCopy; }
    bool customDataSource() const { return m_customDataSource; }
    void setCustomDataSource(bool on) { m_customDataSource = on; }
    QString masterViewName() const { return m_masterViewName; }
    void setMasterViewName(const QString& s) { m_masterViewName = s; }
    QString selfFieldName() const { return m_selfFieldName; }
    void setSelfFieldName(const QString& s) { m_selfFieldName = s; }
    QString masterFieldName() const { return m_masterFieldName; }
    void setMasterFieldName(const QString& s) { m_masterFieldName = s; }
    QString primaryKeyFieldName() const { return m_primaryKeyFieldName; }
    void setPrimaryKeyFieldName(const QString& s) { m_primaryKeyFieldName = s; }
    QString parentKeyFieldName() const { return m_parentKeyFieldName; }
    void setParentKeyFieldName(const QString& s) { m_parentKeyFieldName = s; }
    bool isTree() const { return m_isTree; }
    void setIsTree(bool on) { m_isTree = on; }
    bool isTreeWithMasterView() const { return m_isTreeWithMasterView; }
    void setIsTreeWithMasterView(bool on) { m_isTreeWithMasterView = on; }
    qint32 totalStyle() const { return m_totalStyle; }
    void setTotalStyle(qint32 s) { m_totalStyle = s; }

    // The column matrix keeps the rows square through these.
    QList<TBXExpandRowFieldSettings*>& headerRows() { return m_headerRows; }
    QList<TBXExpandRowFieldSettings*>& totalRows() { return m_totalRows; }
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

    TBXTableSettings* m_owner;
    qint32 m_defRowHeight = 18;
    QList<TBXExpandRowFieldSettings*> m_headerRows;
    QList<TBXExpandRowFieldSettings*> m_totalRows;
    TBXFieldSettings* m_fieldSettings = nullptr;
    TBXCustomGridRules* m_rules = nullptr;
    QString m_refDatabaseName;
    QString m_refTableName;
    bool m_isCopy = false;
    CTBXExtPropDefs* m_extPropDefs = nullptr;
    bool m_customDataSource = false;
    QString m_masterViewName;
    QString m_selfFieldName;
    QString m_masterFieldName;
    QString m_primaryKeyFieldName;
    QString m_parentKeyFieldName;
    bool m_isTree = true;
    bool m_isTreeWithMasterView = true;
    qint32 m_totalStyle = 0;
};

class TBXTableSettings
{
public:
    explicit TBXTableSettings(TBXGridSetting* owner);
    virtual ~TBXTableSettings();

    // A negative index appends.
    virtual TBXTableSetting* add(int index);
    virtual void setCount(int n);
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
    bool m_hasExpandRows = false;
    QList<TBXTableSetting*> m_tables;
};

#endif
