"""The five window skins: abstract 742 x 547 pictures laid over the whole window.

Each is composed opaque and then given alpha 102 on every pixel, so the window
below always shows through by the same amount whatever the skin.
"""
import math
import random

from .mark import star_points
from .paint import (Sketch, blank, blur, clear_box, field, glow, mix, over, paint, paste, ramp, rgba, set_alpha,
                    vgradient)

W, H = 742, 547
SKIN_ALPHA = 102


def _wave(x0, x1, base, amp, period, phase, step=6):
    return [(x, base + amp * math.sin(2 * math.pi * x / period + phase)) for x in range(x0, x1 + step, step)]


def sunset():
    """至尊宝紫霞: a violet sky burning rose and peach over a calm sea."""
    rnd = random.Random(1)
    horizon = 372
    sky = [(0, (34, 16, 78)), (0.35, (92, 34, 128)), (0.62, (196, 70, 138)), (0.85, (252, 140, 128)), (1, (255, 196, 150))]
    img = vgradient(W, H, sky, 0, horizon)
    sea = vgradient(W, H - horizon, [(0, (160, 62, 122)), (0.4, (92, 34, 104)), (1, (36, 16, 66))])
    paste(img, sea, (0, horizon))
    # the sun and its glow
    sun_x, sun_y = 520, horizon - 22
    g = Sketch(W, H, ss=1)
    g.circle(sun_x, sun_y, 150, fill=(255, 150, 140, 120))
    over(img, blur(g.image(), 80))
    g = Sketch(W, H, ss=1)
    g.circle(sun_x, sun_y, 64, fill=(255, 210, 170, 200))
    over(img, blur(g.image(), 18))
    sun = Sketch(W, H)
    sun.circle(sun_x, sun_y, 46, fill=(255, 232, 196, 255))
    sun_img = sun.image()
    clear_box(sun_img, (0, horizon, W, H))
    over(img, sun_img)
    # long clouds crossing the sky
    clouds = Sketch(W, H, ss=1)
    for x, y, w, h, c in ((60, 120, 420, 26, (255, 160, 200, 90)), (300, 190, 520, 20, (255, 190, 200, 80)),
                          (-80, 250, 480, 30, (200, 90, 170, 110)), (380, 300, 420, 16, (255, 200, 190, 110)),
                          (120, 330, 300, 12, (255, 170, 170, 90)), (520, 80, 300, 18, (190, 110, 220, 80))):
        clouds.ellipse((x, y, x + w, y + h), fill=c)
    over(img, blur(clouds.image(), 9))
    # stars in the high sky
    st = Sketch(W, H, ss=2)
    for _ in range(110):
        x, y = rnd.uniform(0, W), rnd.uniform(0, 170) ** 1.0
        st.circle(x, y, rnd.choice((0.5, 0.6, 0.8, 1.1)), fill=(255, 240, 255, int(200 * (1 - y / 200))))
    over(img, st.image())
    sp = Sketch(W, H)
    for x, y, r in ((140, 46, 5), (612, 36, 4), (410, 70, 3.5), (690, 120, 3)):
        sp.polygon(star_points(x, y, r), (255, 245, 255, 230))
    over(img, glow(sp.image(), 3))
    over(img, sp.image())
    # distant hills on both sides of the sun
    hills = Sketch(W, H, ss=2)
    far = [(0, horizon)] + [(x, horizon - 26 - 22 * math.sin(x / 70.0) - 14 * math.sin(x / 23.0 + 1)) for x in range(0, 330, 6)] + [(330, horizon)]
    hills.polygon(far, (120, 44, 120, 255))
    near = [(600, horizon)] + [(x, horizon - 16 - 18 * math.sin((x - 600) / 40.0) ** 2) for x in range(600, W + 6, 6)] + [(W, horizon)]
    hills.polygon(near, (110, 40, 116, 255))
    over(img, hills.image())
    # the sun's path on the water
    path = Sketch(W, H, ss=2)
    for i in range(26):
        y = horizon + 6 + i * 7 + rnd.uniform(-2, 2)
        half = 60 - i * 1.6 + rnd.uniform(-12, 12)
        x = sun_x + rnd.uniform(-10, 10)
        path.rrect((x - half, y, x + half, y + 2.2), 1, fill=(255, 214, 180, int(190 - i * 6)))
    over(img, blur(path.image(), 0.6))
    # floating light motes for a warm, dreamy air
    mote = Sketch(W, H, ss=1)
    for _ in range(26):
        x, y, r = rnd.uniform(0, W), rnd.uniform(40, H), rnd.uniform(6, 22)
        mote.circle(x, y, r, fill=(255, 190, 220, rnd.randint(30, 70)))
    over(img, blur(mote.image(), 3))
    return img


