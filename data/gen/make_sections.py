#!/usr/bin/env python3
"""Generates the system dictionary (data/sysinfo/SysInfo.json) and the list of values a person must confirm (gen/review.csv).

Sources: data/sources/sections and data/sources/parts; spot positions of the
weld drawings from gen/weld_spots.json of the output folder (written by make_images.py).
Usage: make_sections.py [output folder, default: data/]
"""
import csv
import io
import json
import os

from tbljson import DATA_DIR, model, num, output_folder, table, write_json, write_text

SRC = os.path.join(DATA_DIR, "sources")
RHO = 7.85e-3  # kg/m per mm²


def rows(*path):
    with open(os.path.join(SRC, *path), encoding="utf-8") as f:
        return list(csv.DictReader(f))


def r3(x):
    return round(x + 0.0, 3)


# ---------------------------------------------------------------- element types

GROUPS = ["主要构件", "次要构件", "围护面板", "网架及其他", "自定义构件"]

ELEMENT_TYPES = """
1 0 钢柱 GZ 实腹钢柱 - 2 3 -
2 0 钢梁 GL 钢梁 - 2 3 -
3 0 刚架柱 GJZ 实腹钢柱 1 - - -
4 0 刚架梁 GJL 钢梁 1 - - -
5 0 抗风柱 KFZ 实腹钢柱 1 2 - -
6 0 吊车梁 DCL 钢吊车梁 1 2 - -
7 0 钢管柱 GGZ 钢管柱 - 2 - -
8 0 格构柱 LGZ 空腹钢柱 1 2 3 -
9 0 钢桁架 HJ 钢桁架 - 2 3 -
10 0 钢屋架 WJ 钢屋架 - - 3 -
11 0 钢托架 TJ 钢托架 - 2 3 -
12 0 柱间支撑 ZC 钢支撑、钢拉条 1 2 3 -
13 0 屋面支撑 SC 钢支撑、钢拉条 1 - 3 4
14 0 次梁 CL 钢梁 - 2 - -
20 1 檩条 LT 钢檩条 1 - 3 4
21 1 墙梁 QL 钢墙架 1 2 - -
22 1 拉条 LAT 钢支撑、钢拉条 1 - 3 -
23 1 隅撑 YC 钢支撑、钢拉条 1 - - -
24 1 系杆 XG 钢支撑、钢拉条 1 2 3 -
25 1 天窗架 TCJ 钢天窗架 1 - 3 -
26 1 挡风架 DFJ 钢挡风架 1 - - -
27 1 钢平台 PT 钢平台 1 2 - -
28 1 钢梯 GT 钢梯 1 2 - -
29 1 钢走道 ZD 钢走道 1 2 - -
30 1 栏杆 LG 钢护栏 1 2 - -
31 1 天沟 TG 钢板天沟 1 - 3 -
32 1 雨棚 YP 零星钢构件 1 2 - -
33 1 门窗框 MK 钢墙架 1 2 - -
34 1 檩托 LTB 零星钢构件 1 - 3 4
40 2 屋面板 WMB 型材屋面 1 2 3 4
41 2 墙面板 QMB 钢板墙板 1 2 - -
42 2 楼承板 LCB 钢板楼板 - 2 - -
43 2 采光板 CGB 型材屋面 1 - - 4
44 2 包边泛水板 FSB 零星钢构件 1 2 - 4
50 3 网架 WG 钢网架 - - - 4
51 3 网壳 WK 钢网架 - - - 4
52 3 支座 ZZ 钢支架 - - 3 4
53 3 预埋件 MJ 预埋铁件 1 2 3 4
54 3 钢支架 ZJ 钢支架 1 2 3 4
55 3 零星构件 LX 零星钢构件 1 2 3 4
"""

STRUCT_TYPES = [(1, "MG", "门式刚架"), (2, "KJ", "钢框架"), (3, "J", "钢桁架"), (4, "WJ", "网架")]

