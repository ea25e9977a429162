"""Pictures of the pages and the about dialog."""
import math
import random

from .mark import mark, star_points
from .paint import (FONT_SHARP, WHITE, Sketch, blank, blur, field, glow, hgradient, mix, over, paint,
                    placed, shadow_of, text_direct, text_mask, vgradient)


def loading():
    """Shown centred over dark, translucent page panels while content loads."""
    s = 128
    img = blank(s, s)
    cx, cy, r = 64, 50, 30
    halo = Sketch(s, s)
    halo.circle(cx, cy, r + 4, fill=(130, 100, 255, 120))
    over(img, blur(halo.image(), 8))
    mask_sk = Sketch(s, s)
    mask_sk.circle(cx, cy, r, fill=WHITE)
    face = paint(vgradient(s, s, [(0, (170, 140, 255)), (1, (92, 118, 255))], cy - r, cy + r), mask_sk.mask())
    sheen = Sketch(s, s)
    sheen.ellipse((cx - 22, cy - 28, cx + 14, cy - 6), fill=(255, 255, 255, 60))
    over(face, paint(blur(sheen.image(), 3), mask_sk.mask()))
    rim = Sketch(s, s)
    rim.circle(cx, cy, r, outline=(226, 218, 255, 200), width=1.2)
    over(face, rim.image())
    over(img, face)
    f = Sketch(s, s)
    white = (255, 255, 255, 255)
    # happy closed eyes and a wide smile
    f.arc((cx - 16, cy - 9, cx - 5, cy + 1), 200, 340, white, width=2.6)
    f.arc((cx + 5, cy - 9, cx + 16, cy + 1), 200, 340, white, width=2.6)
    f.pieslice((cx - 11, cy - 2, cx + 11, cy + 17), 0, 180, fill=white)
    f.ellipse((cx - 5, cy + 9.5, cx + 5, cy + 15), fill=(255, 130, 170, 255))
    f.circle(cx - 19, cy + 5, 3.6, fill=(255, 150, 200, 110))
    f.circle(cx + 19, cy + 5, 3.6, fill=(255, 150, 200, 110))
    over(img, f.image())
    # three dots orbiting above hint that something is on its way
    d = Sketch(s, s)
    for i, a in enumerate((-150, -120, -90)):
        t = math.radians(a)
        d.circle(cx + (r + 9) * math.cos(t), cy + (r + 9) * math.sin(t), 1.6 + 0.7 * i,
                 fill=(200, 220, 255, 110 + 60 * i))
    over(img, d.image())
    words = paint(WHITE, text_mask(s, s, (64, 106), "正在加载…", 15, anchor="mm", bold=0.25))
    over(img, shadow_of(words, 1.2, colour=(10, 6, 40), opacity=0.8, offset=(0, 1)))
    over(img, words)
    return img


def hero_caption():
    """本周限免 top to bottom; shown centred in a 70-px-high box, so 2-3 rows are cut."""
    w, h = 28, 75
    img = blank(w, h)
    mask_sk = Sketch(w, h)
    mask_sk.rrect((2, 4, 26, 71), 8, fill=WHITE)
    m = mask_sk.mask()
    over(img, blur(paint((120, 90, 255, 130), m), 1.5))
    body = vgradient(w, h, [(0, (140, 94, 255)), (1, (64, 124, 255))], 4, 71)
    over(body, hgradient(w, h, [(0, (255, 255, 255, 40)), (0.5, (255, 255, 255, 0))], 2, 26))
    over(img, paint(body, m))
    rim = Sketch(w, h)
    rim.rrect((2, 4, 26, 71), 8, outline=(220, 206, 255, 150), width=1)
    over(img, rim.image())
    words = blank(w, h)
    for i, ch in enumerate("本周限免"):
        over(words, paint(WHITE, text_mask(w, h, (14, 14.5 + 15.5 * i), ch, 14, anchor="mm", bold=0.3)))
    over(img, shadow_of(words, 0.8, colour=(30, 16, 110), opacity=0.6, offset=(0, 1)))
    over(img, words)
    return img


