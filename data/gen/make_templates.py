#!/usr/bin/env python3
"""Generates the project template (projdata/ProjData.json), the per-user database
(userinfo/UserInfo.json) and the empty report database (report/Report.json).

The project's Version record holds "@STKT_VERSION@"; the build writes the
program version in before tblbuild runs.
Usage: make_templates.py [output folder, default: data/]
"""
import os

from tbljson import field, model, output_folder, table, write_json

PAINT_CAPTIONS = [("CleanRustLevel", "除锈等级"), ("BottomPaint", "底漆"), ("MidPaint", "中间漆"), ("TopPaint", "面漆"),
                  ("FireproofTime", "防火时限"), ("FireproofPaint", "防火涂料")]
PAINT_FLAGS = [("BBottomPaint: data/bool", "底漆面积"), ("BMidPaint: data/bool", "中间漆面积"),
               ("BTopPaint: data/bool", "面漆面积")]

ELEMENT = ["ElementID: key/int", ("FloorID: data/int", "楼层"), ("ElementType: data/int", "构件类型编号"),
           ("ElementTypeName", "构件类型"), ("Name", "构件名称"), ("Count: data/int", "数量"),
           ("SumWeight: data/float", "总重(kg)"), ("SumArea: data/float", "总面积(m2)"), ("Bill", "清单类型"),
           ("Meterial", "材质"), ("Remark", "备注")] + PAINT_CAPTIONS + PAINT_FLAGS

DETAIL = ["DetailID: key/int", ("ElementID: ref/int>Element", "构件"), ("pID: data/int", "父零件"), ("Part", "部位"),
          ("Name", "零件名称"), ("DetailTypeName", "零件类型"), ("Code", "编号"), ("Meterial", "材质"),
          ("Size", "规格(mm)"), ("Length: data/float", "长度(mm)"), ("Count: data/int", "数量"),
          ("Weight: data/float", "单重(kg)"), ("SumWeight: data/float", "总重(kg)"), ("Area: data/float", "单面积(m2)"),
          ("SumArea: data/float", "总面积(m2)"), ("WeightPerM: data/float", "延米重(kg/m)"),
          ("AreaOfPerMeter: data/float", "延米面积(m2/m)"), ("KmPerM: data/float", "每米重"),
          ("M2PerM: data/float", "每米面积"), ("LengthFormula", "长度公式"), ("CountFormula", "数量公式"),
          ("WeightFormula", "单重公式"), ("AreaFormula", "单面积公式"), ("DefaultValue", "默认值"), ("Remark", "备注"),
          ("Bill", "清单类型")] + PAINT_CAPTIONS + PAINT_FLAGS

PROJECT_INFO = [
    (1, "0", "4", "ProjectName", "工程名称", "", ""),
    (2, "0", "4", "Builder", "建设单位", "", ""),
    (3, "0", "1", "StructType", "结构类型", "", ""),
    (4, "0", "3", "BuildingArea", "建筑面积(m2)", "0", ""),
    (5, "0", "3", "EaveHeight", "檐口高度(m)", "0", ""),
    (6, "0", "4", "Location", "工程地点", "", ""),
    (7, "0", "4", "Designer", "设计单位", "", ""),
    (8, "0", "4", "Contractor", "施工单位", "", ""),
    (9, "0", "4", "Compiler", "编制单位", "", ""),
    (10, "0", "4", "Author", "编制人", "", ""),
    (11, "0", "4", "Checker", "审核人", "", ""),
    (12, "0", "4", "CompileDate", "编制日期", "", ""),
    (13, "1", "2", "Density", "钢材密度(kg/m3)", "7850", "用于钢板、焊接型钢拆分板及球的重量计算"),
    (14, "1", "1", "Meterial", "工程主要材料", "Q355B", "新建构件和零件的默认材质"),
    (15, "1", "1", "CleanRustLevel", "除锈等级", "Sa2.5", "GB/T 8923.1"),
    (16, "1", "1", "BottomPaint", "底漆", "做", "选“不做”时中间漆、面漆同为“不做”"),
    (17, "1", "1", "MidPaint", "中间漆", "做", ""),
    (18, "1", "1", "TopPaint", "面漆", "做", ""),
    (19, "1", "1", "Bolt", "螺栓等级", "六角高强HS10.9", "螺栓零件的默认材质"),
    (20, "1", "1", "FireproofTime", "防火时限", "不做", "耐火极限，GB 51249"),
    (21, "1", "1", "FireproofPaint", "防火涂料", "不做", ""),
    (22, "1", "4", "PaintSystem", "涂装体系", "环氧富锌底漆80μm+环氧云铁中间漆100μm+聚氨酯面漆60μm", "说明，不参与计算"),
    (23, "1", "4", "FireproofSpec", "防火涂层厚度", "薄型≥5mm，厚型≥20mm", "说明，不参与计算"),
]

