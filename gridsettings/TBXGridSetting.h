/*
 * Holds one grid's settings as scalar values with inline accessors and four owned collections
 * behind plain pointers. The pointers start null and are handed in together through setSubObjects,
 * so the collection accessors answer null until then. The collections must be in place before the
 * XML reader gets the object, because it calls into them without a null check. Lifetime runs on
 * addRef and release.
 */
#ifndef GRIDSETTINGS_TBXGRIDSETTING_H
#define GRIDSETTINGS_TBXGRIDSETTING_H

#include "TBXCustomGridSetting.h"

class TBXColSettings;
class TBXFilterRows;
class TBXTableSettings;
class TBXTitleRows;

// A grid's complete settings: columns, title and filter rows, tables and the
// sort and footer switches. Counted: the last release deletes it. Whoever
// constructs one calls createSubObjects next.
class TBXGridSetting : public TBXCustomGridSetting
{
public:
    TBXGridSetting();
    ~TBXGridSetting() override;

    void clear() override;
    void saveToFile(const QString& fileName) override;
    void read(QIODevice* device) override;
    void write(QIODevice* device) const override;
    void endDesign() override;
    void beginDesign() override;
    QString defaultFileExt() const override;
    QString fileFilter() const override;
    void refresh() override;
    void loadFromDocument(const QDomDocument& document) override;
    void loadFromFile(const QString& fileName) override;
    void saveToDocument(QDomDocument& document) override;
    // A virtual call made while the base constructor runs does not reach a derived override, so
    // this step comes after construction.
    virtual void createSubObjects();
    virtual void prepareExpandRows();

    // The count starts at 0: a new object has no holder until its first addRef. The result is the
    // count after the increment.
    int addRef() { return ++m_refCount; }
    int release();
    int refCount() const { return m_refCount; }

    TBXColSettings* colSettings() const { return m_colSettings; }
    TBXTitleRows* titleRows() const { return m_titleRows; }
    TBXFilterRows* filterRows() const { return m_filterRows; }
    TBXTableSettings* tableSettings() const { return m_tableSettings; }

    bool allowSort() const { return m_allowSort; }
    void setAllowSort(bool on) { m_allowSort = on; }
    QString sortFieldNames() const { return m_sortFieldNames; }
    void setSortFieldNames(const QString& s) { m_sortFieldNames = s; }
    qint32 ascImageIndex() const { return m_ascImageIndex; }
    void setAscImageIndex(qint32 i) { m_ascImageIndex = i; }
    qint32 descImageIndex() const { return m_descImageIndex; }
    void setDescImageIndex(qint32 i) { m_descImageIndex = i; }
    bool totalRowAtFooter() const { return m_totalRowAtFooter; }
    void setTotalRowAtFooter(bool on) { m_totalRowAtFooter = on; }

protected:
    // Takes the collections over; those it replaces are deleted.
    void setSubObjects(TBXColSettings* cols, TBXTitleRows* titles, TBXFilterRows* filters,
                       TBXTableSettings* tables);

private:
    // The initial values of these five scalars equal the defaults readGrid and writeGrid use for
    // absent elements, so change them together.
    bool m_allowSort = false;
    QString m_sortFieldNames;
    qint32 m_ascImageIndex = -1;
    qint32 m_descImageIndex = -1;
    bool m_totalRowAtFooter = true;
    TBXColSettings* m_colSettings = nullptr;
    TBXTitleRows* m_titleRows = nullptr;
    TBXFilterRows* m_filterRows = nullptr;
    TBXTableSettings* m_tableSettings = nullptr;
    int m_refCount = 0;
};

#endif
