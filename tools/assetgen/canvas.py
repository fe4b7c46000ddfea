"""A small drawing surface in the game's coordinates: origin at the bottom left, y up.

Small pictures are drawn at twice their size and scaled down, which gives smooth edges;
backdrops are drawn at their own size to keep generation fast.
"""

import colorsys
import math
import os
import random
import zlib

from PIL import Image, ImageChops, ImageDraw, ImageFilter, ImageFont

FONT_DIR = "/usr/share/fonts/truetype/dejavu"
_fonts = {}


def font(size, bold=True):
    key = (int(size), bold)
    if key not in _fonts:
        name = "DejaVuSans-Bold.ttf" if bold else "DejaVuSans.ttf"
        _fonts[key] = ImageFont.truetype(os.path.join(FONT_DIR, name), max(4, int(size)))
    return _fonts[key]


def rgba(colour, alpha=255):
    if isinstance(colour, tuple):
        return colour if len(colour) == 4 else colour + (alpha,)
    c = colour.lstrip("#")
    if len(c) == 8:
        return tuple(int(c[i:i + 2], 16) for i in (0, 2, 4, 6))
    return tuple(int(c[i:i + 2], 16) for i in (0, 2, 4)) + (alpha,)


def shade(colour, factor, alpha=None):
    r, g, b, a = rgba(colour)
    if factor >= 1:
        t = min(factor - 1, 1)
        r, g, b = (int(v + (255 - v) * t) for v in (r, g, b))
    else:
        r, g, b = (int(v * factor) for v in (r, g, b))
    return (r, g, b, a if alpha is None else alpha)


def with_alpha(colour, alpha):
    return rgba(colour)[:3] + (alpha,)


def hue_shift(colour, turns):
    r, g, b, a = rgba(colour)
    if turns == 0:
        return (r, g, b, a)
    h, l, s = colorsys.rgb_to_hls(r / 255, g / 255, b / 255)
    if s < 0.08:   # greys and white: tint them instead of turning a hue that is not there
        s, l = 0.45, min(l, 0.82)
    r, g, b = colorsys.hls_to_rgb((h + turns) % 1.0, l, s)
    return (int(r * 255), int(g * 255), int(b * 255), a)


def mix(c1, c2, t):
    a, b = rgba(c1), rgba(c2)
    return tuple(int(a[i] + (b[i] - a[i]) * t) for i in range(4))


def luminance(colour):
    r, g, b, _ = rgba(colour)
    return 0.299 * r + 0.587 * g + 0.114 * b


def seeded(name):
    return random.Random(zlib.crc32(name.encode("utf-8")))


