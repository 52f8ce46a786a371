#!/usr/bin/env python3
"""Writes the help document (data/text/STKTHelp.doc) as RTF, which word
processors open by content whatever the extension.

Usage: make_help.py [output folder, default: data/]
"""
import os

from tbljson import output_folder, write_text

SECTIONS = [
    ("钢结构工程量计算 使用帮助", None),
    ("一、工程", ["新建工程从工程模板开始，先在“工程信息”中填写工程名称和结构类型，并在“工程设置”中确认钢材密度、主要材料、除锈等级和涂装、防火的默认值。",
                "工程文件的扩展名为 .stkt，程序定时自动保存，也可随时另存。"]),
    ("二、构件", ["在左侧构件列表中按楼层和构件类型新建构件，构件名称按类型自动编号（如 GZ-1、GZ-2）。",
                "新建构件时可以在组件对话框中勾选常用零件，程序据此生成零件行。"]),
    ("三、零件明细", ["在明细表中逐行输入零件：零件类型、名称、编号、材质、规格、长度和数量。",
                  "规格可直接输入（如 I20a、HW200*200、H400*200*8*12、10*200），也可在规格单元格的按钮打开截面对话框选取。输入格式见“规格说明”。",
                  "焊接型钢按板件拆分，拆分板件显示在焊接型钢的下方。",
                  "长度、数量、单重、单面积可以输入公式，例如 1200+2*150。"]),
    ("四、计算规则", ["钢板重量 = 厚 × 宽 × 长 × 密度；热轧型钢重量 = 延米重 × 长；面积按截面外表面计算。",
                  "构件重量为其零件总重之和乘以构件数量。"]),
    ("五、报表", ["“计算报表”按楼层、构件、零件规格、材质、螺栓、栓钉、涂料、防火、面板和清单项目生成十张报表，可预览、打印并导出为表格、网页和 PDF 文件。"]),
]


def rtf_text(s):
    out = []
    for ch in s:
        c = ord(ch)
        if ch in "\\{}":
            out.append("\\" + ch)
        elif c < 128:
            out.append(ch)
        else:
            out.append("\\u%d?" % (c if c < 32768 else c - 65536))
    return "".join(out)


def document():
    lines = ["{\\rtf1\\ansi\\ansicpg936\\deff0",
             "{\\fonttbl{\\f0\\fnil\\fcharset134 SimSun;}}",
             "{\\info{\\title %s}}" % rtf_text(SECTIONS[0][0]),
             "\\uc1\\f0\\fs22"]
    for title, paragraphs in SECTIONS:
        size = 32 if paragraphs is None else 26
        lines.append("{\\pard\\sb200\\sa120\\b\\fs%d %s\\par}" % (size, rtf_text(title)))
        for p in paragraphs or []:
            lines.append("{\\pard\\sa100\\fi440 %s\\par}" % rtf_text(p))
    lines.append("}")
    return "\r\n".join(lines) + "\r\n"


def main():
    write_text(os.path.join(output_folder(), "text", "STKTHelp.doc"), document(), "ascii")


if __name__ == "__main__":
    main()
