#ifndef TBL_TBLEXTPROPDEFS_H
#define TBL_TBLEXTPROPDEFS_H

#include <QString>

#include "TBLObjectPtr.h"

// One extended property definition: a code and a value.
class TBLExtPropDef : public TBLObjectPtr<ITBLExtPropDef>
{
public:
    using TBLObjectPtr::TBLObjectPtr;

    QString code() const;
    // Stored trimmed; over 255 characters raises (code 27).
    void setCode(QString code) const;
    QString value() const;
    void setValue(QString value) const;
    // "code=value".
    QString text() const;
    void setText(QString text) const;
    int data() const;
    void setData(int data) const;
};

// An ordered list of definitions of a field or table schema.
class TBLExtPropDefs : public TBLObjectPtr<ITBLExtPropDefs>
{
public:
    using TBLObjectPtr::TBLObjectPtr;

    TBLExtPropDef add() const;
    TBLExtPropDef insert(int index) const;
    void remove(int index) const;
    void removeByCode(QString code) const;
    void move(int fromIndex, int toIndex) const;
    void clear() const;
    TBLExtPropDef itemByCode(QString code) const;
    TBLExtPropDef findByCode(QString code) const { return itemByCode(code); }
    TBLExtPropDef byCode(QString code) const { return itemByCode(code); }
    int indexOf(QString code) const;
    int count() const;
    TBLExtPropDef item(int index) const;
    // The items' texts joined with " | ".
    QString text() const;
    void setText(QString text) const;
    int data() const;
    void setData(int data) const;
};

#endif
