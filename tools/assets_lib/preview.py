"""Contact sheet: the pictures laid out as the program shows them, plus each one alone.

Only for looking at the artwork; the program itself composes these at run time.
"""
from PIL import Image, ImageDraw

from . import catalog, content
from .paint import FONT_SHARP, blank, font, nine_grid, over, paint, text_direct, with_alpha

WIN_W, WIN_H = 742, 547
FRAME_MARGINS = (44, 69, 18, 23)


def _text(img, xy, s, colour=(255, 255, 255, 254), outline=None, anchor="la", size=12):
    m = text_direct(img.width, img.height, xy, s, size, anchor=anchor, face=FONT_SHARP)
    if outline:
        for dx, dy in ((-1, 0), (1, 0), (0, -1), (0, 1)):
            sh = blank(img.width, img.height)
            over(sh, paint(outline, m), (dx, dy))
            over(img, sh)
    over(img, paint(colour, m))


def _text_width(s, size=12):
    return int(ImageDraw.Draw(blank(1, 1)).textlength(s, font=font(size, FONT_SHARP)))


def _centred(img, pic, box):
    x, y, w, h = box
    layer = blank(w, h)
    over(layer, pic, (round(w / 2 - pic.width / 2), round(h / 2 - pic.height / 2)))
    over(img, layer, (x, y))


def _tab(img, pic, x, y, caption, disabled=False, outline=None):
    face = pic.copy()
    tw = _text_width(caption) + 2
    tx = 1 + (122 - (25 + tw)) / 2 + 25
    _text(face, (tx, 22), caption, anchor="lm", outline=outline)
    if disabled:
        face = with_alpha(face, 0.5)
    over(img, face, (x, y))


def main_window(p, page="home", skin=1):
    img = nine_grid(p["MAIN_FRAME"], WIN_W, WIN_H, FRAME_MARGINS)
    over(img, p["LOGO"], (2, 5))
    over(img, p["NAV_STRIP"], (1, 41))
    _text(img, (26, 531), "46ms", colour=(0, 255, 0, 254), outline=(0, 0, 0, 50), anchor="lm")
    selected = {"home": 0, "live": 1, "activity": 2}[page]
    for i, (kid, _kind, caption) in enumerate(catalog.TAB_KINDS):
        state = "SELECTED" if i == selected else ("HOVER" if (i == 2 and page == "home") else "NORMAL")
        _tab(img, p[f"TAB_{kid}_{state}"], 13, 83 + 44 * i, caption, disabled=(i == 3),
             outline=(0, 0, 0, 50) if i == 0 else None)
    over(img, p["LATENCY_GREEN"], (10, 521))
    if page == "home":
        over(img, blank(598, 472, (255, 255, 255, 10)), (143, 41))
        over(img, blank(598, 250, (53, 137, 221, 50)), (143, 41))
        _centred(img, p["LOADING"], (143, 41, 598, 250))
        over(img, blank(598, 76, (53, 137, 221, 50)), (143, 436))
        _centred(img, p["HERO_CAPTION"], (156, 439, 28, 70))
        for x in (194, 272, 350, 427, 504, 582, 660):
            over(img, p["HERO_PLACEHOLDER"], (x, 439))
        rows = [("公告", "版本更新维护公告", "08-20"), ("公告", "新英雄上线说明", "08-18"),
                ("活动", "周末双倍经验开启", "08-17"), ("新闻", "赛季冲分指南", "08-15"),
                ("新闻", "全新皮肤爆料", "08-12")]
        for lx in (144, 443):
            over(img, blank(298, 143, (53, 137, 221, 50)), (lx, 292))
            for r, (kind, name, date) in enumerate(rows):
                y = 292 + r * 28
                _text(img, (lx + 21, y + 14), kind, anchor="mm")
                _text(img, (lx + 44, y + 14), name, anchor="lm")
                _text(img, (lx + 266, y + 14), date, anchor="mm")
                over(img, blank(298, 1, (0, 0, 0, 51)), (lx, y + 27))
    elif page == "activity":
        rows = [("周年庆典 登录领好礼", "08-20 ~ 08-31"), ("限时礼包 五折优惠", "08-18 ~ 08-25"),
                ("排位赛 冲星奖励", "08-15 ~ 09-01"), ("新英雄 体验卡赠送", "08-12 ~ 08-22")]
        area = blank(598, 471)
        for r, (t1, t2) in enumerate(rows):
            y = r * 55
            state = 2 if r == 1 else (1 if r == 2 else 0)
            fill = (73, 128, 202, 255) if state == 2 else (239, 244, 250, 255)
            over(area, blank(598, 55, fill), (0, y))
            band = p["ROW_SKIN"].crop((0, 30 * state, 9, 30 * state + 30))
            over(area, nine_grid(band, 598, 55, (3, 3, 3, 3)), (0, y))
            over(area, p["ACTIVITY_TAG"], (4, y + 9))
            _text(area, (30, y + 10), t1)
            _text(area, (60, y + 30), t2)
            for k, x in enumerate((370, 411, 452, 493, 534)):
                tile = p["HERO_PLACEHOLDER"].resize((38, 38), Image.BILINEAR)
                over(area, tile, (x, y + 8))
        over(img, area, (143, 41))
    elif page == "live":
        over(img, blank(597, 470, (255, 255, 255, 10)), (144, 42))
        cards = []
        for i, (pid, *_rest) in enumerate(catalog.glyphs.PLATFORMS):
            cards.append(_card(p, i, pid, catalog.glyphs.PLATFORMS[i][2]))
        for i, card in enumerate(cards):
            col, row = i % 4, i // 4
            cx, cy = 145 + 8 + col * (138 + 8), 42 + 8 + row * (96 + 8)
            over(img, card, (cx + 4, cy))
            _text(img, (cx + 69, cy + 70 + 4 + 8), "精彩直播标题示例", anchor="mm", outline=(0, 0, 0, 150))
    _text(img, (738, 530), "Beta1.1.0820", anchor="rm", outline=(0, 0, 0, 50))
    over(img, p[f"SKIN_{skin}"], (1, 1))
    for x, name in ((707, "TITLE_CLOSE"), (682, "TITLE_MIN"), (657, "TITLE_MENU")):
        over(img, p[name], (x, 5))
    return img


