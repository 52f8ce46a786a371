#ifndef APP_STKTCELEMENTDATAHELPER_H
#define APP_STKTCELEMENTDATAHELPER_H

#include <memory>

#include <QMap>
#include <QSet>
#include <QString>
#include <QStringList>

#include "GElementInfo.h"
#include "TBLModel.h"
#include "TBLRecord.h"

class STKTCElementNamesWatch;
class STKTCMainFormIntf;

// Element queries and updates over the open project and the system dictionary:
// element types, creation, copy, rename and deletion of elements with their
// detail rows and cell colours, unique names. Texts typed by the user reach the
// filters only as quoted constants.
class STKTCElementDataHelper
{
public:
    explicit STKTCElementDataHelper(STKTCMainFormIntf* mainForm);
    ~STKTCElementDataHelper();

    QString shortCutOfType(int typeId) const;
    QString descriptionOfType(int typeId) const;
    QString billOfType(int typeId) const;
    QString elementName(int elementId) const;
    int detailCount(int elementId) const;
    int elementIdByName(const QString& name, int floorId) const;
    // Kept from the last call for the same type and floor until the elements change.
    void elementNames(QStringList& out, int typeId, int floorId) const;
    QString lastElementName() const { return m_lastName; }
    // Sets groupId and typeId from a type name; answers the group's description.
    QString findElements(const QString& typeName, GElementInfo* info) const;
    // The first "base-n" free on the floor, base being the prefix before its first '-'.
    QString uniqueElementName(QString prefix, int typeId, int floorId) const;

    void setCurrentElement(GElementInfo info, QString typeName);
    void createElement(const QMap<int, QString>& names, const QMap<int, QStringList>& parts, int typeId,
                       int floorId);
    void copyElement(int elementId, int floorId);
    // 0 when stored; -1 when the name is taken on the floor or the element is unknown.
    int renameElement(int elementId, QString newName);
    void deleteElement(int elementId);
    void deleteCellColors(int recordId, int recordType);
    // The colours of many records, with one pass over the colour table.
    void deleteCellColors(const QSet<int>& recordIds, int recordType);
    void copyCellColors(int fromRecordId, int toRecordId, int recordType);
    void setPaintFlag(TBLRecord& record, QString paintField);
    void setFireproofDefaults(TBLRecord& record);

private:
    // The value of the project's last choice that the filter picks; empty when none.
    QString selectedInfo(const QString& filter) const;
    QString midPaint() const;
    QString fireproofTime() const;
    static void applyPaintFlag(const TBLRecord& record, const QString& paintField, const QString& midPaint);
    static void applyFireproof(const TBLRecord& record, const QString& time);
    TBLModel project() const;
    void modified() const;

    STKTCMainFormIntf* m_mainForm;
    TBLModel m_projectModel;
    TBLModel m_dictionaryModel;
    QString m_lastName;
    GElementInfo m_currentInfo;
    QString m_currentTypeName;
    std::unique_ptr<STKTCElementNamesWatch> m_names;
};

#endif
