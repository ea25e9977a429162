"""Small drawing vocabulary shared by the picture generators.

Shapes are drawn on a supersampled layer and reduced with a box filter, which
gives clean anti-aliasing without depending on PIL's own (aliased) primitives.
Pillow resizes RGBA in premultiplied form, so edges do not pick up dark fringes.

Every routine works in the picture's own pixels (1x). set_scale(1.5) or set_scale(2) makes the
same routines draw the picture that much larger: sizes, positions, line widths, radii, blurs and
font sizes are multiplied here, so larger drawings are drawn, not enlarged.
"""
import math

from PIL import Image, ImageDraw, ImageFilter, ImageFont

FONT_PATH = "/usr/share/fonts/truetype/wqy/wqy-zenhei.ttc"
FONT_SMOOTH = 0   # outline face
FONT_SHARP = 2    # face with hand-tuned bitmaps at 12..16 px
SS = 4

WHITE = (255, 255, 255)

S = 1  # the scale pictures are drawn at


def set_scale(scale):
    global S
    S = scale


def ipx(v):
    """A length or place in the picture's own pixels, in whole pixels of the drawing."""
    return int(v) if S == 1 else int(math.floor(v * S + 0.5))


def rgba(colour, alpha=255):
    if len(colour) == 4:
        return tuple(colour)
    return (colour[0], colour[1], colour[2], alpha)


def mix(a, b, t):
    a, b = rgba(a), rgba(b)
    return tuple(int(round(a[i] + (b[i] - a[i]) * t)) for i in range(4))


def ramp(stops, t):
    """Colour at t along [(position, colour), ...] sorted by position."""
    if t <= stops[0][0]:
        return rgba(stops[0][1])
    for (p0, c0), (p1, c1) in zip(stops, stops[1:]):
        if t <= p1:
            return mix(c0, c1, 0.0 if p1 == p0 else (t - p0) / (p1 - p0))
    return rgba(stops[-1][1])


def blank(w, h, colour=(0, 0, 0, 0)):
    return Image.new("RGBA", (ipx(w), ipx(h)), rgba(colour))


def vgradient(w, h, stops, y0=0, y1=None):
    """Top-to-bottom gradient; t runs from row y0 to row y1 (default: the whole height)."""
    w, h, y0 = ipx(w), ipx(h), y0 * S
    y1 = h - 1 if y1 is None else y1 * S
    col = Image.new("RGBA", (1, h))
    span = max(1, y1 - y0)
    col.putdata([ramp(stops, (y - y0) / span) for y in range(h)])
    return col.resize((w, h), Image.NEAREST)


def hgradient(w, h, stops, x0=0, x1=None):
    w, h, x0 = ipx(w), ipx(h), x0 * S
    x1 = w - 1 if x1 is None else x1 * S
    row = Image.new("RGBA", (w, 1))
    span = max(1, x1 - x0)
    row.putdata([ramp(stops, (x - x0) / span) for x in range(w)])
    return row.resize((w, h), Image.NEAREST)


def field(w, h, fn, step=4):
    """Evaluate fn(x, y) -> colour on a coarse grid and smooth it up to w x h.

    Meant for slowly varying colour fields (skies, glows); fast without numpy.
    """
    w, h, dstep = ipx(w), ipx(h), step * S
    sw, sh = max(2, math.ceil(w / dstep) + 1), max(2, math.ceil(h / dstep) + 1)
    small = Image.new("RGBA", (sw, sh))
    small.putdata([rgba(fn(i * step, j * step)) for j in range(sh) for i in range(sw)])
    return small.resize((w, h), Image.BILINEAR, box=(0, 0, (w - 1) / dstep + 0.0001, (h - 1) / dstep + 0.0001))


def over(base, layer, xy=(0, 0)):
    """Composite layer onto base in place (layer may hang off the edges)."""
    x, y = ipx(xy[0]), ipx(xy[1])
    sx0, sy0 = max(0, -x), max(0, -y)
    sx1, sy1 = min(layer.width, base.width - x), min(layer.height, base.height - y)
    if sx1 <= sx0 or sy1 <= sy0:
        return base
    part = layer.crop((sx0, sy0, sx1, sy1)) if (sx0, sy0, sx1, sy1) != (0, 0, layer.width, layer.height) else layer
    base.alpha_composite(part, dest=(x + sx0, y + sy0))
    return base


