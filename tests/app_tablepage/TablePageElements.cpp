/*
 * Appends one element and its two-level tree of detail rows straight to the project's tables. Each
 * row joins its element through ElementID, and a sub-row also joins its top row through pID. The
 * pending edits are left for the caller to settle.
 */
#include "TablePageElements.h"

#include "STKTCProject.h"
#include "TBLModel.h"
#include "TBLRecord.h"
#include "TBLTable.h"

int addElement(STKTCProject& project, int floorId, const QString& name, const QList<int>& rows, int type,
               const QString& typeName)
{
    const TBLModel model = project.getProjectModel();
    const TBLTable elements = model.findTable(QStringLiteral("Element"), QStringLiteral("DB"));
    const TBLRecord e = elements.newRecord();
    e.setAsInteger("FloorID", floorId);
    e.setAsString("Name", name);
    e.setAsInteger("ElementType", type);
    if (!typeName.isNull())
        e.setAsString("ElementTypeName", typeName);
    e.setAsInteger("Count", 2);
    elements.append(e);
    const TBLTable details = model.findTable(QStringLiteral("Detail"), QStringLiteral("DB"));
    int n = 0;
    // With name A and rows {2, 0} this makes A/1, A/1.1, A/1.2 and A/2. An empty list makes no
    // detail rows.
    for (int subRows : rows) {
        const TBLRecord top = details.newRecord();
        top.setAsInteger("ElementID", e.id());
        // 0 marks a top-level row.
        top.setAsInteger("pID", 0);
        top.setAsString("Name", name + QStringLiteral("/%1").arg(++n));
        details.append(top);
        for (int s = 0; s < subRows; ++s) {
            const TBLRecord sub = details.newRecord();
            sub.setAsInteger("ElementID", e.id());
            sub.setAsInteger("pID", top.id());
            sub.setAsString("Name", name + QStringLiteral("/%1.%2").arg(n).arg(s + 1));
            details.append(sub);
        }
    }
    return e.id();
}
