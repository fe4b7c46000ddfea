"""Placeholder pictures: each painter draws one kind of thing so that it reads as what it is.

A painter gets the canvas (bottom-left origin), the asset and its resolved colours; the label
(the file name in small text) and the holes are added afterwards by paint().
"""

import math

from PIL import ImageChops, ImageDraw

from canvas import (Canvas, hue_shift, luminance, mix, rgba, seeded, shade, with_alpha)

SKIN_TONES = ["#f6cdb4", "#e8b08a", "#c68a5e", "#9a6440", "#f3d9c8"]
PAINTERS = {}


def painter(name):
    def register(fn):
        PAINTERS[name] = fn
        return fn
    return register


def member_colour(asset, base):
    mode = asset.opts.get("vary")
    if mode == "hue":
        return hue_shift(base, asset.member / max(asset.members, 1))
    if mode == "shade":
        return shade(base, 0.55 + 0.9 * asset.member / max(asset.members - 1, 1))
    if mode == "skin":
        return rgba(SKIN_TONES[asset.member % len(SKIN_TONES)])
    if mode == "palette":
        return rgba(asset.pick("palette"))
    return rgba(base)


def nums(text):
    return [float(v) for v in text.split(",")]


def paint(asset):
    w, h, shape, colour = int(asset.fields[0]), int(asset.fields[1]), asset.fields[2], asset.fields[3]
    if shape not in PAINTERS:
        raise ValueError(f"unknown shape '{shape}'")
    cv = Canvas(w, h)
    main = member_colour(asset, colour)
    accent = rgba(asset.opts.get("colour2", "#ffffff"))
    PAINTERS[shape](cv, asset, main, accent)
    if "holes" in asset.opts:
        cv.cut_ellipses([nums(x) for x in asset.opts["holes"].split(";")])
    draw_label(cv, asset, main)
    return cv.result()


