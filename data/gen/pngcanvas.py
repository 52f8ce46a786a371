"""A small supersampled RGBA canvas writing PNG files (python3 standard library only).

Shapes replace the pixels they cover (no blending below the pixel grid), so a
shape in the transparent colour cuts holes; edges are smoothed by averaging
SS x SS samples per pixel.
"""
import struct
import zlib

CLEAR = (0, 0, 0, 0)


def rgba(hexstr, alpha=255):
    h = hexstr.lstrip("#")
    return (int(h[0:2], 16), int(h[2:4], 16), int(h[4:6], 16), alpha)


# Stroked letters on a 4 x 6 grid (y down); advance 5.5.
GLYPHS = {
    "0": [[(0, 0), (4, 0), (4, 6), (0, 6), (0, 0)]],
    "1": [[(1, 1), (2, 0), (2, 6)], [(1, 6), (3, 6)]],
    "2": [[(0, 0), (4, 0), (4, 3), (0, 3), (0, 6), (4, 6)]],
    "3": [[(0, 0), (4, 0), (4, 6), (0, 6)], [(0, 3), (4, 3)]],
    "4": [[(0, 0), (0, 3), (4, 3)], [(4, 0), (4, 6)]],
    "5": [[(4, 0), (0, 0), (0, 3), (4, 3), (4, 6), (0, 6)]],
    "6": [[(4, 0), (0, 0), (0, 6), (4, 6), (4, 3), (0, 3)]],
    "7": [[(0, 0), (4, 0), (4, 6)]],
    "8": [[(0, 0), (4, 0), (4, 6), (0, 6), (0, 0)], [(0, 3), (4, 3)]],
    "9": [[(4, 3), (0, 3), (0, 0), (4, 0), (4, 6), (0, 6)]],
    "B": [[(0, 0), (0, 6), (3, 6), (4, 5), (4, 4), (3, 3), (0, 3)], [(0, 0), (3, 0), (4, 1), (4, 2), (3, 3)]],
    "C": [[(4, 0), (0, 0), (0, 6), (4, 6)]],
    "D": [[(0, 0), (0, 6), (2.5, 6), (4, 4.5), (4, 1.5), (2.5, 0), (0, 0)]],
    "H": [[(0, 0), (0, 6)], [(4, 0), (4, 6)], [(0, 3), (4, 3)]],
    "L": [[(0, 0), (0, 6), (4, 6)]],
    "c": [[(4, 3), (0, 3), (0, 6), (4, 6)]],
    "d": [[(4, 0), (4, 6), (0, 6), (0, 3), (4, 3)]],
    "f": [[(3.5, 0), (2, 0), (1.5, 0.5), (1.5, 6)], [(0.5, 2.5), (3, 2.5)]],
    "h": [[(0, 0), (0, 6)], [(0, 3), (4, 3), (4, 6)]],
    "t": [[(1.5, 1), (1.5, 6), (3.5, 6)], [(0.3, 2.5), (3.5, 2.5)]],
    "w": [[(0, 3), (1, 6), (2, 4), (3, 6), (4, 3)]],
    "=": [[(0.5, 2), (3.5, 2)], [(0.5, 4), (3.5, 4)]],
}