BOLT_LEVELS = ["六角高强HS10.9", "六角高强HS8.8", "扭剪高强TS10.9", "普通A级8.8", "普通B级8.8", "普通C级4.6", "普通C级4.8"]

CHOICES = [
    (14, "Meterial", ["Q235B", "Q235C", "Q235D", "Q355B", "Q355C", "Q355D", "Q345B", "Q345C", "Q390B", "Q390C",
                      "Q420B", "Q420C", "Q460C", "Q345GJC", "Q390GJC", "Q235", "Q345"]),
    (15, "CleanRustLevel", ["Sa3", "Sa2.5", "Sa2", "St3", "St2", "不做"]),
    (16, "BottomPaint", ["做", "不做"]),
    (17, "MidPaint", ["做", "不做"]),
    (18, "TopPaint", ["做", "不做"]),
    (19, "BoltLevel", BOLT_LEVELS),
    (20, "FireproofTime", ["0.5h", "1.0h", "1.5h", "2.0h", "2.5h", "3.0h", "不做"]),
    (21, "FireproofPaint", ["超薄型", "薄型", "厚型", "不做"]),
]

# Element types and their components, each "[component] part, part"; types sharing a catalogue share a line.
COMPONENTS = """
1: [柱身] 柱身, 隔板, 加劲板, 盖板 · [柱脚] 底板, 靴板, 抗剪键, 地脚锚栓, 锚栓垫板 · [牛腿] 牛腿, 牛腿加劲板 · [连接] 连接板, 节点板, 耳板, 垫板, 栓钉
2: [梁身] 梁身, 加劲板, 隔板 · [连接] 连接板, 端板, 节点板, 垫板, 螺栓, 栓钉
3: [柱身] 柱身, 加劲板 · [柱脚] 底板, 柱脚加劲板, 地脚锚栓, 锚栓垫板, 抗剪键 · [连接] 端板, 连接板, 螺栓, 系杆连接板, 檩托板
4: [梁身] 梁身, 加劲板 · [连接] 端板, 连接板, 螺栓, 隅撑连接板, 檩托板
5: [柱身] 柱身, 加劲板 · [柱脚] 底板, 地脚锚栓 · [连接] 连接板, 弹簧板, 螺栓
6: [梁身] 梁身, 加劲板 · [连接] 连接板, 车挡, 螺栓, 制动板
7: [柱身] 钢管, 内隔板, 加劲板 · [柱脚] 底板, 地脚锚栓 · [连接] 牛腿, 连接板, 栓钉
8: [柱肢] 柱肢, 缀条, 缀板 · [柱脚] 底板, 靴板, 地脚锚栓 · [连接] 连接板, 螺栓
9: [杆件] 上弦杆, 下弦杆, 腹杆, 竖杆 · [节点] 节点板, 垫板, 螺栓
10: [杆件] 上弦杆, 下弦杆, 腹杆 · [节点] 节点板, 支座板, 螺栓
11: [杆件] 上弦杆, 下弦杆, 腹杆 · [节点] 节点板, 螺栓
12 13: [支撑] 支撑杆, 圆钢拉杆, 花篮螺栓 · [连接] 连接板, 螺栓
14: [梁身] 梁身 · [连接] 连接板, 螺栓, 栓钉
20 21: [檩条] 檩条 · [连接] 拉条, 斜拉条, 撑杆, 螺栓
22 23 24: [杆件] 杆件 · [连接] 连接板, 螺栓
25 26: [杆件] 立柱, 横梁, 斜撑 · [连接] 连接板, 螺栓
27: [平台] 平台梁, 花纹钢板, 格栅板 · [连接] 连接板, 螺栓
28: [梯段] 梯梁, 踏步板, 平台板 · [栏杆] 扶手, 立杆 · [连接] 连接板, 螺栓
29: [走道] 走道梁, 花纹钢板 · [连接] 螺栓
30: [栏杆] 扶手, 立杆, 横杆, 踢脚板
31: [天沟] 天沟板, 支架
32 33: [主体] 梁, 柱, 檩条 · [连接] 连接板, 螺栓
34: [檩托] 檩托板, 螺栓
50 51: [杆件] 钢管杆件 · [节点] 螺栓球, 焊接球, 螺栓, 套筒, 椎头, 封板, 顶丝
52: [支座] 支座底板, 支座板, 加劲板, 地脚锚栓
53: [埋件] 锚板, 锚筋, 预埋锚栓, 钢筋连接器
54 55: [主体] 型钢, 钢板 · [连接] 螺栓, 销钉
"""