def draw_label(cv, asset, main):
    """The file name in small text; the caption stands in where the name does not fit."""
    if asset.opts.get("label") == "-":
        return
    candidates = [asset.name.rsplit(".", 1)[0]]
    caption = asset.pick("labels") or asset.opts.get("label")
    if caption and not asset.opts.get("_shown"):
        candidates.append(caption)
    size = max(7, min(13, cv.h // 6))
    pos = asset.opts.get("labelpos")
    y = {"top": cv.h - size, "centre": cv.h / 2}.get(pos, max(size * 0.8, cv.h * 0.08))
    dark = luminance(main) > 150
    for text in candidates:
        if cv.fit(text, size, cv.w - 4) >= 6:
            cv.text(cv.w / 2, y, text, size, "#202020" if dark else "#ffffff",
                    stroke="#ffffff" if dark else "#202020", stroke_width=1.5, max_width=cv.w - 4)
            return


# ------------------------------------------------------------------ backdrops and panels

@painter("backdrop")
def backdrop(cv, a, main, accent):
    scene = a.opts.get("scene", "plain")
    if scene == "photo":
        scene = PHOTO_SCENES[a.member % len(PHOTO_SCENES)]
        accent = hue_shift(main, 0.5)
    cv.gradient(main, mix(main, "#ffffff", 0.55))
    rnd = seeded(a.name)
    SCENES.get(scene, lambda *args: None)(cv, main, accent, rnd)


def _hearts(cv, main, accent, rnd):
    lay = cv.layer()
    for _ in range(40):
        lay.heart(rnd.uniform(0, cv.w), rnd.uniform(0, cv.h), rnd.uniform(12, 40), with_alpha(accent, 150))
    cv.blend(lay)


def _floral(cv, main, accent, rnd):
    for _ in range(26):
        x = rnd.choice([rnd.uniform(0, 120), rnd.uniform(cv.w - 120, cv.w)])
        cv.flower(x, rnd.uniform(0, cv.h), rnd.uniform(20, 45), hue_shift(main, rnd.uniform(-0.1, 0.1)))
    cv.arc(cv.w / 2, cv.h * 0.35, cv.w * 0.55, cv.h * 0.5, 20, 160, shade(main, 0.8), 10)


def _stage(cv, main, accent, rnd):
    cv.rect(0, 0, cv.w, cv.h * 0.18, fill=shade(main, 0.55))
    for side in (0, 1):
        x0 = 0 if side == 0 else cv.w - 130
        for i in range(5):
            cv.rect(x0 + i * 26, cv.h * 0.15, x0 + i * 26 + 24, cv.h, fill=shade("#b0203a", 0.8 + 0.06 * i))
    cv.rect(0, cv.h - 60, cv.w, cv.h, fill=shade("#b0203a", 0.7))


def _spa(cv, main, accent, rnd):
    tile = shade(main, 0.9)
    for y in range(0, int(cv.h * 0.45), 64):
        for x in range(0, cv.w, 64):
            cv.rect(x + 2, y + 2, x + 62, y + 62, fill=tile, outline=shade(main, 1.3), width=2)
    cv.rect(40, cv.h * 0.5, 150, cv.h * 0.5 + 60, fill="#a0522d", radius=8)
    for i in range(5):
        cv.ellipse(95 + (i - 2) * 18, cv.h * 0.5 + 90 + (i % 2) * 30, 14, 40, "#3c9a4a")
    for x in (cv.w - 150, cv.w - 100):
        cv.rect(x, cv.h * 0.5, x + 30, cv.h * 0.5 + 70, fill="#fff8e0", radius=4)
        cv.ellipse(x + 15, cv.h * 0.5 + 84, 6, 12, "#ffb020")


def _vanity(cv, main, accent, rnd):
    cx, cy = cv.w / 2, cv.h * 0.62
    cv.rect(cx - 260, cy - 300, cx + 260, cy + 300, fill=mix(main, "#ffffff", 0.7), outline="#c9a227",
            width=14, radius=60)
    for i in range(10):
        a = math.pi * (0.1 + 0.8 * i / 9)
        cv.circle(cx + 290 * math.cos(a) * 1.0, cy + 330 * math.sin(a), 16, "#fff6b0", "#c9a227", 3)
    cv.rect(0, 0, cv.w, cv.h * 0.22, fill=shade(main, 0.7))


def _boutique(cv, main, accent, rnd):
    cv.rect(0, 0, cv.w, cv.h * 0.15, fill=shade(main, 0.75))
    for rail_y in (cv.h * 0.82,):
        cv.line([(40, rail_y), (cv.w - 40, rail_y)], "#8a6d3b", 10)
        for i in range(9):
            x = 80 + i * 76
            cv.arc(x, rail_y - 10, 14, 14, 0, 180, "#8a6d3b", 4)
            cv.poly([(x - 30, rail_y - 20), (x + 30, rail_y - 20), (x + 40, rail_y - 180), (x - 40, rail_y - 180)],
                    fill=hue_shift(main, i / 9))


def _church(cv, main, accent, rnd):
    for x in (90, cv.w - 90):
        for y in (cv.h * 0.45, cv.h * 0.75):
            cv.rect(x - 50, y - 90, x + 50, y + 40, fill="#9ad0f0", outline="#b8860b", width=6)
            cv.ellipse(x, y + 40, 50, 50, "#9ad0f0", "#b8860b", 6)
    cv.poly([(cv.w / 2 - 70, 0), (cv.w / 2 + 70, 0), (cv.w / 2 + 30, cv.h * 0.7), (cv.w / 2 - 30, cv.h * 0.7)],
            fill="#b0203a")
    cv.rect(cv.w / 2 - 150, cv.h * 0.7, cv.w / 2 + 150, cv.h * 0.78, fill="#fff8e8", outline="#b8860b", width=5)
    cv.rect(cv.w / 2 - 8, cv.h * 0.8, cv.w / 2 + 8, cv.h * 0.92, fill="#b8860b")
    cv.rect(cv.w / 2 - 40, cv.h * 0.875, cv.w / 2 + 40, cv.h * 0.89, fill="#b8860b")


def _garden(cv, main, accent, rnd):
    cv.rect(0, 0, cv.w, cv.h * 0.4, fill=accent if luminance(accent) < 200 and accent[1] > accent[0] else "#7ccf6a")
    for _ in range(30):
        cv.flower(rnd.uniform(0, cv.w), rnd.uniform(0, cv.h * 0.38), rnd.uniform(8, 16),
                  hue_shift("#ff6f91", rnd.uniform(0, 1)))
    cv.arc(cv.w / 2, cv.h * 0.4, 250, 420, 0, 180, "#ffffff", 22)
    for i in range(14):
        a = math.pi * i / 13
        cv.flower(cv.w / 2 + 250 * math.cos(a), cv.h * 0.4 + 420 * math.sin(a), 18, "#ff9ec4")


def _street(cv, main, accent, rnd):
    for i in range(7):
        x, bh = i * 115, rnd.uniform(250, 450)
        cv.rect(x, cv.h * 0.3, x + 105, cv.h * 0.3 + bh, fill=shade(accent, rnd.uniform(0.6, 0.9)))
        for wy in range(int(cv.h * 0.3) + 30, int(cv.h * 0.3 + bh) - 30, 60):
            cv.rect(x + 20, wy, x + 45, wy + 30, fill="#fff6b0")
            cv.rect(x + 60, wy, x + 85, wy + 30, fill="#fff6b0")
    cv.rect(0, 0, cv.w, cv.h * 0.3, fill="#636e72")
    for x in range(20, cv.w, 120):
        cv.rect(x, cv.h * 0.14, x + 60, cv.h * 0.16, fill="#ffffff")


def _road(cv, main, accent, rnd):
    horizon = 824
    cv.rect(0, 0, cv.w, horizon, fill="#6ab04c")
    cv.poly([(20, 0), (cv.w - 20, 0), (404, horizon), (388, horizon)], fill=accent)
    for i in range(12):
        t0, t1 = i / 12, (i + 0.5) / 12
        y0, y1 = horizon * (1 - (1 - t0) ** 0.5), horizon * (1 - (1 - t1) ** 0.5)
        wd0, wd1 = 8 * (1 - y0 / horizon) + 1, 8 * (1 - y1 / horizon) + 1
        cv.poly([(396 - wd0, y0), (396 + wd0, y0), (396 + wd1, y1), (396 - wd1, y1)], fill="#ffffff")
    cv.circle(600, 900, 50, "#fff3a0")


def _photo_sky(cv, main, accent, rnd):
    for _ in range(6):
        x, y = rnd.uniform(0, cv.w), rnd.uniform(cv.h * 0.5, cv.h)
        for dx in (-40, 0, 40):
            cv.circle(x + dx, y + (dx == 0) * 20, 40, with_alpha("#ffffff", 230))


def _photo_beach(cv, main, accent, rnd):
    cv.rect(0, 0, cv.w, cv.h * 0.3, fill="#f5deb3")
    cv.rect(0, cv.h * 0.3, cv.w, cv.h * 0.45, fill="#3fa7d6")
    cv.circle(cv.w * 0.75, cv.h * 0.75, 70, "#fff3a0")


def _photo_hills(cv, main, accent, rnd):
    for i, c in enumerate(("#7bd389", "#5cb85c", "#3c9a4a")):
        cv.ellipse(cv.w * (0.2 + 0.35 * i), cv.h * 0.15, cv.w * 0.5, cv.h * (0.35 - 0.07 * i), c)


def _photo_city(cv, main, accent, rnd):
    _street(cv, main, shade(main, 0.6), rnd)


def _photo_hearts(cv, main, accent, rnd):
    _hearts(cv, main, "#ffffff", rnd)


def _photo_stars(cv, main, accent, rnd):
    cv.gradient(shade(main, 0.35), shade(main, 0.7))
    for _ in range(60):
        cv.star(rnd.uniform(0, cv.w), rnd.uniform(0, cv.h), 8, 3, 5, "#fff6b0")


SCENES = {"hearts": _hearts, "floral": _floral, "stage": _stage, "spa": _spa, "vanity": _vanity,
          "boutique": _boutique, "church": _church, "garden": _garden, "street": _street, "road": _road,
          "sky": _photo_sky, "beach": _photo_beach, "hills": _photo_hills, "city": _photo_city,
          "photohearts": _photo_hearts, "stars": _photo_stars}
PHOTO_SCENES = ["sky", "beach", "hills", "garden", "photohearts", "city", "stars"]


@painter("panel")
def panel(cv, a, main, accent):
    cv.rect(3, 3, cv.w - 3, cv.h - 3, fill=with_alpha(main, 235), outline=accent, width=6, radius=28)
    cv.rect(14, 14, cv.w - 14, cv.h - 14, outline=with_alpha(accent, 90), width=2, radius=20)


@painter("popup")
def popup(cv, a, main, accent):
    panel(cv, a, main, accent)
    title = a.opts.get("label")
    if title and title != "-":
        cv.text(cv.w / 2, cv.h * 0.68, title, 34, accent, max_width=cv.w - 60)
    a.opts["_shown"] = "1"


@painter("frame")
def frame(cv, a, main, accent):
    ww, wh = nums(a.opts["window"])
    cv.rect(0, 0, cv.w, cv.h, fill=main, radius=24)
    x0, y0 = (cv.w - ww) / 2, (cv.h - wh) / 2
    cv.rect(x0 - 10, y0 - 10, x0 + ww + 10, y0 + wh + 10, fill=accent, radius=16)
    cv.rect(x0, y0, x0 + ww, y0 + wh, fill=(0, 0, 0, 0))
    for cx, cy in ((20, 20), (cv.w - 20, 20), (20, cv.h - 20), (cv.w - 20, cv.h - 20)):
        cv.circle(cx, cy, 12, accent)


@painter("window")
def window(cv, a, main, accent):
    ww, wh = nums(a.opts["window"])
    cv.rect(0, 0, cv.w, cv.h, fill=with_alpha(main, 215))
    x0, y0 = (cv.w - ww) / 2, (cv.h - wh) / 2 + 40
    cv.rect(x0, y0, x0 + ww, y0 + wh, fill=(0, 0, 0, 0), radius=40)
    for cx, cy, sx, sy in ((x0, y0, 1, 1), (x0 + ww, y0, -1, 1), (x0, y0 + wh, 1, -1), (x0 + ww, y0 + wh, -1, -1)):
        cv.line([(cx + sx * 10, cy + sy * 70), (cx + sx * 10, cy + sy * 10), (cx + sx * 70, cy + sy * 10)], "#ffffff", 6)


@painter("card")
def card(cv, a, main, accent):
    cv.rect(4, 4, cv.w - 4, cv.h - 4, fill="#ffffff", outline=main, width=12, radius=36)
    cv.rect(40, 130, cv.w - 40, cv.h - 40, fill=mix(main, "#ffffff", 0.45), radius=20)
    cv.flower(cv.w / 2, cv.h * 0.6, 90, main)
    cv.text(cv.w / 2, 80, a.pick("labels"), 40, shade(main, 0.6), max_width=cv.w - 40)
    cv.text(cv.w / 2, cv.h - 80, f"Level {a.values[0]}", 28, shade(main, 0.5))
    a.opts["_shown"] = "1"


@painter("title")
def title(cv, a, main, accent):
    cv.poly([(0, 20), (60, 65), (0, 110), (80, 110), (80, 20)], fill=shade(main, 0.7))
    cv.poly([(cv.w, 20), (cv.w - 60, 65), (cv.w, 110), (cv.w - 80, 110), (cv.w - 80, 20)], fill=shade(main, 0.7))
    cv.rect(50, 10, cv.w - 50, cv.h - 10, fill=main, outline=accent, width=5, radius=30)
    cv.text(cv.w / 2, cv.h / 2, a.opts["label"], 64, accent, stroke=shade(main, 0.5), stroke_width=3,
            max_width=cv.w - 120)
    a.opts["_shown"] = "1"


@painter("text")
def text(cv, a, main, accent):
    cv.text(cv.w / 2, cv.h / 2, a.opts["label"], cv.h * 0.7, main, stroke=accent, stroke_width=3,
            max_width=cv.w - 4)
    a.opts["_shown"] = "1"


@painter("textbtn")
def textbtn(cv, a, main, accent):
    cv.rect(3, 3, cv.w - 3, cv.h - 3, fill=main, outline="#ffffff", width=5, radius=cv.h / 2.5)
    cv.text(cv.w / 2, cv.h / 2, a.opts["label"], cv.h * 0.5, "#ffffff", stroke=shade(main, 0.5), stroke_width=2)
    a.opts["_shown"] = "1"


@painter("button")
def button(cv, a, main, accent):
    r = min(cv.w, cv.h) / 2 - 2
    cv.circle(cv.w / 2, cv.h / 2 - 2, r, shade(main, 0.6))
    cv.circle(cv.w / 2, cv.h / 2 + 1, r - 1, main, "#ffffff", max(3, r * 0.08))
    cv.text(cv.w / 2, cv.h / 2 + r * 0.12, a.opts.get("glyph", "?"), r * 1.0, "#ffffff")
    if a.name.startswith("Setting_sound_") and a.values == (0,):
        cv.line([(cv.w * 0.25, cv.h * 0.25), (cv.w * 0.75, cv.h * 0.75)], "#e53935", r * 0.16)
    a.opts["labelpos"] = "bottom"


@painter("arrow")
def arrow(cv, a, main, accent):
    w, h = cv.w, cv.h
    if a.opts.get("dir") == "down":
        pts = [(w * 0.3, h * 0.95), (w * 0.7, h * 0.95), (w * 0.7, h * 0.55), (w * 0.95, h * 0.55),
               (w * 0.5, h * 0.05), (w * 0.05, h * 0.55), (w * 0.3, h * 0.55)]
    else:
        pts = [(w * 0.05, h * 0.35), (w * 0.5, h * 0.35), (w * 0.5, h * 0.08), (w * 0.95, h * 0.5),
               (w * 0.5, h * 0.92), (w * 0.5, h * 0.65), (w * 0.05, h * 0.65)]
    cv.poly(pts, fill=main, outline="#ffffff", width=4)
    a.opts["_shown"] = "1"


@painter("badge")
def badge(cv, a, main, accent):
    r = cv.w / 2 - 2
    cv.circle(cv.w / 2, cv.h / 2, r, main, "#ffffff", 3)
    cv.poly([(cv.w * 0.4, cv.h * 0.28), (cv.w * 0.4, cv.h * 0.72), (cv.w * 0.74, cv.h * 0.5)], fill="#ffffff")


@painter("dot")
def dot(cv, a, main, accent):
    r = min(cv.w, cv.h) / 2 - 0.5
    cv.circle(cv.w / 2, cv.h / 2, r, shade(main, 0.8))
    cv.circle(cv.w / 2, cv.h / 2, r * 0.8, main)
    cv.circle(cv.w * 0.4, cv.h * 0.6, r * 0.25, shade(main, 1.5))


@painter("roundrect")
def roundrect(cv, a, main, accent):
    cv.rect(0, 0, cv.w, cv.h, fill=main, radius=min(cv.w, cv.h) * 0.3)


@painter("star")
def star(cv, a, main, accent):
    glow = cv.layer()
    glow.circle(cv.w / 2, cv.h / 2, cv.w * 0.4, with_alpha(main, 120))
    cv.blend(glow, blur=3)
    cv.star(cv.w / 2, cv.h / 2, cv.w * 0.48, cv.w * 0.2, 5, main)


@painter("sparkle")
def sparkle(cv, a, main, accent):
    glow = cv.layer()
    glow.circle(cv.w / 2, cv.h / 2, cv.w * 0.3, with_alpha(main, 150))
    cv.blend(glow, blur=3)
    cv.star(cv.w / 2, cv.h / 2, cv.w * 0.5, cv.w * 0.1, 4, main)


@painter("spot")
def spot(cv, a, main, accent):
    steps = 24
    for i in range(steps):
        t = i / steps
        cv.circle(cv.w / 2, cv.h / 2, cv.w / 2 * (1 - t), with_alpha(main, int(255 * (t ** 0.8))))


@painter("brush")
def brush(cv, a, main, accent):
    """An eraser tip stamped a unit apart: a low Gaussian peak, so the strokes it adds up to
    have a soft edge, and a single stamp (a shower splash) only thins what it lands on."""
    lay = cv.layer()
    sigma, peak, steps = cv.w / 4.8, 0.45, 32
    for i in range(steps):
        r = cv.w / 2 * (1 - i / steps)
        lay.circle(cv.w / 2, cv.h / 2, r, with_alpha(main, int(255 * peak * math.exp(-r * r / (2 * sigma * sigma)))))
    cv.img = lay.img
    cv.d = ImageDraw.Draw(cv.img)


@painter("puff")
def puff(cv, a, main, accent):
    lay = cv.layer()
    # Blurred over clear pixels of its own colour, not black, so the steam has no grey rim.
    lay.img.paste(rgba(main)[:3] + (0,), (0, 0) + lay.img.size)
    for dx, dy, r in ((0, 0, 0.3), (-0.15, 0.05, 0.22), (0.15, 0.06, 0.22), (0, 0.15, 0.2)):
        lay.circle(cv.w * (0.5 + dx), cv.h * (0.5 + dy), cv.w * r, with_alpha(main, 200))
    cv.blend(lay, blur=4)


@painter("burst")
def burst(cv, a, main, accent):
    lay = cv.layer()
    cx, cy, r = cv.w / 2, cv.h / 2, cv.w / 2
    for i in range(16):
        a0, a1 = math.radians(i * 22.5), math.radians(i * 22.5 + 9)
        lay.poly([(cx, cy), (cx + r * math.cos(a0), cy + r * math.sin(a0)), (cx + r * math.cos(a1), cy + r * math.sin(a1))],
                 fill=with_alpha(main, 170))
    lay.circle(cx, cy, r * 0.35, with_alpha(main, 200))
    cv.blend(lay, blur=2)


@painter("rays")
def rays(cv, a, main, accent):
    lay = cv.layer()
    top = (cv.w / 2, cv.h + 40)
    for i in range(9):
        x = -200 + i * (cv.w + 400) / 8
        lay.poly([top, (x - 50, 0), (x + 50, 0)], fill=with_alpha(main, 70))
    cv.blend(lay, blur=12)


@painter("cone")
def cone(cv, a, main, accent):
    lay = cv.layer()
    for i in range(20):
        t = i / 20
        lay.poly([(cv.w * (0.35 + 0.15 * t), cv.h), (cv.w * (0.65 - 0.15 * t), cv.h),
                  (cv.w * (1 - 0.5 * t), 0), (cv.w * 0.5 * t, 0)], fill=with_alpha(main, 22))
    cv.blend(lay, blur=6)


@painter("shadow")
def shadow_(cv, a, main, accent):
    lay = cv.layer()
    lay.ellipse(cv.w / 2, cv.h / 2, cv.w * 0.45, cv.h * 0.35, with_alpha(main, 140))
    cv.blend(lay, blur=8)


@painter("glow")
def glow(cv, a, main, accent):
    lay = cv.layer()
    lay.ellipse(cv.w / 2, cv.h / 2, cv.w * 0.45, cv.h * 0.46, with_alpha(main, 150))
    for i in range(14):
        ang = i * 2.4
        lay.star(cv.w / 2 + cv.w * 0.3 * math.cos(ang), cv.h / 2 + cv.h * 0.32 * math.sin(ang * 1.3), 10, 3, 4, "#ffffff")
    cv.blend(lay, blur=6)


# ------------------------------------------------------------------ faces and figures

def _face_shape(cv, cx, cy, rx, ry, skin):
    cv.ellipse(cx, cy, rx, ry, skin)
    cv.ellipse(cx, cy - ry * 0.25, rx * 0.92, ry * 0.8, skin)
    # The blush is blended over the skin: drawn straight in, its alpha would punch see-through
    # holes in the cheeks.
    blush = cv.layer()
    blush.ellipse(cx - rx * 0.55, cy - ry * 0.3, rx * 0.22, ry * 0.12, with_alpha("#ff9aa8", 90))
    blush.ellipse(cx + rx * 0.55, cy - ry * 0.3, rx * 0.22, ry * 0.12, with_alpha("#ff9aa8", 90))
    cv.blend(blush)
    cv.line([(cx, cy - ry * 0.05), (cx - rx * 0.06, cy - ry * 0.3), (cx + rx * 0.04, cy - ry * 0.33)],
            shade(skin, 0.8), max(1.5, rx * 0.02))


@painter("face")
def face(cv, a, main, accent):
    cv.ellipse(18, cv.h * 0.48, 22, 44, shade(main, 0.93))
    cv.ellipse(cv.w - 18, cv.h * 0.48, 22, 44, shade(main, 0.93))
    _face_shape(cv, cv.w / 2, cv.h / 2, cv.w / 2 - 22, cv.h / 2 - 2, main)
    a.opts["labelpos"] = "top"


@painter("bust")
def bust(cv, a, main, accent):
    w, h = cv.w, cv.h
    head = nums(a.opts["head"]) if "head" in a.opts else None
    neck_top = head[1] if head else h
    neck_w = (head[2] * 0.55) if head else w * 0.16
    shoulder_y = (head[1] - head[2] * 1.6) if head else h * 0.62
    cx = head[0] if head else w / 2
    cv.rect(cx - neck_w, shoulder_y - 20, cx + neck_w, neck_top, fill=shade(main, 0.95))
    cv.ellipse(cx, shoulder_y - h * 0.1, w * 0.48, h * 0.16, main)
    cv.rect(cx - w * 0.42, 0, cx + w * 0.42, shoulder_y - h * 0.12, fill=main, radius=w * 0.12)
    cv.poly([(cx - w * 0.4, 0), (cx + w * 0.4, 0), (cx + w * 0.36, shoulder_y - h * 0.2),
             (cx - w * 0.36, shoulder_y - h * 0.2)], fill=accent)
    cv.arc(cx, shoulder_y - h * 0.2, w * 0.36, h * 0.04, 180, 360, shade(accent, 0.85), 4)
    if head:
        _face_shape(cv, cx, head[1], head[2] * 0.78, head[2], main)


@painter("bodyup")
def bodyup(cv, a, main, accent):
    w, h = cv.w, cv.h
    if w > 300:   # the ceremony bride's bodice over the top of her dress
        cv.poly([(w * 0.3, h * 0.36), (w * 0.7, h * 0.36), (w * 0.66, h * 0.6), (w * 0.34, h * 0.6)], fill=accent,
                outline=shade(accent, 0.85), width=3)
        cv.line([(w * 0.32, h * 0.4), (w * 0.68, h * 0.4)], "#f5d76e", 5)
    else:         # the bride's resting arm and shoulder in the bouquet front view
        cv.line([(w * 0.25, h * 0.88), (w * 0.55, h * 0.45), (w * 0.7, h * 0.12)], main, w * 0.22)
        cv.ellipse(w * 0.72, h * 0.1, w * 0.13, h * 0.07, main)
        cv.poly([(0, h * 0.7), (w * 0.35, h * 0.98), (w * 0.45, h * 0.85), (w * 0.1, h * 0.55)], fill=accent)


@painter("pair")
def pair(cv, a, main, accent):
    dx, pw, ph = float(a.opts["dx"]), float(a.opts["pw"]), float(a.opts["ph"])
    dy = float(a.opts.get("dy", 0))
    part = a.opts["part"]
    for side in (-1, 1):
        cx, cy = cv.w / 2 + side * dx, cv.h / 2 + dy
        PAIR_PARTS[part](cv, a, cx, cy, pw / 2, ph / 2, side, main)


def _eye_white(cv, a, cx, cy, rx, ry, side, c):
    cv.ellipse(cx, cy, rx, ry, c, "#909090", max(1, rx * 0.04))


def _eye_ball(cv, a, cx, cy, rx, ry, side, c):
    cv.ellipse(cx, cy, rx, ry, c)
    cv.circle(cx - rx * 0.3, cy + ry * 0.3, rx * 0.3, "#ffffff")


def _lid_shadow(cv, a, cx, cy, rx, ry, side, c):
    lay = cv.layer()
    lay.pie(cx, cy - ry * 0.3, rx, ry * 1.3, 0, 180, with_alpha(c, 140))
    cv.blend(lay, blur=max(1, rx * 0.08))


def _lid(cv, a, cx, cy, rx, ry, side, c):
    closed = (5 - a.values[0]) / 4.0          # 5 open ... 1 shut
    lash = "#2a1a12"
    if closed <= 0:
        cv.arc(cx, cy, rx * 0.98, ry * 0.9, 20, 160, lash, max(2, ry * 0.12))
        return
    edge = cy + ry * (1 - 2 * closed) * 0.9
    lay = cv.layer()
    lay.ellipse(cx, cy, rx, ry * 0.95, c)
    cut = cv.layer()
    cut.rect(cx - rx - 2, cy - ry - 2, cx + rx + 2, edge, fill=(0, 0, 0, 255))
    lay.img.paste((0, 0, 0, 0), mask=cut.img.getchannel("A"))
    cv.blend(lay)
    cv.line([(cx - rx * 0.95, edge + ry * 0.1), (cx, edge - ry * 0.1 * closed), (cx + rx * 0.95, edge + ry * 0.1)],
            lash, max(2, ry * 0.12))


def _blush(cv, a, cx, cy, rx, ry, side, c):
    lay = cv.layer()
    lay.ellipse(cx, cy, rx * 0.8, ry * 0.7, with_alpha(c, 150))
    cv.blend(lay, blur=max(1, min(rx, ry) * 0.22))


def _brow(cv, a, cx, cy, rx, ry, side, c):
    # Each look its own arch and weight, so the frames tell apart at a glance.
    m = a.member % 4
    arch = (1.2, 1.6, 2.2, 1.0)[m]
    weight = (0.45, 0.6, 0.8, 0.35)[m] * (1 + 0.25 * (a.member // 4))
    cv.arc(cx, cy - ry * arch * 0.6, rx, ry * arch, 25, 155, c, max(2, ry * weight))


def _lash(cv, a, cx, cy, rx, ry, side, c):
    # More and longer lashes look by look.
    count = 5 + a.member % 4 * 2
    length = 0.14 + 0.05 * (a.member % 5)
    cv.arc(cx, cy, rx * 0.85, ry * 0.7, 10, 170, c, max(2, ry * (0.12 + 0.03 * (a.member % 3))))
    for i in range(count):
        ang = math.radians(30 + i * 120 / max(count - 1, 1))
        x, y = cx + rx * 0.85 * math.cos(ang), cy + ry * 0.7 * math.sin(ang)
        cv.line([(x, y), (x + rx * length * math.cos(ang), y + ry * length * 2 * math.sin(ang))], c,
                max(1, ry * 0.08))


def _earring(cv, a, cx, cy, rx, ry, side, c):
    cv.circle(cx, cy + ry * 0.8, rx * 0.35, c)
    cv.line([(cx, cy + ry * 0.8), (cx, cy - ry * 0.2)], shade(c, 0.7), max(1, rx * 0.12))
    cv.poly([(cx, cy - ry), (cx - rx * 0.7, cy - ry * 0.45), (cx, cy + ry * 0.1), (cx + rx * 0.7, cy - ry * 0.45)],
            fill=c, outline=shade(c, 0.6), width=max(1, rx * 0.08))


PAIR_PARTS = {"white": _eye_white, "ball": _eye_ball, "shadow": _lid_shadow, "lid": _lid, "blush": _blush,
              "brow": _brow, "lash": _lash, "earring": _earring}


@painter("iris")
def iris(cv, a, main, accent):
    r = cv.w / 2 - 1
    cv.circle(cv.w / 2, cv.h / 2, r, shade(main, 0.7))
    cv.circle(cv.w / 2, cv.h / 2, r * 0.85, main)
    cv.circle(cv.w / 2, cv.h / 2, r * 0.4, "#101010")
    cv.circle(cv.w * 0.38, cv.h * 0.62, r * 0.18, "#ffffff")


@painter("lips")
def lips(cv, a, main, accent):
    w, h = cv.w, cv.h
    if a.opts.get("open") == "1":
        cv.ellipse(w / 2, h / 2, w * 0.46, h * 0.45, main)
        cv.ellipse(w / 2, h / 2, w * 0.34, h * 0.25, "#5a1a24")
        cv.rect(w * 0.36, h * 0.55, w * 0.64, h * 0.66, fill="#ffffff")
    else:
        cv.ellipse(w / 2, h * 0.38, w * 0.48, h * 0.34, main)
        cv.ellipse(w * 0.33, h * 0.62, w * 0.2, h * 0.28, main)
        cv.ellipse(w * 0.67, h * 0.62, w * 0.2, h * 0.28, main)
        cv.line([(w * 0.08, h * 0.5), (w * 0.5, h * 0.45), (w * 0.92, h * 0.5)], shade(main, 0.65), max(1, h * 0.06))


@painter("gloss")
def gloss(cv, a, main, accent):
    lay = cv.layer()
    lips(lay, a, with_alpha(main, 150), accent)
    cv.blend(lay)
    for i in range(5):
        cv.star(cv.w * (0.2 + 0.15 * i), cv.h * (0.35 + 0.2 * (i % 2)), cv.h * 0.12, cv.h * 0.04, 4, "#ffffff")


@painter("hairdo")
def hairdo(cv, a, main, accent):
    w, h = cv.w, cv.h
    style = a.member % 4
    dark = shade(main, 0.75)
    cv.ellipse(w / 2, h * 0.62, w * 0.48, h * 0.38, main)
    if style in (0, 2):          # long hair falling to the shoulders
        cv.rect(w * 0.04, h * 0.05, w * 0.3, h * 0.65, fill=main, radius=w * 0.1)
        cv.rect(w * 0.7, h * 0.05, w * 0.96, h * 0.65, fill=main, radius=w * 0.1)
    if style == 1:               # a bun on top
        cv.circle(w / 2, h * 0.95, w * 0.16, dark)
    if style == 3:               # curls around the face
        for i in range(10):
            ang = math.pi * (1.1 + 0.8 * i / 9)
            cv.circle(w / 2 + w * 0.45 * math.cos(ang + math.pi), h * 0.45 + h * 0.3 * math.sin(ang + math.pi), w * 0.09, dark)
    for i in range(6):
        x = w * (0.2 + 0.12 * i)
        cv.arc(x, h * 0.62, w * 0.1, h * 0.3, 60, 120, dark, max(2, w * 0.012))
    if a.values and a.values[0] > 0:
        cv.flower(w * 0.72, h * 0.88, w * 0.07, hue_shift("#ff6f91", a.member / 11))
    a.opts.setdefault("labelpos", "top")


@painter("necklace")
def necklace(cv, a, main, accent):
    w, h = cv.w, cv.h
    n = 13
    for i in range(n):
        t = math.pi * (1.05 + 0.9 * i / (n - 1))
        cv.circle(w / 2 + w * 0.44 * math.cos(t), h * 0.95 + h * 0.8 * math.sin(t), max(2, w * 0.035), main,
                  shade(main, 0.6), 1)
    cv.poly([(w / 2, h * 0.05), (w / 2 - w * 0.07, h * 0.2), (w / 2, h * 0.32), (w / 2 + w * 0.07, h * 0.2)],
            fill=hue_shift(main, 0.5), outline=shade(main, 0.6), width=max(1, w * 0.01))


@painter("character")
def character(cv, a, main, accent):
    w, h = cv.w, cv.h
    hair = "#6b3a22"
    veil = cv.layer()
    veil.poly([(w * 0.5, h * 0.95), (w * 0.05, h * 0.2), (w * 0.95, h * 0.2)], fill=with_alpha("#ffffff", 120))
    cv.blend(veil)
    cv.ellipse(w * 0.5, h * 0.76, w * 0.3, h * 0.2, hair)
    cv.rect(w * 0.45, h * 0.5, w * 0.55, h * 0.62, fill=main)
    _face_shape(cv, w * 0.5, h * 0.74, w * 0.2, h * 0.15, main)
    for side in (-1, 1):
        cv.ellipse(w * (0.5 + side * 0.08), h * 0.76, w * 0.035, h * 0.02, "#ffffff")
        cv.circle(w * (0.5 + side * 0.08), h * 0.76, w * 0.018, "#4a2a18")
    cv.arc(w * 0.5, h * 0.7, w * 0.06, h * 0.03, 200, 340, "#d84860", 4)
    cv.ellipse(w * 0.5, h * 0.86, w * 0.28, h * 0.1, hair)
    cv.poly([(w * 0.25, h * 0.1), (w * 0.75, h * 0.1), (w * 0.66, h * 0.52), (w * 0.34, h * 0.52)], fill=accent,
            outline="#e0c0d0", width=3)
    cv.line([(w * 0.34, h * 0.48), (w * 0.18, h * 0.25)], main, w * 0.08)
    cv.line([(w * 0.66, h * 0.48), (w * 0.82, h * 0.25)], main, w * 0.08)
    cv.star(w * 0.5, h * 0.97, w * 0.06, w * 0.025, 5, "#f5d76e")


@painter("table")
def table(cv, a, main, accent):
    w, h = cv.w, cv.h
    cv.rect(w * 0.15, 0, w * 0.22, h * 0.6, fill=shade(main, 0.7))
    cv.rect(w * 0.78, 0, w * 0.85, h * 0.6, fill=shade(main, 0.7))
    cv.ellipse(w / 2, h * 0.68, w * 0.48, h * 0.18, main)
    cv.poly([(w * 0.04, h * 0.68), (w * 0.96, h * 0.68), (w * 0.9, h * 0.4), (w * 0.1, h * 0.4)], fill=accent)
    cv.ellipse(w / 2, h * 0.72, w * 0.45, h * 0.15, accent, "#e8d8c8", 3)
    cv.flower(w * 0.5, h * 0.8, w * 0.07, "#ff6f91")


@painter("figure")
def figure(cv, a, main, accent):
    w, h = cv.w, cv.h
    outfit = a.opts.get("outfit", "slip")
    head = nums(a.opts["head"]) if "head" in a.opts else [w / 2, h + 60, 60]
    cx, hy, hr = head
    unit = hr * 2.2                               # about one head height
    shoulder = hy - unit * 0.95
    waist, hip = shoulder - unit * 1.6, shoulder - unit * 2.3
    skin = main
    cloth = {"slip": accent, "suit": accent, "robe": accent}[outfit]
    # legs, arms, torso
    if outfit == "robe":
        cv.poly([(cx - w * 0.2, shoulder), (cx + w * 0.2, shoulder), (cx + w * 0.45, 0), (cx - w * 0.45, 0)], fill=cloth,
                outline="#d4a017", width=4)
        cv.rect(cx - w * 0.06, 0, cx + w * 0.06, shoulder, fill="#d4a017")
        cv.line([(cx - w * 0.2, shoulder - 10), (cx - w * 0.34, hip)], cloth, w * 0.14)
        cv.line([(cx + w * 0.2, shoulder - 10), (cx + w * 0.34, hip)], cloth, w * 0.14)
        cv.circle(cx - w * 0.34, hip, w * 0.06, skin)
        cv.circle(cx + w * 0.34, hip, w * 0.06, skin)
    else:
        leg = "#20202a" if outfit == "suit" else skin
        cv.line([(cx - w * 0.08, hip), (cx - w * 0.1, h * 0.03)], leg, w * 0.13)
        cv.line([(cx + w * 0.08, hip), (cx + w * 0.1, h * 0.03)], leg, w * 0.13)
        cv.ellipse(cx - w * 0.12, h * 0.02, w * 0.09, h * 0.02, "#101010" if outfit == "suit" else "#f5f5f5")
        cv.ellipse(cx + w * 0.12, h * 0.02, w * 0.09, h * 0.02, "#101010" if outfit == "suit" else "#f5f5f5")
        sleeve = cloth if outfit == "suit" else skin
        for side in (-1, 1):
            cv.line([(cx + side * w * 0.2, shoulder - 10), (cx + side * w * 0.27, waist), (cx + side * w * 0.26, hip - 20)],
                    sleeve, w * 0.1)
            cv.circle(cx + side * w * 0.26, hip - 28, w * 0.055, skin)
        body = cloth if outfit == "suit" else skin
        cv.poly([(cx - w * 0.22, shoulder), (cx + w * 0.22, shoulder), (cx + w * 0.15, waist), (cx + w * 0.18, hip),
                 (cx - w * 0.18, hip), (cx - w * 0.15, waist)], fill=body)
        if outfit == "suit":
            cv.poly([(cx - w * 0.07, shoulder), (cx + w * 0.07, shoulder), (cx, waist + 20)], fill="#ffffff")
            cv.poly([(cx - w * 0.04, shoulder - 6), (cx + w * 0.04, shoulder - 6), (cx, shoulder - 30)], fill="#c0392b")
            cv.flower(cx - w * 0.12, shoulder - 40, w * 0.03, "#ffffff")
        else:
            cv.poly([(cx - w * 0.17, shoulder - 40), (cx + w * 0.17, shoulder - 40), (cx + w * 0.2, hip - 30),
                     (cx - w * 0.2, hip - 30)], fill=cloth)
    cv.rect(cx - hr * 0.35, shoulder - 5, cx + hr * 0.35, hy - hr * 0.5, fill=skin)
    if "head" in a.opts:
        _face_shape(cv, cx, hy, hr * 0.8, hr, skin)
        hair = "#2a1a10" if outfit == "suit" else "#c8c8c8"
        cv.arc(cx, hy, hr * 0.82, hr * 1.02, 15, 165, hair, hr * 0.35)
        mouth_y = hy - hr * 0.45
        cv.arc(cx, mouth_y, hr * 0.2, hr * 0.08, 200, 340, shade(skin, 0.6), 2)


@painter("arms")
def arms(cv, a, main, accent):
    w, h = cv.w, cv.h
    cx, shoulder = w / 2, h - 140
    for side in (-1, 1):
        cv.line([(cx + side * w * 0.2, shoulder), (cx + side * w * 0.29, shoulder - 240),
                 (cx + side * w * 0.28, shoulder - 380)], main, w * 0.09)
        cv.circle(cx + side * w * 0.28, shoulder - 392, w * 0.05, main)


@painter("dress")
def dress(cv, a, main, accent):
    w, h = cv.w, cv.h
    # A saturated trim of its own per look: the pastel cloths alone are too alike.
    trim = hue_shift("#d04a7a", a.member / max(getattr(a, "members", 10), 1)) if a.member else rgba("#f5d76e")
    cv.poly([(w * 0.34, h * 0.98), (w * 0.66, h * 0.98), (w * 0.6, h * 0.7), (w * 0.4, h * 0.7)], fill=main,
            outline=shade(main, 0.85), width=3)
    cv.poly([(w * 0.4, h * 0.72), (w * 0.6, h * 0.72), (w * 0.98, h * 0.02), (w * 0.02, h * 0.02)], fill=main,
            outline=shade(main, 0.85), width=3)
    cv.rect(w * 0.38, h * 0.68, w * 0.62, h * 0.74, fill=trim)
    # A hem band in the trim colour: pale dresses still tell apart at a glance.
    cv.poly([(w * 0.02, h * 0.02), (w * 0.98, h * 0.02), (w * 0.93, h * 0.1), (w * 0.07, h * 0.1)],
            fill=with_alpha(trim, 200))
    rnd = seeded(a.name)
    for _ in range(24):
        y = rnd.uniform(0.06, 0.6)
        half = 0.2 + 0.46 * (0.7 - y)
        cv.flower(w * (0.5 + rnd.uniform(-half, half)), h * y, w * 0.02, shade(main, 0.9), centre=trim)
    for i in range(9):
        x = w * (0.04 + i * 0.115)
        cv.arc(x, h * 0.02, w * 0.06, h * 0.03, 0, 180, shade(main, 0.8), 3)


@painter("veil")
def veil(cv, a, main, accent):
    lay = cv.layer()
    w, h = cv.w, cv.h
    lay.poly([(w * 0.35, h * 0.97), (w * 0.65, h * 0.97), (w * 0.98, h * 0.02), (w * 0.02, h * 0.02)],
             fill=with_alpha(main, 110), outline=with_alpha(shade(main, 0.85), 200), width=4)
    for i in range(5):
        x = w * (0.2 + 0.15 * i)
        lay.line([(w * 0.5, h * 0.95), (x, h * 0.05)], with_alpha(shade(main, 0.9), 90), 3)
    cv.blend(lay)


@painter("tiara")
def tiara(cv, a, main, accent):
    w, h = cv.w, cv.h
    lay = cv.layer()
    lay.poly([(w * 0.34, h * 0.96), (w * 0.66, h * 0.96), (w * 0.72, h * 0.82), (w * 0.28, h * 0.82)],
             fill=with_alpha("#ffffff", 110))
    cv.blend(lay)
    cv.rect(w * 0.38, h * 0.945, w * 0.62, h * 0.96, fill=main, radius=3)
    for i in range(5):
        x = w * (0.4 + 0.05 * i)
        cv.star(x, h * (0.972 + 0.01 * (i == 2)), w * 0.025, w * 0.01, 5, main)
    cv.circle(w * 0.5, h * 0.955, w * 0.012, hue_shift(main, 0.5))


@painter("bouquet")
def bouquet(cv, a, main, accent):
    w, h = cv.w, cv.h
    for dx in (-0.12, 0, 0.12):
        cv.line([(w * 0.5, h * 0.5), (w * (0.5 + dx * 0.6), h * 0.05)], "#3c9a4a", w * 0.05)
    cv.poly([(w * 0.4, h * 0.32), (w * 0.6, h * 0.32), (w * 0.66, h * 0.2), (w * 0.34, h * 0.2)], fill="#ffffff")
    for i in range(7):
        ang = math.radians(i * 51)
        cv.ellipse(w * 0.5 + w * 0.36 * math.cos(ang), h * 0.64 + h * 0.22 * math.sin(ang), w * 0.1, h * 0.05, "#4caf50")
    rnd = seeded(a.name)
    for i in range(11):
        ang = i * 2.4
        r = 0.06 + 0.22 * (i / 10) ** 0.5
        cv.flower(w * 0.5 + w * r * math.cos(ang), h * 0.66 + h * r * 0.7 * math.sin(ang), w * 0.11,
                  hue_shift(main, rnd.uniform(-0.06, 0.06)), centre="#fff3a0")


@painter("purse")
def purse(cv, a, main, accent):
    w, h = cv.w, cv.h
    cv.arc(w / 2, h * 0.6, w * 0.25, h * 0.3, 0, 180, shade(main, 0.6), max(2, w * 0.06))
    cv.poly([(w * 0.12, h * 0.62), (w * 0.88, h * 0.62), (w * 0.95, h * 0.08), (w * 0.05, h * 0.08)], fill=main)
    cv.line([(w * 0.1, h * 0.48), (w * 0.9, h * 0.48)], shade(main, 0.75), max(1, w * 0.02))
    cv.circle(w / 2, h * 0.48, w * 0.07, "#f5d76e")


@painter("backview")
def backview(cv, a, main, accent):
    w, h = cv.w, cv.h
    lay = cv.layer()
    lay.poly([(w * 0.5, h * 0.95), (w * 0.02, 0), (w * 0.98, 0)], fill=with_alpha("#ffffff", 110))
    cv.poly([(w * 0.2, 0), (w * 0.8, 0), (w * 0.7, h * 0.55), (w * 0.3, h * 0.55)], fill=main)
    cv.ellipse(w * 0.5, h * 0.58, w * 0.32, h * 0.08, rgba("#f6cdb4"))
    cv.rect(w * 0.44, h * 0.6, w * 0.56, h * 0.7, fill="#f6cdb4")
    cv.ellipse(w * 0.5, h * 0.78, w * 0.17, h * 0.14, accent)
    cv.circle(w * 0.5, h * 0.9, w * 0.1, shade(accent, 0.8))
    cv.blend(lay)


@painter("arm")
def arm(cv, a, main, accent):
    w, h = cv.w, cv.h
    fx, fy = nums(a.opts["from"]) if "from" in a.opts else (w * 0.22, h * 0.1)
    tx, ty = nums(a.opts["to"]) if "to" in a.opts else (w * 0.5, h * 0.88)
    thick = min(w, h) * 0.28
    skin = rgba("#f0c8a8") if a.opts.get("cuff") else main
    if a.opts.get("cuff"):
        mx, my = fx + (tx - fx) * 0.8, fy + (ty - fy) * 0.8
        cv.line([(fx, fy), (mx, my)], main, thick)
        cv.line([(mx, my), (fx + (tx - fx) * 0.86, fy + (ty - fy) * 0.86)], "#ffffff", thick * 1.05)
        cv.line([(fx + (tx - fx) * 0.86, fy + (ty - fy) * 0.86), (tx, ty)], skin, thick * 0.8)
    else:
        cv.line([(fx, fy), (tx, ty)], skin, thick)
    _hand_at(cv, tx, ty, thick * 0.65, math.atan2(ty - fy, tx - fx), skin, a.opts.get("palm") == "1")


def _hand_at(cv, x, y, r, angle, skin, open_palm):
    cv.circle(x, y, r, skin)
    spread = 0.9 if open_palm else 0.35
    for i in range(4):
        ang = angle + spread * (i - 1.5) / 1.5
        cv.line([(x, y), (x + r * 1.5 * math.cos(ang), y + r * 1.5 * math.sin(ang))], skin, r * 0.42)
    thumb = angle + (1.6 if open_palm else 1.1)
    cv.line([(x, y), (x + r * 1.1 * math.cos(thumb), y + r * 1.1 * math.sin(thumb))], skin, r * 0.45)


@painter("hand")
def hand(cv, a, main, accent):
    w, h = cv.w, cv.h
    cv.rect(w * 0.3, 0, w * 0.7, h * 0.45, fill=main, radius=w * 0.12)
    cv.ellipse(w * 0.5, h * 0.5, w * 0.3, h * 0.2, main)
    for i in range(4):
        x = w * (0.3 + 0.135 * i)
        cv.rect(x - w * 0.06, h * 0.5, x + w * 0.06, h * (0.88 - 0.05 * abs(i - 1.5)), fill=main, radius=w * 0.06)
    cv.line([(w * 0.24, h * 0.45), (w * 0.08, h * 0.66)], main, w * 0.12)
    if "Spa_Hand" in a.name:
        cv.circle(w * 0.5, h * 0.9, w * 0.12, "#ffffff", "#d0d0d0", 2)


@painter("fingers")
def fingers(cv, a, main, accent):
    x, y = nums(a.opts["at"])
    for i in range(4):
        cv.ellipse(x - 12 + i * 8, y + 14 - i * 4, 9, 6, main, shade(main, 0.8), 1)
    cv.ellipse(x + 10, y - 8, 8, 12, main, shade(main, 0.8), 1)


# ------------------------------------------------------------------ spa

@painter("towelwrap")
def towelwrap(cv, a, main, accent):
    w, h = cv.w, cv.h
    cv.ellipse(w / 2, h * 0.55, w * 0.48, h * 0.42, main, accent, 5)
    for i in range(4):
        cv.arc(w * 0.5, h * (0.2 + 0.15 * i), w * 0.45, h * 0.25, 20, 160, accent, 4)
    cv.ellipse(w * 0.75, h * 0.85, w * 0.15, h * 0.12, main, accent, 4)


@painter("speckle")
def speckle(cv, a, main, accent):
    rnd = seeded(a.name)
    lay = cv.layer()
    r = float(a.opts.get("r", 3))
    for _ in range(int(a.opts.get("density", 100))):
        ang, d = rnd.uniform(0, 2 * math.pi), rnd.uniform(0, 1) ** 0.5
        x, y = cv.w / 2 + cv.w * 0.45 * d * math.cos(ang), cv.h / 2 + cv.h * 0.45 * d * math.sin(ang)
        lay.circle(x, y, rnd.uniform(r * 0.5, r), with_alpha(main, rnd.randint(110, 200)))
    cv.blend(lay)


@painter("crescent")
def crescent(cv, a, main, accent):
    lay = cv.layer()
    lay.pie(cv.w / 2, cv.h * 0.8, cv.w * 0.45, cv.h * 0.7, 190, 350, with_alpha(main, 150))
    cv.blend(lay, blur=3)


def _fit_to_face(cv, a):
    """fit=cx,cy,rx,ry: keep only what lies on the face outline (as the face painter draws it),
    so a mask shown under the spa's snapshot never shows past the cheeks or the chin."""
    if "fit" not in a.opts:
        return
    cx, cy, rx, ry = nums(a.opts["fit"])
    keep = cv.layer()
    keep.ellipse(cx, cy, rx, ry, "#ffffff")
    keep.ellipse(cx, cy - ry * 0.25, rx * 0.92, ry * 0.8, "#ffffff")
    cv.img.putalpha(ImageChops.multiply(cv.img.getchannel("A"), keep.img.getchannel("A")))
    cv.d = ImageDraw.Draw(cv.img)


@painter("mask")
def mask(cv, a, main, accent):
    cv.ellipse(cv.w / 2, cv.h / 2, cv.w / 2 - 4, cv.h / 2 - 4, with_alpha(main, 235))
    lay = cv.layer()
    for i in range(8):
        lay.arc(cv.w / 2, cv.h * 0.3, cv.w * 0.3, cv.h * (0.05 + 0.02 * i), 200, 340, with_alpha(shade(main, 1.3), 80), 3)
    cv.blend(lay)
    _fit_to_face(cv, a)


@painter("foam")
def foam(cv, a, main, accent):
    rnd = seeded(a.name)
    for _ in range(160):
        ang, d = rnd.uniform(0, 2 * math.pi), rnd.uniform(0, 1) ** 0.5
        x, y = cv.w / 2 + (cv.w / 2 - 30) * d * math.cos(ang), cv.h / 2 + (cv.h / 2 - 30) * d * math.sin(ang)
        cv.circle(x, y, rnd.uniform(14, 30), with_alpha(main, 235), "#d8ecf8", 2)
    _fit_to_face(cv, a)


@painter("patch")
def patch(cv, a, main, accent):
    cv.pie(cv.w / 2, cv.h * 0.85, cv.w * 0.48, cv.h * 0.8, 185, 355, with_alpha(main, 230))
    cv.arc(cv.w / 2, cv.h * 0.85, cv.w * 0.4, cv.h * 0.65, 200, 340, shade(main, 1.3), 3)


@painter("cucumber")
def cucumber(cv, a, main, accent):
    r = cv.w / 2 - 2
    cv.circle(cv.w / 2, cv.h / 2, r, shade(main, 0.6))
    cv.circle(cv.w / 2, cv.h / 2, r * 0.86, shade(main, 1.45))
    cv.circle(cv.w / 2, cv.h / 2, r * 0.5, shade(main, 1.25))
    for i in range(8):
        ang = i * math.pi / 4
        cv.ellipse(cv.w / 2 + r * 0.3 * math.cos(ang), cv.h / 2 + r * 0.3 * math.sin(ang), r * 0.07, r * 0.12,
                   "#fffde0")


@painter("jar")
def jar(cv, a, main, accent):
    w, h = cv.w, cv.h
    cv.rect(w * 0.1, 0, w * 0.9, h * 0.72, fill=main, outline=shade(main, 0.6), width=3, radius=w * 0.12)
    cv.rect(w * 0.05, h * 0.7, w * 0.95, h * 0.95, fill=shade(main, 1.35), outline=shade(main, 0.6), width=3,
            radius=w * 0.08)
    cv.rect(w * 0.22, h * 0.2, w * 0.78, h * 0.5, fill="#ffffff", radius=6)
    a.opts.setdefault("labelpos", "centre")


@painter("tube")
def tube(cv, a, main, accent):
    w, h = cv.w, cv.h
    cv.poly([(w * 0.12, h * 0.95), (w * 0.88, h * 0.95), (w * 0.78, h * 0.22), (w * 0.22, h * 0.22)], fill=main,
            outline=shade(main, 0.6), width=3)
    cv.rect(w * 0.3, 0, w * 0.7, h * 0.24, fill="#ffffff", outline=shade(main, 0.6), width=3, radius=6)
    cv.circle(w * 0.5, h * 0.65, w * 0.2, "#ffffff")
    a.opts.setdefault("labelpos", "centre")


@painter("shower")
def shower(cv, a, main, accent):
    w, h = cv.w, cv.h
    cv.line([(w * 0.6, h * 0.05), (w * 0.45, h * 0.6)], shade(main, 0.75), w * 0.13)
    cv.ellipse(w * 0.38, h * 0.78, w * 0.3, h * 0.17, main, shade(main, 0.6), 3)
    for i in range(9):
        cv.circle(w * (0.22 + 0.04 * i), h * (0.74 + 0.02 * (i % 3)), 3, "#37474f")
    cv.arc(w * 0.75, h * 0.2, w * 0.2, h * 0.15, 270, 450, shade(main, 0.5), 5)


@painter("showerhead")
def showerhead(cv, a, main, accent):
    cv.line([(38, 150), (110, 90), (185, 15)], shade(main, 0.75), 30)
    cv.circle(38, 150, 40, main, shade(main, 0.55), 4)
    for x, y in ((19, 157), (18, 168), (26, 171), (40, 163), (53, 148), (57, 134), (53, 127), (40, 131),
                 (28, 143), (26, 152), (29, 157), (40, 148), (44, 137), (34, 141)):
        cv.circle(x, y, 2.5, "#263238")


@painter("towel")
def towel(cv, a, main, accent):
    w, h = cv.w, cv.h
    cv.rect(w * 0.05, h * 0.08, w * 0.95, h * 0.92, fill=main, outline=shade(main, 0.7), width=3, radius=12)
    for y in (0.25, 0.75):
        cv.rect(w * 0.05, h * (y - 0.05), w * 0.95, h * (y + 0.05), fill="#ffffff")
    cv.line([(w * 0.05, h * 0.5), (w * 0.95, h * 0.5)], shade(main, 0.8), 2)


@painter("steamer")
def steamer(cv, a, main, accent):
    w, h = cv.w, cv.h
    cv.rect(w * 0.2, 0, w * 0.8, h * 0.12, fill=shade(main, 0.7), radius=8)
    cv.rect(w * 0.42, h * 0.1, w * 0.58, h * 0.45, fill=shade(main, 0.85))
    cv.ellipse(w * 0.5, h * 0.55, w * 0.42, h * 0.14, main, shade(main, 0.6), 3)
    cv.line([(w * 0.5, h * 0.62), (w * 0.45, h * 0.78), (w * 0.25, h * 0.88)], shade(main, 0.7), w * 0.09)
    lay = cv.layer()
    for i in range(3):
        lay.circle(w * (0.18 - 0.05 * i), h * (0.9 + 0.03 * i), w * 0.07, with_alpha("#ffffff", 180))
    cv.blend(lay, blur=2)


@painter("stick")
def stick(cv, a, main, accent):
    w, h = cv.w, cv.h
    tx, ty = nums(a.opts["tip"]) if "tip" in a.opts else (w / 2, h - 8)
    base = (w * 0.75, h * 0.04) if "tip" in a.opts else (w / 2, h * 0.04)
    cv.line([base, (tx, ty)], main, w * 0.22)
    cv.circle(tx, ty, w * 0.14, None, shade(main, 0.5), 3)
    cv.line([((base[0] + tx) / 2, (base[1] + ty) / 2), base], shade(main, 0.7), w * 0.3)


@painter("tweezers")
def tweezers(cv, a, main, accent):
    w, h = cv.w, cv.h
    tx, ty = nums(a.opts["tip"]) if "tip" in a.opts else (w / 2, h * 0.04)
    top = (w * 0.85, h * 0.97) if "tip" in a.opts else (w / 2, h * 0.97)
    gap = 2 if a.opts.get("closed") == "1" else w * 0.12
    ang = math.atan2(top[1] - ty, top[0] - tx) + math.pi / 2
    ox, oy = math.cos(ang), math.sin(ang)
    for s in (-1, 1):
        cv.line([top, (top[0] * 0.4 + tx * 0.6 + s * gap * ox, top[1] * 0.4 + ty * 0.6 + s * gap * oy),
                 (tx + s * gap * 0.3 * ox, ty + s * gap * 0.3 * oy)], main, max(4, w * 0.08))
    cv.circle(top[0], top[1], max(4, w * 0.06), shade(main, 0.6))


@painter("tray")
def tray(cv, a, main, accent):
    w, h = cv.w, cv.h
    cv.rect(w * 0.02, h * 0.05, w * 0.98, h * 0.6, fill=main, outline=shade(main, 0.6), width=3, radius=14)
    for i in range(3):
        cv.circle(w * (0.22 + 0.28 * i), h * 0.55, h * 0.2, shade(main, 1.3), shade(main, 0.7), 2)
    a.opts.setdefault("labelpos", "bottom")


@painter("plate")
def plate(cv, a, main, accent):
    w, h = cv.w, cv.h
    cv.ellipse(w / 2, h * 0.42, w * 0.48, h * 0.38, main, "#c0c0c0", 3)
    for i in range(3):
        cv.ellipse(w * (0.3 + 0.2 * i), h * 0.52, w * 0.1, h * 0.2, accent, shade(accent, 0.6), 2)


@painter("splat")
def splat(cv, a, main, accent):
    rnd = seeded(a.name)
    for _ in range(8):
        cv.circle(cv.w * rnd.uniform(0.2, 0.8), cv.h * rnd.uniform(0.2, 0.8), cv.w * rnd.uniform(0.08, 0.2), main)


@painter("drop")
def drop(cv, a, main, accent):
    w, h = cv.w, cv.h
    cv.poly([(w / 2, h - 1), (w * 0.12, h * 0.38), (w * 0.88, h * 0.38)], fill=with_alpha(main, 220))
    cv.circle(w / 2, h * 0.34, w * 0.42, with_alpha(main, 220))
    cv.ellipse(w * 0.36, h * 0.36, w * 0.1, h * 0.12, "#ffffff")


@painter("bubble")
def bubble(cv, a, main, accent):
    r = cv.w / 2 - 1
    cv.circle(cv.w / 2, cv.h / 2, r, with_alpha(main, 90), with_alpha("#ffffff", 230), 2)
    cv.ellipse(cv.w * 0.36, cv.h * 0.64, r * 0.28, r * 0.18, "#ffffff")


# ------------------------------------------------------------------ hair salon

@painter("strand")
def strand(cv, a, main, accent):
    w, h = cv.w, cv.h
    style = a.opts.get("style", "straight")
    amp, period = {"straight": (0.0, 1), "curl": (0.2, 55), "softcurl": (0.13, 110)}[style]
    phase = 0.0 if a.values[0] == 1 else 1.3           # frame 2 flutters
    root_x, root_y = w * 0.48, h * 0.04
    left, right, centre = [], [], []
    steps = 60
    for i in range(steps + 1):
        t = i / steps
        y = root_y + (h - root_y - 2) * t
        sway = (w * 0.06 * math.sin(t * 3 + phase) * t) if style == "straight" else 0
        x = root_x + sway + w * amp * math.sin(2 * math.pi * (y - root_y) / period + phase) * min(1, t * 3)
        half = w * 0.3 * (1 - 0.8 * t ** 1.6) + 0.5
        left.append((x - half, y))
        right.append((x + half, y))
        centre.append((x, y))
    cv.poly(left + right[::-1], fill=main, outline=shade(main, 0.75), width=1)
    for off in (-0.16, -0.05, 0.06, 0.16):
        cv.line([(x + w * off * (1 - (y - root_y) / h), y) for x, y in centre[:-8]], shade(main, 0.84), 1.2)


@painter("bottle")
def bottle(cv, a, main, accent):
    w, h = cv.w, cv.h
    cv.rect(w * 0.1, 0, w * 0.9, h * 0.7, fill=main, outline=shade(main, 0.6), width=3, radius=w * 0.25)
    cv.rect(w * 0.32, h * 0.68, w * 0.68, h * 0.82, fill=shade(main, 0.9), outline=shade(main, 0.6), width=2)
    if "Color_bottle" not in a.name:
        cv.rect(w * 0.28, h * 0.8, w * 0.72, h * 0.98, fill=shade(main, 0.55), radius=5)
    cv.rect(w * 0.2, h * 0.2, w * 0.8, h * 0.45, fill=with_alpha("#ffffff", 200), radius=5)
    a.opts.setdefault("labelpos", "centre")


@painter("blower")
def blower(cv, a, main, accent):
    w, h = cv.w, cv.h
    cv.line([(w * 0.42, h * 0.55), (w * 0.52, h * 0.05)], shade(main, 0.7), w * 0.16)
    cv.rect(w * 0.3, h * 0.5, w * 0.98, h * 0.8, fill=shade(main, 0.9), radius=10)
    cv.circle(w * 0.32, h * 0.65, h * 0.3, main, shade(main, 0.6), 3)
    cv.circle(w * 0.32, h * 0.65, h * 0.15, shade(main, 0.6))
    a.opts.setdefault("labelpos", "bottom")


@painter("scissors")
def scissors(cv, a, main, accent):
    w, h = cv.w, cv.h
    cv.line([(w * 0.3, h * 0.3), (w * 0.95, h * 0.95)], main, w * 0.07)
    cv.line([(w * 0.7, h * 0.3), (w * 0.05, h * 0.95)], shade(main, 0.85), w * 0.07)
    cv.circle(w * 0.25, h * 0.22, w * 0.15, None, accent, w * 0.06)
    cv.circle(w * 0.75, h * 0.22, w * 0.15, None, accent, w * 0.06)
    cv.circle(w * 0.5, h * 0.5, w * 0.04, "#404040")
    a.opts.setdefault("labelpos", "top")


@painter("trimmer")
def trimmer(cv, a, main, accent):
    w, h = cv.w, cv.h
    cv.rect(w * 0.15, 0, w * 0.85, h * 0.82, fill=main, radius=w * 0.3)
    cv.rect(w * 0.1, h * 0.82, w * 0.9, h * 0.97, fill="#c0c8d0")
    for i in range(8):
        x = w * (0.14 + 0.1 * i)
        cv.line([(x, h * 0.97), (x, h * 0.9)], "#606060", 2)
    cv.circle(w / 2, h * 0.6, w * 0.12, "#2ecc71")


@painter("razor")
def razor(cv, a, main, accent):
    w, h = cv.w, cv.h
    cv.rect(w * 0.38, 0, w * 0.62, h * 0.75, fill=main, radius=w * 0.1)
    cv.rect(w * 0.05, h * 0.75, w * 0.95, h * 0.95, fill="#c0c8d0", outline="#606060", width=2, radius=6)
    cv.line([(w * 0.1, h * 0.85), (w * 0.9, h * 0.85)], "#606060", 2)


@painter("comb")
def comb(cv, a, main, accent):
    w, h = cv.w, cv.h
    cv.rect(w * 0.05, 0, w * 0.4, h, fill=main, radius=6)
    for i in range(18):
        y = h * (0.04 + 0.053 * i)
        cv.rect(w * 0.38, y, w * 0.95, y + h * 0.025, fill=main)


@painter("curler")
def curler(cv, a, main, accent):
    w, h = cv.w, cv.h
    cv.rect(w * 0.35, 0, w * 0.65, h * 0.4, fill="#333333", radius=8)
    cv.rect(w * 0.3, h * 0.4, w * 0.7, h * 0.96, fill=main, outline=shade(main, 0.6), width=3, radius=w * 0.2)
    loops = 6 if a.opts.get("soft") else 9
    for i in range(loops):
        y = h * (0.45 + 0.5 * i / loops)
        cv.arc(w * 0.5, y, w * 0.28, h * 0.03, 180, 360, shade(main, 0.6), 3)
    a.opts.setdefault("labelpos", "bottom")


@painter("straightener")
def straightener(cv, a, main, accent):
    w, h = cv.w, cv.h
    for x0 in (0.1, 0.55):
        cv.rect(w * x0, h * 0.02, w * (x0 + 0.35), h * 0.98, fill=main, radius=w * 0.12)
        cv.rect(w * (x0 + 0.05), h * 0.55, w * (x0 + 0.3), h * 0.95, fill=accent, radius=6)


@painter("dryericon")
def dryericon(cv, a, main, accent):
    w, h = cv.w, cv.h
    cv.rect(w * 0.45, 0, w * 0.55, h * 0.6, fill=shade(main, 0.6))
    cv.rect(w * 0.25, 0, w * 0.75, h * 0.06, fill=shade(main, 0.5), radius=4)
    cv.pie(w * 0.45, h * 0.68, w * 0.42, h * 0.3, 0, 180, main)
    cv.rect(w * 0.03, h * 0.66, w * 0.87, h * 0.72, fill=shade(main, 0.7))


@painter("machinebase")
def machinebase(cv, a, main, accent):
    w, h = cv.w, cv.h
    cv.ellipse(w / 2, 30, w * 0.48, 28, accent)
    cv.rect(w / 2 - 18, 40, w / 2 + 18, h - 20, fill=main, outline=accent, width=3)
    cv.rect(w * 0.2, h * 0.45, w * 0.8, h * 0.6, fill=main, outline=accent, width=4, radius=16)
    cv.circle(w * 0.35, h * 0.525, 14, "#2ecc71")
    cv.circle(w * 0.65, h * 0.525, 14, "#e74c3c")
    cv.circle(w / 2, h - 10.5, 22, accent)
    a.opts.setdefault("labelpos", "centre")


@painter("machinearm")
def machinearm(cv, a, main, accent):
    # From the pivot on the base (0.14, 0.04) to the hood, held at the picture's centre.
    w, h = cv.w, cv.h
    px, py = w * 0.14, h * 0.04
    cv.line([(px, py), (w * 0.5, h * 0.5)], main, 34)
    cv.circle(px, py, 24, accent)
    cv.circle(w * 0.5, h * 0.5, 30, accent)


@painter("hood")
def hood(cv, a, main, accent):
    w, h = cv.w, cv.h
    cv.rect(4, 4, w - 4, h - 4, fill=with_alpha(main, 235), outline=accent, width=6, radius=w * 0.45)
    for i in range(1, 9):
        y = h * i / 9
        cv.line([(w * 0.25, y), (w * 0.75, y)], shade(accent, 1.2), 4)
    a.opts.setdefault("labelpos", "centre")


# ------------------------------------------------------------------ makeup and dress-up tools

@painter("tool")
def tool(cv, a, main, accent):
    icon = a.pick("icons")
    TOOL_ICONS[icon](cv, main)
    a.opts.setdefault("labelpos", "bottom")


def _icon_hairbrush(cv, c):
    w, h = cv.w, cv.h
    cv.line([(w * 0.2, h * 0.2), (w * 0.55, h * 0.55)], shade(c, 0.6), h * 0.12)
    cv.ellipse(w * 0.68, h * 0.66, w * 0.22, h * 0.26, c)
    for i in range(12):
        ang = i * 0.52
        cv.circle(w * 0.68 + w * 0.13 * math.cos(ang), h * 0.66 + h * 0.16 * math.sin(ang), 3, "#ffffff")


def _icon_blushbrush(cv, c):
    w, h = cv.w, cv.h
    cv.line([(w * 0.2, h * 0.2), (w * 0.55, h * 0.58)], "#8d6e63", h * 0.09)
    cv.ellipse(w * 0.68, h * 0.72, w * 0.13, h * 0.18, "#ffc1d0")
    cv.circle(w * 0.3, h * 0.62, h * 0.18, c, shade(c, 0.6), 3)


def _icon_pencil(cv, c):
    w, h = cv.w, cv.h
    cv.line([(w * 0.15, h * 0.2), (w * 0.75, h * 0.75)], "#4a2a18", h * 0.1)
    cv.poly([(w * 0.72, h * 0.8), (w * 0.82, h * 0.7), (w * 0.9, h * 0.9)], fill="#f5deb3")


def _icon_lens(cv, c):
    w, h = cv.w, cv.h
    for x in (0.32, 0.68):
        cv.circle(w * x, h * 0.6, h * 0.24, "#dfe6e9", shade(c, 0.6), 3)
        cv.circle(w * x, h * 0.6, h * 0.12, "#3498db")


def _icon_mascara(cv, c):
    w, h = cv.w, cv.h
    cv.line([(w * 0.2, h * 0.25), (w * 0.5, h * 0.6)], "#1a1a1a", h * 0.14)
    cv.line([(w * 0.5, h * 0.6), (w * 0.75, h * 0.85)], "#555555", h * 0.06)
    for i in range(6):
        x, y = w * (0.55 + 0.04 * i), h * (0.65 + 0.035 * i)
        cv.line([(x - 6, y + 6), (x + 6, y - 6)], "#1a1a1a", 2)


def _icon_palette(cv, c):
    w, h = cv.w, cv.h
    cv.rect(w * 0.12, h * 0.28, w * 0.88, h * 0.9, fill="#f5f5f5", outline="#555555", width=3, radius=12)
    for i in range(6):
        cv.circle(w * (0.25 + 0.25 * (i % 3)), h * (0.45 + 0.28 * (i // 3)), h * 0.1, hue_shift(c, i / 6))


def _icon_lipstick(cv, c):
    w, h = cv.w, cv.h
    cv.rect(w * 0.4, h * 0.2, w * 0.6, h * 0.55, fill="#d4a017", radius=4)
    cv.poly([(w * 0.43, h * 0.55), (w * 0.57, h * 0.55), (w * 0.57, h * 0.82), (w * 0.43, h * 0.72)], fill="#d81b60")


def _icon_gloss(cv, c):
    w, h = cv.w, cv.h
    cv.rect(w * 0.4, h * 0.2, w * 0.6, h * 0.7, fill=with_alpha("#ff80ab", 200), outline="#c2185b", width=2, radius=8)
    cv.rect(w * 0.38, h * 0.7, w * 0.62, h * 0.9, fill="#555555", radius=4)
    cv.star(w * 0.72, h * 0.7, 12, 4, 4, "#ffffff")


def _icon_earrings(cv, c):
    w, h = cv.w, cv.h
    for x in (0.35, 0.65):
        cv.circle(w * x, h * 0.8, 5, "#d4a017")
        cv.poly([(w * x, h * 0.75), (w * x - 14, h * 0.5), (w * x, h * 0.3), (w * x + 14, h * 0.5)], fill="#f1c40f",
                outline="#b7950b", width=2)


def _icon_necklace(cv, c):
    w, h = cv.w, cv.h
    for i in range(11):
        t = math.pi * (1.1 + 0.8 * i / 10)
        cv.circle(w / 2 + w * 0.3 * math.cos(t), h * 0.85 + h * 0.5 * math.sin(t), 5, "#f5d76e", "#b7950b", 1)
    cv.circle(w / 2, h * 0.3, 10, "#e91e63")


def _icon_bow(cv, c):
    w, h = cv.w, cv.h
    cv.poly([(w * 0.5, h * 0.6), (w * 0.12, h * 0.85), (w * 0.12, h * 0.35)], fill=c)
    cv.poly([(w * 0.5, h * 0.6), (w * 0.88, h * 0.85), (w * 0.88, h * 0.35)], fill=c)
    cv.circle(w * 0.5, h * 0.6, h * 0.08, shade(c, 0.7))


def _icon_garland(cv, c):
    w, h = cv.w, cv.h
    for i in range(7):
        t = i / 6
        cv.flower(w * (0.1 + 0.8 * t), h * (0.75 - 0.35 * math.sin(math.pi * t)), w * 0.07, hue_shift(c, t * 0.3))


def _icon_flowers(cv, c):
    w, h = cv.w, cv.h
    for i, (x, y) in enumerate(((0.5, 0.78), (0.3, 0.6), (0.7, 0.6), (0.42, 0.45), (0.58, 0.45))):
        cv.flower(w * x, h * y, w * 0.1, hue_shift(c, i * 0.1))


TOOL_ICONS = {"hairbrush": _icon_hairbrush, "blushbrush": _icon_blushbrush, "pencil": _icon_pencil,
              "lens": _icon_lens, "mascara": _icon_mascara, "palette": _icon_palette, "lipstick": _icon_lipstick,
              "gloss": _icon_gloss, "earrings": _icon_earrings, "necklace": _icon_necklace, "bow": _icon_bow,
              "garland": _icon_garland, "flowers": _icon_flowers}


@painter("thumb")
def thumb(cv, a, main, accent):
    w, h = cv.w, cv.h
    cv.rect(3, 3, w - 3, h - 3, fill=main, outline=accent, width=5, radius=18)
    inner = Canvas(int(w * 0.7), int(h * 0.62), cv.ss)
    icon = a.pick("icons")
    fake = type("A", (), {"name": a.name, "member": a.member, "values": (1,), "opts": {}})()
    {"dress": dress, "veil": veil, "bouquet": bouquet, "purse": purse, "hair": hairdo,
     "necklace": necklace}[icon](inner, fake, hue_shift(accent, 0.05) if icon != "veil" else rgba("#b0c4de"), accent)
    cv.img.alpha_composite(inner.img, (int(w * 0.15) * cv.ss, int(h * 0.08) * cv.ss))
    a.opts.setdefault("labelpos", "bottom")


# ------------------------------------------------------------------ ceremony props

@painter("ringbox")
def ringbox(cv, a, main, accent):
    w, h = cv.w, cv.h
    cv.rect(w * 0.08, h * 0.5, w * 0.92, h * 0.98, fill=shade(main, 0.8), radius=30)
    cv.rect(w * 0.14, h * 0.55, w * 0.86, h * 0.92, fill=accent, radius=22)
    cv.rect(w * 0.04, h * 0.02, w * 0.96, h * 0.5, fill=main, radius=26)
    cv.ellipse(w * 0.5, h * 0.42, w * 0.34, h * 0.12, shade(accent, 0.9))
    cv.rect(w * 0.46, h * 0.06, w * 0.54, h * 0.16, fill="#f5d76e", radius=4)


@painter("ringpart")
def ringpart(cv, a, main, accent):
    part, design = a.values
    metal = rgba(main)
    gem = hue_shift("#ff4f7a", design / 5)
    if part == 1:
        cv.circle(130, 122.5, 95, None, shade(metal, 0.7), 24)
        cv.circle(130, 122.5, 92, None, metal, 16 + 2 * design)
        for i in range(design * 2):
            ang = math.radians(200 + i * 140 / max(1, design * 2 - 1))
            cv.circle(130 + 92 * math.cos(ang), 122.5 + 92 * math.sin(ang), 4, "#ffffff")
    elif part == 2:
        cx, cy = 139, 191.5
        shapes = {1: 4, 2: 6, 3: 8, 4: 3, 5: 5}
        cv.star(cx, cy + 14, 38, 22, shapes[design], shade(metal, 0.85))
        cv.rect(cx - 30, cy - 6, cx + 30, cy + 10, fill=metal, radius=6)
    else:
        cx, cy = 140, 196.5
        if design in (1, 4):
            cv.poly([(cx, cy + 60), (cx - 30, cy + 30), (cx, cy), (cx + 30, cy + 30)], fill=gem, outline="#ffffff", width=3)
        elif design == 2:
            cv.heart(cx, cy + 32, 22, gem)
        else:
            cv.circle(cx, cy + 30, 26 + 3 * (design == 5), gem, "#ffffff", 3)
        cv.star(cx + 14, cy + 46, 9, 3, 4, "#ffffff")


@painter("ringpanel")
def ringpanel(cv, a, main, accent):
    w, h = cv.w, cv.h
    cv.rect(4, 4, w - 4, h - 4, fill=main, outline="#d4a017", width=6, radius=30)
    part = a.values[0]
    if part == 1:
        cv.circle(w / 2, h * 0.55, w * 0.24, None, "#d4a017", 12)
    elif part == 2:
        cv.star(w / 2, h * 0.58, w * 0.24, w * 0.12, 6, "#c0c8d0")
    else:
        cv.poly([(w / 2, h * 0.85), (w * 0.3, h * 0.6), (w / 2, h * 0.3), (w * 0.7, h * 0.6)], fill="#ff4f7a")
    a.opts.setdefault("labelpos", "bottom")


@painter("coin")
def coin(cv, a, main, accent):
    r = cv.w / 2 - 2
    cv.circle(cv.w / 2, cv.h / 2, r, shade(main, 0.7))
    cv.circle(cv.w / 2, cv.h / 2, r * 0.88, main)
    cv.circle(cv.w / 2, cv.h / 2, r * 0.62, None, shade(main, 0.7), 3)
    cv.star(cv.w / 2, cv.h / 2, r * 0.45, r * 0.2, 5, shade(main, 1.3))


# ------------------------------------------------------------------ photoshoot

@painter("focus")
def focus(cv, a, main, accent):
    w, h, s = cv.w, cv.h, 40
    for x, y, dx, dy in ((4, 4, 1, 1), (w - 4, 4, -1, 1), (4, h - 4, 1, -1), (w - 4, h - 4, -1, -1)):
        cv.line([(x, y + dy * s), (x, y), (x + dx * s, y)], main, 6)
    cv.line([(w / 2 - 12, h / 2), (w / 2 + 12, h / 2)], main, 3)
    cv.line([(w / 2, h / 2 - 12), (w / 2, h / 2 + 12)], main, 3)


@painter("camera")
def camera(cv, a, main, accent):
    w, h = cv.w, cv.h
    for x in (0.2, 0.5, 0.8):
        cv.line([(w * 0.5, h * 0.4), (w * x, 0)], accent, 14)
    cv.rect(w * 0.08, h * 0.4, w * 0.92, h * 0.76, fill=main, radius=30)
    cv.rect(156 - 45, h * 0.74, 156 + 45, h * 0.8, fill=shade(main, 0.7), radius=8)
    cv.rect(234 - 118, 321 - 92, 234 + 118, 321 + 92, fill="#b2bec3", radius=12)
    cv.circle(w * 0.82, h * 0.68, 20, "#ffeaa7")
    a.opts.setdefault("labelpos", "bottom")


@painter("wheel")
def wheel(cv, a, main, accent):
    w, h = cv.w, cv.h
    cv.rect(4, 4, w - 4, h - 4, fill=main, outline="#2d3436", width=4, radius=w * 0.4)
    off = (a.values[0] - 1) * 10
    for y in range(12 + off, h - 10, 30):
        cv.line([(12, y), (w - 12, y)], "#b2bec3", 5)


# ------------------------------------------------------------------ car

def _car_outline(w, h):
    return [(34, 90), (734, 90), (750, 200), (740, 380), (620, 400), (560, 620), (208, 620), (148, 400),
            (28, 380), (18, 200)]


@painter("car")
def car(cv, a, main, accent):
    w, h = cv.w, cv.h
    for x in (140, w - 140):
        cv.rect(x - 70, 0, x + 70, 130, fill="#2d3436", radius=30)
    cv.poly(_car_outline(w, h), fill=main, outline=accent, width=5)
    cv.line([(28, 380), (740, 380)], accent, 4)
    a.opts.setdefault("labelpos", "bottom")


@painter("carglass")
def carglass(cv, a, main, accent):
    lay = cv.layer()
    lay.poly([(180, 405), (588, 405), (540, 600), (228, 600)], fill=with_alpha(main, 200))
    lay.line([(260, 430), (330, 580)], with_alpha("#ffffff", 180), 10)
    cv.blend(lay)


@painter("carfront")
def carfront(cv, a, main, accent):
    w = cv.w
    cv.rect(254, 170, 514, 300, fill="#636e72", outline="#b2bec3", width=6, radius=20)
    for y in range(190, 290, 22):
        cv.line([(270, y), (498, y)], "#b2bec3", 5)
    for x in (130, w - 130):
        cv.ellipse(x, 290, 75, 45, "#fff6b0", "#b2bec3", 5)
    cv.rect(40, 100, w - 40, 150, fill=main, radius=20)
    cv.rect(284, 110, 484, 145, fill="#ffffff", outline="#2d3436", width=3)
    cv.text(384, 127, "JUST MARRIED", 20, "#c2185b")


@painter("balloons")
def balloons(cv, a, main, accent):
    w, h = cv.w, cv.h
    for i, (x, y) in enumerate(((0.3, 0.8), (0.7, 0.78), (0.5, 0.9))):
        c = hue_shift(main, i * 0.08)
        cv.line([(w * 0.5, 0), (w * x, h * y - 40)], "#636e72", 2, round_ends=False)
        cv.ellipse(w * x, h * y, w * 0.22, h * 0.1, c)
        cv.ellipse(w * x - 8, h * y + 10, 6, 10, "#ffffff")


@painter("bow")
def bow(cv, a, main, accent):
    w, h = cv.w, cv.h
    cv.poly([(w * 0.5, h * 0.55), (w * 0.08, h * 0.95), (w * 0.04, h * 0.2)], fill=main, outline=shade(main, 0.6), width=3)
    cv.poly([(w * 0.5, h * 0.55), (w * 0.92, h * 0.95), (w * 0.96, h * 0.2)], fill=main, outline=shade(main, 0.6), width=3)
    cv.poly([(w * 0.46, h * 0.5), (w * 0.3, h * 0.02), (w * 0.4, h * 0.02)], fill=shade(main, 0.8))
    cv.poly([(w * 0.54, h * 0.5), (w * 0.7, h * 0.02), (w * 0.6, h * 0.02)], fill=shade(main, 0.8))
    cv.flower(w * 0.5, h * 0.55, h * 0.16, shade(main, 1.3))


@painter("garland")
def garland(cv, a, main, accent):
    w, h = cv.w, cv.h
    pts = [(w * t / 20, h * (0.8 - 0.55 * math.sin(math.pi * t / 20))) for t in range(21)]
    cv.line(pts, "#4caf50", 10)
    for i, (x, y) in enumerate(pts[::2]):
        cv.flower(x, y, h * 0.14, hue_shift(main, (i % 3) * 0.06), centre="#ffffff")


@painter("roofflowers")
def roofflowers(cv, a, main, accent):
    w, h = cv.w, cv.h
    cv.ellipse(w / 2, h * 0.15, w * 0.46, h * 0.12, "#4caf50")
    rnd = seeded(a.name)
    for i in range(16):
        ang = math.pi * rnd.uniform(0.05, 0.95)
        d = rnd.uniform(0.2, 1)
        cv.flower(w / 2 + w * 0.4 * d * math.cos(ang), h * 0.15 + h * 0.7 * d * math.sin(ang), h * 0.12,
                  hue_shift(main, rnd.uniform(-0.05, 0.05)))
