"""Pictures of the main window's chrome: frame, logo, navigation strip, tabs, title buttons."""
from .mark import mark, star_points
from .paint import (WHITE, Sketch, blank, blur, crop, glow, hgradient, over, paint, placed, rgba, shadow_of,
                    text_mask, vgradient)

# The frame is stretched by the engine as a nine-grid whose fixed borders are
# left 44, top 69, right 18 and bottom 23 pixels; everything between them is
# stretched, so it is kept uniform along the stretch direction.  The same
# layout also survives a reading with fixed borders 44/69/92/63, because the
# extra fixed parts are themselves uniform.
FRAME_W, FRAME_H = 154, 155
FRAME_LEFT, FRAME_TOP, FRAME_RIGHT, FRAME_BOTTOM = 44, 69, 18, 23
TITLE_H = 41          # the navigation strip starts right below the title band
BODY = (17, 19, 48)
BORDER = (62, 58, 138)


def main_frame():
    w, h = FRAME_W, FRAME_H
    img = blank(w, h, BODY)
    title = vgradient(w, TITLE_H, [(0, (38, 32, 94)), (0.55, (28, 26, 72)), (1, (22, 22, 60))])
    over(img, title)
    # glow behind the logo's mark; it must fade out before the stretched columns
    g = Sketch(w, h)
    g.circle(18, 20, 13, fill=(140, 100, 255, 120))
    gl = blur(g.image(), 9)
    gl = crop(gl, (0, 0, FRAME_LEFT - 2, TITLE_H))
    over(img, gl)
    # top sheen and the seam between title band and body
    over(img, hgradient(w, 1, [(0, (150, 130, 255, 150)), (1, (150, 130, 255, 150))]), (0, 0))
    over(img, blank(w, 1, (255, 255, 255, 16)), (0, 1))
    over(img, blank(w, 1, (0, 0, 0, 90)), (0, TITLE_H - 2))
    over(img, blank(w, 1, (108, 92, 230, 200)), (0, TITLE_H - 1))
    over(img, vgradient(w, 7, [(0, (0, 0, 0, 80)), (1, (0, 0, 0, 0))]), (0, TITLE_H))
    # bottom: a slightly deeper band that the status line sits on
    over(img, vgradient(w, FRAME_BOTTOM, [(0, rgba(BODY, 0)), (1, (8, 9, 26, 200))]), (0, h - FRAME_BOTTOM))
    # one-pixel window outline
    for x in (0, w - 1):
        over(img, vgradient(1, h, [(0, (150, 130, 255)), (TITLE_H / h, BORDER), (1, BORDER)]), (x, 0))
    over(img, blank(w, 1, BORDER), (0, h - 1))
    return img


def logo():
    w, h = 149, 32
    img = blank(w, h)
    m = placed(mark(26), w, h, (3, 3))
    over(img, shadow_of(m, 1.5, opacity=0.5, offset=(0, 1)))
    over(img, m)
    mask = text_mask(w, h, (36, 16.5), "星河助手", 19, anchor="lm", bold=0.35, spacing=1.2)
    fill = vgradient(w, h, [(0, WHITE), (0.45, WHITE), (1, (206, 196, 255))], 6, 26)
    words = paint(fill, mask)
    over(img, shadow_of(words, 1.2, opacity=0.55, offset=(0, 1)))
    over(img, words)
    return img


# Tabs sit on the navigation strip at x 12 and y 42, 86, 130 and 174 of it.
NAV_W, NAV_H = 142, 471
TAB_W, TAB_H = 124, 44
TAB_TOPS = (42, 86, 130, 174)


def nav_strip():
    w, h = NAV_W, NAV_H
    img = vgradient(w, h, [(0, (26, 25, 68)), (0.5, (20, 21, 56)), (1, (15, 16, 44))])
    # a faint side light so the strip reads as a panel
    over(img, hgradient(w, h, [(0, (255, 255, 255, 8)), (0.7, (255, 255, 255, 0)), (1, (0, 0, 0, 22))]))
    # small heading rule above the tabs
    over(img, hgradient(92, 1, [(0, (170, 150, 255, 0)), (0.5, (170, 150, 255, 110)), (1, (170, 150, 255, 0))]), (25, 26))
    dot = Sketch(w, h)
    dot.polygon(star_points(71, 26.5, 3.4), (220, 210, 255, 220))
    over(img, dot.image())
    # a quiet constellation below the tabs
    over(img, constellation(w, h))
    # right edge: dark seam then a light line
    over(img, vgradient(1, h, [(0, (0, 0, 0, 70)), (1, (0, 0, 0, 70))]), (w - 2, 0))
    over(img, vgradient(1, h, [(0, (120, 104, 240, 60)), (0.1, (120, 104, 240, 150)), (0.9, (120, 104, 240, 150)), (1, (120, 104, 240, 40))]), (w - 1, 0))
    return img