def paste(base, layer, xy):
    """layer put into base at xy, replacing what was there."""
    base.paste(layer, (ipx(xy[0]), ipx(xy[1])))
    return base


def clear_box(img, box):
    """Make the box (x0, y0, x1, y1) transparent."""
    img.paste((0, 0, 0, 0), tuple(ipx(v) for v in box))
    return img


def crop(img, box):
    return img.crop(tuple(ipx(v) for v in box))


def with_alpha(img, factor):
    """Scale the alpha channel of img by factor (0..1)."""
    r, g, b, a = img.split()
    a = a.point(lambda v: int(round(v * factor)))
    return Image.merge("RGBA", (r, g, b, a))


def blur(img, radius):
    return img.filter(ImageFilter.GaussianBlur(radius * S))


def glow(layer, radius, strength=1.0):
    """A soft halo made from the layer's own pixels."""
    g = blur(layer, radius)
    return with_alpha(g, strength) if strength != 1.0 else g


def set_alpha(img, value):
    out = img.convert("RGBA")
    out.putalpha(value)
    return out


def clear_transparent(img, rgb=(0, 0, 0)):
    """Give fully transparent pixels one fixed colour.

    Decoders that ignore alpha then show that colour, and the file bytes do
    not depend on what happened to lie under the transparent parts.
    """
    px = img.load()
    for y in range(img.height):
        for x in range(img.width):
            if px[x, y][3] == 0:
                px[x, y] = (rgb[0], rgb[1], rgb[2], 0)
    return img


class Sketch:
    """A supersampled drawing layer; coordinates are in final pixels (floats)."""

    def __init__(self, w, h, ss=SS):
        # self.s: pixels of the layer per pixel of the picture's own size
        self.w, self.h, self.s = ipx(w), ipx(h), ss * S
        self.im = Image.new("RGBA", (self.w * ss, self.h * ss), (0, 0, 0, 0))
        self.d = ImageDraw.Draw(self.im)

    def _box(self, box):
        x0, y0, x1, y1 = box
        s = self.s
        return (x0 * s, y0 * s, x1 * s - 1, y1 * s - 1)

    def _pts(self, pts):
        return [(x * self.s, y * self.s) for x, y in pts]

    def ellipse(self, box, fill=None, outline=None, width=1.0):
        self.d.ellipse(self._box(box), fill=rgba(fill) if fill else None,
                       outline=rgba(outline) if outline else None,
                       width=max(1, int(round(width * self.s))))
        return self

    def circle(self, cx, cy, r, **kw):
        return self.ellipse((cx - r, cy - r, cx + r, cy + r), **kw)

    def rrect(self, box, radius, fill=None, outline=None, width=1.0):
        self.d.rounded_rectangle(self._box(box), radius=radius * self.s,
                                 fill=rgba(fill) if fill else None,
                                 outline=rgba(outline) if outline else None,
                                 width=max(1, int(round(width * self.s))))
        return self

    def rect(self, box, fill):
        self.d.rectangle(self._box(box), fill=rgba(fill))
        return self

    def polygon(self, pts, fill):
        self.d.polygon(self._pts(pts), fill=rgba(fill))
        return self

    def line(self, pts, fill, width=1.0, round_caps=True):
        pts = self._pts(pts)
        wpx = max(1, int(round(width * self.s)))
        self.d.line(pts, fill=rgba(fill), width=wpx, joint="curve")
        if round_caps and wpx > 2:
            r = wpx / 2.0
            for x, y in (pts[0], pts[-1]):
                self.d.ellipse((x - r, y - r, x + r - 1, y + r - 1), fill=rgba(fill))
        return self

    def arc(self, box, start, end, fill, width=1.0):
        self.d.arc(self._box(box), start, end, fill=rgba(fill), width=max(1, int(round(width * self.s))))
        return self

    def pieslice(self, box, start, end, fill):
        self.d.pieslice(self._box(box), start, end, fill=rgba(fill))
        return self

    def image(self):
        return self.im.resize((self.w, self.h), Image.BOX)

    def mask(self):
        return self.image().getchannel("A")


