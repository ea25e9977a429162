"""Small pictures: caption-button sprites, list and menu parts, badges and status icons."""
import math

from .paint import (FONT_SHARP, WHITE, Sketch, blank, clear_box, clear_transparent, crop, hgradient, mix, over,
                    paint, paste, shadow_of, text_direct, text_mask, vgradient)

# --- caption-button sprite strip ------------------------------------------
# The caption button control copies the rectangle (x, 2, width, 19) of this
# strip for a (kind, state): width 39 for close and 28 for every other kind.
# The strip is only 20 rows high, so the last copied row lies outside it and
# stays empty; glyphs are centred on rows 2..19.
STRIP_W, STRIP_H = 729, 20
SPRITE_Y, SPRITE_H = 2, 18
STRIP_LAYOUT = [
    # kind, glyph, width, x of normal, hover, pressed
    (4, "close", 39, (0, 40, 80)),
    (8, "maximise", 28, (120, 149, 178)),
    (8, "restore", 28, (207, 236, 265)),
    (16, "minimise", 28, (294, 323, 352)),
    (32, "menu", 28, (381, 410, 439)),
    (64, "skin", 28, (468, 497, 526)),
    (128, "settings", 28, (555, 584, 613)),
    (256, "help", 28, (642, 671, 700)),
]