def alpha_squad():
    """阿尔法小队: a tactical display in blue and cyan over a glowing grid."""
    rnd = random.Random(2)
    horizon = 318

    def bg(x, y):
        t = y / H
        base = ramp([(0, (6, 18, 52)), (0.55, (12, 54, 120)), (0.6, (14, 64, 132)), (1, (4, 14, 42))], t)
        return mix(base, (20, 90, 170), max(0.0, 0.25 - abs(x / W - 0.5)) * 0.8)
    img = field(W, H, bg, step=8)
    # horizon glow
    hz = Sketch(W, H, ss=1)
    hz.ellipse((-100, horizon - 40, W + 100, horizon + 40), fill=(60, 200, 255, 150))
    over(img, blur(hz.image(), 26))
    # perspective floor grid
    grid = Sketch(W, H, ss=2)
    vx = W / 2
    for i in range(-18, 19):
        x_bottom = vx + i * 70
        grid.line([(vx + i * 6, horizon), (x_bottom, H)], (80, 210, 255, 110), width=1.0, round_caps=False)
    y = horizon + 4
    gap = 5
    while y < H:
        a = int(min(160, 60 + (y - horizon) * 0.6))
        grid.line([(0, y), (W, y)], (80, 210, 255, a), width=1.0, round_caps=False)
        gap *= 1.28
        y += gap
    g_img = grid.image()
    over(img, glow(g_img, 3, 0.8))
    over(img, g_img)
    # hexagon lattice fading across the upper right
    hexes = Sketch(W, H, ss=2)
    r = 22
    for row in range(0, 9):
        for col in range(0, 14):
            cx = 420 + col * r * 1.5
            cy = 20 + row * r * math.sqrt(3) + (col % 2) * r * math.sqrt(3) / 2
            if cy > horizon - 30:
                continue
            fade = max(0.0, min(1.0, (cx - 420) / 220)) * (1 - cy / horizon)
            if fade <= 0.03:
                continue
            pts = [(cx + r * 0.92 * math.cos(math.pi / 3 * k), cy + r * 0.92 * math.sin(math.pi / 3 * k)) for k in range(7)]
            hexes.line(pts, (110, 220, 255, int(120 * fade)), width=1.0, round_caps=False)
            if rnd.random() < 0.12:
                hexes.polygon(pts[:6], (60, 180, 255, int(70 * fade)))
    over(img, hexes.image())
    # circuit traces on the left
    tr = Sketch(W, H, ss=2)
    for k in range(9):
        x, y = 0, 40 + k * 30 + rnd.uniform(-6, 6)
        pts = [(x, y)]
        x += rnd.uniform(40, 120)
        pts.append((x, y))
        d = rnd.choice((-1, 1)) * rnd.uniform(14, 34)
        x, y = x + abs(d), y + d
        pts.append((x, y))
        x += rnd.uniform(30, 110)
        pts.append((x, y))
        tr.line(pts, (90, 220, 255, 130), width=1.3)
        tr.circle(x, y, 2.6, outline=(140, 235, 255, 200), width=1.2)
    t_img = tr.image()
    over(img, glow(t_img, 2.5, 0.9))
    over(img, t_img)
    # a targeting ring, partly off the right edge
    ring = Sketch(W, H, ss=2)
    cx, cy = 640, 150
    for rr, a, wdt in ((120, 70, 1.2), (96, 110, 2.0), (70, 60, 1.0)):
        ring.circle(cx, cy, rr, outline=(120, 230, 255, a), width=wdt)
    for k in range(0, 360, 30):
        t = math.radians(k)
        ring.line([(cx + 104 * math.cos(t), cy + 104 * math.sin(t)), (cx + 114 * math.cos(t), cy + 114 * math.sin(t))],
                  (150, 240, 255, 150), width=1.4, round_caps=False)
    ring.arc((cx - 96, cy - 96, cx + 96, cy + 96), 200, 290, (170, 245, 255, 220), width=3.0)
    over(img, glow(ring.image(), 3, 0.8))
    over(img, ring.image())
    # the squad's emblem, large and faint: a shield with two chevrons
    em = Sketch(W, H, ss=2)
    ex, ey = 190, 200
    shield = [(ex - 80, ey - 96), (ex + 80, ey - 96), (ex + 80, ey + 10), (ex, ey + 100), (ex - 80, ey + 10)]
    em.line(shield + [shield[0]], (120, 220, 255, 60), width=4.0)
    for dy in (-34, 14):
        em.line([(ex - 52, ey + dy + 30), (ex, ey + dy - 14), (ex + 52, ey + dy + 30)], (120, 220, 255, 50), width=14.0)
    over(img, em.image())
    # fine scan lines
    scan = blank(W, H)
    line = blank(W, 1, (0, 0, 0, 26))
    for y in range(0, H, 3):
        paste(scan, line, (0, y))
    over(img, scan)
    return img


