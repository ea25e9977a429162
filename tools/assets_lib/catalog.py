"""Every embedded picture: its id, file, size, role and the routine that draws it."""
from collections import namedtuple

from . import chrome, content, glyphs, skins

Picture = namedtuple("Picture", "name file size role make")

FIRST_ID = 200
APP_ICON_ID = 129
APP_ICON_FILE = "app.ico"
APP_ICON_SIZES = (256, 128, 64, 48, 32, 24, 16)
# The build embeds this one picture without its PNG signature, under this name.
ICON_STRIP_NOSIG = "icon_strip_nosig.bin"

TAB_KINDS = [("HOME", "home", "首页"), ("LIVE", "live", "游戏直播"),
             ("ACTIVITY", "activity", "活动礼包"), ("MORE", "more", "更多数据")]
TAB_STATES = [("NORMAL", "normal", "unselected"), ("HOVER", "hover", "hover"),
              ("SELECTED", "selected", "selected, also pressed")]
SKIN_NAMES = ["至尊宝紫霞", "阿尔法小队", "热情桑巴", "沧海之曜", "玩偶对对碰"]


def _pictures():
    pics = [
        Picture("MAIN_FRAME", "main_frame.png", (154, 155),
                "main window background, nine-grid with fixed borders 44/69/18/23", chrome.main_frame),
        Picture("LOGO", "logo.png", (149, 32), "program name and mark on the title band", chrome.logo),
        Picture("NAV_STRIP", "nav_strip.png", (142, 471), "navigation strip behind the tabs", chrome.nav_strip),
    ]
    for kind_id, kind, caption in TAB_KINDS:
        for state_id, state, role in TAB_STATES:
            pics.append(Picture(f"TAB_{kind_id}_{state_id}", f"tab_{kind}_{state}.png", (124, 44),
                                f"tab {caption}: {role}", (lambda k=kind, s=state: chrome.tab(k, s))))
    pics += [
        Picture("LOADING", "loading.png", (128, 128), "smiling face over 正在加载…, while content loads", content.loading),
        Picture("HERO_CAPTION", "hero_caption.png", (28, 75), "本周限免 written top to bottom", content.hero_caption),
        Picture("HERO_PLACEHOLDER", "hero_placeholder.png", (70, 70), "free hero before its picture arrives", content.hero_placeholder),
    ]
    for n, name in enumerate(SKIN_NAMES, 1):
        pics.append(Picture(f"SKIN_{n}", f"skin_{n}.png", (742, 547), f"skin {n} {name}, alpha 102 everywhere",
                            (lambda n=n: skins.skin(n))))
    pics += [
        Picture("TITLE_CLOSE", "title_close.png", (30, 27), "title bar close button, all states", lambda: chrome.title_button("close")),
        Picture("TITLE_MIN", "title_min.png", (30, 27), "title bar minimise button, all states", lambda: chrome.title_button("min")),
        Picture("TITLE_MENU", "title_menu.png", (30, 27), "title bar menu button, all states", lambda: chrome.title_button("menu")),
    ]
    for colour, tint, lit in glyphs.LATENCY:
        pics.append(Picture(f"LATENCY_{colour}", f"latency_{colour.lower()}.png", (16, 16),
                            f"latency signal, {colour.lower()}", (lambda t=tint, l=lit: glyphs.latency_icon(t, l))))
    pics += [
        Picture("ABOUT", "about.png", (600, 450), "about picture: name, version, donation code", content.about),
        Picture("ABOUT_FRAME", "about_frame.png", (content.FRAME_W, content.FRAME_H),
                "about dialog background, nine-grid with fixed borders 51/59/127/128", content.about_frame),
        Picture("ABOUT_CLOSE", "about_close.png", (25, 25), "about dialog close button", lambda: content.about_close(False)),
        Picture("ABOUT_CLOSE_HOVER", "about_close_hover.png", (25, 25), "about dialog close button, hover", lambda: content.about_close(True)),
        Picture("ICON_STRIP", "icon_strip.png", (glyphs.STRIP_W, glyphs.STRIP_H),
                "caption-button sprites (embedded without PNG signature)", glyphs.icon_strip),
        Picture("CHECKBOX_STRIP", "checkbox_strip.png", (68, 17), "list check boxes: off, off hover, on, on hover", glyphs.checkbox_strip),
        Picture("MENU_CHECK", "menu_check.png", (20, 20), "popup menu check mark", glyphs.menu_check),
        Picture("ROW_SKIN", "row_skin.png", (9, 90), "cell list rows: normal, hover, selected bands of 30", glyphs.row_skin),
        Picture("BUTTON_SKIN", "button_skin.png", (12, 84), "cell list buttons: disabled, normal, hover, pressed bands of 21", glyphs.button_skin),
        Picture("ACTIVITY_TAG", "activity_tag.png", (23, 14), "tag at the start of each activity row", glyphs.activity_tag),
        Picture("AUDIENCE", "audience.png", (32, 32), "viewer icon on live cards (drawn at 12 x 12)", glyphs.audience),
    ]
    for pid, name, short, colours, letter in glyphs.PLATFORMS:
        pics.append(Picture(f"PLATFORM_{pid}", f"platform_{pid.lower()}.png", (16, 16),
                            f"mark for {name} ({short})", (lambda c=colours, l=letter: glyphs.platform_mark(c[0], c[1], l))))
    return pics


PICTURES = _pictures()

# Larger drawings, each under the picture's id plus its offset. A sheet whose cells would not
# start and end on whole pixels at 1.5 has no 1.5 drawing: the engine draws it from the 2x one.
SCALES = ((1.5, "150", 100), (2, "200", 200))
WHOLE_CELLS_ONLY = {
    "ICON_STRIP": "cells 28 and 39 wide, 19 high at y 2",
    "CHECKBOX_STRIP": "cells 17 wide",
    "BUTTON_SKIN": "bands 21 high",
}


# The skins are translucent wallpapers without fine edges: at 1.5 the 2x drawing scaled down
# looks the same, and leaving theirs out keeps more than a megabyte out of the program.
TWICE_ONLY = {f"SKIN_{n}" for n in range(1, len(SKIN_NAMES) + 1)}


def larger(p, scale):
    """Whether the picture has a drawing at this scale."""
    return scale == 2 or (p.name not in WHOLE_CELLS_ONLY and p.name not in TWICE_ONLY)


def larger_file(p, suffix):
    stem, ext = p.file.rsplit(".", 1)
    return f"{stem}_{suffix}.{ext}"


def ids():
    return [(p, FIRST_ID + i) for i, p in enumerate(PICTURES)]