def _card(p, i, pid, short):
    card = blank(130, 70, (60 + 20 * i, 80, 140 - 10 * i, 255))
    over(card, blank(130, 16, (0, 0, 0, 255)), (0, 54))
    over(card, blank(45, 16, (0, 0, 0, 255)), (85, 0))
    over(card, p["AUDIENCE"].resize((12, 12), Image.BILINEAR), (2, 56))
    _text(card, (16, 56), f"{(i + 3) * 1234}")
    _text(card, (60, 56), "主播名字")
    _text(card, (88, 1), short)
    over(card, p[f"PLATFORM_{pid}"], (114, 0))
    return card


def about_dialog(p):
    img = nine_grid(p["ABOUT_FRAME"], 600, 450, content.FRAME_MARGINS)
    box = blank(503, 353, (0, 0, 0, 220))
    _centred(box, p["ABOUT"], (0, 0, 503, 353))
    over(img, box, (43, 43))
    over(img, p["ABOUT_CLOSE"], (534, 31))
    return img


def skin_menu(p):
    w, h = 140, 5 * 22 + 16 + 12
    img = blank(w, h)
    d = ImageDraw.Draw(img)
    d.rounded_rectangle((6, 6, w - 7, h - 7), 2, fill=(255, 255, 255, 234), outline=(0, 0, 0, 125))
    d.rounded_rectangle((8, 8, 31, h - 9), 1, fill=(28 + 0, 36, 57, 102))
    for i, name in enumerate(catalog.SKIN_NAMES):
        y = 14 + 22 * i
        if i == 1:
            over(img, blank(w - 16, 22, (28, 36, 57, 200)), (8, y))
        if i == 0:
            over(img, p["MENU_CHECK"], (10, y + 1))
        _text(img, (38, y + 11), name, colour=(255, 255, 255, 254) if i == 1 else (0, 0, 0, 210), anchor="lm")
    return img


def checker(w, h, cell=8):
    img = blank(w, h, (58, 58, 70, 255))
    d = ImageDraw.Draw(img)
    for y in range(0, h, cell):
        for x in range(0, w, cell):
            if (x // cell + y // cell) % 2:
                d.rectangle((x, y, x + cell - 1, y + cell - 1), fill=(84, 84, 98, 255))
    return img


def contact_sheet(p, icons):
    sheet = blank(1560, 4400, (36, 36, 44, 255))

    def label(x, y, s):
        _text(sheet, (x, y), s, colour=(220, 220, 235, 255))

    label(10, 6, "主窗口 · 首页 · 皮肤1")
    over(sheet, main_window(p, "home", 1), (10, 24))
    label(770, 6, "主窗口 · 活动 · 皮肤2")
    over(sheet, main_window(p, "activity", 2), (770, 24))
    label(10, 582, "主窗口 · 直播 · 皮肤4")
    over(sheet, main_window(p, "live", 4), (10, 600))
    label(770, 582, "主窗口 · 首页 · 皮肤3")
    over(sheet, main_window(p, "home", 3), (770, 600))
    label(10, 1158, "主窗口 · 首页 · 皮肤5")
    over(sheet, main_window(p, "home", 5), (10, 1176))
    label(770, 1158, "关于")
    over(sheet, checker(620, 470), (770, 1176))
    over(sheet, about_dialog(p), (780, 1186))
    label(1410, 1158, "皮肤菜单")
    over(sheet, checker(150, 160), (1400, 1176))
    over(sheet, skin_menu(p), (1405, 1180))
    # every picture alone, on a checkerboard so transparency shows
    x, y, row_h = 10, 1740, 0
    order = [n for n in p if not n.startswith("SKIN_") and n not in ("ABOUT",)]
    for name in order + ["ICONS"]:
        pic = p[name] if name != "ICONS" else _icon_row(icons)
        scale = 1 if pic.width > 300 else (2 if pic.width > 40 else 4)
        if name == "NAV_STRIP":
            scale = 1
        if name == "ICON_STRIP":
            scale = 2
        shown = pic.resize((pic.width * scale, pic.height * scale), Image.NEAREST)
        if x + shown.width + 10 > sheet.width:
            x, y, row_h = 10, y + row_h + 24, 0
        label(x, y, name.lower())
        over(sheet, checker(shown.width, shown.height), (x, y + 16))
        over(sheet, shown, (x, y + 16))
        x += shown.width + 14
        row_h = max(row_h, shown.height + 16)
    return sheet.crop((0, 0, sheet.width, y + row_h + 10))


def _icon_row(icons):
    w = sum(im.width for im in icons) + 10 * len(icons)
    row = blank(w, max(im.height for im in icons))
    x = 0
    for im in icons:
        over(row, im, (x, 0))
        x += im.width + 10
    return row