def hero_placeholder():
    s = 70
    mask_sk = Sketch(s, s)
    mask_sk.rrect((0, 0, s, s), 8, fill=WHITE)
    m = mask_sk.mask()
    img = paint(vgradient(s, s, [(0, (44, 42, 104)), (1, (24, 26, 66))]), m)
    sil = Sketch(s, s)
    c = (104, 100, 176, 255)
    sil.circle(35, 27, 11.5, fill=c)
    sil.pieslice((13, 42, 57, 84), 180, 360, fill=c)
    over(img, paint(vgradient(s, s, [(0, (128, 120, 210)), (1, (76, 74, 150))], 14, 64), sil.mask()))
    q = paint((236, 232, 255, 210), text_mask(s, s, (35, 27.5), "?", 15, anchor="mm", bold=0.5))
    over(img, q)
    rim = Sketch(s, s)
    rim.rrect((0, 0, s, s), 8, outline=(150, 140, 240, 120), width=1)
    over(img, rim.image())
    return img


# --- about dialog ---------------------------------------------------------
# The about picture is drawn centred at its own size in a 503 x 353 box, so
# only its middle part (about x 49..551, y 49..401) is seen; the rest is bleed.
ABOUT_W, ABOUT_H = 600, 450
VIEW = (49, 49, 551, 401)


def galaxy(w, h, seed):
    rnd = random.Random(seed)

    def sky(x, y):
        t = (x / w) * 0.6 + (y / h) * 0.4
        base = mix((26, 20, 70), (16, 30, 86), t)
        return base
    img = field(w, h, sky, step=8)
    neb = Sketch(w, h, ss=1)
    neb.ellipse((w * 0.05, h * 0.1, w * 0.7, h * 0.6), fill=(120, 70, 230, 90))
    neb.ellipse((w * 0.45, h * 0.35, w * 1.05, h * 0.95), fill=(40, 120, 240, 70))
    neb.ellipse((w * 0.3, h * 0.45, w * 0.65, h * 0.75), fill=(230, 90, 200, 40))
    over(img, blur(neb.image(), 70))
    bsk = Sketch(w, h, ss=1)
    bsk.polygon([(-40, h * 0.85), (w * 0.3, h * 0.45), (w + 40, h * 0.05), (w + 40, h * 0.3),
                 (w * 0.35, h * 0.68), (-40, h * 1.05)], (200, 190, 255, 46))
    over(img, blur(bsk.image(), 26))
    st = Sketch(w, h, ss=2)
    for _ in range(int(w * h / 900)):
        x, y = rnd.uniform(0, w), rnd.uniform(0, h)
        r = rnd.choice((0.5, 0.5, 0.6, 0.8, 1.0))
        st.circle(x, y, r, fill=(255, 255, 255, rnd.randint(60, 200)))
    over(img, st.image())
    sp = Sketch(w, h)
    for _ in range(int(w * h / 30000) + 2):
        x, y = rnd.uniform(0, w), rnd.uniform(0, h)
        sp.polygon(star_points(x, y, rnd.uniform(2.5, 4.5)), (255, 255, 255, 210))
    over(img, glow(sp.image(), 2.5))
    over(img, sp.image())
    return img