class Canvas:
    def __init__(self, w, h, ss=3, background=CLEAR):
        self.w, self.h, self.ss = w, h, ss
        self.sw = w * ss
        self.px = bytearray(bytes(background) * (w * ss * h * ss))

    def _span(self, y, x0, x1, c):
        if 0 <= y < self.h * self.ss:
            x0, x1 = max(0, x0), min(self.sw, x1)
            if x1 > x0:
                i = (y * self.sw + x0) * 4
                self.px[i:i + (x1 - x0) * 4] = bytes(c) * (x1 - x0)

    def polygon(self, pts, c):
        """Fills a polygon in pixel coordinates (even-odd rule)."""
        s = self.ss
        sp = [(x * s, y * s) for x, y in pts]
        ys = [p[1] for p in sp]
        for yy in range(max(0, int(min(ys))), min(self.h * s, int(max(ys)) + 1)):
            yc = yy + 0.5
            xs = []
            for i in range(len(sp)):
                (x1, y1), (x2, y2) = sp[i], sp[(i + 1) % len(sp)]
                if (y1 <= yc < y2) or (y2 <= yc < y1):
                    xs.append(x1 + (yc - y1) * (x2 - x1) / (y2 - y1))
            xs.sort()
            for a, b in zip(xs[0::2], xs[1::2]):
                self._span(yy, int(round(a)), int(round(b)), c)

    def rect(self, x, y, w, h, c):
        self.polygon([(x, y), (x + w, y), (x + w, y + h), (x, y + h)], c)

    def frame(self, x, y, w, h, c, t=1):
        self.rect(x, y, w, t, c)
        self.rect(x, y + h - t, w, t, c)
        self.rect(x, y, t, h, c)
        self.rect(x + w - t, y, t, h, c)

    def line(self, x1, y1, x2, y2, c, width=1.0):
        dx, dy = x2 - x1, y2 - y1
        n = (dx * dx + dy * dy) ** 0.5 or 1.0
        ox, oy = -dy / n * width / 2, dx / n * width / 2
        ex, ey = dx / n * width / 2, dy / n * width / 2
        self.polygon([(x1 + ox - ex, y1 + oy - ey), (x2 + ox + ex, y2 + oy + ey),
                      (x2 - ox + ex, y2 - oy + ey), (x1 - ox - ex, y1 - oy - ey)], c)

    def polyline(self, pts, c, width=1.0):
        for a, b in zip(pts, pts[1:]):
            self.line(a[0], a[1], b[0], b[1], c, width)

    def disc(self, cx, cy, r, c):
        s = self.ss
        for yy in range(int((cy - r) * s), int((cy + r) * s) + 2):
            dy = (yy + 0.5) / s - cy
            if dy * dy > r * r:
                continue
            half = (r * r - dy * dy) ** 0.5
            self._span(yy, int(round((cx - half) * s)), int(round((cx + half) * s)), c)

    def ring(self, cx, cy, r, t, c):
        self.disc(cx, cy, r, c)
        self.disc(cx, cy, r - t, CLEAR)

    def text(self, x, y, s, c, height=12.0, width=1.5):
        """Stroked letters; (x, y) is the top-left corner of the first letter."""
        k = height / 6.0
        for ch in s:
            for stroke in GLYPHS[ch]:
                self.polyline([(x + px * k, y + py * k) for px, py in stroke], c, width)
            x += 5.5 * k

    @staticmethod
    def text_width(s, height=12.0):
        return (5.5 * len(s) - 1.5) * height / 6.0

    def png(self):
        s, w = self.ss, self.w
        n = s * s
        raw = bytearray()
        for y in range(self.h):
            raw.append(0)
            rows = [memoryview(self.px)[((y * s + k) * self.sw) * 4:((y * s + k + 1) * self.sw) * 4] for k in range(s)]
            for x in range(w):
                r = g = b = a = 0
                for row in rows:
                    for i in range(x * s * 4, (x + 1) * s * 4, 4):
                        pa = row[i + 3]
                        r += row[i] * pa
                        g += row[i + 1] * pa
                        b += row[i + 2] * pa
                        a += pa
                if a:
                    raw += bytes(((r + a // 2) // a, (g + a // 2) // a, (b + a // 2) // a, (a + n // 2) // n))
                else:
                    raw += b"\0\0\0\0"

        def chunk(tag, data):
            return struct.pack(">I", len(data)) + tag + data + struct.pack(">I", zlib.crc32(tag + data) & 0xFFFFFFFF)

        return (b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", struct.pack(">IIBBBBB", w, self.h, 8, 6, 0, 0, 0))
                + chunk(b"IDAT", zlib.compress(bytes(raw), 9)) + chunk(b"IEND", b""))
