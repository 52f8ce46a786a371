#ifndef GRIDSETTINGS_TBXFIELDSETTINGS_H
#define GRIDSETTINGS_TBXFIELDSETTINGS_H

#include <QIODevice>
#include <QList>
#include <QString>

#include <memory>

#include "TBXCellFormat.h"
#include "TBXException.h"

class TBXCustomFieldSettingPrivate;
class CTBXExtPropDefs;
class TBXFieldSettings;
class TBXGridSetting;
class TBXTableSetting;

// A field-name error of one table's field setting.
class TBXFieldSettingException : public TBXException
{
public:
    TBXFieldSettingException(const QString& message, int code, int tableIndex, int columnIndex);
    int tableIndex() const { return m_tableIndex; }
    int columnIndex() const { return m_columnIndex; }

private:
    int m_tableIndex;
    int m_columnIndex;
};

// What one column of one table edits, shows and saves, and how its cell looks.
// A virtual base, shared by the plain and the engine-bound field settings.
class TBXCustomFieldSetting
{
public:
    TBXCustomFieldSetting();
    virtual ~TBXCustomFieldSetting();

    // Checks the edit and save field names; throws TBXFieldSettingException.
    virtual void prepare();
    virtual void dropExtPropIndex();
    virtual int columnIndex() const = 0;
    virtual void read(QIODevice* device);
    virtual void write(QIODevice* device) const;
    virtual QString identity() const;
    virtual int dataType() const = 0;
    virtual bool reservedHook8() const;
    virtual int itemCount() const;
    virtual QString itemText(int index) const;
    virtual bool isValidFieldName(const QString& name) const;
    virtual bool isValidRefFieldName(const QString& name) const;
    virtual void afterPrepareEdit();
    virtual void afterPrepareSave();
    virtual void reservedHook15();
    virtual bool designState() const = 0;
    virtual int tableIndex() const = 0;
    virtual QString fullTableName() const = 0;
    virtual TBXGridSetting* gridSetting() const = 0;

    const QString& effectiveDisplayExpr() const;
    QString displayExprText() const;
    bool isEditTextDisplayText() const;
    bool isInFixedColumn() const;
    bool identityIsDefault() const;
    bool isBlank() const;

    qint32 mergeID() const;
    void setMergeID(qint32 id);
    const QString& editFieldName() const;
    void setEditFieldName(const QString& s);
    const QString& displayExpr() const;
    void setDisplayExpr(const QString& s);
    QString saveFieldName() const;
    void setSaveFieldName(const QString& s);
    QString saveRule() const;
    void setSaveRule(const QString& s);
    QString nullValDisplayStr() const;
    void setNullValDisplayStr(const QString& s);
    QString extData() const;
    void setExtData(const QString& s);
    QString editorName() const;
    void setEditorName(const QString& s);
    QString cellIdentity() const;
    void setCellIdentity(const QString& s);
    bool editTextIsDisplayText() const;
    void setEditTextIsDisplayText(bool on);
    bool displayIsFieldRef() const;
    void setDisplayIsFieldRef(bool on);
    // Whether the cell shows one field of its row by its plain name, the edit
    // field or a display expression that is that field alone
    // (effectiveDisplayExpr() names it): no formula, and no "&" or "#" name.
    bool showsOneField() const;
    CTBXExtPropDefs* extPropDefs() const;
    TBXCellFormat* cellFormat();
    const TBXCellFormat* cellFormat() const;

private:
    Q_DISABLE_COPY(TBXCustomFieldSetting)
    // The field name behind a leading "&" or "#"; a "&" must name a reference field.
    // message is raised, filled in, when the name is not valid.
    QString checkedFieldName(const QString& text, const QString& message);
    [[noreturn]] void raiseFieldError(const QString& message);

    std::unique_ptr<TBXCustomFieldSettingPrivate> d;
};

class TBXFieldSetting : public virtual TBXCustomFieldSetting
{
public:
    explicit TBXFieldSetting(TBXFieldSettings* owner);

    int columnIndex() const override;
    QString identity() const override;
    // Running state only; 0 in this class.
    int dataType() const override;
    bool designState() const override;
    int tableIndex() const override;
    QString fullTableName() const override;
    TBXGridSetting* gridSetting() const override;

    TBXFieldSettings* owner() const { return m_owner; }

    // Sort state of the grid data source while it runs; never stored.
    // Index -1 is no key, 0 the primary key; the kind says how values compare.
    int sortIndex() const { return m_sortIndex; }
    void setSortIndex(int index) { m_sortIndex = index; }
    quint8 sortAscending() const { return m_sortAscending; }
    void setSortAscending(quint8 ascending) { m_sortAscending = ascending; }
    quint8 sortValueKind() const { return m_sortValueKind; }
    void setSortValueKind(quint8 kind) { m_sortValueKind = kind; }

private:
    TBXFieldSettings* m_owner;
    int m_sortIndex = -1;
    quint8 m_sortAscending = 1;
    quint8 m_sortValueKind = 0;
};

// The field settings of one table, one per column in column order.
class TBXFieldSettings
{
public:
    explicit TBXFieldSettings(TBXTableSetting* owner);
    virtual ~TBXFieldSettings();

    virtual TBXFieldSetting* createFieldSetting();

    TBXTableSetting* owner() const { return m_owner; }
    int count() const { return m_items.size(); }
    TBXFieldSetting* fieldSetting(int index) const { return m_items.at(index); }
    int indexOf(const TBXFieldSetting* item) const;
    void setCount(int n);
    void insertFieldSetting(int index, TBXFieldSetting* item);
    void deleteFieldSetting(int index);

    void read(QIODevice* device);
    void write(QIODevice* device) const;

private:
    Q_DISABLE_COPY(TBXFieldSettings)
    TBXTableSetting* m_owner;
    QList<TBXFieldSetting*> m_items;
};

#endif
