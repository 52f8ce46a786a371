#include "STKTCDataUpdater.h"

#include <QCoreApplication>
#include <QSet>
#include <QStringList>

#include "STKTCMainFormIntf.h"
#include "STKTCProject.h"
#include "TBLExpressions.h"
#include "TBLField.h"
#include "TBLRecord.h"
#include "TBLTable.h"
#include "TBLView.h"

namespace {

QString renameText(const char* text)
{
    return QCoreApplication::translate("reName", text);
}

const QString db = QStringLiteral("DB");

QString typeNameOf(const QString& name)
{
    for (int i = 0; i < name.size(); ++i) {
        if (name.at(i).isDigit())
            return i == 0 ? name : name.left(i);
    }
    return name;
}

}

STKTCDataUpdater::STKTCDataUpdater(STKTCMainFormIntf* mainIntf)
    : m_mainIntf(mainIntf)
{
    if (!m_mainIntf || !m_mainIntf->getProject() || m_mainIntf->getProject()->getProjectModel().isNull())
        return;
    updateDetailRows();
    updateBoltLevels();
    removeOrphanCellColors();
    renameBoltTypes();
}

STKTCDataUpdater::~STKTCDataUpdater() = default;

void STKTCDataUpdater::updateDetailRows()
{
    const TBLTable detail = m_mainIntf->getProject()->getProjectModel().findTable(QStringLiteral("Detail"), db);
    if (detail.isNull())
        return;
    const QString pID = QStringLiteral("pID"), length = QStringLiteral("Length"), kmPerM = QStringLiteral("KmPerM"),
                  m2PerM = QStringLiteral("M2PerM"), typeName = QStringLiteral("DetailTypeName");
    const int n = detail.recordCount();
    for (int i = 0; i < n; ++i) {
        const TBLRecord r = detail.record(i);
        const double len = r.asFloat(length);
        // A row without a length has no per-metre value to derive.
        if (r.asInteger(pID) > 0 && len != 0) {
            if (r.asFloat(kmPerM) == 0)
                r.setAsFloat(kmPerM, r.asFloat(QStringLiteral("Weight")) * 1000 / len);
            if (r.asFloat(m2PerM) == 0)
                r.setAsFloat(m2PerM, r.asFloat(QStringLiteral("Area")) * 1000 / len);
        }
        if (r.fieldByName(typeName).dataIsNull())
            r.setAsString(typeName, typeNameOf(r.asString(QStringLiteral("Name"))));
    }
}

void STKTCDataUpdater::updateBoltLevels()
{
    const TBLModel model = m_mainIntf->getProject()->getProjectModel();
    const TBLTable info = model.findTable(QStringLiteral("ProjectInfo"), db);
    const TBLTable choices = model.findTable(QStringLiteral("ProInfoSel"), db);
    const TBLTable updates = model.findTable(QStringLiteral("UpdataManager"), db);
    if (info.isNull() || choices.isNull() || updates.isNull())
        return;
    const QString type = QStringLiteral("Type"), value = QStringLiteral("Value"), name = QStringLiteral("Name");
    for (int id : {4, 5}) {
        const TBLRecord r = info.recordByID(id);
        if (!r.isNull() && r.asString(type) != QStringLiteral("3"))
            r.setAsString(type, QStringLiteral("3"));
    }
    const QString boltLevel = QStringLiteral("BoltLevel");
    QStringList levels;
    for (const TBLRecord& u : updates.createView(QStringLiteral("Type=") + tblQuotedText(boltLevel)).records())
        levels.append(u.asString(QStringLiteral("newValue")));
    const QList<TBLRecord> offered = choices.createView(QStringLiteral("Name = ") + tblQuotedText(boltLevel)).records();
    QStringList offeredLevels;
    bool underItem = true;
    for (const TBLRecord& r : offered) {
        offeredLevels.append(r.asString(value));
        underItem = underItem && r.asString(QStringLiteral("Parent")) == QStringLiteral("19");
    }
    // Rebuilt only when they differ, so a second run leaves the rows and their ids alone.
    if (offeredLevels != levels || !underItem) {
        for (const TBLRecord& r : offered)
            choices.deleteRecord(r);
        for (const QString& level : levels) {
            const TBLRecord r = choices.newRecord();
            r.setAsString(QStringLiteral("Parent"), QStringLiteral("19"));
            r.setAsString(value, level);
            r.setAsString(name, boltLevel);
            choices.append(r);
        }
    }
    const TBLRecord item = info.recordByID(19);
    if (item.isNull())
        return;
    // A grade the user chose from the offered ones stays.
    if (!levels.contains(item.asString(value)) && item.asString(value) != renameText("六角高强HS10.9"))
        item.setAsString(value, renameText("六角高强HS10.9"));
    const QString current = item.asString(name);
    if (current.size() > 4)
        item.setAsString(name, current.right(4));
}

