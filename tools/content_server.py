#!/usr/bin/env python3
"""Local stand-in for every web source of the program, for tests and demos.

Serves on 127.0.0.1, in the formats and with the markers the fetchers cut:

  /                         official home page (GBK), newsList2 news, newsList3 announcements
  <SEARCH_PATH>?...page=N   live-search result pages 1..5 (UTF-8, declared in the page)
  /live/pic/<n>.png         card pictures, 227 x 130
  <ACTIVITY_FEED_PATH>      enciphered activity feed (made with tools/xhfeed encode)
  <BANNER_FEED_PATH>        enciphered banner feed, three banners
  <VERSION_FEED_PATH>       plain version feed (GBK)
  /feed/pic/item_<n>.png    activity item pictures, 38 x 38
  /feed/pic/banner_<n>.png  banner pictures, 598 x 250
  <guide page path>         free-hero guide page (UTF-8, declared only in the headers)
  /heroes/pic/<n>.png       hero pictures, 70 x 70
  <STATS_PATH>...           statistics beacon; each hit is recorded

Paths and cipher values are read from content/endpoints.h. Control and inspection:

  /__hits        JSON list of beacon hits (target, header lines in arrival order)
  /__requests    JSON list of every request (request line, header lines in order, body)
                 either with ?format=text: one block per record, first line, headers, blank line
  /__fault?mode=M[&delay_ms=N][&hold_ms=N]   switch the fault mode while running; hold_ms holds
                 every content answer back that long, whatever the mode (0 ends it)
  /__quit        stop the server
  /http/...      fixed responses for the HTTP client's own tests (see HTTP_ROUTES)

--showcase fills every page the way the offline program shows it: twelve activities, banner links
on this server, live links carrying the viewer's "?ptag=gouzai" except the tenth result of every
page, whose link is a local program (NON_WEB_LINK) that must never be opened, and no update offer
unless --update is given too.

Fault modes: none, down (start-up only: reserve a port and never listen), empty, garbage,
wrong-tag, truncated, slow, broken-pictures; two that deliver the same content another way:
redirect (every content path first answers 302 to itself with "moved=1" added to its query) and
chunked (bodies sent with chunked transfer encoding); the hostile sources (see
HOSTILE_SOURCE_FAULTS): hostile-links, bad-results, long-texts, many-rows, redirect-loop,
held-open, silent; and the hostile pictures and transports (see their block below):
huge-dimensions, huge-bytes, many-frames, endless, trickle, gzip-bomb, bad-chunked, status-500.
Faults apply to the content paths above, not to /__ and /http/ paths.

The server stops on /__quit, when its --port-file is deleted, after --idle-exit seconds
without a request, or on SIGTERM/SIGINT. Python 3 standard library only.
"""
import argparse
import errno
import http.server
import json
import os
import random
import re
import signal
import socket
import socketserver
import struct
import subprocess
import sys
import threading
import time
import urllib.parse
import zlib

ROOT = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))
FAULTS = ("none", "down", "empty", "garbage", "wrong-tag", "truncated", "slow", "broken-pictures",
          "redirect", "chunked")
MAX_DELAY_MS = 10000
TRUNCATE_FRACTION = 0.4
SEP = "丨"  # field separator of row text
WRONG_KEY = "zz"  # a key other than the program's, for feeds that must be rejected


# --- Constants shared with the program ---------------------------------------------------------

def read_endpoints(path):
    """String and integer constants and the platform domains of content/endpoints.h."""
    text = open(path, encoding="utf-8").read()
    consts = {}
    for name, value in re.findall(r'constexpr\s+char\s+(\w+)\[\]\s*=\s*"([^"]*)"', text):
        consts[name] = value
    for name, value in re.findall(r'constexpr\s+(?:int|unsigned char)\s+(\w+)\s*=\s*(0x[0-9A-Fa-f]+|\d+)', text):
        consts[name] = int(value, 0)
    consts["PLATFORMS"] = re.findall(r'\{"([a-z0-9.-]+)",\s*"([^"]*)",\s*"[^"]*"\}', text)
    return consts


def path_of(address):
    parts = urllib.parse.urlsplit(address)
    return parts.path or "/"


# --- Pictures ------------------------------------------------------------------------------------

def png(width, height, seed):
    """A small opaque PNG: a two-colour diagonal gradient with a band, different per seed."""
    rnd = random.Random(seed)
    c1 = [rnd.randrange(40, 230) for _ in range(3)]
    c2 = [rnd.randrange(40, 230) for _ in range(3)]
    band = rnd.randrange(0, max(1, height))
    # Every row is a window on one gradient line along x + y: the line is worked out once.
    span = float(width + height)
    line = bytes(int(c1[i] + (c2[i] - c1[i]) * (d / span)) for d in range(width + height) for i in range(3))
    white = b"\xff\xff\xff" * width
    rows = [white if abs(y - band) < 3 else line[y * 3:(y + width) * 3] for y in range(height)]
    raw = b"\x00" + b"\x00".join(rows)  # each row with filter "none"

    def chunk(kind, data):
        body = kind + data
        return struct.pack(">I", len(data)) + body + struct.pack(">I", zlib.crc32(body) & 0xFFFFFFFF)

    header = struct.pack(">IIBBBBB", width, height, 8, 2, 0, 0, 0)
    # The fastest compression: the server draws pictures while the program waits for them.
    return (b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", header) +
            chunk(b"IDAT", zlib.compress(raw, 1)) + chunk(b"IEND", b""))


PICTURE_SIZES = {"live": (227, 130), "item": (38, 38), "banner": (598, 250), "hero": (70, 70)}

PIXEL_GIF = (b"GIF89a\x01\x00\x01\x00\x80\x00\x00\x00\x00\x00\xff\xff\xff!\xf9\x04\x01\x00\x00\x00"
             b"\x00,\x00\x00\x00\x00\x01\x00\x01\x00\x00\x02\x02D\x01\x00;")


# --- Fixture content -----------------------------------------------------------------------------

NEWS = [  # (title, date) of the news tab, newsList2
    ("团战手游全新版本「星河之约」今日上线", "08/20"),
    ("  夏日赛季总决赛：冠军诞生  ", "08/19"),  # spaces around the title: the parser trims them
    ("新英雄爆料：银河守望者", "08/18"),
    ("开发者访谈 vol.12", "08/16"),
    ("全国大赛报名开启", "08/15"),
    ("周年庆典回顾", "08/12"),
]
ANNOUNCEMENTS = [  # newsList3
    ("8月20日全服停机更新公告", "08/20"),
    ("关于近期账号安全的提醒", "08/19"),
    ("排位赛规则调整说明", "08/17"),
    ("外挂封禁名单（第32期）", "08/16"),
    ("服务器合并公告", "08/14"),
]

ANCHOR_NAMES = ["小明", "A", "星河一号主播", "Nightfall_Gaming", "阿Q", "团战老司机带你上分", "Lucy",
                "无敌的大魔王", "K", "国服第一刺客", "ZeroCool99", "江南", "青",
                "Extremely_Long_Anchor_Name_For_Layout", "清风徐来水波不兴", "Max", "喵喵", "李"]
