#ifndef TBLENGINE_COMMANDENTRY_H
#define TBLENGINE_COMMANDENTRY_H

#include <QByteArray>
#include <QString>
#include <QVariant>
#include <QVector>

namespace tblengine {

// A record as it was when it entered or left its table.
struct RowImage {
    int position = 0;
    int tag = 0;
    QVector<QVariant> values;
};

// One change of a command. Tables are named, records identified by id, so a
// command read back from a log applies to a model loaded from the same file.
struct ChangeEntry {
    enum Kind { FieldSet = 1, Insert = 2, Delete = 3, Move = 4, Reorder = 5, Clear = 6 };

    int kind = FieldSet;
    QString database;
    QString table;

    // FieldSet: the record, the field's position and name, its data type then.
    int id = 0;
    int field = 0;
    QString fieldName;
    int dataType = 0;
    QVariant before;
    QVariant after;

    // Insert, Delete (one row) and Clear (all rows, in table order), with the
    // data types of the fields then.
    QVector<int> types;
    QVector<RowImage> rows;

    // Move: the record at from went to to.
    int from = 0;
    int to = 0;

    // Reorder: the ids in table order before and after.
    QVector<int> orderBefore;
    QVector<int> orderAfter;
};

constexpr quint16 RecordChangeCommandId = 1;
constexpr qint32 CommandFormatVersion = 1;

// The command's data after its identifier, in the value encoding of record
// blobs: every item a tag byte and its payload.
QByteArray encodeCommand(const QString& text, const QVector<ChangeEntry>& entries);
// False when the bytes are not such data, end to end.
bool decodeCommand(const QByteArray& data, QString* text, QVector<ChangeEntry>* entries);

} // namespace tblengine

// Their members are all relocatable: a growing change list moves its entries by copying bytes.
Q_DECLARE_TYPEINFO(tblengine::RowImage, Q_MOVABLE_TYPE);
Q_DECLARE_TYPEINFO(tblengine::ChangeEntry, Q_MOVABLE_TYPE);

#endif