BILLS = """钢网架 010601001; 钢屋架 010602001; 钢托架 010602002; 钢桁架 010602003; 钢架桥 010602004;
实腹钢柱 010603001; 空腹钢柱 010603002; 钢管柱 010603003; 钢梁 010604001; 钢吊车梁 010604002;
钢板楼板 010605001; 钢板墙板 010605002; 钢支撑、钢拉条 010606001; 钢檩条 010606002; 钢天窗架 010606003;
钢挡风架 010606004; 钢墙架 010606005; 钢平台 010606006; 钢走道 010606007; 钢梯 010606008; 钢护栏 010606009;
钢漏斗 010606010; 钢板天沟 010606011; 钢支架 010606012; 零星钢构件 010606013; 型材屋面 010901002;
螺栓 010516001; 预埋铁件 010516002"""


def element_tables():
    groups = table("ElementTypeGroupDict", ["GroupID: key/int", "Description"],
                   [(i, d) for i, d in enumerate(GROUPS)], "构件分组")
    recs = []
    for line in ELEMENT_TYPES.strip().splitlines():
        p = line.split()
        tid, grp = int(p[0]), int(p[1])
        marks = ["" if m == "-" else m for m in p[5:9]]
        recs.append([tid, tid, grp, p[2], p[3], p[4]] + marks)
    types = table("ElementTypeDict", ["ElementTypeID: key/int", "TypeID: data/int", "GroupID: data/int",
                                      "Description", "ShortCut", "Bill", "MG", "KJ", "J", "WJ"], recs, "构件类型")
    structs = table("StructType", ["StructTypeID: key/int", "Code", "Description", "Value"],
                    [(i, c, d, str(i)) for i, c, d in STRUCT_TYPES], "结构类型")
    bills = [b.split() for b in BILLS.replace("\n", " ").split(";")]
    bill = table("BillType", ["BillTypeID: key/int", "Description", "Code"],
                 [(i + 1, d, c) for i, (d, c) in enumerate(bills)], "清单类型")
    names = {b[0] for b in bills}
    for r in recs:
        assert r[5] in names, r
    return [groups, types, structs, bill]


# ---------------------------------------------------------------- section types

SECTION_TYPES = [
    # id, group, description, index, symbol, show type, explain
    (0, 1, "热轧普通工字钢", "I", "I", 0, "《热轧型钢》GB/T 706-2016"),
    (1, 1, "热轧普通槽钢", "[", "[", 0, "《热轧型钢》GB/T 706-2016"),
    (2, 1, "热轧等边角钢", "L", "L", 0, "《热轧型钢》GB/T 706-2016"),
    (3, 1, "热轧不等边角钢", "L", "L", 0, "《热轧型钢》GB/T 706-2016"),
    (4, 1, "钢管", "D", "D", 0, "《无缝钢管尺寸、外形、重量及允许偏差》GB/T 17395，GB/T 8162，GB/T 3091"),
    (5, 1, "圆钢", "D", "D", 0, "《热轧钢棒尺寸、外形、重量及允许偏差》GB/T 702-2017"),
    (6, 1, "热轧H型钢", "HW", "H", 0, "《热轧H型钢和剖分T型钢》GB/T 11263-2017/2024"),
    (7, 1, "冷弯卷边槽钢", "C", "C", 0, "《冷弯型钢尺寸、外形、重量及允许偏差》GB/T 6723-2017；浅蓝色行为公式计算值"),
    (8, 1, "冷弯卷边Z型钢", "Z", "Z", 0, "《冷弯型钢尺寸、外形、重量及允许偏差》GB/T 6723-2017；浅蓝色行为公式计算值"),
    (9, 1, "冷弯方矩形钢管", "口", "口", 0, "《结构用冷弯空心型钢》GB/T 6728-2017"),
    (10, 1, "剖分T型钢", "TW", "T", 0, "《热轧H型钢和剖分T型钢》GB/T 11263-2017/2024"),
    (12, 2, "焊接H型钢", "H", "H", 0, ""),
    (13, 2, "焊接不等翼缘H型钢", "H/", "H", 0, ""),
    (14, 2, "焊接箱形截面", "B", "B", 0, "箱形截面各板按外表面一面计算面积"),
    (15, 2, "卷制圆管", "HD", "HD", 0, ""),
    (16, 2, "焊接十字形截面", "+", "+", 0, ""),
    (17, 2, "焊接T型钢", "T", "T", 0, ""),
    (18, 2, "上翼缘外伸箱形截面", "HB", "HB", 0, "下翼缘按两面计算面积（含内表面），为近似值"),
    (19, 2, "楔形变截面H型钢", "H~", "H", 0, ""),
    (20, 0, "钢板", "", "", 0, ""),
    (21, 0, "花纹钢板", "", "", 5, "《花纹钢板和钢带》GB/T 33974"),
    (22, 0, "螺栓球", "BS", "BS", 4, "JGJ 7，球重由程序按实心球计算"),
    (23, 0, "焊接空心球", "WS", "WS", 4, "JGJ 7，球重由程序按空心球计算"),
]