def font(size, face=FONT_SMOOTH):
    return ImageFont.truetype(FONT_PATH, size, index=face)


def text_mask(w, h, xy, text, size, anchor="la", bold=0.0, ss=SS, spacing=0.0):
    """Anti-aliased text coverage as an L mask.

    bold is an extra stroke in final pixels (WQY has no bold face).
    spacing adds letter spacing in final pixels.
    """
    w, h = ipx(w), ipx(h)
    m = Image.new("L", (w * ss, h * ss), 0)
    d = ImageDraw.Draw(m)
    ss = ss * S
    f = font(size * ss if S == 1 else int(round(size * ss)))
    stroke = int(round(bold * ss))
    if spacing:
        total = sum(d.textlength(ch, font=f) for ch in text) + spacing * ss * (len(text) - 1)
        x, y = xy[0] * ss, xy[1] * ss
        if anchor[0] == "m":
            x -= total / 2
        elif anchor[0] == "r":
            x -= total
        for ch in text:
            d.text((x, y), ch, font=f, fill=255, anchor="l" + anchor[1], stroke_width=stroke, stroke_fill=255)
            x += d.textlength(ch, font=f) + spacing * ss
    else:
        d.text((xy[0] * ss, xy[1] * ss), text, font=f, fill=255, anchor=anchor,
               stroke_width=stroke, stroke_fill=255)
    return m.resize((w, h), Image.BOX)


def text_direct(w, h, xy, text, size, anchor="la", face=FONT_SMOOTH):
    """Text rendered at final size with the font's own hinting (for small sizes)."""
    m = Image.new("L", (ipx(w), ipx(h)), 0)
    if S != 1:
        xy, size = (xy[0] * S, xy[1] * S), int(round(size * S))
    ImageDraw.Draw(m).text(xy, text, font=font(size, face), fill=255, anchor=anchor)
    return m


def paint(fill, mask):
    """Colour (or RGBA image of the mask's size) shown through an L mask."""
    from PIL import ImageChops
    w, h = mask.size
    src = Image.new("RGBA", (w, h), rgba(fill)) if isinstance(fill, tuple) else fill
    r, g, b, a = src.split()
    return Image.merge("RGBA", (r, g, b, ImageChops.multiply(a, mask)))


def shadow_of(layer, radius, colour=(0, 0, 0), opacity=0.6, offset=(0, 1)):
    """A blurred, offset silhouette of the layer, to place under it."""
    a = layer.getchannel("A")
    sh = paint(rgba(colour), a)
    pad = Image.new("RGBA", layer.size, (0, 0, 0, 0))
    over(pad, sh, offset)
    return with_alpha(blur(pad, radius), opacity) if radius else with_alpha(pad, opacity)


def placed(img, w, h, xy):
    """img on a transparent w x h layer at xy, so effects around it are not clipped."""
    layer = blank(w, h)
    over(layer, img, xy)
    return layer


def stack(*layers):
    base = Image.new("RGBA", layers[0].size, (0, 0, 0, 0))
    for layer in layers:
        over(base, layer)
    return base


def nine_grid(src, w, h, margins):
    """Nine-grid stretch as the engine draws backgrounds (for previews)."""
    l, t, r, b = margins
    sw, sh = src.size
    out = blank(w, h)
    xs = [(0, l, 0, l), (l, sw - r, l, w - r), (sw - r, sw, w - r, w)]
    ys = [(0, t, 0, t), (t, sh - b, t, h - b), (sh - b, sh, h - b, h)]
    for sx0, sx1, dx0, dx1 in xs:
        for sy0, sy1, dy0, dy1 in ys:
            if sx1 <= sx0 or sy1 <= sy0 or dx1 <= dx0 or dy1 <= dy0:
                continue
            part = src.crop((sx0, sy0, sx1, sy1)).resize((dx1 - dx0, dy1 - dy0), Image.BILINEAR)
            out.paste(part, (dx0, dy0))
    return out