TITLE_WORDS = ["国服排位", "五排开黑", "Road to Top 1", "新英雄首秀", "教学局", "巅峰赛冲分",
               "深夜档", "欢乐斗", "!", "上分上分上分上分上分上分上分上分", "GG", "今天也要加油鸭",
               "Pro scrims with the team, come and watch"]
# Links per platform, in the table's order; the last one is on a domain outside the table.
LINK_SHAPES = ["https://www.{d}/{n}", "http://live.{d}/{n}", "https://www.{d}/room/{n}",
               "http://www.{d}/v/{n}", "https://{d}/room/{n}.htm", "http://star.{d}/{n}",
               "https://www.{d}/{n}", "http://m.www.{d}/{n}"]
UNKNOWN_LINK = "http://tv.unknown-live.example/{n}"
NON_WEB_LINK = "C:\\windows\\notepad.exe"
NON_WEB_RESULT = 10  # with --showcase, this result of every page links to NON_WEB_LINK
RESULTS_PER_PAGE = 20
SEARCH_PAGES = 5

ACTIVITIES = [  # title, subtitle, action ("LINK" is replaced by a link on this server)
    ("星河庆典签到礼", "08/20-08/31", "LINK"),
    ("新英雄限时体验", "限时三天", "活动说明：活动期间登录游戏即可体验新英雄，无需报名。"),
    ("充值返利", "首充双倍", "LINK"),
    ("Weekend Boost", "x2 EXP", "LINK"),
    ("公会争霸赛", "报名中", "请在游戏内公会界面报名，名额有限。"),
    ("每日任务加倍", "长期", "LINK"),
]
# Added by --showcase, so that the activity page is full.
MORE_ACTIVITIES = [
    ("登录送皮肤", "新玩家专享", "LINK"),
    ("组队开黑周", "08/21-08/27", "LINK"),
    ("赛季通行证", "第12赛季", "LINK"),
    ("答题赢钻石", "每日一题", "组队答题活动每天晚上八点开始，答对即得钻石。"),
    ("英雄碎片兑换", "限量", "LINK"),
    ("好友召回", "回归有礼", "LINK"),
]
BANNERS = [
    ("星河之约版本上线", "http://www.game-official.example/act/galaxy/"),
    ("夏日赛季总决赛", "http://www.game-official.example/match/summer/"),
    ("周年庆典 好礼相送", "http://www.game-official.example/act/anniversary/"),
]
HEROES = ["银河守望者", "赤焰", "Luna", "影刃", "雷霆之锤", "小乔", "Titan", "冰霜女巫", "风行者"]
CURRENT_VERSION_FEED = "1.1.0820\r\n当前已是最新版本\r\n{base}/download/xinghe-1.1.0820.zip"
VERSION_FEED = "1.2.0901\r\n1. 新增活动礼包页面\r\n2. 修复已知问题\r\n{base}/download/xinghe-1.2.0901.zip"


class Fixtures:
    def __init__(self, base, consts, xhfeed, showcase=False, offer_update=True):
        self.base = base
        self.showcase = showcase
        self.offer_update = offer_update
        self.c = consts
        self.xhfeed = xhfeed
        self.pictures = {}
        self.lock = threading.Lock()
        self.feeds = {}

    # Pages

    def official_home(self):
        def entries(items, kind, tag):
            out = []
            for i, (title, date) in enumerate(items, 1):
                out.append('<li><a href="javascript:;" class="news-type">%s</a>\n'
                           '  <a href="/web/%s/%03d.shtml" target="_blank" '
                           'onclick="report(\'%s\',\'%d\');">%s</a>'
                           '<em class="fr news-time">%s</em></li>\r\n'
                           % (kind, tag, i, tag, i, title, date))
            return "".join(out)

        page = ('<!DOCTYPE html>\r\n<html><head><meta http-equiv="Content-Type" content="text/html; '
                'charset=gbk"><title>团战手游官方网站</title></head>\r\n<body>\r\n'
                '<div class="news-box">\r\n'
                '<ul class="news-list" id="newsList1"><li>综合：欢迎来到团战手游</li></ul>\r\n'
                '<ul class="news-list" id="newsList2">\r\n' + entries(NEWS, "新闻", "news") + '</ul>\r\n'
                '<ul class="news-list" id="newsList3">\r\n' + entries(ANNOUNCEMENTS, "公告", "notice") +
                '</ul>\r\n'
                '<ul class="news-list" id="newsList4"><li>活动：敬请期待</li></ul>\r\n'
                '</div>\r\n</body></html>\r\n')
        return page.encode("gbk")

    def search_results(self, page):
        """Result entries of page 1..5, each a dict; the same every run."""
        platforms = self.c["PLATFORMS"]
        results = []
        for k in range(RESULTS_PER_PAGE):
            n = (page - 1) * RESULTS_PER_PAGE + k + 1
            which = (n - 1) % (len(platforms) + 1)
            if which < len(platforms):
                domain, source = platforms[which]
                link = LINK_SHAPES[which % len(LINK_SHAPES)].format(d=domain, n=1000 + n)
            else:
                link, source = UNKNOWN_LINK.format(n=1000 + n), "其他直播"
            if self.showcase:
                link = NON_WEB_LINK if k + 1 == NON_WEB_RESULT else link + "?ptag=gouzai"
            title = TITLE_WORDS[n % len(TITLE_WORDS)]
            if n % 4 == 0:
                title = "%s %s" % (title, TITLE_WORDS[(n * 7) % len(TITLE_WORDS)])
            results.append({
                "n": n, "link": link, "title": title,
                "anchor": ANCHOR_NAMES[n % len(ANCHOR_NAMES)],
                "source": source,
                "audience": ("%d.%d万" % (n % 40, n % 10)) if n % 3 else str(100 + n * 37),
                "picture": "%s/live/pic/%d.png" % (self.base, n),
            })
        return results

    def search_page(self, page, results=None):
        t = lambda count: "\t" * count  # noqa: E731
        body = []
        if 1 <= page <= SEARCH_PAGES:
            for r in (self.search_results(page) if results is None else results):
                body.append(
                    t(8) + '<li class="game-live-item">\r\n' +
                    t(9) + '<div class="play"><div class="bg"></div>\r\n' +
                    t(11) + '<em></em>\r\n' +
                    t(10) + '</div>\r\n' +
                    t(10) + '<img src="%s" height="130" width="227" alt="">\r\n' % r["picture"] +
                    t(9) + '<p class="title"><a href="%s" target="_blank" title="%s">%s</a></p>\r\n'
                    % (r["link"], r["title"], r["title"]) +
                    t(9) + '<a href="%s" class="img" target="_blank"></a>\r\n' % r["link"] +
                    t(9) + '<p class="info"><span class="source2">%s</span>' % r["source"] +
                    '<i class="zbm">%s</i><span><em></em>%s</span></p>\r\n' % (r["anchor"], r["audience"]) +
                    t(8) + '</li>\r\n')
        page_html = ('<!DOCTYPE html>\r\n<html><head><meta charset="utf-8">'
                     '<meta name="viewport" content="width=device-width">\r\n'
                     '<title>直播搜索</title></head>\r\n<body>\r\n'
                     '<ul class="live-list">\r\n' + "".join(body) + '</ul>\r\n'
                     '<div class="pager">第%d页</div>\r\n</body></html>\r\n' % page)
        return page_html.encode("utf-8")

    def guide_page(self):
        host = self.base.split("://", 1)[1]
        items = "".join(
            '<li><a href="/heroes/%d.shtml"><img src="//%s/heroes/pic/%d.png" alt="%s" width="70">'
            '<span class="span_txt">%s</span></a></li>\r\n' % (i, host, i, name, name)
            for i, name in enumerate(HEROES, 1))
        page = ('<!DOCTYPE html>\r\n<html><head><title>英雄攻略</title></head>\r\n<body>\r\n'
                '<dl class="hero-free"><dt>本周限免</dt>\r\n<dd><ul>\r\n' + items +
                '</ul></dd></dl>\r\n'
                '<dl class="hero-new"><dt>新英雄</dt><dd><span class="span_txt">不算</span></dd></dl>\r\n'
                '</body></html>\r\n')
        return page.encode("utf-8")

    def version_feed(self):
        text = VERSION_FEED if self.offer_update else CURRENT_VERSION_FEED
        return text.format(base=self.base).encode("gbk")

    # Feeds

    def activity_plain(self):
        rows = []
        activities = ACTIVITIES + MORE_ACTIVITIES if self.showcase else ACTIVITIES
        for i, (title, subtitle, action) in enumerate(activities, 1):
            if action == "LINK":
                action = "%s/act/%d.html" % (self.base, i)
            pictures = ["%s/feed/pic/item_%d.png" % (self.base, (i - 1) * 5 + j) for j in range(1, 6)]
            if i == len(activities):
                pictures[-1] = ""  # a row with only four item pictures
            rows.append(SEP.join([title, subtitle, action] + pictures))
        return "\r\n".join(rows)

    def banner_plain(self):
        def link_of(i, link):
            return "%s/act/banner_%d.html" % (self.base, i) if self.showcase else link
        return "\r\n".join(SEP.join([caption, "%s/feed/pic/banner_%d.png" % (self.base, i), link_of(i, link)])
                           for i, (caption, link) in enumerate(BANNERS, 1))

    def make_feeds(self):
        """Enciphers both feeds once, with the program's key and with another key (the
        wrong-tag fault). Done at start-up: the first use of xhfeed may build the tool."""
        plain = {"activity": self.activity_plain(), "banner": self.banner_plain()}
        for name, text in plain.items():
            for other_key in (None, WRONG_KEY):
                self.feeds[(name, other_key is not None)] = self.encipher(text.encode("gbk"), other_key)

    def feed(self, name, wrong_tag=False):
        return self.feeds.get((name, wrong_tag))

    def encipher(self, plain, other_key=None):
        """The served feed, made by tools/xhfeed encode; None when the tool is missing or fails."""
        if not self.xhfeed:
            return None
        command = [self.xhfeed, "encode"] + (["--key", other_key] if other_key else [])
        done = subprocess.run(command, input=plain, stdout=subprocess.PIPE, stderr=subprocess.PIPE)
        if done.returncode != 0:
            sys.stderr.write("xhfeed failed: %s\n" % done.stderr.decode(errors="replace"))
            return None
        return done.stdout.strip()

    # Pictures

    def picture(self, kind, n):
        key = (kind, n)
        with self.lock:
            made = self.pictures.get(key)
        if made is None:
            # Drawn outside the lock, so that requests for other pictures are not held behind it.
            width, height = PICTURE_SIZES[kind]
            made = png(width, height, "%s-%d" % key)
            with self.lock:
                made = self.pictures.setdefault(key, made)
        return made

    def draw_live_pictures(self):
        """Every live card's picture drawn ahead, so that a search waits for the network only."""
        for n in range(1, SEARCH_PAGES * RESULTS_PER_PAGE + 1):
            self.picture("live", n)