BIG_FOLDER = {0: "ball", 1: "hot_rolled", 2: "weld"}


def section_type_tables():
    groups = table("SectionTypeGroupDict", ["SectionTypeGroupID: key/int", "Description"],
                   [(0, "钢板及球"), (1, "热轧型钢"), (2, "焊接型钢")], "截面分组")
    recs = [[sid + 1, sid, grp, desc, "type%d.png" % sid, "type%d.png" % sid, show, explain, index, symbol]
            for sid, grp, desc, index, symbol, show, explain in SECTION_TYPES]
    types = table("SectionTypeDict", ["SectionTypeDictID: key/int", "SectionTypeID: data/int",
                                      "SectionTypeGroupID: data/int", "Description", "SmallIcon", "BigIcon",
                                      "ShowType: data/int", "Explain", "Index", "Symbol"], recs, "截面类型")
    return [groups, types]


# ---------------------------------------------------------------- hot-rolled norms

H_ORDER = {"HW": 0, "HM": 1, "HN": 2, "HT": 3}
H_DEFECT2 = [  # nominal, H, B, tw, tf, r, kg/m, m²/m (rows missing from GB11263.csv)
    ("400*400", 558, 452, 65, 100, 22, 896, 2.76), ("475*150", 475, 151.5, 8.5, 15.5, 13, 67.6, 1.52),
    ("475*150", 482, 153.5, 10.5, 19, 13, 83.5, 1.53), ("1500*500", 1548, 508, 32, 60, 30, 843, 5.01),
    ("1600*500", 1634, 504, 30, 53, 30, 785, 5.17), ("1600*500", 1644, 506, 32, 58, 30, 851, 5.20),
    ("1600*500", 1654, 508, 34, 63, 30, 916, 5.22), ("1650*550", 1678, 553, 30, 50, 30, 812, 5.46),
    ("1700*550", 1728, 552, 30, 50, 30, 823, 5.55),
]


def shape_class(h, b):
    return "HW" if b >= 0.95 * h else "HM" if b >= 0.6 * h else "HN"


def nominal_round(x):
    step = 50 if x >= 300 else 25
    return step * round(x / step)


