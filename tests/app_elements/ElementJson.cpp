/*
 * Supplies the records that the element tests run on, as JSON model descriptions. One function
 * describes the dictionary and one the project; both put their tables together with the helpers of
 * elementjson, and the fixture has table files built from the results. The tables refer to each
 * other by plain numbers, so an id changed in one table has to be changed in the others too.
 * appendRecords() lets a test add rows to such a description before it is built.
 */
#include "ElementJson.h"

using namespace elementjson;

QJsonObject elementSysJson()
{
    const QStringList typeFields{"ElementTypeID:key/int", "TypeID:data/int", "GroupID:data/int", "Description",
                                 "ShortCut", "Bill", "MG", "KJ", "J", "WJ"};
    // Each type's GroupID points into ElementTypeGroupDict; group 4 has no types here. The columns
    // MG, KJ, J and WJ hold the Value of the StructType record with that Code, or an empty text:
    // type 1 has 2 and 3, so it belongs to KJ and J, and type 3 has only 1, so it belongs to MG.
    return db(0, QJsonArray{
        makeTable("ElementTypeGroupDict", QStringList{"GroupID:key/int", "Description"},
            QJsonArray{QJsonArray{0, "主要构件"}, QJsonArray{1, "次要构件"}, QJsonArray{2, "围护面板"}, QJsonArray{3, "网架及其他"}, QJsonArray{4, "自定义构件"}}),
        makeTable("ElementTypeDict", typeFields,
            QJsonArray{QJsonArray{1, 1, 0, "钢柱", "GZ", "实腹钢柱", "", "2", "3", ""}, QJsonArray{2, 2, 0, "钢梁", "GL", "钢梁", "", "2", "", ""},
              QJsonArray{3, 3, 0, "刚架柱", "GJZ", "实腹钢柱", "1", "", "", ""},
              QJsonArray{20, 20, 1, "檩条", "LT", "钢檩条", "1", "", "3", "4"}, QJsonArray{21, 21, 1, "墙梁", "QL", "", "1", "2", "", ""},
              QJsonArray{22, 22, 1, "拉条", "LAT", "钢支撑", "1", "", "3", ""},
              QJsonArray{40, 40, 2, "屋面板", "WMB", "型材屋面", "1", "2", "3", "4"},
              QJsonArray{41, 41, 2, "墙面板", "QMB", "钢板墙板", "1", "2", "", ""},
              QJsonArray{50, 50, 3, "网架", "WG", "钢网架", "", "", "", "4"}, QJsonArray{51, 51, 3, "网壳", "WK", "钢网架", "", "", "", "4"},
              QJsonArray{52, 52, 3, "支座", "ZZ", "钢支架", "", "", "3", "4"},
              QJsonArray{53, 53, 3, "预埋件", "MJ", "预埋铁件", "1", "2", "3", "4"}}),
        makeTable("StructType", QStringList{"StructTypeID:key/int", "Code", "Description", "Value"},
            QJsonArray{QJsonArray{1, "MG", "门式刚架", "1"}, QJsonArray{2, "KJ", "钢框架", "2"}, QJsonArray{3, "J", "钢桁架", "3"}, QJsonArray{4, "WJ", "网架", "4"}}),
    });
}

