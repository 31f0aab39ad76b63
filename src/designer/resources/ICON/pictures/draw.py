#!/usr/bin/env python3
# Draws the orientation pictures of the Printer Settings page as 32 x 32 XPM icons into the folder
# given (python3 draw.py ..): 128 landscape, 129 portrait, 130 the printer's default.
import sys, os

W = H = 32
COLORS = {' ': 'None', 'k': '#000000', 'g': '#808080', 'l': '#C0C0C0', 'w': '#FFFFFF', 'b': '#000080'}

class Canvas:
    def __init__(s):
        s.p = [[' '] * W for _ in range(H)]
    def px(s, x, y, c):
        if 0 <= x < W and 0 <= y < H: s.p[y][x] = c
    def line(s, x0, y0, x1, y1, c):
        dx, dy = abs(x1 - x0), -abs(y1 - y0); sx = 1 if x0 < x1 else -1; sy = 1 if y0 < y1 else -1; e = dx + dy
        while True:
            s.px(x0, y0, c)
            if x0 == x1 and y0 == y1: break
            e2 = 2 * e
            if e2 >= dy: e += dy; x0 += sx
            if e2 <= dx: e += dx; y0 += sy
    def fill(s, x0, y0, x1, y1, c):
        for y in range(y0, y1 + 1):
            for x in range(x0, x1 + 1): s.px(x, y, c)
    def rect(s, x0, y0, x1, y1, c):
        s.line(x0, y0, x1, y0, c); s.line(x1, y0, x1, y1, c); s.line(x1, y1, x0, y1, c); s.line(x0, y1, x0, y0, c)
    def xpm(s, name):
        used = sorted({c for row in s.p for c in row})
        out = ['/* XPM */', 'static const char* %s[] = {' % name, '"%d %d %d 1",' % (W, H, len(used))]
        out += ['"%s c %s",' % (c, COLORS[c]) for c in used]
        out += ['"%s"%s' % (''.join(row), ',' if i < H - 1 else '') for i, row in enumerate(s.p)]
        return '\n'.join(out) + '\n};\n'

def page(c, x0, y0, x1, y1):
    # A sheet with a folded corner and its shadow.
    f = 5
    c.fill(x0 + 1, y1 + 1, x1 + 1, y1 + 1, 'g'); c.fill(x1 + 1, y0 + f + 1, x1 + 1, y1 + 1, 'g')
    c.fill(x0, y0, x1, y1, 'w'); c.rect(x0, y0, x1, y1, 'k')
    c.fill(x1 - f + 1, y0, x1, y0 + f - 1, ' ')
    c.line(x1 - f, y0, x1, y0 + f, 'k')
    c.line(x1 - f, y0, x1 - f, y0 + f, 'k'); c.line(x1 - f, y0 + f, x1, y0 + f, 'k')
    for k in range(2, f):
        c.line(x1 - f + 1, y0 + k, x1 - f + k - 1, y0 + k, 'l')

def letter_a(c, cx, top, h):
    # A capital A, two strokes wide, standing on the page.
    half = h // 2
    for d in (0, 1):
        c.line(cx - half + d, top + h, cx + d, top, 'b')
        c.line(cx + half + d, top + h, cx + 1 + d - 1, top, 'b')
    c.line(cx - half // 2 + 1, top + h * 3 // 5, cx + half // 2 + 1, top + h * 3 // 5, 'b')

def portrait():
    c = Canvas(); page(c, 6, 1, 25, 29); letter_a(c, 15, 10, 14); return c

def landscape():
    c = Canvas(); page(c, 1, 6, 29, 25); letter_a(c, 15, 10, 12); return c

def printer():
    c = Canvas()
    # Paper in the tray, the body, the slot, the paper coming out and a lamp.
    c.fill(9, 2, 22, 12, 'w'); c.rect(9, 2, 22, 12, 'k')
    for y in (5, 7, 9): c.line(11, y, 20, y, 'g')
    c.fill(3, 12, 28, 23, 'l'); c.rect(3, 12, 28, 23, 'k')
    c.line(4, 13, 27, 13, 'w'); c.line(4, 13, 4, 22, 'w')
    c.line(5, 22, 27, 22, 'g'); c.line(27, 14, 27, 22, 'g')
    c.fill(7, 16, 24, 17, 'k')
    c.fill(24, 19, 25, 20, 'b')
    c.fill(8, 24, 23, 29, 'w'); c.rect(8, 23, 23, 29, 'k')
    for y in (25, 27): c.line(10, y, 21, y, 'g')
    return c

def main():
    out = sys.argv[1] if len(sys.argv) > 1 else '..'
    for rid, name, draw in ((128, 'landscape', landscape), (129, 'portrait', portrait), (130, 'printer_default', printer)):
        with open(os.path.join(out, str(rid)), 'w') as f:
            f.write(draw().xpm(name))

main()