def _caption_glyph(sk, name, cx, cy, c):
    # Rectangles sit on whole pixels so their 1-px edges stay crisp.
    clear = (0, 0, 0, 0)
    if name == "close":
        sk.line([(cx - 4, cy - 4), (cx + 4, cy + 4)], c, width=1.3)
        sk.line([(cx - 4, cy + 4), (cx + 4, cy - 4)], c, width=1.3)
    elif name == "maximise":
        sk.rect((cx - 5, cy - 5, cx + 5, cy + 4), c)
        sk.rect((cx - 4, cy - 3, cx + 4, cy + 3), clear)
    elif name == "restore":
        # back window, then its front neighbour with a 1-px gap that hides the back lines
        sk.rect((cx - 2, cy - 5, cx + 5, cy + 2), c)
        sk.rect((cx - 1, cy - 4, cx + 4, cy + 1), clear)
        sk.rect((cx - 6, cy - 3, cx + 3, cy + 6), clear)
        sk.rect((cx - 5, cy - 2, cx + 2, cy + 5), c)
        sk.rect((cx - 4, cy - 1, cx + 1, cy + 4), clear)
    elif name == "minimise":
        sk.rect((cx - 5, cy + 1, cx + 5, cy + 2), c)
    elif name == "menu":
        for dy in (-4, 0, 4):
            sk.rect((cx - 5, cy + dy - 1, cx + 5, cy + dy), c)
    elif name == "skin":
        # a T-shirt: the usual sign for changing the look
        sk.polygon([(cx - 2.5, cy - 5), (cx - 6, cy - 2.8), (cx - 4.6, cy), (cx - 3.4, cy - 0.8),
                    (cx - 3.4, cy + 5), (cx + 3.4, cy + 5), (cx + 3.4, cy - 0.8), (cx + 4.6, cy),
                    (cx + 6, cy - 2.8), (cx + 2.5, cy - 5), (cx, cy - 3.4)], c)
    elif name == "settings":
        pts = []
        for i in range(48):
            t = 2 * math.pi * i / 48
            r = 5.6 if (i // 3) % 2 == 0 else 4.2
            pts.append((cx + r * math.cos(t + 0.2), cy + r * math.sin(t + 0.2)))
        sk.polygon(pts, c)
        sk.circle(cx, cy, 2.0, fill=(0, 0, 0, 0))
    elif name == "help":
        sk.arc((cx - 3.4, cy - 5.5, cx + 3.4, cy + 1.2), 180, 400, c, width=1.5)
        sk.line([(cx + 2.1, cy - 0.9), (cx, cy + 0.6), (cx, cy + 2.2)], c, width=1.5, round_caps=False)
        sk.circle(cx, cy + 4.6, 1.0, fill=c)


def _caption_cell(name, width, state):
    h = STRIP_H
    cell = blank(width, h)
    cy = SPRITE_Y + SPRITE_H / 2
    if state > 0:
        bg = Sketch(width, h)
        box = (1, SPRITE_Y + 0.5, width - 1, SPRITE_Y + SPRITE_H - 0.5)
        if name == "close":
            fill = (232, 64, 96, 235) if state == 1 else (184, 40, 72, 245)
            bg.rrect(box, 4, fill=fill)
        else:
            fill = (255, 255, 255, 46) if state == 1 else (255, 255, 255, 26)
            bg.rrect(box, 4, fill=fill, outline=(255, 255, 255, 40 if state == 1 else 24), width=1)
        over(cell, bg.image())
    g = Sketch(width, h)
    colour = (236, 234, 255, 235) if state == 0 else WHITE
    _caption_glyph(g, name, width / 2 if name == "close" else width // 2, int(cy), colour)
    glyph = g.image()
    over(cell, shadow_of(glyph, 0.8, colour=(0, 0, 20), opacity=0.55, offset=(0, 1)))
    over(cell, glyph)
    # nothing may leak outside the copied rows
    clear_box(cell, (0, 0, width, SPRITE_Y))
    return cell


def icon_strip():
    img = blank(STRIP_W, STRIP_H)
    for _kind, name, width, xs in STRIP_LAYOUT:
        for state, x in enumerate(xs):
            over(img, _caption_cell(name, width, state), (x, 0))
    return clear_transparent(img)


# --- list check box strip: unchecked, unchecked hover, checked, checked hover
def checkbox_strip():
    img = blank(68, 17)
    for i in range(4):
        checked, hover = i >= 2, i % 2 == 1
        sk = Sketch(17, 17)
        box = (2, 2, 15, 15)
        if checked:
            top, bottom = ((150, 112, 255), (86, 120, 255)) if hover else ((128, 92, 255), (70, 110, 240))
            mask_sk = Sketch(17, 17)
            mask_sk.rrect(box, 3, fill=WHITE)
            cell = paint(vgradient(17, 17, [(0, top), (1, bottom)], 2, 15), mask_sk.mask())
            rim = Sketch(17, 17)
            rim.rrect(box, 3, outline=(84, 60, 200, 255), width=1)
            over(cell, rim.image())
            tick = Sketch(17, 17)
            tick.line([(5.2, 8.8), (7.6, 11.2), (12, 6.2)], WHITE, width=1.7)
            over(cell, tick.image())
        else:
            sk.rrect(box, 3, fill=(255, 255, 255, 255) if not hover else (240, 236, 255, 255),
                     outline=(120, 110, 190, 255) if not hover else (128, 92, 255, 255), width=1)
            cell = sk.image()
        over(img, cell, (17 * i, 0))
    return img


def menu_check():
    s = 20
    img = blank(s, s)
    mask_sk = Sketch(s, s)
    mask_sk.circle(10, 10, 7.2, fill=WHITE)
    disc = paint(vgradient(s, s, [(0, (138, 96, 255)), (1, (66, 118, 255))], 3, 17), mask_sk.mask())
    over(img, shadow_of(disc, 1.0, colour=(40, 30, 120), opacity=0.35, offset=(0, 1)))
    over(img, disc)
    tick = Sketch(s, s)
    tick.line([(6.6, 10.2), (9, 12.6), (13.6, 7.6)], WHITE, width=1.8)
    over(img, tick.image())
    return img


# --- cell list row skins: three 9 x 30 bands, stretched with 3-px borders
def row_skin():
    img = blank(9, 90)
    bands = [
        ((22, 24, 60, 228), (255, 255, 255, 14), None),
        ((38, 38, 96, 222), (255, 255, 255, 26), None),
        ((78, 64, 200, 190), (255, 255, 255, 40), (170, 150, 255, 255)),
    ]
    for i, (fill, sheen, accent) in enumerate(bands):
        band = blank(9, 30, fill)
        over(band, blank(9, 1, sheen), (0, 0))
        over(band, blank(9, 1, (0, 0, 0, 70)), (0, 29))
        over(band, blank(9, 1, (255, 255, 255, 10)), (0, 28))
        if accent:
            over(band, blank(2, 28, accent), (0, 1))
        paste(img, band, (0, 30 * i))
    return img


# --- cell list button skins: bands of 12 x 21 at y 21, 42, 63 (normal, hover,
# pressed); the band at y 0 is a disabled look kept for completeness.
def button_skin():
    img = blank(12, 84)
    looks = [
        ((120, 118, 150), (92, 90, 120), (150, 148, 180, 200)),
        ((128, 94, 255), (80, 98, 236), (176, 160, 255, 230)),
        ((152, 122, 255), (96, 126, 255), (206, 196, 255, 255)),
        ((78, 62, 196), (98, 78, 222), (120, 100, 230, 255)),
    ]
    for i, (top, bottom, rim) in enumerate(looks):
        mask_sk = Sketch(12, 21)
        mask_sk.rrect((0, 0, 12, 21), 3, fill=WHITE)
        band = paint(vgradient(12, 21, [(0, top), (1, bottom)], 1, 19), mask_sk.mask())
        edge = Sketch(12, 21)
        edge.rrect((0, 0, 12, 21), 3, outline=rim, width=1)
        over(band, edge.image())
        if i != 3:
            over(band, paint((255, 255, 255, 50), crop(mask_sk.mask(), (0, 0, 12, 1))), (0, 1))
        paste(img, band, (0, 21 * i))
    return img


# --- activity row tag 23 x 14 ---------------------------------------------
def activity_tag():
    w, h = 23, 14
    img = blank(w, h)
    mask_sk = Sketch(w, h)
    mask_sk.rrect((0, 0.5, w, h - 0.5), 3.5, fill=WHITE)
    body = paint(hgradient(w, h, [(0, (255, 96, 150)), (1, (255, 150, 80))]), mask_sk.mask())
    over(img, body)
    over(img, paint((255, 255, 255, 60), crop(mask_sk.mask(), (0, 0, w, 7))), (0, 0))
    words = paint(WHITE, text_mask(w, h, (11.5, 7.2), "活动", 10, anchor="mm", bold=0.15))
    over(img, shadow_of(words, 0, colour=(150, 30, 60), opacity=0.45, offset=(0, 1)))
    over(img, words)
    return img


# --- viewer-count icon, drawn shrunk to 12 x 12 on a black strip ----------
def audience():
    s = 32
    sk = Sketch(s, s)
    c = (255, 255, 255, 255)
    sk.circle(16, 10.5, 6.5, fill=c)
    sk.pieslice((4, 19, 28, 43), 180, 360, fill=c)
    sk.rect((4, 30.5, 28, 32), (0, 0, 0, 0))
    img = sk.image()
    # a coloured dot says "live" even at 12 px
    dot = Sketch(s, s)
    dot.circle(26, 6, 5, fill=(255, 80, 110))
    dot.circle(26, 6, 5, outline=(0, 0, 0, 255), width=1.6)
    over(img, dot.image())
    return clear_transparent(img)


# --- streaming-platform marks, 16 x 16 on a black tag -------------------
PLATFORMS = [
    # id suffix, platform name, short name, own colours (top, bottom), letter
    ("HUYA", "虎牙直播", "虎牙", ((255, 176, 64), (240, 116, 32)), "虎"),
    ("BILIBILI", "哔哩哔哩直播", "哔哩", ((255, 128, 184), (230, 78, 150)), "哔"),
    ("DOUYU", "斗鱼直播", "斗鱼", ((255, 120, 84), (226, 64, 52)), "斗"),
    ("QUANMIN", "全民直播", "全民", ((168, 120, 255), (116, 72, 230)), "全"),
    ("CHUSHOU", "触手直播", "触手", ((72, 220, 200), (24, 160, 150)), "触"),
    ("LONGZHU", "龙珠直播", "龙珠", ((255, 214, 80), (222, 160, 20)), "龙"),
    ("ZHANQI", "战旗直播", "战旗", ((96, 170, 255), (40, 110, 230)), "战"),
    ("XIONGMAO", "熊猫直播", "熊猫", ((120, 214, 110), (56, 160, 70)), "熊"),
]


def platform_mark(top, bottom, letter):
    s = 16
    mask_sk = Sketch(s, s)
    mask_sk.rrect((0.5, 0.5, 15.5, 15.5), 4, fill=WHITE)
    img = paint(vgradient(s, s, [(0, top), (1, bottom)], 1, 14), mask_sk.mask())
    glyph = text_direct(s, s, (8, 8), letter, 12, anchor="mm", face=FONT_SHARP)
    over(img, paint((0, 0, 0, 70), glyph), (0, 1))
    over(img, paint(WHITE, glyph))
    return clear_transparent(img)


# --- latency: signal bars in the reading's colour ------------------------
LATENCY = [
    ("GREEN", (64, 230, 110), 4),
    ("YELLOW", (255, 176, 40), 3),
    ("RED", (255, 64, 72), 1),
]


def latency_icon(colour, lit):
    s = 16
    img = blank(s, s)
    # bars end one column short of the right edge: the delay text starts right after the icon
    for i in range(4):
        x = 4 * i
        top = 11 - 3 * i
        bar = blank(3, 15 - top)
        if i < lit:
            bar = vgradient(3, 15 - top, [(0, mix(colour, WHITE, 0.35)), (1, colour)])
        else:
            bar = blank(3, 15 - top, (255, 255, 255, 70))
        outline = blank(5, 17 - top, (0, 0, 0, 110))
        over(img, outline, (x - 1, top - 1))
        paste(img, bar, (x, top))
    return img