def h_rows(review):
    """H rows: (class, nominal, dims, kg/m, m²/m, from HBeam), plus the classes by dimensions."""
    hbeam = []
    for r in rows("sections", "HBeam.csv"):
        name = r["Type"].replace("×", "*")
        dims = tuple(float(r[k]) for k in ("H", "B", "T1", "T2"))
        hbeam.append((name[:2], name[2:], dims))
    exact = {d: (c, n) for c, n, d in hbeam}
    src = [(float(r["H"]), float(r["B"]), float(r["T1"]), float(r["T2"]), float(r["TheoreticalWeight"]),
            float(r["SurfaceArea"]), "GB11263.csv") for r in rows("sections", "GB11263.csv") if r["Class"] == "H"]
    src += [(h, b, tw, tf, w, s, "SOURCES defect 2 (%s)" % nom) for nom, h, b, tw, tf, _, w, s in H_DEFECT2]
    out, seen = [], set()
    for h, b, tw, tf, w, s, origin in src:
        dims = (h, b, tw, tf)
        if dims in seen:
            continue
        seen.add(dims)
        if dims in exact:
            cls, nom = exact[dims]
            out.append((cls, nom, dims, w, s, True))
            continue
        best = min(hbeam, key=lambda e: max(abs(h - e[2][0]) / e[2][0], abs(b - e[2][1]) / e[2][1]))
        dist = max(abs(h - best[2][0]) / best[2][0], abs(b - best[2][1]) / best[2][1])
        if dist <= 0.08:
            cls, nom, how = best[0], best[1], "nearest HBeam.csv size %s%s (%.1f %%)" % (best[0], best[1], dist * 100)
            if cls == "HT" and (tw > best[2][2] * 1.1 or tf > best[2][3] * 1.1):
                cls, how = shape_class(h, b), how + ", thicker than HT: by shape"
                nom = nom.rstrip("ab")
        else:
            cls, nom = shape_class(h, b), "%s*%s" % (num(nominal_round(h)), num(nominal_round(b)))
            how = "by shape (no HBeam.csv size within 8 %)"
        out.append((cls, nom, dims, w, s, False))
        review.append([cls + nom, "*".join(num(x) for x in dims), origin, how])
    out.sort(key=lambda e: (H_ORDER[e[0]], [float(x.rstrip("ab")) for x in e[1].split("*")], e[1], not e[5], e[2]))
    return out