# Argument fields of the welded-section scratch table and their captions.
SECTION_ARGS = [("H", "高度"), ("B", "宽度"), ("B1", "上翼缘宽"), ("B2", "下翼缘宽"), ("tw", "腹板厚"), ("tf", "翼缘厚"),
                ("t1", "上翼缘厚"), ("t2", "下翼缘厚"), ("t3", "次上翼缘厚"), ("t4", "次下翼缘厚"), ("D", "直径"),
                ("t", "壁厚"), ("Hc", "次截面高"), ("Bc", "次截面宽"), ("twc", "次腹板厚"), ("h1", "大头高"),
                ("h2", "小头高"), ("L", "长度")]


def plate(t, w):
    return "Str(%s) + '*' + Str(%s)" % (t, w)


SECTION_FORMULAS = [
    ("WH_TF", plate("t1", "B")), ("WH_BF", plate("t2", "B")), ("WH_W", plate("tw", "H - t1 - t2")),
    ("UH_TF", plate("t1", "B1")), ("UH_BF", plate("t2", "B2")), ("UH_W", plate("tw", "H - t1 - t2")),
    ("BX_F", plate("tf", "B")), ("BX_W", plate("tw", "H - 2*tf")),
    ("HD_P", plate("t", "Round(3.1415926*(D - t), 2)")),
    ("CR_TF", plate("t1", "B")), ("CR_BF", plate("t2", "B")), ("CR_W", plate("tw", "H - t1 - t2")),
    ("CR_TF2", plate("t3", "Bc")), ("CR_BF2", plate("t4", "Bc")), ("CR_W2", plate("twc", "(Hc - t3 - t4 - tw)/2")),
    ("WT_F", plate("tf", "B")), ("WT_W", plate("tw", "H - tf")),
    ("HB_TF", "IIF(B1 >= B, %s, '-')" % plate("t1", "B1")), ("HB_W", plate("tw", "H - t1 - t2")),
    ("HB_BF", plate("t2", "B")),
    ("TH_TF", plate("t1", "B")), ("TH_BF", plate("t2", "B")), ("TH_W", plate("tw", "(h1 + h2)/2 - t1 - t2")),
]
SECTION_FLOATS = [
    ("D1", "(B1 - B)/2"), ("D2", "(B1 - B)/2"),
    ("UpLenth", "Trunc(Sqrt(Trunc(L)*Trunc(L) + (Trunc(h1) - Trunc(h2))*(Trunc(h1) - Trunc(h2))))"),
]


def components():
    comp, parts = [], []
    for line in COMPONENTS.strip().splitlines():
        types, _, rest = line.partition(":")
        for tid in (int(x) for x in types.split()):
            first = True
            for group in rest.split("·"):
                name, _, names = group.strip()[1:].partition("]")
                cid = len(comp) + 1
                comp.append([cid, tid, name])
                first = True
                for p in (n.strip() for n in names.split(",")):
                    parts.append([len(parts) + 1, tid, cid, p, 2 if first else 0])
                    first = False
    assert parts[23][3] == "螺栓", parts[23]
    for tid in {p[1] for p in parts}:
        names = [p[3] for p in parts if p[1] == tid]
        assert len(names) == len(set(names)), tid
        assert "高强螺栓" not in names and not any(c.isdigit() for n in names for c in n)
    return comp, parts