def samba():
    """热情桑巴: carnival heat, sun rays, ribbons and confetti."""
    rnd = random.Random(3)
    cx, cy = 250, 170

    def bg(x, y):
        d = math.hypot(x - cx, (y - cy) * 1.15) / 620
        return ramp([(0, (246, 196, 70)), (0.28, (236, 128, 40)), (0.62, (204, 58, 56)), (1, (118, 24, 74))], d)
    img = field(W, H, bg, step=8)
    rays = Sketch(W, H, ss=2)
    n = 22
    for k in range(n):
        if k % 2:
            continue
        a0, a1 = 2 * math.pi * k / n, 2 * math.pi * (k + 1) / n
        rays.polygon([(cx, cy), (cx + 1200 * math.cos(a0), cy + 1200 * math.sin(a0)),
                      (cx + 1200 * math.cos(a1), cy + 1200 * math.sin(a1))], (255, 240, 170, 40))
    over(img, blur(rays.image(), 2))
    # ribbons sweeping across the lower half
    rib = Sketch(W, H, ss=2)
    bands = [(360, 40, 300, 0.0, 46, (40, 176, 96, 235)), (410, 34, 260, 1.4, 40, (255, 212, 52, 235)),
             (460, 30, 340, 2.6, 40, (24, 150, 150, 230)), (505, 26, 280, 0.7, 60, (120, 40, 120, 220))]
    for base, amp, period, phase, thick, colour in bands:
        top = _wave(-10, W + 10, base, amp, period, phase)
        bottom = [(x, y + thick) for x, y in reversed(_wave(-10, W + 10, base + 4, amp, period, phase + 0.3))]
        rib.polygon(top + bottom, colour)
    r_img = rib.image()
    over(img, blur(paint((60, 0, 20, 120), r_img.getchannel("A")), 8))
    over(img, r_img)
    hi = Sketch(W, H, ss=2)
    for base, amp, period, phase, thick, colour in bands[:3]:
        hi.line(_wave(-10, W + 10, base + 3, amp, period, phase), (255, 255, 255, 90), width=1.5, round_caps=False)
    over(img, hi.image())
    # feather fans in the top right corner
    fan = Sketch(W, H, ss=2)
    fx, fy = 690, 20
    for k in range(9):
        a = math.radians(100 + k * 14)
        tipx, tipy = fx + 190 * math.cos(a), fy + 190 * math.sin(a)
        col = [(255, 80, 140), (255, 200, 60), (60, 200, 120)][k % 3]
        nx, ny = -math.sin(a) * 16, math.cos(a) * 16
        fan.polygon([(fx, fy), (tipx * 0.55 + fx * 0.45 + nx, tipy * 0.55 + fy * 0.45 + ny), (tipx, tipy),
                     (tipx * 0.55 + fx * 0.45 - nx, tipy * 0.55 + fy * 0.45 - ny)], rgba(col, 170))
    over(img, fan.image())
    # confetti
    conf = Sketch(W, H, ss=2)
    palette = [(255, 255, 255), (60, 210, 120), (255, 220, 60), (255, 90, 150), (70, 200, 230), (160, 80, 220)]
    for _ in range(170):
        x, y = rnd.uniform(0, W), rnd.uniform(0, H)
        col = rgba(rnd.choice(palette), rnd.randint(150, 230))
        if rnd.random() < 0.4:
            conf.circle(x, y, rnd.uniform(1.6, 3.4), fill=col)
        else:
            a = rnd.uniform(0, math.pi)
            lx, ly = 4.5 * math.cos(a), 4.5 * math.sin(a)
            wx, wy = -1.8 * math.sin(a), 1.8 * math.cos(a)
            conf.polygon([(x - lx - wx, y - ly - wy), (x + lx - wx, y + ly - wy), (x + lx + wx, y + ly + wy), (x - lx + wx, y - ly + wy)], col)
    over(img, conf.image())
    return img