def find_xhfeed(explicit):
    tool = explicit or os.environ.get("XH_XHFEED") or os.path.join(ROOT, "tools", "xhfeed")
    return tool if os.path.isfile(tool) and os.access(tool, os.X_OK) else None


# --- Hostile pictures and transport --------------------------------------------------------------
# What a hostile or broken source may send. Picture modes change the pictures only (every page
# and feed is as usual): each kind of picture in turn as PNG, GIF, JPEG and BMP where the format
# matters. Transport modes change every answer of the content paths.
#
#   huge-dimensions  every picture declares 30000 x 30000 pixels in a few kilobytes
#   huge-bytes       a real 20 MB picture (2600 x 2600 noise): every banner and hero, every
#                    tenth card, every fifth activity item; the others as usual
#   many-frames      every picture an animated GIF of its usual size with 4000 frames
#   endless          a body that never ends (no length, about 256 KB/s)
#   trickle          the usual body, announced, 32 bytes every 50 ms
#   gzip-bomb        "Content-Encoding: gzip", 1 GiB of zeros in about 1 MB
#   bad-chunked      chunked framing broken after the first chunk, then the connection closes
#   status-500       status 500 with an HTML error page as the body

HOSTILE_MODES = ("huge-dimensions", "huge-bytes", "many-frames", "endless", "trickle", "gzip-bomb",
                 "bad-chunked", "status-500")
FAULTS = FAULTS + HOSTILE_MODES
HUGE_SIDE = 30000
HUGE_PICTURE_SIDE = 2600  # 2600 x 2600 x 3 bytes stored: about 20 MB
MANY_FRAMES = 4000
ENDLESS_BLOCK, ENDLESS_PAUSE_S = 16 * 1024, 0.0625
TRICKLE_BLOCK, TRICKLE_PAUSE_S = 32, 0.05
BOMB_BYTES = 1 << 30
HOSTILE_FORMATS = ("png", "gif", "jpeg", "bmp")
PLACE_ORDER = ("banner", "hero", "live", "item")
_hostile_cache = {}
_hostile_lock = threading.Lock()


def cached(key, make):
    with _hostile_lock:
        if key not in _hostile_cache:
            _hostile_cache[key] = make()
        return _hostile_cache[key]


def lzw(indices, min_code_size):
    """GIF LZW of colour indices, packed into sub-blocks and ended by a zero block."""
    clear, end = 1 << min_code_size, (1 << min_code_size) + 1
    size, next_code, table = min_code_size + 1, end + 1, {}
    bits = nbits = 0
    out = bytearray()

    def emit(code):
        nonlocal bits, nbits
        bits |= code << nbits
        nbits += size
        while nbits >= 8:
            out.append(bits & 255)
            bits >>= 8
            nbits -= 8

    emit(clear)
    prefix = None
    for index in indices:
        if prefix is None:
            prefix = index
            continue
        key = (prefix, index)
        if key in table:
            prefix = table[key]
            continue
        emit(prefix)
        if next_code < 4096:
            table[key] = next_code
            next_code += 1
            if next_code > (1 << size) and size < 12:
                size += 1
        else:
            emit(clear)
            table, size, next_code = {}, min_code_size + 1, end + 1
        prefix = index
    if prefix is not None:
        emit(prefix)
    emit(end)
    if nbits:
        out.append(bits & 255)
    blocks = bytearray([min_code_size])
    for i in range(0, len(out), 255):
        blocks += bytes([len(out[i:i + 255])]) + out[i:i + 255]
    return bytes(blocks + b"\x00")


