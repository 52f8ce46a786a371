#!/usr/bin/python3
"""Draws the updater's skin images and packs them with the skin files into one zip."""
import io
import sys
import zipfile

from PIL import Image, ImageDraw


def rounded(size, fill, outline=None, radius=6):
    image = Image.new("RGBA", size, (0, 0, 0, 0))
    ImageDraw.Draw(image).rounded_rectangle([0, 0, size[0] - 1, size[1] - 1], radius, fill=fill, outline=outline)
    return image


def background(size, top, bottom):
    image = Image.new("RGBA", size)
    draw = ImageDraw.Draw(image)
    for y in range(size[1]):
        t = y / max(1, size[1] - 1)
        draw.line([0, y, size[0], y], fill=tuple(int(a + (b - a) * t) for a, b in zip(top, bottom)) + (255,))
    mask = Image.new("L", size, 0)
    ImageDraw.Draw(mask).rounded_rectangle([0, 0, size[0] - 1, size[1] - 1], 6, fill=255)
    image.putalpha(mask)
    ImageDraw.Draw(image).rounded_rectangle([0, 0, size[0] - 1, size[1] - 1], 6, outline=(107, 147, 178, 255))
    return image


def cross(size, colour, back=None):
    image = rounded(size, back) if back else Image.new("RGBA", size, (0, 0, 0, 0))
    draw = ImageDraw.Draw(image)
    w, h = size
    draw.line([w * 0.3, h * 0.3, w * 0.7, h * 0.7], fill=colour, width=2)
    draw.line([w * 0.7, h * 0.3, w * 0.3, h * 0.7], fill=colour, width=2)
    return image


def minimize(size, colour, back=None):
    image = rounded(size, back) if back else Image.new("RGBA", size, (0, 0, 0, 0))
    ImageDraw.Draw(image).line([size[0] * 0.3, size[1] * 0.65, size[0] * 0.7, size[1] * 0.65], fill=colour, width=2)
    return image


def logo(size):
    image = Image.new("RGBA", size, (0, 0, 0, 0))
    draw = ImageDraw.Draw(image)
    draw.ellipse([1, 1, size[0] - 2, size[1] - 2], fill=(30, 120, 200, 255))
    draw.polygon([(size[0] * 0.5, 5), (size[0] - 6, size[1] * 0.55), (6, size[1] * 0.55)], fill=(255, 255, 255, 255))
    draw.rectangle([size[0] * 0.4, size[1] * 0.55, size[0] * 0.6, size[1] - 6], fill=(255, 255, 255, 255))
    return image


def sign(size, colour, mark):
    image = Image.new("RGBA", size, (0, 0, 0, 0))
    draw = ImageDraw.Draw(image)
    draw.ellipse([2, 2, size[0] - 3, size[1] - 3], fill=colour)
    w, h = size
    if mark == "!":
        draw.rectangle([w / 2 - 2, 9, w / 2 + 2, h - 16], fill="white")
        draw.rectangle([w / 2 - 2, h - 12, w / 2 + 2, h - 8], fill="white")
    elif mark == "?":
        draw.arc([w / 2 - 7, 8, w / 2 + 7, 22], 180, 90, fill="white", width=3)
        draw.rectangle([w / 2 - 2, h - 12, w / 2 + 2, h - 8], fill="white")
    else:
        draw.rectangle([w / 2 - 2, 8, w / 2 + 2, 12], fill="white")
        draw.rectangle([w / 2 - 2, 16, w / 2 + 2, h - 8], fill="white")
    return image


def images():
    blue = (30, 120, 200, 255)
    yield "main.png", background((468, 138), (232, 242, 252), (200, 222, 242))
    yield "logo.png", logo((24, 24))
    yield "btn_minimize.png", minimize((22, 20), (60, 60, 60, 255))
    yield "btn_minimize_over.png", minimize((22, 20), (255, 255, 255, 255), (90, 150, 210, 255))
    yield "btn_close.png", cross((22, 20), (60, 60, 60, 255))
    yield "btn_close_over.png", cross((22, 20), (255, 255, 255, 255), (220, 70, 60, 255))
    yield "Progress/progress_bg.png", rounded((400, 29), (255, 255, 255, 255), (150, 170, 190, 255), 10)
    yield "Progress/progress_fg.png", rounded((400, 29), (70, 170, 90, 255), (50, 130, 70, 255), 10)
    yield "MessageBox/bg.png", background((350, 162), (246, 250, 255), (222, 234, 248))
    yield "Button/btn_close_normal.png", cross((30, 26), (60, 60, 60, 255))
    yield "Button/btn_close_highlight.png", cross((30, 26), (255, 255, 255, 255), (220, 70, 60, 255))
    yield "Button/btn_close_down.png", cross((30, 26), (255, 255, 255, 255), (170, 50, 40, 255))
    yield "Button/btn_common_normal.png", rounded((70, 26), (245, 247, 250, 255), (140, 160, 180, 255), 4)
    yield "Button/btn_common_hot.png", rounded((70, 26), (225, 238, 252, 255), (80, 140, 200, 255), 4)
    yield "Button/btn_common_pushed.png", rounded((70, 26), (200, 220, 242, 255), (60, 110, 170, 255), 4)
    yield "MessageBox/sysmessagebox_warningFile.png", sign((40, 40), (230, 160, 30, 255), "!")
    yield "MessageBox/sysmessagebox_questionFile.png", sign((40, 40), blue, "?")
    yield "MessageBox/sysmessagebox_infoFile.png", sign((40, 40), blue, "i")


def main(out, skins):
    with zipfile.ZipFile(out, "w", zipfile.ZIP_DEFLATED) as archive:
        for name, image in images():
            data = io.BytesIO()
            image.save(data, "PNG")
            archive.writestr(name, data.getvalue())
        for name in skins:
            with open(name.split("=", 1)[1], "rb") as source:
                archive.writestr(name.split("=", 1)[0], source.read())


if __name__ == "__main__":
    main(sys.argv[1], sys.argv[2:])