def hot_rolled_rows(review):
    out = []  # (type, norm, shortcut, kg/m, m²/m, color)

    def named(t, prefix, sec, detail_keys, fix=None):
        for r in rows("sections", sec):
            name = prefix + r["Type"].replace("×", "*").replace("x", "*")
            detail = "*".join(num(r[k]) for k in detail_keys) if detail_keys else ""
            w, s = float(r["TheoreticalWeight"]), float(r["SurfaceArea"])
            color = 0
            if fix and r["Type"] in fix:
                s, color = fix[r["Type"]], 1
            out.append((t, (name + " " + detail).strip(), prefix, w, s, color))

    named(0, "I", "IBeam.csv", ("H", "B", "D", "T"))
    named(1, "[", "CSteel.csv", ("H", "B", "D", "T"), fix={"25a": 0.772})
    named(2, "L", "ASteel.csv", None)
    named(3, "L", "UASteel.csv", None)
    for r in rows("parts", "pipes_circular.csv"):
        d, t = float(r["D_mm"]), float(r["t_mm"])
        if r["od_series"] in ("S1", "S2") and t > d / 8:
            continue
        out.append((4, "D%s*%s" % (num(d), num(t)), "D", float(r["weight_kg_per_m"]),
                    float(r["outer_surface_m2_per_m"]), 0))
    for r in rows("parts", "bars_round_square.csv"):
        if r["shape"] == "round":
            out.append((5, "D" + num(r["size_mm"]), "D", float(r["weight_kg_per_m"]),
                        float(r["outer_surface_m2_per_m"]), 0))
    h = h_rows(review)
    for cls, nom, dims, w, s, _ in h:
        out.append((6, "%s%s %s" % (cls, nom, "*".join(num(x) for x in dims)), cls, w, s, 0))
    for t, prefix in ((7, "C"), (8, "Z")):
        table_rows = [r for r in rows("parts", "cold_formed_c_z_gbt6723.csv") if r["type"] == prefix]
        names = set()
        for r in table_rows:
            name = prefix + "*".join(num(r[k]) for k in ("H_mm", "B_mm", "C_mm", "t_mm"))
            names.add(name)
            out.append((t, name, prefix, float(r["weight_kg_per_m"]), float(r["surface_both_faces_m2_per_m"]), 0))
        for hh in range(100, 301, 20):
            for b in (50, 60, 70, 75, 80):
                for tt in (1.8, 2.0, 2.2, 2.5, 3.0):
                    name = "%s%d*%d*20*%s" % (prefix, hh, b, num(tt))
                    if name in names:
                        continue
                    a = tt * (hh + 2 * b + 40 - 7.434 * tt)
                    out.append((t, name, prefix, r3(a * RHO), r3(2 * a / tt / 1000), 2))
    for r in rows("parts", "hollow_sections_rect_gbt6728.csv"):
        b, hh, t = float(r["B_mm"]), float(r["H_mm"]), float(r["t_mm"])
        dims = [num(t)] if r["type"] == "SHS" else [num(max(b, hh)), num(min(b, hh)), num(t)]
        if r["type"] == "SHS":
            dims.insert(0, num(b))
        out.append((9, "口" + "*".join(dims), "口", float(r["weight_kg_per_m"]), float(r["outer_surface_m2_per_m"]), 0))
    # T rows take the class of the H they are cut from.
    for r in rows("sections", "GB11263.csv"):
        if r["Class"] != "T":
            continue
        th, b, tw, tf = (float(r[k]) for k in ("H", "B", "T1", "T2"))
        parent = [e for e in h if e[2][1] == b and e[2][2] == tw and e[2][3] == tf and abs(e[2][0] - 2 * th) <= 1]
        if parent:
            cls = parent[0][0] if parent[0][0] != "HT" else "HN"
            hn, bn = parent[0][1].rstrip("ab").split("*")
            nom = "%s*%s" % (num(float(hn) / 2), bn)
        else:
            cls = shape_class(2 * th, b)
            nom = "%s*%s" % (num(nominal_round(2 * th) / 2), num(nominal_round(b)))
            review.append(["T" + cls[1] + nom, "*".join(num(x) for x in (th, b, tw, tf)), "GB11263.csv",
                           "no H row with the same flange and web: by shape"])
        out.append((10, "T%s%s %s" % (cls[1], nom, "*".join(num(x) for x in (th, b, tw, tf))), "T" + cls[1],
                    float(r["TheoreticalWeight"]), float(r["SurfaceArea"]), 0))
    check_names(out)
    return out


def check_names(out):
    seen = set()
    for t, norm, *_ in out:
        key = (t, norm) if t in (6, 10) else (t, norm.split(" ")[0])
        if key in seen:
            raise SystemExit("repeated norm %r of type %d" % (norm, t))
        seen.add(key)
        if "'" in norm:
            raise SystemExit("quote in norm %r" % norm)


# ---------------------------------------------------------------- welded sections

WELD_ARGS = {
    12: ["H", "B", "tw", "t1", "t2"],
    13: ["H", "B1", "B2", "tw", "t1", "t2"],
    14: ["H", "B", "tw", "tf"],
    15: ["D", "t"],
    16: ["H", "B", "tw", "t1", "t2", "Hc", "Bc", "twc", "t3", "t4"],
    17: ["H", "B", "tw", "tf"],
    18: ["H", "B1", "B", "tw", "t1", "t2"],
    19: ["h1", "h2", "B", "tw", "t1", "t2", "L"],
    22: ["d"],
    23: ["d", "t"],
}