def constellation(w, h):
    layer = blank(w, h)
    neb = Sketch(w, h)
    neb.ellipse((-30, 330, 120, 470), fill=(110, 70, 230, 70))
    neb.ellipse((40, 380, 190, 500), fill=(50, 110, 240, 60))
    over(layer, blur(neb.image(), 22))
    stars = [(26, 360), (52, 338), (80, 352), (104, 326), (96, 392), (62, 404), (118, 420)]
    lines = Sketch(w, h)
    for a, b in ((0, 1), (1, 2), (2, 3), (2, 4), (4, 5), (4, 6)):
        lines.line([stars[a], stars[b]], (170, 160, 255, 70), width=0.8, round_caps=False)
    over(layer, lines.image())
    pts = Sketch(w, h)
    for i, (x, y) in enumerate(stars):
        r = 2.6 if i in (2, 4) else 1.9
        pts.polygon(star_points(x, y, r * 1.9), (235, 230, 255, 200))
        pts.circle(x, y, r * 0.55, fill=(255, 255, 255, 255))
    halo = glow(pts.image(), 2.5, 0.9)
    over(layer, halo)
    over(layer, pts.image())
    # scattered dust; a fixed list keeps the picture reproducible
    dust = Sketch(w, h)
    for x, y, a in ((14, 300, 90), (118, 290, 70), (36, 440, 80), (130, 370, 60), (88, 452, 90),
                    (8, 410, 60), (70, 310, 50), (124, 458, 70), (46, 376, 60), (100, 440, 50),
                    (20, 250, 40), (112, 262, 45), (60, 270, 35)):
        dust.circle(x, y, 0.7, fill=(255, 255, 255, a))
    over(layer, dust.image())
    return layer


# --- tab icons (drawn around a centre, in a box of about 18 px) -------------

def icon_home(sk, cx, cy, c):
    sk.polygon([(cx - 9, cy - 0.5), (cx, cy - 8.5), (cx + 9, cy - 0.5), (cx + 7, cy - 0.5),
                (cx, cy - 6.2), (cx - 7, cy - 0.5)], c)
    sk.polygon([(cx - 6.2, cy - 1.4), (cx, cy - 6.6), (cx + 6.2, cy - 1.4), (cx + 6.2, cy + 7.5), (cx + 2, cy + 7.5),
                (cx + 2, cy + 2.5), (cx - 2, cy + 2.5), (cx - 2, cy + 7.5), (cx - 6.2, cy + 7.5)], c)


def icon_live(sk, cx, cy, c, hole):
    sk.line([(cx - 4, cy - 9), (cx, cy - 5.5), (cx + 4, cy - 9)], c, width=1.4)
    sk.rrect((cx - 9, cy - 5.5, cx + 9, cy + 8), 2.6, fill=c)
    sk.polygon([(cx - 2.3, cy - 2.2), (cx + 4, cy + 1.3), (cx - 2.3, cy + 4.8)], hole)


def icon_gift(sk, cx, cy, c, hole):
    sk.rrect((cx - 8.5, cy - 3.5, cx + 8.5, cy + 0.5), 1.2, fill=c)
    sk.rrect((cx - 7, cy + 1.5, cx + 7, cy + 8.5), 1.2, fill=c)
    sk.rect((cx - 1.1, cy - 3.5, cx + 1.1, cy + 8.5), hole)
    sk.ellipse((cx - 6.5, cy - 9, cx - 0.5, cy - 3.8), outline=c, width=1.5)
    sk.ellipse((cx + 0.5, cy - 9, cx + 6.5, cy - 3.8), outline=c, width=1.5)