def deep_sea():
    """沧海之曜: sunlight falling through deep water, with rising bubbles."""
    rnd = random.Random(4)
    img = vgradient(W, H, [(0, (34, 150, 176)), (0.22, (18, 102, 146)), (0.6, (8, 52, 104)), (1, (3, 18, 50))])
    # light shafts from the surface
    shafts = Sketch(W, H, ss=1)
    for x, w, lean, a in ((80, 60, 160, 70), (210, 36, 120, 60), (330, 90, 180, 80), (470, 40, 140, 55),
                          (560, 70, 200, 70), (680, 44, 120, 50)):
        shafts.polygon([(x, -10), (x + w, -10), (x + w + lean + w * 0.8, H * 0.95), (x + lean - w * 0.3, H * 0.95)],
                       (190, 245, 255, a))
    sh = blur(shafts.image(), 14)
    fade = vgradient(W, H, [(0, (255, 255, 255, 255)), (0.7, (255, 255, 255, 80)), (1, (255, 255, 255, 0))])
    over(img, paint(sh, _mul(sh.getchannel("A"), fade.getchannel("A"))))
    # the radiant spot where the sun meets the surface
    sun = Sketch(W, H, ss=1)
    sun.ellipse((250, -120, 560, 80), fill=(230, 255, 255, 150))
    over(img, blur(sun.image(), 40))
    # caustic ripples just below the surface
    rip = Sketch(W, H, ss=2)
    for k in range(7):
        base = 14 + k * 11
        rip.line(_wave(-10, W + 10, base, 3 + k * 0.4, 90 + k * 17, k * 1.3, step=4), (220, 255, 255, 90 - k * 10),
                 width=1.2, round_caps=False)
    over(img, blur(rip.image(), 0.6))
    # sea floor dunes and swaying weed
    floor = Sketch(W, H, ss=2)
    far = [(0, H)] + _wave(0, W, H - 62, 14, 330, 0.6) + [(W, H)]
    floor.polygon(far, (6, 40, 80, 255))
    near = [(0, H)] + _wave(0, W, H - 34, 12, 240, 2.2) + [(W, H)]
    floor.polygon(near, (3, 24, 56, 255))
    for bx in (60, 84, 640, 668, 700):
        pts = [(bx + 7 * math.sin(t / 9.0), H - 30 - t) for t in range(0, 120, 6)]
        floor.line(pts, (10, 90, 110, 220), width=3.2)
    over(img, floor.image())
    # bubbles
    bub = Sketch(W, H, ss=2)
    for _ in range(48):
        x, y = rnd.uniform(0, W), rnd.uniform(90, H - 40)
        r = rnd.choice((2, 2.5, 3, 4, 5, 7, 9))
        a = rnd.randint(110, 200)
        bub.circle(x, y, r, outline=(210, 250, 255, a), width=1.0 if r < 6 else 1.4)
        bub.circle(x - r * 0.35, y - r * 0.35, max(0.6, r * 0.22), fill=(255, 255, 255, a))
    over(img, bub.image())
    # a soft luminous pearl deep in the water: wide halo, tight glow, small bright core
    for radius, blur_r, colour in ((90, 40, (110, 230, 255, 70)), (34, 14, (170, 245, 255, 120)), (9, 4, (235, 255, 255, 230))):
        orb = Sketch(W, H, ss=1)
        orb.circle(604, 326, radius, fill=colour)
        over(img, blur(orb.image(), blur_r))
    sp = Sketch(W, H)
    sp.polygon(star_points(604, 326, 11), (255, 255, 255, 235))
    over(img, sp.image())
    # drifting particles
    dust = Sketch(W, H, ss=2)
    for _ in range(140):
        dust.circle(rnd.uniform(0, W), rnd.uniform(0, H), rnd.choice((0.5, 0.7, 0.9)), fill=(200, 250, 255, rnd.randint(50, 150)))
    over(img, dust.image())
    return img