WELD_SPLIT = {
    12: [("上翼缘", "WH_TF", 1), ("下翼缘", "WH_BF", 1), ("腹板", "WH_W", 1)],
    13: [("上翼缘", "UH_TF", 1), ("下翼缘", "UH_BF", 1), ("腹板", "UH_W", 1)],
    14: [("翼缘板", "BX_F", 2), ("腹板", "BX_W", 2)],
    15: [("圆管", "HD_P", 1)],
    16: [("上翼缘", "CR_TF", 1), ("下翼缘", "CR_BF", 1), ("腹板", "CR_W", 1), ("次上翼缘", "CR_TF2", 1),
         ("次下翼缘", "CR_BF2", 1), ("次腹板", "CR_W2", 2)],
    17: [("翼缘", "WT_F", 1), ("腹板", "WT_W", 1)],
    18: [("上翼缘", "HB_TF", 1), ("腹板", "HB_W", 2), ("下翼缘", "HB_BF", 1)],
    19: [("上翼缘", "TH_TF", 1), ("下翼缘", "TH_BF", 1), ("腹板", "TH_W", 1)],
}


def weld_tables(spots):
    args, i = [], 1
    for t, names in WELD_ARGS.items():
        for n, name in enumerate(names, 1):
            x, y = spots["%d.%s" % (t, name)]
            args.append([i, t, n, name, x, y])
            i += 1
    split, i = [], 1
    for t, plates in WELD_SPLIT.items():
        for desc, calc, count in plates:
            split.append([i, t, desc, calc, count])
            i += 1
    return [
        table("WeldSectionArgsDict", ["WeldSectionArgsDictID: key/int", "SectionType: data/int", "ArgID: data/int",
                                      "ArgName", "EditorPtX: data/int", "EditorPtY: data/int"], args, "焊接截面参数"),
        table("WeldSplitDict", ["WeldSplitDictID: key/int", "SectionTypeID: data/int", "Description",
                                "SectionCalculateStr", "SplitCount: data/int"], split, "焊接截面拆分"),
    ]


PATTERNS = ["菱形", "扁豆形", "圆豆形"]
PATTERN_T = [2.5, 3.0, 3.5, 4.0, 4.5, 5.0, 5.5, 6.0, 7.0, 8.0]


def pattern_table():
    recs, i = [], 1
    for p in PATTERNS:
        for t in PATTERN_T:
            recs.append([i, p + num(t), t, r3(7.85 * t + 1.3)])
            i += 1
    t = table("PatternPlate", ["PatternPlateID: key/int", ("Norm", "规格"), ("Thickness: data/float", "基本厚度(mm)"),
                               ("Weight: data/float", "理论重量(kg/m2)")], recs,
              "花纹钢板（理论重量为暂定值：7.85t+1.3，待按GB/T 33974核对）")
    return t


def main():
    out_dir = output_folder()
    with open(os.path.join(out_dir, "gen", "weld_spots.json"), encoding="utf-8") as f:
        spots = json.load(f)
    review = []
    norms = hot_rolled_rows(review)
    info = table("SectionInfoDict", ["SectionInfoDictID: key/int", "SectionTypeID: data/int", "Norm", "ShortCut",
                                     ("WeightPerM: data/float", "延米重(kg/m)"),
                                     ("AreaOfPerMeter: data/float", "延米面积(m2/m)"), "Color: data/int"],
                 [[i + 1] + list(r) for i, r in enumerate(norms)], "型钢规格")
    tables = element_tables() + section_type_tables() + [info] + weld_tables(spots) + [pattern_table()]
    write_json(os.path.join(out_dir, "sysinfo", "SysInfo.json"), model(0, tables))
    review.append(["[25a", "250*78*7*12", "CSteel.csv", "surface 0.722 out of line with its family: 0.772 used, Color 1"])
    review += [[r[1], "%s kg/m2" % num(r[3]), "7.85t+1.3", "provisional pattern-plate weight"]
               for r in tables[-1]["records"]]
    text = io.StringIO()
    w = csv.writer(text, lineterminator="\n")
    w.writerow(["item", "value", "source", "to confirm"])
    w.writerows(review)
    write_text(os.path.join(out_dir, "gen", "review.csv"), text.getvalue())


if __name__ == "__main__":
    main()
