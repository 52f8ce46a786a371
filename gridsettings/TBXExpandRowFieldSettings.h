/*
 * Declares the cells of header and total rows together with the rows that hold them. Header and
 * total cells share their data and stream form and differ in type, which lets a row tell them
 * apart by cast, and in how a failed preparation is named in the log. The row classes differ in
 * which cell createCell() makes.
 */
#ifndef GRIDSETTINGS_TBXEXPANDROWFIELDSETTINGS_H
#define GRIDSETTINGS_TBXEXPANDROWFIELDSETTINGS_H

#include <QIODevice>
#include <QList>
#include <QString>

#include "TBXCellFormat.h"
#include "TBXCellRow.h"

class TBXExpandRowFieldSettings;
class TBXTableSetting;

// One cell of a header or total row: a value, or an expression after "=".
class TBXExpandRowFieldSetting
{
public:
    explicit TBXExpandRowFieldSetting(TBXExpandRowFieldSettings* owner);
    virtual ~TBXExpandRowFieldSetting();

    // Must run again after the value changes: setValue() and read() leave the constant flag and
    // data type as they were.
    virtual void prepare();
    virtual void enterDesign();
    virtual int itemCount() const;
    virtual QString itemText(int index) const;
    virtual void setItemText(int index, const QString& text);

    TBXExpandRowFieldSettings* owner() const { return m_owner; }
    int index() const;
    // True while merge id, value and cell format are at their defaults; constant flag and data
    // type do not count.
    bool isBlank() const;

    bool isConstant() const { return m_isConstant; }
    void setConstant(bool on) { m_isConstant = on; }
    quint8 valueDataType() const { return m_valueDataType; }
    void setValueDataType(quint8 type) { m_valueDataType = type; }
    qint32 mergeID() const { return m_mergeID; }
    void setMergeID(qint32 id) { m_mergeID = id; }
    QString value() const { return m_value; }
    void setValue(const QString& s) { m_value = s; }
    TBXCellFormat* cellFormat() { return &m_cellFormat; }
    const TBXCellFormat* cellFormat() const { return &m_cellFormat; }

    void read(QIODevice* device);
    void write(QIODevice* device) const;

private:
    Q_DISABLE_COPY(TBXExpandRowFieldSetting)
    bool m_isConstant = false;
    // Zero is the default that isBlank() expects.
    qint32 m_mergeID = 0;
    // Not owned; may be null, in which case index() gives -1.
    TBXExpandRowFieldSettings* m_owner;
    // Result of prepare() for plain text, or set from outside; not written to the stream.
    quint8 m_valueDataType = 0;
    QString m_value;
    TBXCellFormat m_cellFormat;
};

// Header and total cells prepare without letting an error escape.
class TBXHeaderRowFieldSetting : public virtual TBXExpandRowFieldSetting
{
public:
    explicit TBXHeaderRowFieldSetting(TBXExpandRowFieldSettings* owner);
    void prepare() override;
};

class TBXTotalRowFieldSetting : public virtual TBXExpandRowFieldSetting
{
public:
    explicit TBXTotalRowFieldSetting(TBXExpandRowFieldSettings* owner);
    void prepare() override;
};

// One header or total row of a table setting.
class TBXExpandRowFieldSettings : public TBXCellRow<TBXExpandRowFieldSetting, TBXTableSetting>
{
public:
    explicit TBXExpandRowFieldSettings(TBXTableSetting* owner);

    virtual TBXExpandRowFieldSetting* createCell();

    // Null when the cell at this index is not of the asked kind.
    TBXHeaderRowFieldSetting* headerRowFieldSetting(int index) const;
    TBXTotalRowFieldSetting* totalRowFieldSetting(int index) const;

protected:
    // Hook of the cell row, passed on to the public createCell(), so heirs override that one.
    TBXExpandRowFieldSetting* newCell() override;
};

class TBXHeaderRowFieldSettings : public TBXExpandRowFieldSettings
{
public:
    explicit TBXHeaderRowFieldSettings(TBXTableSetting* owner);
    TBXExpandRowFieldSetting* createCell() override;
};

class TBXTotalRowFieldSettings : public TBXExpandRowFieldSettings
{
public:
    explicit TBXTotalRowFieldSettings(TBXTableSetting* owner);
    TBXExpandRowFieldSetting* createCell() override;
};

#endif