QJsonObject elementProjectJson(const QString& version)
{
    // Records are plain arrays matched to these fields by position. A field added or moved here
    // needs the same change in el below, which fills all 18.
    const QStringList element{"ElementID:key/int", "FloorID:data/int", "ElementType:data/int", "ElementTypeName",
                              "Name", "Count:data/int", "SumWeight:data/float", "Bill", "Meterial",
                              "CleanRustLevel", "BottomPaint", "MidPaint", "TopPaint", "FireproofTime",
                              "FireproofPaint", "BBottomPaint:data/bool", "BMidPaint:data/bool", "BTopPaint:data/bool"};
    const QStringList detail{"DetailID:key/int", "ElementID:ref/int>Element", "pID:data/int", "Part", "Name",
                             "DetailTypeName", "Meterial", "Length:data/float", "Count:data/int", "CleanRustLevel",
                             "BottomPaint", "MidPaint", "TopPaint", "FireproofTime", "FireproofPaint",
                             "BBottomPaint:data/bool", "BMidPaint:data/bool", "BTopPaint:data/bool", "Weight:data/float"};
    // Only the first five fields vary; count, weight and material are the same for each element,
    // so tests can tell elements apart by id, floor, type and name.
    auto el = [](int id, int floor, int type, const QString& typeName, const QString& name) {
        return QJsonArray{id, floor, type, typeName, name, 2, 10.5, "B", "Q235B", "", "", "", "", "", "", false, false, false};
    };
    // pid is the DetailID of the parent row, or 0 for a top row. The part text also serves as name
    // and type name, and the 19 values follow the order of the detail fields.
    auto dt = [](int id, int element, int pid, const QString& part, double length) {
        return QJsonArray{id, element, pid, part, part, part, "Q235B", length, 1, "", "", "", "", "", "", false, false, false, 0.0};
    };
    // Several records are there for their edge cases. Floor 2 has Order 0 and so comes before
    // floor 1 by Order, but after it by key. GZ-1 exists on both floors. Elements 5 to 7 have type
    // 1001, which is found in CustomElements and not in the dictionary. Details 3 and 4 are
    // sub-rows of detail 2, and each detail has a length of its own. Cell colours 2 and 5 name the
    // same record, type and column with different colours. Parent in ProInfoSel is a ProjectInfoID
    // written as text.
    return db(1, QJsonArray{
        makeTable("Version", QStringList{"VersionID:key/int", "Version"}, QJsonArray{QJsonArray{1, version}}),
        makeTable("Floor", QStringList{"FloorID:key/int", "Name", "Order:data/int"}, QJsonArray{QJsonArray{1, "1层", 1}, QJsonArray{2, "基础层", 0}}),
        makeTable("Element", element,
            QJsonArray{el(1, 1, 1, "钢柱", "GZ-1"), el(2, 1, 1, "钢柱", "GZ-3"), el(3, 1, 2, "钢梁", "GL-1"),
              el(4, 2, 1, "钢柱", "GZ-1"), el(5, 1, 1001, "X", "X-3"), el(6, 1, 1001, "X", "X-3-1"),
              el(7, 2, 1001, "X", "X-1")}),
        makeTable("Detail", detail,
            QJsonArray{dt(1, 2, 0, "柱身", 100), dt(2, 2, 0, "钢板", 200), dt(3, 2, 2, "钢板", 201), dt(4, 2, 2, "钢板", 202),
              dt(5, 1, 0, "柱身", 300), dt(6, 5, 0, "板", 400), dt(7, 7, 0, "板", 500)}),
        makeTable("CellColor", QStringList{"CellColorID:key/int", "RecordID:data/int", "RecordType:data/int", "Coloum:data/int",
                          "red:data/int", "green:data/int", "blue:data/int"},
            QJsonArray{QJsonArray{1, 2, 1, 3, 255, 0, 0}, QJsonArray{2, 2, 0, 4, 0, 255, 0}, QJsonArray{3, 3, 0, 5, 0, 0, 255}, QJsonArray{4, 5, 0, 6, 9, 9, 9},
              QJsonArray{5, 2, 0, 4, 1, 2, 3}}),
        makeTable("ProjectInfo", QStringList{"ProjectInfoID:key/int", "Name", "Value", "Remark", "Type", "Own", "Code"},
            QJsonArray{QJsonArray{3, "结构类型", "", "", "1", "0", "StructType"}, QJsonArray{14, "工程主要材料", "Q355B", "", "1", "1", "Meterial"},
              QJsonArray{15, "除锈等级", "Sa2.5", "", "1", "1", "CleanRustLevel"}, QJsonArray{16, "底漆", "做", "", "1", "1", "BottomPaint"},
              QJsonArray{17, "中间漆", "不做", "", "1", "1", "MidPaint"}, QJsonArray{18, "面漆", "做", "", "1", "1", "TopPaint"},
              QJsonArray{19, "螺栓等级", "六角高强HS10.9", "", "1", "1", "Bolt"},
              QJsonArray{20, "防火时限", "不做", "", "1", "1", "FireproofTime"}}),
        makeTable("ProInfoSel", QStringList{"ProInfoSelID:key/int", "Parent", "Name", "Value"},
            QJsonArray{QJsonArray{1, "17", "MidPaint", "做"}, QJsonArray{2, "17", "MidPaint", "不做"}, QJsonArray{3, "20", "FireproofTime", "1.0h"},
              QJsonArray{4, "20", "FireproofTime", "2.0h"}}),
        makeTable("ComponentTypeDict", QStringList{"ComponentTypeID:key/int", "ElementTypeID:data/int", "Description"},
            QJsonArray{QJsonArray{1, 1, "柱身"}, QJsonArray{2, 1, "柱脚"}, QJsonArray{3, 1, "连接"}, QJsonArray{4, 2, "梁身"}, QJsonArray{5, 2, "连接"}}),
        makeTable("DetailComponentDict", QStringList{"DetailComponentID:key/int", "ElementTypeID:data/int",
                                    "ComponentTypeID:data/int", "Description", "CheckStatus:data/int"},
            QJsonArray{QJsonArray{1, 1, 1, "柱身", 2}, QJsonArray{2, 1, 1, "隔板", 2}, QJsonArray{3, 1, 2, "底板", 2}, QJsonArray{4, 1, 2, "地脚锚栓", 0},
              QJsonArray{5, 1, 3, "螺栓", 0}, QJsonArray{6, 1, 3, "垫板", 0}, QJsonArray{7, 2, 4, "梁身", 0}, QJsonArray{8, 2, 5, "连接板", 0},
              QJsonArray{9, 2, 5, "螺栓", 0}}),
        makeTable("CustomElements", QStringList{"CustomElementsID:key/int", "TypeID:data/int", "Name", "CheckState:data/bool"},
            QJsonArray{QJsonArray{1, 1001, "X", true}, QJsonArray{2, 1002, "Z", false}}),
        makeTable("SelectedElement", QStringList{"SelectedElementID:key/int", "ElementTypeID:data/int", "GroupID:data/int",
                                "Description"},
            QJsonArray{}),
    });
}

// Works on the first database, whatever its name, and the model must have one. The new records go
// after the existing ones, with their values in the order of the table's fields; keys are not
// checked for duplicates. If no table has the given name, the records are dropped without a
// message.
void appendRecords(QJsonObject& model, const QString& table, const QJsonArray& records)
{
    QJsonArray dbs = model.value("databases").toArray();
    QJsonObject first = dbs.at(0).toObject();
    QJsonArray tables = first.value("tables").toArray();
    for (int i = 0; i < tables.size(); ++i) {
        // The JSON classes hand out copies, so a change to t or rows does not reach the model by
        // itself. Each level is stored back into the one around it, from the records outwards to
        // the databases.
        QJsonObject t = tables.at(i).toObject();
        if (t.value("name").toString() != table)
            continue;
        QJsonArray rows = t.value("records").toArray();
        for (const QJsonValue& r : records)
            rows.append(r);
        t["records"] = rows;
        tables[i] = t;
    }
    first["tables"] = tables;
    dbs[0] = first;
    model["databases"] = dbs;
}