class Canvas:
    def __init__(self, w, h, ss=None):
        self.w, self.h = w, h
        self.ss = ss if ss else (2 if w * h <= 420_000 else 1)
        self.img = Image.new("RGBA", (w * self.ss, h * self.ss), (0, 0, 0, 0))
        self.d = ImageDraw.Draw(self.img)

    # -- coordinates --
    def p(self, x, y):
        return (x * self.ss, (self.h - y) * self.ss)

    def box(self, x0, y0, x1, y1):
        (ax, ay), (bx, by) = self.p(x0, y0), self.p(x1, y1)
        return [min(ax, bx), min(ay, by), max(ax, bx), max(ay, by)]

    def px(self, v):
        return max(1, int(round(v * self.ss)))

    # -- shapes (positions and sizes in picture pixels) --
    def ellipse(self, cx, cy, rx, ry, fill=None, outline=None, width=1):
        self.d.ellipse(self.box(cx - rx, cy - ry, cx + rx, cy + ry), fill=_c(fill),
                       outline=_c(outline), width=self.px(width) if outline else 0)

    def circle(self, cx, cy, r, fill=None, outline=None, width=1):
        self.ellipse(cx, cy, r, r, fill, outline, width)

    def rect(self, x0, y0, x1, y1, fill=None, outline=None, width=1, radius=0):
        b = self.box(x0, y0, x1, y1)
        if radius:
            self.d.rounded_rectangle(b, radius=self.px(radius), fill=_c(fill), outline=_c(outline),
                                     width=self.px(width) if outline else 0)
        else:
            self.d.rectangle(b, fill=_c(fill), outline=_c(outline), width=self.px(width) if outline else 0)

    def poly(self, pts, fill=None, outline=None, width=1):
        self.d.polygon([self.p(x, y) for x, y in pts], fill=_c(fill), outline=_c(outline),
                       width=self.px(width) if outline else 0)

    def line(self, pts, fill, width=1, round_ends=True):
        q = [self.p(x, y) for x, y in pts]
        self.d.line(q, fill=_c(fill), width=self.px(width), joint="curve")
        if round_ends and width > 2:
            r = width / 2
            for x, y in (pts[0], pts[-1]):
                self.circle(x, y, r, fill)

    def arc(self, cx, cy, rx, ry, start, end, fill, width=1):
        # Angles in degrees, counter-clockwise from +x as in the game's maths.
        self.d.arc(self.box(cx - rx, cy - ry, cx + rx, cy + ry), -end, -start, fill=_c(fill),
                   width=self.px(width))

    def pie(self, cx, cy, rx, ry, start, end, fill):
        self.d.pieslice(self.box(cx - rx, cy - ry, cx + rx, cy + ry), -end, -start, fill=_c(fill))

    def star(self, cx, cy, r_out, r_in, points, fill, turn=90):
        pts = []
        for i in range(points * 2):
            r = r_out if i % 2 == 0 else r_in
            a = math.radians(turn + i * 180 / points)
            pts.append((cx + r * math.cos(a), cy + r * math.sin(a)))
        self.poly(pts, fill)

    def heart(self, cx, cy, s, fill):
        self.circle(cx - s * 0.5, cy + s * 0.25, s * 0.55, fill)
        self.circle(cx + s * 0.5, cy + s * 0.25, s * 0.55, fill)
        self.poly([(cx - s * 1.02, cy + s * 0.1), (cx + s * 1.02, cy + s * 0.1), (cx, cy - s * 1.1)], fill)

    def flower(self, cx, cy, r, petal, centre="#ffe066", petals=6):
        for i in range(petals):
            a = math.radians(i * 360 / petals)
            self.circle(cx + r * 0.55 * math.cos(a), cy + r * 0.55 * math.sin(a), r * 0.48, petal)
        self.circle(cx, cy, r * 0.35, centre)

    def gradient(self, top, bottom, y0=0, y1=None):
        y1 = self.h if y1 is None else y1
        steps = max(1, int((y1 - y0)))
        for i in range(steps):
            c = mix(bottom, top, i / steps)
            self.rect(0, y0 + i, self.w, y0 + i + 1.5, fill=c)

    def text(self, cx, cy, s, size, fill, stroke=None, stroke_width=0, max_width=None):
        size = self.fit(s, size, max_width)
        if size < 6:
            return False
        f = font(size * self.ss)
        x, y = self.p(cx, cy)
        self.d.text((x, y), s, font=f, fill=_c(fill), anchor="mm",
                    stroke_width=self.px(stroke_width) if stroke else 0, stroke_fill=_c(stroke))
        return True

    def fit(self, s, size, max_width):
        if max_width is None:
            return size
        while size >= 6 and font(size).getlength(s) > max_width:
            size -= 1
        return size

    # -- layers: translucent parts are drawn on their own layer and blended --
    def layer(self):
        return Canvas(self.w, self.h, self.ss)

    def blend(self, other, opacity=1.0, blur=0):
        im = other.img
        if blur:
            im = im.filter(ImageFilter.GaussianBlur(blur * self.ss))
        if opacity < 1.0:
            a = im.getchannel("A").point(lambda v: int(v * opacity))
            im = im.copy()
            im.putalpha(a)
        self.img = Image.alpha_composite(self.img, im)
        self.d = ImageDraw.Draw(self.img)

    def cut_ellipses(self, holes):
        mask = Image.new("L", self.img.size, 255)
        md = ImageDraw.Draw(mask)
        for cx, cy, w, h in holes:
            md.ellipse(self.box(cx - w / 2, cy - h / 2, cx + w / 2, cy + h / 2), fill=0)
        self.img.putalpha(ImageChops.multiply(self.img.getchannel("A"), mask))
        self.d = ImageDraw.Draw(self.img)

    def result(self):
        if self.ss == 1:
            return self.img
        return self.img.resize((self.w, self.h), Image.LANCZOS)


def _c(c):
    return None if c is None else rgba(c)