def project():
    comp, parts = components()
    info_sel, i = [], 1
    for parent, name, values in CHOICES:
        for v in values:
            info_sel.append([i, str(parent), name, v])
            i += 1
    updates = [[1, "DetailTypeName", "高强螺栓", "螺栓"], [2, "DetailTypeName", "普通螺栓", "螺栓"]]
    updates += [[3 + n, "BoltLevel", "", v] for n, v in enumerate(BOLT_LEVELS)]
    calc = [field("SectionCalculateID", "key", "int")]
    calc += [field(n, "data", "float", c) for n, c in SECTION_ARGS]
    calc += [field(n, "calc", "text", "", f) for n, f in SECTION_FORMULAS]
    calc += [field(n, "calc", "float", "", f) for n, f in SECTION_FLOATS]
    calc_record = [1] + [0.0] * len(SECTION_ARGS) + [None] * (len(SECTION_FORMULAS) + len(SECTION_FLOATS))
    return model(1, [
        table("Version", ["VersionID: key/int", "Version"], [[1, "@STKT_VERSION@"]], "版本"),
        table("Floor", ["FloorID: key/int", ("Name", "楼层"), ("Order: data/int", "顺序")],
              [[1, "第 1 层", 1], [2, "基础层", 0]], "楼层"),
        table("Element", ELEMENT, [], "构件", relations=[["Detail", "Detail", "ElementID", "ElementID", "", ""]]),
        table("Detail", DETAIL, [], "零件"),
        table("CellColor", ["CellColorID: key/int", "RecordID: data/int", "RecordType: data/int", "Coloum: data/int",
                            "red: data/int", "green: data/int", "blue: data/int"], [], "单元格颜色"),
        table("CustomColors", ["CustomColorsID: key/int", "Index: data/int", "R: data/int", "G: data/int",
                               "B: data/int"], [], "自定义颜色"),
        table("collapse", ["collapseID: key/int", "ElementID: data/int", "collapse: data/int"], [], "折叠"),
        table("ProjectInfo", ["ProjectInfoID: key/int", ("Name", "名称"), ("Value", "值"), ("Remark", "说明"),
                              "Type", "Own", "Code"],
              [[i, name, value, remark, typ, own, code] for i, own, typ, code, name, value, remark in PROJECT_INFO],
              "工程信息"),
        table("ProInfoSel", ["ProInfoSelID: key/int", "Parent", "Name", "Value"], info_sel, "工程信息选项"),
        table("UpdataManager", ["UpdataManagerID: key/int", "Type", "oldValue", "newValue"], updates, "升级对照"),
        table("ComponentTypeDict", ["ComponentTypeID: key/int", "ElementTypeID: data/int", "Description"], comp,
              "组件类型"),
        table("DetailComponentDict", ["DetailComponentID: key/int", "ElementTypeID: data/int",
                                      "ComponentTypeID: data/int", "Description", "CheckStatus: data/int"], parts,
              "组件零件"),
        table("CustomElements", ["CustomElementsID: key/int", "TypeID: data/int", "Name", "CheckState: data/bool"], [],
              "自定义构件"),
        table("SelectedElement", ["SelectedElementID: key/int", "ElementTypeID: data/int", "GroupID: data/int",
                                  "Description"], [], "已选构件"),
        table("CustomHotRolledSection", ["CustomHotRolledSectionID: key/int", "Norm", "WeightPerM: data/float",
                                         "AreaOfPerMeter: data/float"], [], "自定义型钢"),
        table("ConstName", ["ConstNameID: key/int", "Index", "Name"], [[1, "yuanguan", "圆管"]], "常量"),
        table("SectionCalculate", calc, [calc_record], "焊接截面计算"),
    ])


def user():
    # The window's saved state sits in a variant; the splitter states are plain byte arrays.
    return model(0, [
        table("UIState", ["UIStateID: key/int", "ToolBarState: data/variant", "TableFrameState: data/bytes",
                          "InputTableState: data/bytes", "ElementListState: data/bytes"],
              [[1, None, None, None, None]], "界面状态"),
        table("projectOpenInfo", ["projectOpenInfoID: key/int", "path", "date"], [], "最近工程"),
        table("hideHeader", ["hideHeaderID: key/int", "isHide: data/bool", "header"], [], "列显示"),
        table("InFormation", ["InFormationID: key/int", "isChecked: data/bool"], [[1, True]], "提示"),
        table("BBSInfo", ["BBSInfoID: key/int", "username", "password", "RembemPass: data/bool",
                          "AutoLogin: data/bool"], [[1, "", "", False, False]], "论坛账号"),
    ])