def gif(width, height, frames):
    """GIF89a, four colours, looping; frames are (x, y, w, h, colour, delay in 1/100 s)."""
    out = bytearray(b"GIF89a" + struct.pack("<HHBBB", width, height, 0x81, 0, 0))
    out += bytes([20, 60, 140, 230, 200, 40, 250, 250, 250, 10, 10, 10])
    out += b"!\xff\x0bNETSCAPE2.0\x03\x01\x00\x00\x00"
    for x, y, w, h, colour, delay in frames:
        out += b"!\xf9\x04\x00" + struct.pack("<H", delay) + b"\x00\x00"
        out += b"," + struct.pack("<HHHHB", x, y, w, h, 0)
        out += lzw([colour] * (w * h), 2)
    return bytes(out + b";")


def many_frames_gif(width, height):
    patch = max(1, min(8, width // 2, height // 2))
    frames = [(0, 0, width, height, 0, 4)]
    for i in range(1, MANY_FRAMES):
        frames.append(((i * 13) % (width - patch + 1), (i * 7) % (height - patch + 1), patch, patch, 1 + i % 3, 4))
    return gif(width, height, frames)


def huge_picture(form):
    """A few kilobytes declaring HUGE_SIDE x HUGE_SIDE pixels, with the start of its image data."""
    side = HUGE_SIDE
    if form == "png":
        def chunk(kind, data):
            body = kind + data
            return struct.pack(">I", len(data)) + body + struct.pack(">I", zlib.crc32(body) & 0xFFFFFFFF)
        rows = zlib.compress(b"\x00" * ((side * 3 + 1) * 8), 9)
        return (b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", struct.pack(">IIBBBBB", side, side, 8, 2, 0, 0, 0)) +
                chunk(b"IDAT", rows) + chunk(b"IEND", b""))
    if form == "gif":
        out = bytearray(b"GIF89a" + struct.pack("<HHBBB", side, side, 0x80, 0, 0) + b"\x00\x00\x00\xff\xff\xff")
        out += b"," + struct.pack("<HHHHB", 0, 0, side, side, 0) + lzw([0] * 20000, 2)
        return bytes(out + b";")
    if form == "jpeg":
        # Greyscale baseline: one-code Huffman tables, so that every 2 bits of zeros is a block.
        dqt = b"\xff\xdb\x00\x43\x00" + b"\x01" * 64
        sof = b"\xff\xc0\x00\x0b\x08" + struct.pack(">HH", side, side) + b"\x01\x01\x11\x00"
        dht = (b"\xff\xc4\x00\x14\x00" + b"\x01" + b"\x00" * 15 + b"\x00" +
               b"\xff\xc4\x00\x14\x10" + b"\x01" + b"\x00" * 15 + b"\x00")
        sos = b"\xff\xda\x00\x08\x01\x01\x00\x00\x3f\x00"
        return b"\xff\xd8" + dqt + sof + dht + sos + b"\x00" * 4096 + b"\xff\xd9"
    pixels = b"\x80" * 4096
    return (b"BM" + struct.pack("<IHHI", 54 + len(pixels), 0, 0, 54) +
            struct.pack("<IiiHHIIiiII", 40, side, side, 1, 24, 0, 0, 2835, 2835, 0, 0) + pixels)


def huge_bytes_png():
    """HUGE_PICTURE_SIDE squared pixels of noise, stored: its bytes are as many as its pixels'."""
    side = HUGE_PICTURE_SIDE
    row = side * 3
    noise = random.Random(20).randbytes(1 << 16)
    noise += noise[:row]
    raw = b"".join(b"\x00" + noise[(y * 7919) % (1 << 16):][:row] for y in range(side))

    def chunk(kind, data):
        body = kind + data
        return struct.pack(">I", len(data)) + body + struct.pack(">I", zlib.crc32(body) & 0xFFFFFFFF)
    return (b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", struct.pack(">IIBBBBB", side, side, 8, 2, 0, 0, 0)) +
            chunk(b"IDAT", zlib.compress(raw, 0)) + chunk(b"IEND", b""))


def gzip_bomb(inflated=BOMB_BYTES):
    """gzip of `inflated` zero bytes: one deflated MiB repeated (a full flush makes each the same
    bytes), an empty last block, and the gzip trailer."""
    zeros = bytes(1 << 20)
    packer = zlib.compressobj(9, zlib.DEFLATED, -15)
    block = packer.compress(zeros) + packer.flush(zlib.Z_FULL_FLUSH)
    count = inflated // len(zeros)
    crc = 0
    for _ in range(count):
        crc = zlib.crc32(zeros, crc)
    last = zlib.compressobj(9, zlib.DEFLATED, -15).flush()
    return (b"\x1f\x8b\x08\x00\x00\x00\x00\x00\x00\x03" + block * count + last +
            struct.pack("<II", crc, (count * len(zeros)) & 0xFFFFFFFF))


def hostile_picture(mode, place, usual):
    kind, n = place
    if mode == "huge-dimensions":
        form = HOSTILE_FORMATS[(n + PLACE_ORDER.index(kind)) % len(HOSTILE_FORMATS)]
        return cached(("huge", form), lambda: huge_picture(form)), "image/" + form
    if mode == "huge-bytes":
        every = {"banner": 1, "hero": 1, "live": 10, "item": 5}[kind]
        if n % every != 1 % every:
            return usual, "image/png"
        return cached("huge-bytes", huge_bytes_png), "image/png"
    width, height = PICTURE_SIZES[kind]
    return cached(("frames", width, height), lambda: many_frames_gif(width, height)), "image/gif"


def serve_hostile(handler, mode, place, payload, ctype):
    """Answers a content path in a hostile mode; a client that goes away ends the answer."""
    try:
        if mode in ("huge-dimensions", "huge-bytes", "many-frames"):
            if place is not None:
                payload, ctype = hostile_picture(mode, place, payload)
            return handler.reply(200, [("Content-Type", ctype)], payload)
        if mode == "status-500":
            page = (b"<html><head><title>500 Internal Server Error</title></head><body><h1>Internal Server "
                    b"Error</h1>" + b"<p>The server encountered an internal error.</p>" * 40 + b"</body></html>")
            return handler.reply(500, [("Content-Type", "text/html")], page)
        if mode == "gzip-bomb":
            return handler.reply(200, [("Content-Type", ctype), ("Content-Encoding", "gzip")],
                                 cached("bomb", gzip_bomb))
        handler.send_response(200)
        handler.send_header("Content-Type", ctype)
        handler.close_connection = True
        if mode == "endless":
            handler.send_header("Connection", "close")
            handler.end_headers()
            block = (payload or b"x") * (ENDLESS_BLOCK // max(1, len(payload)) + 1)
            while True:
                handler.wfile.write(block[:ENDLESS_BLOCK])
                handler.wfile.flush()
                time.sleep(ENDLESS_PAUSE_S)
        if mode == "trickle":
            handler.send_header("Content-Length", str(len(payload)))
            handler.end_headers()
            for i in range(0, len(payload), TRICKLE_BLOCK):
                handler.wfile.write(payload[i:i + TRICKLE_BLOCK])
                handler.wfile.flush()
                time.sleep(TRICKLE_PAUSE_S)
            return None
        # bad-chunked: half the body as a proper chunk, then a size line that is not hexadecimal.
        handler.send_header("Transfer-Encoding", "chunked")
        handler.end_headers()
        half = payload[:max(1, len(payload) // 2)]
        handler.wfile.write(b"%x\r\n" % len(half) + half + b"\r\nzz-not-a-size\r\n" + payload[len(half):][:512])
        handler.wfile.flush()
        handler.connection.shutdown(socket.SHUT_RDWR)
    except OSError:
        pass  # the client went away
    return None


# --- Responses for the HTTP client's own tests ------------------------------------------------

def http_routes(handler, name):
    """(status, header list, body, cut_at) for /http/<name>, or None."""
    if name == "echo":  # the request head byte for byte, then the request body
        return (200, [("Content-Type", "text/plain")],
                handler.recorded_head().encode("latin-1") + handler.request_body, None)
    if name == "gbk":
        return 200, [("Content-Type", "text/html")], "<p>国服排位</p>".encode("gbk"), None
    if name == "utf8":
        body = '<html><head><meta charset="utf-8"></head><body>国服排位</body></html>'
        return 200, [("Content-Type", "text/html")], body.encode("utf-8"), None
    if name == "utf8-bom":
        body = '<meta charset="utf-8">国服'
        return 200, [("Content-Type", "text/html")], b"\xef\xbb\xbf" + body.encode("utf-8"), None
    if name == "utf8-upper":
        body = '<meta charset="UTF-8">国服排位'
        return 200, [("Content-Type", "text/html")], body.encode("utf-8"), None
    if name == "utf8-header":
        return 200, [("Content-Type", "text/html; charset=UTF-8")], "国服排位".encode("utf-8"), None
    if name == "big-headers":
        fillers = [("X-Filler-%02d" % i, "f" * 90) for i in range(70)]
        return (200, fillers + [("Content-Type", "text/html; charset=utf-8")],
                "国服排位".encode("utf-8"), None)
    if name == "cookies":
        return (200, [("Set-Cookie", "a=1; path=/"), ("Set-Cookie", "b=2; path=/"),
                      ("Content-Type", "text/plain")], b"cookies", None)
    if name == "redirect":
        return 302, [("Location", "/http/gbk"), ("Content-Type", "text/plain")], b"moved", None
    if name == "missing":
        return 404, [("Content-Type", "text/plain")], b"no such page", None
    if name == "cut":
        body = bytes((i * 7) % 251 + 1 for i in range(4096))
        return 200, [("Content-Type", "application/octet-stream")], body, 1000
    if name == "zero":
        return 200, [("Content-Type", "text/plain")], b"before\x00after", None
    return None


# --- Hostile sources: links, result records, long texts, endless loads ---------------------------
#
# Fault modes that act like a source the program does not control, each aimed at one defence:
#
#   hostile-links   every kind of opened link (news, live card, activity, banner, update offer)
#                   carries a double quote and shell arguments, is ~1,500 characters long, or
#                   is over the 2,048 limit: announcements 1-3, news 2-4, results 1-3 of each
#                   page, activities 1, 4 and 3, banners 1 and 2, the update's address; the
#                   others are ordinary links
#   bad-results     result records with an empty picture, an empty link, a blank anchor or a
#                   blank audience among sound ones (links /live/channel/<n>); a free hero
#                   without a picture and one whose picture does not decode
#   long-texts      a 100 KB activity title and notice, captions and names with line breaks,
#                   5 MB of update notes (offered)
#   many-rows       10,000 announcements and 10,000 news, 1,000 activities, 500 banners
#   redirect-loop   every content path redirects to itself
#   held-open       announces the full length, sends a little and holds the connection
#   silent          reads the request and never answers
HOSTILE_SOURCE_FAULTS = ("hostile-links", "bad-results", "long-texts", "many-rows", "redirect-loop",
                         "held-open", "silent")
FAULTS = FAULTS + HOSTILE_SOURCE_FAULTS
HOLD_SECONDS = 120  # longer than any time-out of the program
QUOTED_PATH = '/q" --inject-flag "x'


def hostile_long_path(length, letter):
    return "/long/" + letter * max(0, length - len("/long/"))


def hostile_links(base):
    """Quoted, ~1,500 characters (the shell's own buffer breaks near 1,000), over 2,048."""
    return [base + QUOTED_PATH, base + hostile_long_path(1500, "a"), base + hostile_long_path(3000, "b")]


def hostile_encipher(fx, plain_text):
    """Enciphers like tools/xhfeed but without its row check (texts it refuses on purpose):
    the tag does not depend on the text, so it is taken from a feed xhfeed made."""
    made = fx.feed("activity")
    if made is None:
        return None
    mask = fx.c["FEED_XOR_MASK"]
    data = plain_text.encode("gbk")
    return ("".join("%02X" % (b ^ mask) for b in data) + made[-9:].decode("ascii")).encode("ascii")


def hostile_official_home(fx, fault):
    page = fx.official_home().decode("gbk")
    if fault == "hostile-links":
        hrefs = [QUOTED_PATH, hostile_long_path(1500, "a"), hostile_long_path(3000, "b")]
        for i, href in enumerate(hrefs, 1):
            page = page.replace('href="/web/notice/%03d.shtml"' % i, 'href="%s"' % href)
            page = page.replace('href="/web/news/%03d.shtml"' % (i + 1), 'href="%s"' % href)
    elif fault == "many-rows":
        def rows(kind, tag):
            return "".join('<li><a href="javascript:;" class="news-type">%s</a>\n'
                           '  <a href="/web/%s/%05d.shtml" target="_blank" '
                           'onclick="report(\'%s\',\'%d\');">%s %d</a><em class="fr news-time">08/20</em></li>\r\n'
                           % (kind, tag, i, tag, i, kind, i) for i in range(1, 10001))
        page = page.replace('id="newsList2">\r\n', 'id="newsList2">\r\n' + rows("新闻", "news"))
        page = page.replace('id="newsList3">\r\n', 'id="newsList3">\r\n' + rows("公告", "notice"))
    return page.encode("gbk")


def hostile_search_page(fx, fault, page):
    results = fx.search_results(page)
    if fault == "hostile-links":
        for r, link in zip(results, hostile_links(fx.base)):
            r["link"] = link
    elif fault == "bad-results":
        for r in results:
            r["link"] = "%s/live/channel/%d" % (fx.base, r["n"])
        results[1]["picture"] = ""
        results[2]["link"] = ""
        results[3]["anchor"] = " "
        results[4]["audience"] = " "
    elif fault == "long-texts":
        results[0]["title"] = "标题\r\n第二行\r\n第三行"
    return fx.search_page(page, results)


def hostile_guide_page(fx, fault):
    host = fx.base.split("://", 1)[1]
    items = []
    for i, name in enumerate(HEROES, 1):
        picture = '<img src="//%s/heroes/pic/%d.png" alt="%s" width="70">' % (host, i, name)
        if fault == "bad-results" and i == 2:
            picture = ""  # a hero without a picture
        if fault == "bad-results" and i == 4:
            picture = '<img src="//%s/heroes/pic/broken.png" alt="%s" width="70">' % (host, name)
        if fault == "long-texts":
            name = name + "\r\n第二行"
        items.append('<li><a href="/heroes/%d.shtml">%s<span class="span_txt">%s</span></a></li>\r\n'
                     % (i, picture, name))
    page = ('<!DOCTYPE html>\r\n<html><head><title>英雄攻略</title></head>\r\n<body>\r\n'
            '<dl class="hero-free"><dt>本周限免</dt>\r\n<dd><ul>\r\n' + "".join(items) + '</ul></dd></dl>\r\n'
            '</body></html>\r\n')
    return page.encode("utf-8")


def hostile_activity_plain(fx, fault):
    rows = fx.activity_plain().split("\r\n")
    fields = [row.split(SEP) for row in rows]
    if fault == "hostile-links":
        for f, link in zip(fields, hostile_links(fx.base)):
            f[2] = link
        fields[1], fields[3] = fields[3], fields[1]  # row 4 is an ordinary link, row 2 the quoted one
    elif fault == "long-texts":
        fields[0][0] = "超长标题" * 25000
        fields[1][2] = "活动说明：" + "很长的说明文字" * 15000
        fields[2][0] = "第一行\n第二行\r第三行"
    elif fault == "many-rows":
        fields = [[("活动%d" % i), "长期", "%s/act/%d.html" % (fx.base, i)] + [""] * 5 for i in range(1, 1001)]
    return "\r\n".join(SEP.join(f) for f in fields)


def hostile_banner_plain(fx, fault):
    rows = [row.split(SEP) for row in fx.banner_plain().split("\r\n")]
    if fault == "hostile-links":
        for f, link in zip(rows, hostile_links(fx.base)[:2]):
            f[2] = link
    elif fault == "long-texts":
        rows[0][0] = "第一行\n第二行\r第三行"
    elif fault == "bad-results":
        rows[1][1] = "%s/heroes/pic/broken.png" % fx.base
    elif fault == "many-rows":
        rows = [["横幅%d" % i, "%s/feed/pic/banner_%d.png" % (fx.base, i % 3 + 1), "%s/act/banner_%d.html" % (fx.base, i)]
                for i in range(1, 501)]
    return "\r\n".join(SEP.join(f) for f in rows)


def hostile_version_feed(fx, fault):
    download = "%s/download/xinghe-1.2.0901.zip" % fx.base
    if fault == "hostile-links":
        return ("1.2.0901\r\n有新版本\r\n%s" % (fx.base + QUOTED_PATH)).encode("gbk")
    if fault == "long-texts":
        return ("1.2.0901\r\n" + "更新说明" * (5 * 1024 * 1024 // 8) + "\r\n" + download).encode("gbk")
    return fx.version_feed()


def serve_hostile_source(handler, fault, path, query):
    """Answers a content path in one of HOSTILE_SOURCE_FAULTS; False to serve it as usual."""
    fx = handler.server.fixtures
    c = fx.c
    if fault == "redirect-loop":
        handler.reply(302, [("Location", handler.path), ("Content-Type", "text/plain")], b"again")
        return True
    if fault == "silent":
        time.sleep(HOLD_SECONDS)
        handler.close_connection = True
        return True
    if fault == "held-open":
        hold_open(handler, "text/html", b"<html>", HOLD_SECONDS)
        return True
    payload, ctype = None, "text/plain"
    if path == "/":
        payload, ctype = hostile_official_home(fx, fault), "text/html"
    elif path == c["SEARCH_PATH"]:
        page = int((query.get("page") or ["0"])[0] or 0)
        payload, ctype = hostile_search_page(fx, fault, page), "text/html"
    elif path == path_of(c["GUIDE_PAGE"]):
        payload, ctype = hostile_guide_page(fx, fault), "text/html; charset=utf-8"
    elif path == c["ACTIVITY_FEED_PATH"]:
        payload = hostile_encipher(fx, hostile_activity_plain(fx, fault))
    elif path == c["BANNER_FEED_PATH"]:
        payload = hostile_encipher(fx, hostile_banner_plain(fx, fault))
    elif path == c["VERSION_FEED_PATH"]:
        payload = hostile_version_feed(fx, fault)
    elif path == "/heroes/pic/broken.png":
        payload, ctype = b"\x89PNG\r\n\x1a\nnot a picture at all", "image/png"
    elif re.fullmatch(r"/q.*|/long/.*|/live/channel/\d+", path):
        payload, ctype = b"<html><body>ok</body></html>", "text/html"
    if payload is None:
        return False
    handler.reply(200, [("Content-Type", ctype)], payload)
    return True

def hold_open(handler, ctype, first_bytes, seconds):
    """Announces 100000 bytes, sends the first few, holds the connection, then closes it."""
    handler.send_response(200)
    handler.send_header("Content-Type", ctype)
    handler.send_header("Content-Length", "100000")
    handler.end_headers()
    handler.wfile.write(first_bytes)
    handler.wfile.flush()
    time.sleep(seconds)
    handler.close_connection = True

def serve_hostile_http_route(handler, name, query):
    """/http/ routes for the client's limits; False when the name is not one of them.

    redirect-loop         302 to itself, for ever
    redirect-chain?n=N    302 to n=N-1 ... until n=0 answers "arrived"
    held-open?ms=N        announces 100000 bytes, sends 6 and holds the connection N ms (max 120 s)
    silent?ms=N           reads the request and says nothing for N ms, then closes
    big?bytes=N           a body of N bytes (max 64 MB)
    """
    def number(key, default, top):
        try:
            return max(0, min(top, int((query.get(key) or [default])[0])))
        except ValueError:
            return default
    if name == "redirect-loop":
        handler.reply(302, [("Location", "/http/redirect-loop"), ("Content-Type", "text/plain")], b"again")
        return True
    if name == "redirect-chain":
        n = number("n", 0, 100)
        if n == 0:
            handler.reply(200, [("Content-Type", "text/plain")], b"arrived")
        else:
            handler.reply(302, [("Location", "redirect-chain?n=%d" % (n - 1)), ("Content-Type", "text/plain")],
                          b"on")
        return True
    if name in ("held-open", "silent"):
        ms = number("ms", HOLD_SECONDS * 1000, HOLD_SECONDS * 1000)
        if name == "held-open":
            hold_open(handler, "text/plain", b"begins", ms / 1000.0)
        else:
            time.sleep(ms / 1000.0)
            handler.close_connection = True
        return True
    if name == "big":
        size = number("bytes", 0, 64 << 20)
        handler.send_response(200)
        handler.send_header("Content-Type", "application/octet-stream")
        handler.send_header("Content-Length", str(size))
        handler.end_headers()
        block = b"0123456789abcdef" * 4096
        try:
            while size > 0:
                handler.wfile.write(block[:size])
                size -= min(size, len(block))
        except OSError:
            pass  # the client stopped reading at its limit
        handler.close_connection = True
        return True
    return False

# --- End of hostile sources ----------------------------------------------------------------------


# --- Server --------------------------------------------------------------------------------------

class State:
    def __init__(self, fault, delay_ms):
        self.lock = threading.Lock()
        self.fault = fault
        self.delay_ms = delay_ms
        self.hold_ms = 0
        self.requests = []
        self.hits = []
        self.last_activity = time.time()


class HeadRecorder:
    """Reads like the socket file it wraps and keeps the request head's lines byte for byte, so
    that tests see exactly what arrived (spacing and order included)."""

    def __init__(self, inner):
        self.inner = inner
        self.lines = []
        self.recording = True

    def start(self):
        self.lines = []
        self.recording = True

    def readline(self, *args):
        line = self.inner.readline(*args)
        if self.recording:
            self.lines.append(line)
            if line in (b"\r\n", b"\n", b""):
                self.recording = False
        return line

    def read(self, *args):
        return self.inner.read(*args)

    def close(self):
        self.inner.close()


class Handler(http.server.BaseHTTPRequestHandler):
    protocol_version = "HTTP/1.1"
    server_version = "ContentFixture/1.0"
    # A reply's head and body go out in separate writes: with Nagle's algorithm the body waits
    # for the client's delayed acknowledgement of the head (40 ms a request on a kept-alive
    # connection).
    disable_nagle_algorithm = True

    def setup(self):
        super().setup()
        self.rfile = HeadRecorder(self.rfile)

    def handle_one_request(self):
        self.rfile.start()
        super().handle_one_request()

    def log_message(self, fmt, *args):
        if self.server.verbose:
            sys.stderr.write("%s\n" % (fmt % args))

    def head_lines(self):
        """The header lines as they arrived, without the request line and the blank line."""
        lines = [line.decode("latin-1").rstrip("\r\n") for line in self.rfile.lines[1:]]
        return [line for line in lines if line]

    def recorded_head(self):
        return b"".join(self.rfile.lines).decode("latin-1")

    def do_GET(self):
        self.handle_request()

    def do_POST(self):
        self.handle_request()

    def handle_request(self):
        length = int(self.headers.get("Content-Length") or 0)
        body = self.rfile.read(length) if length > 0 else b""
        self.request_body = body
        state = self.server.state
        target = urllib.parse.urlsplit(self.path)
        with state.lock:
            state.last_activity = time.time()
            if not target.path.startswith("/__"):
                state.requests.append({"request_line": self.requestline,
                                       "headers": self.head_lines(),
                                       "body": body.decode("latin-1")})
        if target.path.startswith("/__"):
            return self.control(target)
        if target.path.startswith("/http/"):
            if serve_hostile_http_route(self, target.path[len("/http/"):], urllib.parse.parse_qs(target.query)):
                return None
            route = http_routes(self, target.path[len("/http/"):])
            if route is None:
                return self.reply(404, [("Content-Type", "text/plain")], b"unknown test route")
            status, headers, payload, cut_at = route
            return self.reply(status, headers, payload, cut_at)
        return self.content(target)

    def control(self, target):
        state = self.server.state
        query = urllib.parse.parse_qs(target.query)
        if target.path in ("/__hits", "/__requests"):
            with state.lock:
                records = list(state.hits if target.path == "/__hits" else state.requests)
            if (query.get("format") or [""])[0] == "text":
                # One block per record: its first line, its header lines, a blank line.
                text = "".join("\r\n".join([r.get("request_line") or r["target"]] + r["headers"]) +
                               "\r\n\r\n" for r in records)
                return self.reply(200, [("Content-Type", "text/plain")], text.encode("latin-1"))
            data = json.dumps(records, ensure_ascii=True)
            return self.reply(200, [("Content-Type", "application/json")], data.encode())
        if target.path == "/__fault":
            mode = (query.get("mode") or ["none"])[0]
            if mode not in FAULTS or mode == "down":
                return self.reply(400, [("Content-Type", "text/plain")], b"unknown or start-up only mode")
            with state.lock:
                state.fault = mode
                if "delay_ms" in query:
                    state.delay_ms = min(MAX_DELAY_MS, max(0, int(query["delay_ms"][0])))
                if "hold_ms" in query:
                    state.hold_ms = min(MAX_DELAY_MS, max(0, int(query["hold_ms"][0])))
            return self.reply(200, [("Content-Type", "text/plain")], mode.encode())
        if target.path == "/__quit":
            self.reply(200, [("Content-Type", "text/plain")], b"bye")
            threading.Thread(target=self.server.shutdown, daemon=True).start()
            return None
        return self.reply(404, [("Content-Type", "text/plain")], b"unknown control")

    def content(self, target):
        server = self.server
        fx = server.fixtures
        c = fx.c
        with server.state.lock:
            fault, delay_ms, hold_ms = server.state.fault, server.state.delay_ms, server.state.hold_ms
        if hold_ms:
            time.sleep(hold_ms / 1000.0)
        path = target.path
        query = urllib.parse.parse_qs(target.query)
        if fault in HOSTILE_SOURCE_FAULTS and serve_hostile_source(self, fault, path, query):
            return None
        if fault == "redirect" and "moved" not in query:
            moved = path + "?" + (target.query + "&" if target.query else "") + "moved=1"
            return self.reply(302, [("Location", moved), ("Content-Type", "text/plain")], b"moved")
        picture = place = None
        ctype = "text/html"
        m = re.fullmatch(r"/(live|feed|heroes)/pic/(?:(item|banner)_)?(\d+)\.png", path)
        if m:
            kind = m.group(2) or ("live" if m.group(1) == "live" else "hero")
            place = (kind, int(m.group(3)))
            picture = fx.picture(kind, int(m.group(3)))
            payload, ctype = picture, "image/png"
        elif path == "/":
            payload, ctype = fx.official_home(), "text/html"
        elif path == c["SEARCH_PATH"]:
            page = int((query.get("page") or ["0"])[0] or 0)
            payload = fx.search_page(page)
        elif path == c["ACTIVITY_FEED_PATH"] or path == c["BANNER_FEED_PATH"]:
            name = "activity" if path == c["ACTIVITY_FEED_PATH"] else "banner"
            payload = fx.feed(name, wrong_tag=(fault == "wrong-tag"))
            if payload is None:
                return self.reply(503, [("Content-Type", "text/plain")], b"tools/xhfeed not found")
            ctype = "text/plain"
        elif path == c["VERSION_FEED_PATH"]:
            payload, ctype = fx.version_feed(), "text/plain"
        elif path == path_of(c["GUIDE_PAGE"]):
            payload, ctype = fx.guide_page(), "text/html; charset=utf-8"
        elif path == path_of(c["STATS_HOST"] + c["STATS_PATH"]):
            with server.state.lock:
                server.state.hits.append({"target": self.path,
                                          "headers": self.head_lines()})
            payload, ctype = PIXEL_GIF, "image/gif"
        elif re.fullmatch(r"/act/(banner_)?\d+\.html|/web/.*|/download/.*", path):
            payload = b"<html><body>ok</body></html>"
        else:
            return self.reply(404, [("Content-Type", "text/html")], b"<html>404</html>")

        if fault in HOSTILE_MODES:
            return serve_hostile(self, fault, place, payload, ctype)
        cut_at = None
        if fault == "slow":
            time.sleep(delay_ms / 1000.0)
        elif fault == "empty":
            payload = b""
        elif fault == "garbage":
            payload = random.Random(path).randbytes(3000)
        elif fault == "truncated":
            cut_at = int(len(payload) * TRUNCATE_FRACTION)
        elif fault == "broken-pictures" and picture is not None:
            payload = picture[:len(picture) // 3]  # a PNG that ends inside its image data
        elif fault == "chunked":
            return self.reply_chunked([("Content-Type", ctype)], payload)
        return self.reply(200, [("Content-Type", ctype)], payload, cut_at)

    def reply(self, status, headers, payload, cut_at=None):
        """Sends a response; with cut_at the full length is announced but only that many bytes
        are sent before the connection is closed."""
        self.send_response(status)
        for name, value in headers:
            self.send_header(name, value)
        self.send_header("Content-Length", str(len(payload)))
        if cut_at is not None:
            self.send_header("Connection", "close")
        self.end_headers()
        self.wfile.write(payload if cut_at is None else payload[:cut_at])
        self.wfile.flush()
        if cut_at is not None:
            self.close_connection = True
            try:
                self.connection.shutdown(socket.SHUT_RDWR)
            except OSError:
                pass
        return None


    def reply_chunked(self, headers, payload, chunk=1000):
        """Sends a 200 response whose body goes in chunks of at most `chunk` bytes."""
        self.send_response(200)
        for name, value in headers:
            self.send_header(name, value)
        self.send_header("Transfer-Encoding", "chunked")
        self.end_headers()
        for at in range(0, len(payload), chunk):
            piece = payload[at:at + chunk]
            self.wfile.write(b"%X\r\n%s\r\n" % (len(piece), piece))
        self.wfile.write(b"0\r\n\r\n")
        self.wfile.flush()
        return None


class Server(socketserver.ThreadingMixIn, http.server.HTTPServer):
    daemon_threads = True
    allow_reuse_address = True


def write_port_file(path, port):
    if not path:
        return
    tmp = path + ".tmp"
    with open(tmp, "w") as f:
        f.write("%d\n" % port)
    os.replace(tmp, path)


def watch(stop, port_file, idle_exit, state):
    """Calls stop() when the port file disappears or the server has been idle too long."""
    while True:
        time.sleep(0.2)
        if port_file and not os.path.exists(port_file):
            break
        if idle_exit > 0:
            with state.lock:
                idle = time.time() - state.last_activity
            if idle > idle_exit:
                break
    stop()


def detach_output(log_path):
    """Points stdin, stdout and stderr away from whatever started us, so that a test runner
    waiting on those pipes is not held open by the server."""
    devnull = os.open(os.devnull, os.O_RDWR)
    out = os.open(log_path, os.O_WRONLY | os.O_CREAT | os.O_APPEND, 0o644) if log_path else devnull
    os.dup2(devnull, 0)
    os.dup2(out, 1)
    os.dup2(out, 2)


def until_bound(make, seconds=15):
    """make() binds the port; an earlier server on a fixed port may still be closing, so a port
    in use is tried again for a while."""
    deadline = time.monotonic() + seconds
    while True:
        try:
            return make()
        except OSError as error:
            if error.errno != errno.EADDRINUSE or time.monotonic() > deadline:
                raise
            time.sleep(0.1)


def main():
    parser = argparse.ArgumentParser(description="Local fixture server for the program's web sources.")
    parser.add_argument("--port", type=int, default=0, help="port on 127.0.0.1; 0 picks a free one")
    parser.add_argument("--fault", default="none", choices=FAULTS)
    parser.add_argument("--delay-ms", type=int, default=1500, help="delay of the slow mode (max 10000)")
    parser.add_argument("--port-file", help="write the port here; the server stops when it is deleted")
    parser.add_argument("--idle-exit", type=float, default=0, help="stop after this many idle seconds")
    parser.add_argument("--detach", action="store_true", help="release stdin/stdout/stderr at start")
    parser.add_argument("--log", help="with --detach, append output to this file")
    parser.add_argument("--xhfeed", help="path of the xhfeed tool (default: $XH_XHFEED, else tools/xhfeed)")
    parser.add_argument("--endpoints", default=os.path.join(ROOT, "content", "endpoints.h"))
    parser.add_argument("--verbose", action="store_true", help="log every request to stderr")
    parser.add_argument("--showcase", action="store_true",
                        help="every page full, as the offline program shows it (no update offer)")
    parser.add_argument("--update", action="store_true", help="with --showcase: offer an update")
    args = parser.parse_args()
    if args.detach:
        detach_output(args.log)

    state = State(args.fault, min(MAX_DELAY_MS, max(0, args.delay_ms)))
    stop_event = threading.Event()
    signal.signal(signal.SIGTERM, lambda *_: stop_event.set())
    signal.signal(signal.SIGINT, lambda *_: stop_event.set())

    if args.fault == "down":
        def probe_port():
            probe = socket.socket()
            # A fixed port may still have connections of an earlier server in TIME_WAIT.
            probe.setsockopt(socket.SOL_SOCKET, socket.SO_REUSEADDR, 1)
            try:
                probe.bind(("127.0.0.1", args.port))
                return probe.getsockname()[1]
            finally:
                probe.close()  # nothing listens: connections are refused
        port = until_bound(probe_port)
        write_port_file(args.port_file, port)
        print("PORT %d" % port, flush=True)
        threading.Thread(target=watch, args=(stop_event.set, args.port_file, args.idle_exit, state),
                         daemon=True).start()
        stop_event.wait()
        return 0

    server = until_bound(lambda: Server(("127.0.0.1", args.port), Handler))
    port = server.server_address[1]
    server.state = state
    server.verbose = args.verbose
    server.fixtures = Fixtures("http://127.0.0.1:%d" % port, read_endpoints(args.endpoints),
                               find_xhfeed(args.xhfeed), showcase=args.showcase,
                               offer_update=args.update or not args.showcase)
    if not server.fixtures.xhfeed:
        sys.stderr.write("content_server: tools/xhfeed not found; the enciphered feeds answer 503\n")
    server.fixtures.make_feeds()
    if args.showcase:
        threading.Thread(target=server.fixtures.draw_live_pictures, daemon=True).start()

    def stop():
        stop_event.set()

    threading.Thread(target=watch, args=(stop, args.port_file, args.idle_exit, state), daemon=True).start()
    threading.Thread(target=lambda: (stop_event.wait(), server.shutdown()), daemon=True).start()
    write_port_file(args.port_file, port)
    print("PORT %d" % port, flush=True)
    try:
        server.serve_forever(poll_interval=0.1)
    finally:
        server.server_close()
        if args.port_file and os.path.exists(args.port_file):
            try:
                os.remove(args.port_file)
            except OSError:
                pass
    return 0


if __name__ == "__main__":
    sys.exit(main())
