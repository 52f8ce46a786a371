/*
 * Produces the file Detail.tbf that tests use as a detail grid, starting from settings kept here
 * as XML text. The text goes into a temporary Detail.xml, TBXGridSetting loads that and saves it
 * under the new name, and the XML is removed again.
 */
#include "TestDetailGrid.h"

#include <QFile>
#include <QFileInfo>

#include "TBXGridSetting.h"

namespace {

// Two tables, the second hanging below the first: its MasterViewName repeats the first one's
// RefTableName, and both sides are joined on ElementID. Each EditFieldName matches the Identity of
// a column above.
const char* const detailGridXml = R"(<?xml version="1.0" encoding="utf-8"?>
<o:GridSetting xmlns:a="attribute" xmlns:c="collection" xmlns:o="object" Version="2.2.5" Identity="Detail">
    <c:ColSettings>
        <o:ColSetting DisplayWidth="120" Identity="Name"/>
        <o:ColSetting DisplayWidth="70" Identity="Length"/>
        <o:ColSetting DisplayWidth="70" Identity="Weight"/>
    </c:ColSettings>
    <c:TableSettings>
        <o:TableSetting>
            <a:RefTableName>Element</a:RefTableName>
            <a:RefDatabaseName>DB</a:RefDatabaseName>
            <a:PrimaryKeyFieldName>ElementID</a:PrimaryKeyFieldName>
            <a:DefRowHeight>24</a:DefRowHeight>
            <c:FieldSettings><o:FieldSetting Index="0" EditFieldName="Name"/></c:FieldSettings>
        </o:TableSetting>
        <o:TableSetting>
            <a:MasterViewName>Element</a:MasterViewName>
            <a:SelfFieldName>ElementID</a:SelfFieldName>
            <a:MasterFieldName>ElementID</a:MasterFieldName>
            <a:RefTableName>Detail</a:RefTableName>
            <a:RefDatabaseName>DB</a:RefDatabaseName>
            <a:PrimaryKeyFieldName>DetailID</a:PrimaryKeyFieldName>
            <a:DefRowHeight>22</a:DefRowHeight>
            <c:FieldSettings>
                <o:FieldSetting Index="0" EditFieldName="Name"/>
                <o:FieldSetting Index="1" EditFieldName="Length"/>
                <o:FieldSetting Index="2" EditFieldName="Weight"/>
            </c:FieldSettings>
        </o:TableSetting>
    </c:TableSettings>
</o:GridSetting>
)";

}

// The folder must already exist, since QFile creates files but no directories; otherwise the
// result is false. A Detail.xml already there is overwritten and then deleted.
bool writeTestDetailGrid(const QString& folder)
{
    // The XML form is read and written again through the library, as the build does.
    const QString source = folder + QStringLiteral("/Detail.xml");
    QFile xml(source);
    if (!xml.open(QIODevice::WriteOnly) || xml.write(detailGridXml) < 0)
        return false;
    // Closing flushes the buffered text to disk; the library opens the file by its path and could
    // otherwise read it incomplete.
    xml.close();
    TBXGridSetting setting;
    setting.createSubObjects();
    setting.loadFromFile(source);
    setting.saveToFile(folder + QStringLiteral("/Detail.tbf"));
    QFile::remove(source);
    return QFileInfo::exists(folder + QStringLiteral("/Detail.tbf"));
}