void STKTCDataUpdater::removeOrphanCellColors()
{
    const TBLModel model = m_mainIntf->getProject()->getProjectModel();
    const TBLTable colors = model.findTable(QStringLiteral("CellColor"), db);
    const TBLTable detail = model.findTable(QStringLiteral("Detail"), db);
    const TBLTable element = model.findTable(QStringLiteral("Element"), db);
    if (colors.isNull())
        return;
    // One pass over each owner table instead of a filtered view per colour.
    auto idsOf = [](const TBLTable& table, const QString& field) {
        QSet<int> ids;
        if (table.isNull())
            return ids;
        const int n = table.recordCount();
        ids.reserve(n);
        for (int i = 0; i < n; ++i)
            ids.insert(table.record(i).asInteger(field));
        return ids;
    };
    const QSet<int> details = idsOf(detail, QStringLiteral("DetailID"));
    const QSet<int> elements = idsOf(element, QStringLiteral("ElementID"));
    QList<TBLRecord> orphans;
    for (const TBLRecord& r : colors.createView(QString()).records()) {
        const int id = r.asInteger(QStringLiteral("RecordID"));
        const bool isDetail = r.asInteger(QStringLiteral("RecordType")) == 0;
        if (!(isDetail ? details : elements).contains(id))
            orphans.append(r);
    }
    for (const TBLRecord& r : orphans)
        colors.deleteRecord(r);
}

void STKTCDataUpdater::renameBoltTypes()
{
    const TBLModel model = m_mainIntf->getProject()->getProjectModel();
    const TBLTable updates = model.findTable(QStringLiteral("UpdataManager"), db);
    if (updates.isNull() || updates.recordCount() < 2)
        return;
    const QString oldName1 = updates.record(0).asString(QStringLiteral("oldValue"));
    const QString oldName2 = updates.record(1).asString(QStringLiteral("oldValue"));
    const QString newName = updates.record(0).asString(QStringLiteral("newValue"));
    const TBLTable detail = model.findTable(QStringLiteral("Detail"), db);
    const QString typeName = QStringLiteral("DetailTypeName");
    if (!detail.isNull()) {
        const QString filter = QStringLiteral("(DetailTypeName = ") + tblQuotedText(oldName1) +
                               QStringLiteral(")or(DetailTypeName = ") + tblQuotedText(oldName2) + u')';
        for (const TBLRecord& r : detail.createView(filter).records())
            r.setAsString(typeName, newName);
    }
    const TBLTable dict = model.findTable(QStringLiteral("DetailComponentDict"), db);
    if (!dict.isNull()) {
        const QString filter = QStringLiteral("(Description = ") + tblQuotedText(renameText("高强螺栓")) +
                               QStringLiteral(")or(Description = ") + tblQuotedText(renameText("普通螺栓")) + u')';
        for (const TBLRecord& r : dict.createView(filter).records())
            r.setAsString(QStringLiteral("Description"), renameText("螺栓"));
    }
}