def icon_chart(sk, cx, cy, c, hole):
    for i, (x, top) in enumerate(((cx - 7.5, cy + 1), (cx - 2, cy - 3), (cx + 3.5, cy - 7))):
        sk.rrect((x, top, x + 4, cy + 8), 1.0, fill=c)
    sk.line([(cx - 8.5, cy - 2), (cx - 3, cy - 6.5), (cx + 1, cy - 4.5), (cx + 8, cy - 9.5)], c, width=1.3)


ICONS = {"home": icon_home, "live": icon_live, "activity": icon_gift, "more": icon_chart}
ICON_CX, ICON_CY = 27, 22


def tab_icon(kind, colour, hole=(0, 0, 0, 0)):
    sk = Sketch(TAB_W, TAB_H)
    if kind == "home":
        icon_home(sk, ICON_CX, ICON_CY, colour)
    else:
        ICONS[kind](sk, ICON_CX, ICON_CY, colour, hole)
    return sk.image()


def tab(kind, state):
    w, h = TAB_W, TAB_H
    img = blank(w, h)
    if state == "hover":
        sk = Sketch(w, h)
        sk.rrect((3, 4, w - 3, h - 4), 9, fill=(255, 255, 255, 22), outline=(210, 200, 255, 52), width=1)
        over(img, sk.image())
    elif state == "selected":
        mask_sk = Sketch(w, h)
        mask_sk.rrect((3, 4, w - 3, h - 4), 10, fill=WHITE)
        mask = mask_sk.mask()
        halo = paint((120, 90, 255, 150), mask)
        over(img, blur(halo, 2.5))
        body = hgradient(w, h, [(0, (136, 86, 255)), (0.55, (98, 104, 255)), (1, (62, 128, 255))], 3, w - 3)
        sheen = vgradient(w, h, [(0, (255, 255, 255, 60)), (0.5, (255, 255, 255, 10)), (0.52, (255, 255, 255, 0)), (1, (0, 0, 0, 30))], 4, h - 4)
        over(body, sheen)
        over(img, paint(body, mask))
        rim = Sketch(w, h)
        rim.rrect((3, 4, w - 3, h - 4), 10, outline=(214, 200, 255, 150), width=1)
        over(img, rim.image())
        tw = Sketch(w, h)
        tw.polygon(star_points(110, 15, 3.2), (255, 255, 255, 170))
        tw.circle(104.5, 27, 0.9, fill=(255, 255, 255, 120))
        over(img, tw.image())
    colour = {"normal": (170, 162, 236, 190), "hover": (226, 220, 255, 245), "selected": (255, 255, 255, 255)}[state]
    icon = tab_icon(kind, colour, hole=(0, 0, 0, 0))
    if state == "selected":
        over(img, shadow_of(icon, 1.2, colour=(40, 20, 120), opacity=0.6, offset=(0, 1)))
    over(img, icon)
    return img


# --- title bar buttons ----------------------------------------------------
# The three buttons stand 25 px apart but are 30 px wide, so each picture keeps
# its visible part within the middle 22 px to stay clear of its neighbours.

def title_button(kind):
    w, h = 30, 27
    cx, cy = 15, 13.5
    img = blank(w, h)
    bg = Sketch(w, h)
    bg.circle(cx, cy, 10.5, fill=(255, 255, 255, 18), outline=(255, 255, 255, 34), width=1)
    over(img, bg.image())
    g = Sketch(w, h)
    white = (255, 255, 255, 240)
    if kind == "close":
        g.line([(cx - 4.2, cy - 4.2), (cx + 4.2, cy + 4.2)], white, width=1.7)
        g.line([(cx - 4.2, cy + 4.2), (cx + 4.2, cy - 4.2)], white, width=1.7)
    elif kind == "min":
        g.line([(cx - 4.8, cy + 0.5), (cx + 4.8, cy + 0.5)], white, width=1.7)
    elif kind == "menu":
        for dy in (-3.6, 0.4, 4.4):
            g.line([(cx - 4.8, cy + dy - 0.4), (cx + 4.8, cy + dy - 0.4)], white, width=1.5)
    glyph = g.image()
    over(img, shadow_of(glyph, 1.0, colour=(10, 8, 40), opacity=0.7, offset=(0, 1)))
    over(img, glyph)
    return img
