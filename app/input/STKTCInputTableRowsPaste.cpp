// Pasted copies of detail rows.
#include "STKTCInputTableRows.h"

#include <QHash>
#include <QSet>
#include <QVariant>

#include "STKTCCellColorStore.h"
#include "STKTCDetailLookup.h"
#include "TBLExpressions.h"
#include "TBLField.h"
#include "TBLFieldSchema.h"
#include "TBLTableSchema.h"
#include "TBLView.h"

namespace {

// Names already taken in the elements a paste touches (the target and the
// copied rows' own), read once per element through the ElementID index: a
// pasted name is numbered from the rows the user sees beside it, and every name
// given is added.
class TakenNames
{
public:
    TakenNames(const TBLTable& details, const QSet<int>& elements)
    {
        const int nameAt = details.tableSchema().fieldSchemas().indexOf(QStringLiteral("Name"));
        for (int elementId : elements)
            STKTCDetailLookup::forEachRowOfElement(details, elementId, [&](const TBLRecord& row) {
                m_names.insert(nameAt >= 0 ? row.asStringAt(nameAt) : row.asString(QStringLiteral("Name")));
            });
    }

    // A paste only adds names, so every number below the one a base gave last
    // stays taken: the search for the base's next name starts past it.
    QString unique(const QString& name)
    {
        const QString base = STKTCInputTableRows::uniqueNameBase(name);
        int& next = m_nextNumber[base];
        next = STKTCInputTableRows::firstFreeNumber(base, m_names, qMax(next, 1));
        const QString result = base + QString::number(next++);
        m_names.insert(result);
        return result;
    }

private:
    QSet<QString> m_names;
    QHash<QString, int> m_nextNumber;
};

// Every field but the key, as text, by position (the source is a record of the
// same table); names made unique.
void copyFields(TakenNames& names, int nameAt, const TBLRecord& source, const TBLRecord& target)
{
    const int n = source.fieldCount();
    for (int i = 1; i < n; ++i) {
        if (i == nameAt) {
            const QString value = source.asStringAt(i);
            target.field(i).setAsString(value.isEmpty() ? QString() : names.unique(value));
        } else {
            target.field(i).setAsVariant(QVariant(source.asVariantAt(i).toString()));
        }
    }
}

bool isTopLevel(const TBLRecord& rec)
{
    return !rec.isNull() && rec.asString(QStringLiteral("pID")).toInt() <= 0;
}

}

void STKTCInputTableRows::pasteRecord(TBLRecord source, int& insertPos, int elementId)
{
    pasteRecords({source}, insertPos, elementId);
}

void STKTCInputTableRows::pasteRecords(const QList<TBLRecord>& sources, int& insertPos, int elementId)
{
    const TBLTable details = detailTable();
    // The split plates of every copied row, read from the rows of its element.
    QHash<int, QList<TBLRecord>> plates;
    QSet<int> elements{elementId};
    for (const TBLRecord& source : sources) {
        if (isTopLevel(source)) {
            plates.insert(source.asInteger(QStringLiteral("DetailID")), {});
            elements.insert(source.asInteger(QStringLiteral("ElementID")));
        }
    }
    if (plates.isEmpty())
        return;
    const QString parentField = QStringLiteral("pID");
    const int parentAt = details.tableSchema().fieldSchemas().indexOf(parentField);
    for (int sourceElement : qAsConst(elements)) {
        STKTCDetailLookup::forEachRowOfElement(details, sourceElement, [&](const TBLRecord& rec) {
            const int parent = parentAt >= 0 ? rec.asIntegerAt(parentAt) : rec.asInteger(parentField);
            if (parent <= 0)
                return;
            const auto it = plates.find(parent);
            if (it != plates.end())
                it->append(rec);
        });
    }
    const HeldCellReports held(this);
    TakenNames names(details, elements);
    const int nameAt = details.tableSchema().fieldSchemas().indexOf(QStringLiteral("Name"));
    // The copies are made apart and go in together: one by one, each would
    // shift every record after the place of the paste.
    QList<TBLRecord> copies;
    for (const TBLRecord& source : sources) {
        if (!isTopLevel(source))
            continue;
        const TBLRecord copy = details.newRecord();
        copyFields(names, nameAt, source, copy);
        copy.setAsInteger(QStringLiteral("ElementID"), elementId);
        copies << copy;
        for (const TBLRecord& child : plates.value(source.asInteger(QStringLiteral("DetailID")))) {
            const TBLRecord plate = details.newRecord();
            copyFields(names, nameAt, child, plate);
            plate.setAsString(parentField, copy.asString(QStringLiteral("DetailID")));
            plate.setAsInteger(QStringLiteral("ElementID"), elementId);
            copies << plate;
            colorStore()->copyColors(child.id(), plate.id(), 0);
        }
        colorStore()->copyColors(source.id(), copy.id(), 0);
    }
    details.insertRecords(insertPos, copies);
    insertPos += copies.size();
    setModified();
    updateElementSums(elementId);
}

QString STKTCInputTableRows::uniqueNameBase(const QString& name)
{
    QString base = name;
    if (!name.isEmpty() && name.at(name.size() - 1).isDigit())
        base.chop(1);
    return base;
}

QSet<QString> STKTCInputTableRows::namesLike(const TBLTable& details, const QString& base)
{
    QSet<QString> names;
    const TBLView view =
        details.createView(QStringLiteral("name like %1").arg(tblQuotedText(base + QLatin1Char('%'))));
    for (int i = 0; i < view.recordCount(); ++i)
        names.insert(view.record(i).asString(QStringLiteral("Name")));
    return names;
}

int STKTCInputTableRows::firstFreeNumber(const QString& base, const QSet<QString>& taken, int from)
{
    int n = from;
    while (taken.contains(base + QString::number(n)))
        ++n;
    return n;
}

QString STKTCInputTableRows::firstFreeName(const QString& base, const QSet<QString>& taken)
{
    return base + QString::number(firstFreeNumber(base, taken, 1));
}

QString STKTCInputTableRows::makeUniqueName(QString name) const
{
    const QString base = uniqueNameBase(name);
    return firstFreeName(base, namesLike(detailTable(), base));
}