def qr_placeholder(size, seed):
    """A code-like square of random modules; decorative, it encodes nothing."""
    n = 25
    rnd = random.Random(seed)
    img = blank(size, size)
    card = Sketch(size, size)
    card.rrect((0, 0, size, size), 8, fill=(250, 250, 255, 255))
    over(img, card.image())
    pad = 8
    cell = (size - 2 * pad) / n
    mods = Sketch(size, size)
    dark = (30, 28, 80, 255)

    def finder(c, r):
        x0, y0 = pad + c * cell, pad + r * cell
        mods.rrect((x0, y0, x0 + 7 * cell, y0 + 7 * cell), cell * 1.2, fill=dark)
        mods.rrect((x0 + cell, y0 + cell, x0 + 6 * cell, y0 + 6 * cell), cell * 0.8, fill=(250, 250, 255, 255))
        mods.rrect((x0 + 2 * cell, y0 + 2 * cell, x0 + 5 * cell, y0 + 5 * cell), cell * 0.6, fill=(110, 80, 240, 255))
    reserved = set()
    for c0, r0 in ((0, 0), (n - 7, 0), (0, n - 7)):
        for c in range(c0 - 1, c0 + 8):
            for r in range(r0 - 1, r0 + 8):
                reserved.add((c, r))
    centre = set((c, r) for c in range(9, 16) for r in range(9, 16))
    for r in range(n):
        for c in range(n):
            if (c, r) in reserved or (c, r) in centre:
                continue
            if rnd.random() < 0.5:
                x0, y0 = pad + c * cell, pad + r * cell
                mods.rrect((x0 + 0.4, y0 + 0.4, x0 + cell - 0.4, y0 + cell - 0.4), cell * 0.3, fill=dark)
    for c0, r0 in ((0, 0), (n - 7, 0), (0, n - 7)):
        finder(c0, r0)
    over(img, mods.image())
    # our mark in the middle, where such codes usually carry a logo
    side = int(cell * 6.4)
    over(img, mark(side), (int(size / 2 - side / 2), int(size / 2 - side / 2)))
    return img


def about():
    w, h = ABOUT_W, ABOUT_H
    img = galaxy(w, h, seed=820)
    vx0, vy0, vx1, vy1 = VIEW
    # a soft vignette toward the visible edges
    vig = Sketch(w, h, ss=1)
    vig.rect((0, 0, w, h), (8, 6, 26, 110))
    vig.ellipse((vx0 - 40, vy0 - 60, vx1 + 40, vy1 + 60), fill=(0, 0, 0, 0))
    over(img, blur(vig.image(), 40))
    # header: mark, name, tagline, version
    m = placed(mark(76), w, h, (82, 86))
    over(img, blur(paint((130, 100, 255, 150), m.getchannel("A")), 10))
    over(img, m)
    name = paint(vgradient(w, h, [(0, WHITE), (1, (206, 196, 255))], 92, 134),
                 text_mask(w, h, (178, 112), "星河助手", 40, anchor="lm", bold=0.9, spacing=3))
    over(img, shadow_of(name, 2.5, colour=(10, 6, 40), opacity=0.8, offset=(0, 2)))
    over(img, name)
    tag = paint((206, 200, 245, 235), text_mask(w, h, (180, 150), "资讯 · 直播 · 活动，一个窗口全看到", 14, anchor="lm", bold=0.1))
    over(img, tag)
    pill = Sketch(w, h)
    pill.rrect((178, 166, 288, 188), 11, fill=(128, 92, 255, 200), outline=(206, 190, 255, 200), width=1)
    over(img, pill.image())
    over(img, paint(WHITE, text_mask(w, h, (233, 177.5), "Beta1.1.0820", 13, anchor="mm", bold=0.2)))
    # divider
    over(img, hgradient(420, 1, [(0, (190, 180, 255, 0)), (0.5, (190, 180, 255, 120)), (1, (190, 180, 255, 0))]), (90, 214))
    # left column: a few lines for the reader
    lines = [
        ((236, 234, 255, 240), "感谢使用星河助手！", 15),
        ((190, 186, 235, 230), "每日资讯、精彩直播与活动礼包，", 13),
        ((190, 186, 235, 230), "打开就能看到。", 13),
        ((190, 186, 235, 230), "如果它帮到了你，欢迎扫码支持开发。", 13),
    ]
    y = 246
    for colour, text, size in lines:
        over(img, paint(colour, text_mask(w, h, (92, y), text, size, anchor="lm", bold=0.12)))
        y += 26 if size > 13 else 22
    hint = paint((160, 156, 210, 220), text_mask(w, h, (92, 374), "双击此处关闭", 12, anchor="lm", bold=0.05))
    over(img, hint)
    # right column: the donation code
    qs = 118
    card_x, card_y = 398, 232
    code = qr_placeholder(qs, seed=1108)
    over(img, shadow_of(placed(code, w, h, (card_x, card_y)), 6, colour=(0, 0, 20), opacity=0.6, offset=(0, 3)))
    frame = Sketch(w, h)
    frame.rrect((card_x - 4, card_y - 4, card_x + qs + 4, card_y + qs + 4), 11, fill=(150, 120, 255, 150))
    over(img, frame.image())
    over(img, code, (card_x, card_y))
    cap = paint((236, 232, 255, 240), text_mask(w, h, (card_x + qs / 2, card_y + qs + 20), "扫码赞助 · 支持开发", 12, anchor="mm", bold=0.12))
    over(img, cap)
    return img