def _mul(a, b):
    from PIL import ImageChops
    return ImageChops.multiply(a, b)


def doll_party():
    """玩偶对对碰: pastel candy colours, polka dots and paired bubbles."""
    rnd = random.Random(5)

    def bg(x, y):
        t = (x / W) * 0.65 + (y / H) * 0.35
        return ramp([(0, (240, 150, 196)), (0.5, (184, 156, 240)), (1, (126, 182, 240))], t)
    img = field(W, H, bg, step=8)
    # polka dots in a staggered grid
    dots = Sketch(W, H, ss=2)
    step = 38
    for j in range(0, H // step + 2):
        for i in range(0, W // step + 2):
            x = i * step + (step / 2 if j % 2 else 0)
            y = j * step
            dots.circle(x, y, 4.2, fill=(255, 255, 255, 80))
    over(img, dots.image())
    # big soft bubbles, touching in pairs
    big = Sketch(W, H, ss=2)
    pairs = [((120, 140, 70, (255, 140, 190)), (218, 170, 40, (140, 190, 255))),
             ((560, 110, 60, (150, 210, 255)), (640, 60, 36, (255, 214, 120))),
             ((600, 420, 80, (255, 160, 200)), (486, 470, 50, (186, 160, 255))),
             ((240, 430, 46, (120, 220, 200)), (310, 380, 34, (255, 170, 200)))]
    for (x1, y1, r1, c1), (x2, y2, r2, c2) in pairs:
        for x, y, r, c in ((x1, y1, r1, c1), (x2, y2, r2, c2)):
            big.circle(x, y, r, fill=rgba(c, 150), outline=(255, 255, 255, 200), width=3)
            big.ellipse((x - r * 0.55, y - r * 0.62, x - r * 0.05, y - r * 0.3), fill=(255, 255, 255, 150))
    b_img = big.image()
    over(img, blur(paint((160, 90, 170, 70), b_img.getchannel("A")), 8), (0, 6))
    over(img, b_img)
    # sprinkles of hearts and stars
    fun = Sketch(W, H, ss=2)
    for _ in range(34):
        x, y = rnd.uniform(0, W), rnd.uniform(0, H)
        col = rgba(rnd.choice([(255, 255, 255), (255, 120, 170), (255, 200, 90), (120, 170, 255), (150, 220, 180)]), 220)
        s = rnd.uniform(5, 10)
        if rnd.random() < 0.5:
            fun.polygon(_heart(x, y, s), col)
        else:
            fun.polygon(_star5(x, y, s, s * 0.45, rnd.uniform(0, 1)), col)
    over(img, fun.image())
    # a ribbon of tiny dashes, like stitching on a plush toy
    st = Sketch(W, H, ss=2)
    pts = _wave(-10, W + 10, 290, 40, 380, 0.9, step=3)
    for k in range(0, len(pts) - 3, 6):
        st.line(pts[k:k + 4], (255, 255, 255, 170), width=2.2)
    over(img, st.image())
    return img


def _heart(cx, cy, s, n=40):
    pts = []
    for i in range(n):
        t = 2 * math.pi * i / n
        x = 16 * math.sin(t) ** 3
        y = -(13 * math.cos(t) - 5 * math.cos(2 * t) - 2 * math.cos(3 * t) - math.cos(4 * t))
        pts.append((cx + x * s / 16, cy + y * s / 16))
    return pts


def _star5(cx, cy, ro, ri, turn):
    pts = []
    for k in range(10):
        r = ro if k % 2 == 0 else ri
        a = -math.pi / 2 + math.pi * k / 5 + turn
        pts.append((cx + r * math.cos(a), cy + r * math.sin(a)))
    return pts


SKINS = [sunset, alpha_squad, samba, deep_sea, doll_party]


def skin(n):
    """Skin n (1-based), every pixel at alpha 102."""
    return set_alpha(SKINS[n - 1]().convert("RGB"), SKIN_ALPHA)
