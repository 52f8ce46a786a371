// Pasted copies of detail rows.
#include "STKTCInputTableRows.h"

#include <QSet>
#include <QVariant>

#include "STKTCCellColorStore.h"
#include "TBLExpressions.h"
#include "TBLField.h"
#include "TBLView.h"

namespace {

// Every field but the key, as text; names made unique.
void copyFields(const STKTCInputTableRows* rows, const TBLRecord& source, const TBLRecord& target)
{
    for (int i = 1; i < source.fieldCount(); ++i) {
        const QString name = source.field(i).fieldName();
        if (name == QLatin1String("Name")) {
            const QString value = source.asString(name);
            target.setAsString(name, value.isEmpty() ? QString() : rows->makeUniqueName(value));
        } else {
            target.setAsVariant(name, QVariant(source.asVariant(name).toString()));
        }
    }
}

}

void STKTCInputTableRows::pasteRecord(TBLRecord source, int& insertPos, int elementId)
{
    if (source.isNull() || source.asString(QStringLiteral("pID")).toInt() > 0)
        return;
    const TBLTable details = detailTable();
    const TBLRecord copy = details.newRecord();
    copyFields(this, source, copy);
    copy.setAsInteger(QStringLiteral("ElementID"), elementId);
    details.insertRecord(insertPos++, copy);
    const TBLView children =
        details.createView(QStringLiteral("pID = %1").arg(source.asInteger(QStringLiteral("DetailID"))));
    QList<TBLRecord> originals;
    for (int i = 0; i < children.recordCount(); ++i)
        originals << children.record(i);
    for (const TBLRecord& child : originals) {
        const TBLRecord plate = details.newRecord();
        copyFields(this, child, plate);
        plate.setAsString(QStringLiteral("pID"), copy.asString(QStringLiteral("DetailID")));
        plate.setAsInteger(QStringLiteral("ElementID"), elementId);
        details.insertRecord(insertPos++, plate);
        colorStore()->copyColors(child.id(), plate.id(), 0);
    }
    colorStore()->copyColors(source.id(), copy.id(), 0);
    setModified();
}

QString STKTCInputTableRows::makeUniqueName(QString name) const
{
    QString base = name;
    if (!name.isEmpty() && name.at(name.size() - 1).isDigit())
        base.chop(1);
    QSet<QString> names;
    const TBLView view =
        detailTable().createView(QStringLiteral("name like %1").arg(tblQuotedText(base + QLatin1Char('%'))));
    for (int i = 0; i < view.recordCount(); ++i)
        names.insert(view.record(i).asString(QStringLiteral("Name")));
    int n = 1;
    while (names.contains(base + QString::number(n)))
        ++n;
    return base + QString::number(n);
}
