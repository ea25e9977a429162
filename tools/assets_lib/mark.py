"""The program's mark: a four-pointed star circled by a tilted orbit, on a violet tile."""
import math

from .paint import WHITE, Sketch, blank, blur, field, mix, over, paint, rgba, with_alpha


def star_points(cx, cy, outer, inner_pow=3.4, n=96, squash=1.0):
    """Sparkle outline: an astroid-like curve whose sides bow inwards."""
    pts = []
    for i in range(n):
        t = 2 * math.pi * i / n
        c, s = math.cos(t), math.sin(t)
        x = math.copysign(abs(c) ** inner_pow, c) * outer
        y = math.copysign(abs(s) ** inner_pow, s) * outer * squash
        pts.append((cx + x, cy + y))
    return pts


def orbit_points(cx, cy, a, b, tilt_deg, t0=0.0, t1=2 * math.pi, n=120):
    th = math.radians(tilt_deg)
    pts = []
    for i in range(n + 1):
        t = t0 + (t1 - t0) * i / n
        x, y = a * math.cos(t), b * math.sin(t)
        pts.append((cx + x * math.cos(th) - y * math.sin(th), cy + x * math.sin(th) + y * math.cos(th)))
    return pts


def tile(size, radius_frac=0.24):
    """The rounded violet-to-blue tile behind the star."""
    s = size
    mask_sk = Sketch(s, s)
    inset = max(0.5, s / 64)
    mask_sk.rrect((inset, inset, s - inset, s - inset), s * radius_frac, fill=(255, 255, 255))
    mask = mask_sk.mask()

    def colour(x, y):
        t = (x * 0.55 + y * 0.45) / s
        return mix(mix((122, 78, 255), (56, 118, 255), min(1, max(0, t))), (40, 40, 140), max(0.0, t - 0.75))
    body = paint(field(s, s, colour, step=max(1, s // 16)), mask)
    # a soft light from the top left, kept inside the tile
    sk = Sketch(s, s)
    sk.ellipse((-s * 0.5, -s * 0.6, s * 0.7, s * 0.42), fill=(255, 255, 255, 46))
    light = paint(blur(sk.image(), s / 10), mask)
    over(body, light)
    if s >= 24:
        rim = Sketch(s, s)
        rim.rrect((inset, inset, s - inset, s - inset), s * radius_frac, outline=(255, 255, 255, 70), width=max(1.0, s / 48))
        over(body, rim.image())
    return body


def sparkle(size, cx, cy, outer, with_orbit=True, orbit_colour=(214, 206, 255)):
    s = size
    layer = blank(s, s)
    if with_orbit:
        a, b, tilt = outer * 1.08, outer * 0.40, -24
        back = Sketch(s, s)
        back.line(orbit_points(cx, cy, a, b, tilt, math.pi, 2 * math.pi), rgba(orbit_colour, 150), width=max(1.0, s / 40), round_caps=False)
        over(layer, back.image())
    halo = Sketch(s, s)
    halo.polygon(star_points(cx, cy, outer * 1.05), (255, 255, 255, 255))
    over(layer, with_alpha(blur(halo.image(), max(1.0, s / 22)), 0.8))
    st = Sketch(s, s)
    st.polygon(star_points(cx, cy, outer), WHITE)
    st.circle(cx, cy, outer * 0.16, fill=WHITE)
    over(layer, st.image())
    if with_orbit:
        front = Sketch(s, s)
        front.line(orbit_points(cx, cy, a, b, tilt, 0, math.pi), rgba(orbit_colour, 235), width=max(1.0, s / 32), round_caps=False)
        # a small planet riding the orbit
        px, py = orbit_points(cx, cy, a, b, tilt, 0.62 * math.pi, 0.62 * math.pi, 1)[0]
        front.circle(px, py, max(1.1, s / 26), fill=(120, 230, 255))
        over(layer, front.image())
    return layer


def mark(size):
    """The full mark at one size; small sizes drop the orbit to stay legible."""
    s = size
    img = tile(s)
    if s <= 16:
        over(img, sparkle(s, s / 2, s / 2, s * 0.36, with_orbit=False))
    else:
        over(img, sparkle(s, s * 0.5, s * 0.52, s * 0.37))
        twinkle = Sketch(s, s)
        twinkle.polygon(star_points(s * 0.78, s * 0.22, s * 0.085), (255, 255, 255, 230))
        over(img, twinkle.image())
    return img