# The dialog frame is stretched as a nine-grid over the 600 x 450 dialog with
# fixed borders left 51, top 59, right 127 and bottom 128. A 305 x 315 source
# makes the stretched middle run from x 51 to 178 and y 59 to 187, so the same
# picture also fits a reading of those numbers as the middle's edges.
FRAME_W, FRAME_H = 305, 315
FRAME_MARGINS = (51, 59, 127, 128)


def about_frame():
    w, h = FRAME_W, FRAME_H
    img = blank(w, h)
    inset = 7
    box = (inset, inset, w - inset, h - inset)
    sh = Sketch(w, h)
    sh.rrect((inset - 1, inset + 1, w - inset + 1, h - inset + 3), 14, fill=(0, 0, 10, 170))
    over(img, blur(sh.image(), 4.5))
    mask_sk = Sketch(w, h)
    mask_sk.rrect(box, 14, fill=WHITE)
    m = mask_sk.mask()
    body = blank(w, h, (24, 24, 64))
    # a lighter title area along the top, uniform across the stretched middle
    over(body, vgradient(w, 36, [(0, (48, 40, 118)), (1, (24, 24, 64))]), (0, inset))
    over(img, paint(body, m))
    # accent line under the top edge, fading in the corners only
    acc = blank(w, h)
    line = hgradient(w, 2, [(0, (150, 110, 255, 0)), (40 / w, (150, 110, 255, 230)),
                            ((w - 60) / w, (90, 150, 255, 230)), (1, (90, 150, 255, 0))])
    over(acc, line, (0, inset + 1))
    over(img, paint(acc, m))
    rim = Sketch(w, h)
    rim.rrect(box, 14, outline=(126, 110, 236, 235), width=1)
    rim.rrect((inset + 1, inset + 1, w - inset - 1, h - inset - 1), 13, outline=(255, 255, 255, 22), width=1)
    over(img, rim.image())
    # small title in the top-left corner, which is never stretched
    mk = Sketch(w, h)
    mk.polygon(star_points(20, 24, 5.2), (220, 210, 255, 255))
    over(img, mk.image())
    words = paint((232, 228, 255, 240), text_direct(w, h, (29, 24), "关于", 12, anchor="lm", face=FONT_SHARP))
    over(img, words)
    # a small constellation in the bottom-right corner, below the picture box
    stars = [(214, 290), (236, 282), (256, 292), (276, 284)]
    cn = Sketch(w, h)
    cn.line(stars, (170, 160, 255, 90), width=0.8, round_caps=False)
    for i, (x, y) in enumerate(stars):
        cn.polygon(star_points(x, y, 3.6 if i == 2 else 2.6), (230, 224, 255, 220))
    over(img, glow(cn.image(), 2, 0.7))
    over(img, cn.image())
    return img


def about_close(hover):
    s = 25
    img = blank(s, s)
    sk = Sketch(s, s)
    if hover:
        sk.circle(12.5, 12.5, 10, fill=(236, 70, 110, 240), outline=(255, 170, 190, 220), width=1)
    else:
        sk.circle(12.5, 12.5, 10, fill=(60, 50, 130, 220), outline=(170, 156, 255, 200), width=1)
    over(img, shadow_of(sk.image(), 1.5, opacity=0.5, offset=(0, 1)))
    over(img, sk.image())
    g = Sketch(s, s)
    g.line([(8.6, 8.6), (16.4, 16.4)], WHITE, width=1.8)
    g.line([(8.6, 16.4), (16.4, 8.6)], WHITE, width=1.8)
    over(img, g.image())
    return img


def app_icon_images():
    """The module icon's images, each drawn at its own size."""
    from . import catalog  # catalog imports this module
    return [mark(s) for s in catalog.APP_ICON_SIZES]
