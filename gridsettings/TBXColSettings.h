#ifndef GRIDSETTINGS_TBXCOLSETTINGS_H
#define GRIDSETTINGS_TBXCOLSETTINGS_H

#include <QIODevice>
#include <QList>
#include <QString>

class CTBXExtPropDefs;
class TBXColSettings;
class TBXExpandRowFieldSetting;
class TBXExpandRowFieldSettings;
class TBXFieldSetting;
class TBXFieldSettings;
class TBXFilterCell;
class TBXFilterRow;
class TBXGridSetting;
class TBXTitleCell;
class TBXTitleRow;

enum TBXAutoWrapType { cstFixed, cstSuitRowHeight, cstSuitColWidth, cstFitColWidth };

// One column of a grid. Columns are held once; every row and table holds one
// item per column at the column's index.
class TBXColSetting
{
public:
    explicit TBXColSetting(TBXColSettings* owner);
    virtual ~TBXColSetting();

    virtual void setVisibleIndex(int index);

    TBXColSettings* owner() const { return m_owner; }
    int index() const;
    bool isFixed() const;

    int displayWidth() const { return m_displayWidth; }
    int defaultWidth() const { return m_defaultWidth; }
    // Both widths; a negative width becomes 0.
    void setWidth(int width);
    bool isVisible() const { return m_visible; }
    void setVisible(bool visible) { m_visible = visible; }
    int autoWrapType() const { return m_autoWrapType; }
    void setAutoWrapType(int type) { m_autoWrapType = type; }
    QString visibleCondition() const { return m_visibleCondition; }
    // Design state only; stored trimmed.
    void setVisibleCondition(const QString& text);
    QString identity() const { return m_identity; }
    void setIdentity(const QString& s) { m_identity = s; }
    QString extData() const { return m_extData; }
    void setExtData(const QString& s) { m_extData = s; }
    CTBXExtPropDefs* extPropDefs() const { return m_extPropDefs; }

    void read(QIODevice* device);
    void write(QIODevice* device) const;

private:
    Q_DISABLE_COPY(TBXColSetting)
    TBXColSettings* m_owner;
    int m_displayWidth = 80;
    int m_defaultWidth = 80;
    bool m_visible = true;
    int m_autoWrapType = cstFixed;
    QString m_visibleCondition;
    QString m_identity;
    QString m_extData;
    CTBXExtPropDefs* m_extPropDefs;
};

// The columns of a grid setting. Inserting or deleting a column does the same at
// the column's index in every title, filter, header and total row and in every
// table's field settings, so the matrix stays square. Owns the factories of all
// per-column items.
class TBXColSettings
{
public:
    explicit TBXColSettings(TBXGridSetting* owner);
    virtual ~TBXColSettings();

    virtual void dropVisibleGroups();
    // Throws when no column past the fixed ones is visible.
    virtual void rebuildVisibleGroups();
    virtual TBXColSetting* createColSetting(TBXColSettings* owner);
    virtual TBXFieldSetting* createFieldSetting(TBXFieldSettings* owner);
    virtual TBXExpandRowFieldSetting* createHeaderRowFieldSetting(TBXExpandRowFieldSettings* owner);
    virtual TBXExpandRowFieldSetting* createTotalRowFieldSetting(TBXExpandRowFieldSettings* owner);
    virtual TBXTitleCell* createTitleCell(TBXTitleRow* owner);
    virtual TBXFilterCell* createFilterCell(TBXFilterRow* owner);
    virtual int visibleGroupIndex(const QString& condition) const;

    TBXGridSetting* owner() const { return m_owner; }
    int count() const { return m_columns.size(); }
    TBXColSetting* column(int index) const { return m_columns.at(index); }
    int indexOf(const TBXColSetting* column) const;

    // -1 appends.
    TBXColSetting* insertColumn(int index);
    void deleteColumn(int index);
    void clear();

    int fixedColumnCount() const;
    // Positions counted after the fixed columns; the caller owns the lists.
    QList<int>* suitRowHeightCols() const;
    QList<int>* suitColWidthCols() const;
    QList<int>* fitColWidthCols() const;

    const QList<QList<TBXColSetting*>>& visibleGroups() const { return m_visibleGroups; }

    void read(QIODevice* device);
    void write(QIODevice* device) const;

protected:
    // For subclasses that build the groups with their own look-up data.
    QList<QList<TBXColSetting*>>& visibleGroupList() { return m_visibleGroups; }

private:
    Q_DISABLE_COPY(TBXColSettings)
    QList<int>* autoWrapCols(int type) const;

    TBXGridSetting* m_owner;
    QList<TBXColSetting*> m_columns;
    QList<QList<TBXColSetting*>> m_visibleGroups;
};

#endif