F, T, I = "float", "text", "int"
REPORTS = [
    ("ElementReport", "楼层构件汇总", [("FloorOrder", I, "楼层序号"), ("Floor", T, "楼层"), ("Type", T, "构件类型"),
                                 ("Name", T, "构件名称"), ("Count", I, "数量"), ("SumWeight", F, "总重(kg)"),
                                 ("SumArea", F, "总面积(m2)"), ("DetailType", T, "清单类型"), ("Weight", F, "单重(kg)"),
                                 ("Area", F, "单面积(m2)")]),
    ("DetailReport", "零件汇总", [("Material", T, "材质"), ("Size", T, "规格"), ("Count", I, "数量"),
                              ("SumWeight", F, "总重(kg)")]),
    ("BoltReport", "螺栓汇总", [("Grade", T, "等级"), ("Size", T, "规格"), ("Length", F, "长度(mm)"),
                            ("ElementTypeName", T, "构件类型"), ("Sum", I, "总数"), ("Count", I, "单件数量"),
                            ("ElementCount", I, "构件数量"), ("Name", T, "构件名称"), ("Floor", T, "楼层"),
                            ("FloorOrder", I, "楼层序号")]),
    ("StudReport", "栓钉汇总", [("Size", T, "规格"), ("Length", F, "长度(mm)"), ("Count", I, "单件数量"),
                            ("Remark", T, "备注"), ("Name", T, "构件名称"), ("Type", T, "构件类型"),
                            ("ElementCount", I, "构件数量"), ("Floor", T, "楼层"), ("FloorOrder", I, "楼层序号"),
                            ("Stud", T, "栓钉")]),
    ("PaintReport", "涂料汇总", [("FloorOrder", I, "楼层序号"), ("Floor", T, "楼层"), ("Type", T, "构件类型"),
                             ("Name", T, "构件名称"), ("Count", I, "数量"), ("SumArea", F, "总面积(m2)"),
                             ("Area", F, "单面积(m2)"), ("BottomPaint", F, "底漆面积(m2)"),
                             ("MidPaint", F, "中间漆面积(m2)"), ("TopPaint", F, "面漆面积(m2)")]),
    ("SummaryReport", "构件汇总", [("Type", T, "构件类型"), ("Count", I, "数量"), ("SumWeight", F, "总重(kg)"),
                               ("SumArea", F, "总面积(m2)"), ("BottomPaint", F, "底漆面积(m2)"),
                               ("MidPaint", F, "中间漆面积(m2)"), ("TopPaint", F, "面漆面积(m2)")]),
    ("DetailType", "清单列表", [("FloorOrder", I, "楼层序号"), ("Floor", T, "楼层"), ("Element", T, "构件类型"),
                            ("ElementName", T, "构件名称"), ("Count", I, "数量"), ("SumWeight", F, "总重(kg)"),
                            ("SumArea", F, "总面积(m2)"), ("DetailType", T, "清单类型"), ("Weight", F, "单重(kg)"),
                            ("Area", F, "单面积(m2)")]),
    ("FireproofReport", "防火汇总", [("FireproofTime", T, "防火时限"), ("FireproofPaint", T, "防火涂料"),
                                 ("Area", F, "面积(m2)")]),
    ("PanelReport", "面板汇总", [("FloorOrder", I, "楼层序号"), ("Floor", T, "楼层"), ("Type", T, "面板类型"),
                             ("Name", T, "名称"), ("Count", I, "数量"), ("Area", F, "单面积(m2)"),
                             ("SumArea", F, "总面积(m2)")]),
]


def report():
    return model(0, [table(name, ["%sID: key/int" % name] + [("%s: data/%s" % (n, t), c) for n, t, c in fields], [],
                           caption) for name, caption, fields in REPORTS])


def main():
    out_dir = output_folder()
    write_json(os.path.join(out_dir, "projdata", "ProjData.json"), project())
    write_json(os.path.join(out_dir, "userinfo", "UserInfo.json"), user())
    write_json(os.path.join(out_dir, "report", "Report.json"), report())


if __name__ == "__main__":
    main()
