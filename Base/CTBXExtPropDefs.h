#ifndef BASE_CTBXEXTPROPDEFS_H
#define BASE_CTBXEXTPROPDEFS_H

#include <QHash>
#include <QIODevice>
#include <QString>

#include "GInterfaceObject.h"
#include "GInterfaceObjectList.h"

class CTBXExtPropDefs;

// One code/value pair of an extended property list.
class CTBXExtPropDef : public GInterfaceObject
{
public:
    explicit CTBXExtPropDef(CTBXExtPropDefs* owner);
    ~CTBXExtPropDef() override;

    virtual QString getCode() const;
    // Stored trimmed.
    virtual void setCode(const QString& code);
    virtual QString getValue() const;
    virtual void setValue(const QString& value);
    // "code=value".
    virtual QString getText() const;
    // Exactly one "=" splits code and value, kept as given; anything else empties both.
    virtual void setText(const QString& text);
    virtual int getData() const;
    virtual void setData(int data);

    CTBXExtPropDefs* owner() const { return m_owner; }

private:
    CTBXExtPropDefs* m_owner;
    QString m_code;
    QString m_value;
    int m_data = 0;
};

// The ordered, counted list of extended property definitions of a grid setting,
// column, table or field setting. Look-ups ignore case until buildCodeIndex has
// checked the codes, then they are exact; every change drops that index.
class CTBXExtPropDefs : public GInterfaceObject
{
public:
    CTBXExtPropDefs();
    ~CTBXExtPropDefs() override;

    virtual void remove(int index);
    virtual void removeByCode(const QString& code);
    virtual void move(int fromIndex, int toIndex);
    virtual void clear();
    virtual int indexOf(const QString& code) const;
    virtual int count() const;
    // Every item's text preceded by " | ".
    virtual QString getText() const;
    virtual void setText(const QString& text);
    virtual int getData() const;
    virtual void setData(int data);
    virtual void beginUpdate();
    virtual void endUpdate();
    virtual CTBXExtPropDef* createItem();

    // A negative or too large index appends. The list holds the new item's reference.
    CTBXExtPropDef* insert(int index);
    CTBXExtPropDef* item(int index) const;
    CTBXExtPropDef* itemByCode(const QString& code) const;
    // Throws TBXException for an empty or repeated code.
    void buildCodeIndex();
    void dropCodeIndex() { m_codeIndex.clear(); }
    bool hasCodeIndex() const { return !m_codeIndex.isEmpty(); }
    // Replaces the items with copies of other's.
    void assign(const CTBXExtPropDefs& other);

    void read(QIODevice* device);
    void write(QIODevice* device) const;

private:
    QHash<QString, int> m_codeIndex;
    GInterfaceObjectList m_items;
    int m_data = 0;
};

#endif
