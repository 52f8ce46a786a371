#ifndef TBL_TBLDEFLIST_H
#define TBL_TBLDEFLIST_H

#include <QString>

#include "TBLObjectPtr.h"

// One item of a definition list: a fixed number of texts, numbered from 1.
class TBLDefItem : public TBLObjectPtr<ITBLDefItem>
{
public:
    using TBLObjectPtr::TBLObjectPtr;

    int textCount() const;
    QString text(int n) const;
    void setText(int n, QString text) const;

    // The stored layout's names: odd-numbered readers and even-numbered writers
    // of texts 1 to 6, in that order.
    QString text5() const { return text(1); }
    QString text7() const { return text(2); }
    QString text9() const { return text(3); }
    QString text11() const { return text(4); }
    QString text13() const { return text(5); }
    QString text15() const { return text(6); }
    void setText6(QString t) const { setText(1, t); }
    void setText8(QString t) const { setText(2, t); }
    void setText10(QString t) const { setText(3, t); }
    void setText12(QString t) const { setText(4, t); }
    void setText14(QString t) const { setText(5, t); }
    void setText16(QString t) const { setText(6, t); }
};

// A list of such items (relations: six texts; the def-entry lists: three or four).
class TBLDefList : public TBLObjectPtr<ITBLDefList>
{
public:
    using TBLObjectPtr::TBLObjectPtr;

    void clear() const;
    int count() const;
    TBLDefItem item(int index) const;
    // Appends when index is out of range.
    TBLDefItem insert(int index) const;
    void remove(int index) const;
    int textCount() const;
};

using TBLDefEntry = TBLDefItem;
using TBLDefEntryList = TBLDefList;

#endif
