#!/usr/bin/env python3
# Draws the command pictures (133, mask 134) and the toolbox pictures (116, mask 118) of the
# toolbars as PNG files into the folder given (python3 draw.py ..). A mask pixel is white where the picture
# lets the target show.
import struct, zlib, sys, os

def png(path, w, h, rows, gray1=False):
    raw = b''
    for r in rows:
        if gray1:
            bits = 0; line = bytearray()
            for i, v in enumerate(r):
                bits = (bits << 1) | (1 if v else 0)
                if i % 8 == 7: line.append(bits); bits = 0
            if w % 8: line.append(bits << (8 - w % 8))
            raw += b'\0' + bytes(line)
        else:
            raw += b'\0' + b''.join(struct.pack('BBB', (c >> 16) & 255, (c >> 8) & 255, c & 255) for c in r)
    def chunk(t, d): return struct.pack('>I', len(d)) + t + d + struct.pack('>I', zlib.crc32(t + d) & 0xffffffff)
    ihdr = struct.pack('>IIBBBBB', w, h, 1 if gray1 else 8, 0 if gray1 else 2, 0, 0, 0)
    open(path, 'wb').write(b'\x89PNG\r\n\x1a\n' + chunk(b'IHDR', ihdr) + chunk(b'IDAT', zlib.compress(raw, 9)) + chunk(b'IEND', b''))

K=0x000000; G=0x808080; W=0xFFFFFF; B=0x0000C0; R=0xD00000; Y=0xF0D000; N=0x008000; L=0x6080FF; O=0xE08000; D=0x404040

class Canvas:
    def __init__(s, w, h, bg):
        s.w, s.h, s.bg = w, h, bg
        s.p = [[bg] * w for _ in range(h)]
        s.m = [[True] * w for _ in range(h)]
        s.ox = s.oy = 0
    def at(s, ox, oy): s.ox, s.oy = ox, oy
    def px(s, x, y, c):
        x += s.ox; y += s.oy
        if 0 <= x < s.w and 0 <= y < s.h: s.p[y][x] = c; s.m[y][x] = False
    def line(s, x0, y0, x1, y1, c, dash=0):
        dx, dy = abs(x1 - x0), -abs(y1 - y0); sx = 1 if x0 < x1 else -1; sy = 1 if y0 < y1 else -1; e = dx + dy; n = 0
        while True:
            if not dash or (n // dash) % 2 == 0: s.px(x0, y0, c)
            n += 1
            if x0 == x1 and y0 == y1: break
            e2 = 2 * e
            if e2 >= dy: e += dy; x0 += sx
            if e2 <= dx: e += dx; y0 += sy
    def rect(s, x0, y0, x1, y1, c, dash=0):
        s.line(x0, y0, x1, y0, c, dash); s.line(x1, y0, x1, y1, c, dash); s.line(x1, y1, x0, y1, c, dash); s.line(x0, y1, x0, y0, c, dash)
    def fill(s, x0, y0, x1, y1, c):
        for y in range(y0, y1 + 1):
            for x in range(x0, x1 + 1): s.px(x, y, c)
    def box(s, x0, y0, x1, y1, face, edge=K):
        s.fill(x0, y0, x1, y1, face); s.rect(x0, y0, x1, y1, edge)
    def ellipse(s, cx, cy, rx, ry, c, filled=None):
        import math
        for yy in range(-ry, ry + 1):
            for xx in range(-rx, rx + 1):
                d = (xx / (rx + .5)) ** 2 + (yy / (ry + .5)) ** 2
                if d <= 1:
                    inner = (xx / (rx - .5 if rx > 1 else .5)) ** 2 + (yy / (ry - .5 if ry > 1 else .5)) ** 2
                    if inner > 1: s.px(cx + xx, cy + yy, c)
                    elif filled is not None: s.px(cx + xx, cy + yy, filled)
    def text(s, x, y, t, c, scale=1):
        for ch in t:
            g = FONT.get(ch)
            if g is None: x += 4 * scale; continue
            for r, row in enumerate(g):
                for k, v in enumerate(row):
                    if v == '#':
                        for a in range(scale):
                            for b in range(scale): s.px(x + k * scale + a, y + r * scale + b, c)
            x += (len(g[0]) + 1) * scale

FONT = {
 'A': [".#.", "#.#", "###", "#.#", "#.#"], 'B': ["##.", "#.#", "##.", "#.#", "##."], 'a': ["...", "##.", "..#", "###", "###"],
 'U': ["#.#", "#.#", "#.#", "#.#", "###"], 'I': ["###", ".#.", ".#.", ".#.", "###"], '1': [".#", "##", ".#", ".#", ".#"],
 '2': ["##.", "..#", ".#.", "#..", "###"], '?': ["##.", "..#", ".#.", "...", ".#."], 'T': ["###", ".#.", ".#.", ".#.", ".#."],
 'D': ["##.", "#.#", "#.#", "#.#", "##."], 'R': ["##.", "#.#", "##.", "#.#", "#.#"], 'X': ["#.#", "#.#", ".#.", "#.#", "#.#"],
 'b': ["#..", "#..", "##.", "#.#", "##."], 'S': [".##", "#..", ".#.", "..#", "##."], 'O': [".#.", "#.#", "#.#", "#.#", ".#."],
 'L': ["#..", "#..", "#..", "#..", "###"], 'E': ["###", "#..", "##.", "#..", "###"], '{': [".#", "#.", "##", "#.", ".#"], '}': ["#.", ".#", "##", ".#", "#."],
 '<': ["..#", ".#.", "#..", ".#.", "..#"], '>': ["#..", ".#.", "..#", ".#.", "#.."], 'M': ["#.#", "###", "###", "#.#", "#.#"],
}

def page(c, x0=3, y0=1, x1=12, y1=14):
    c.box(x0, y0, x1, y1, W)
def lines(c, x0, x1, ys, col=G):
    for y in ys: c.line(x0, y, x1, y, col)

# ---- command pictures, 16 x 16 in a 256 x 80 strip, in the table's order
P = {}
def pic(i): 
    def deco(f): P[i] = f; return f
    return deco
@pic(1002)
def _(c): c.text(3, 2, 'B', K, 2); c.text(4, 2, 'B', K, 2)
@pic(1003)
def _(c):
    for k in range(10): c.line(9 - k // 3, 2 + k, 11 - k // 3, 2 + k, K)
    c.line(6, 2, 12, 2, K); c.line(4, 12, 10, 12, K)
@pic(1004)
def _(c): c.text(4, 1, 'U', K, 2); c.line(3, 13, 12, 13, K)
@pic(1005)
def _(c): lines(c, 2, 13, [3, 7, 11], K); lines(c, 2, 9, [5, 9, 13], K)
@pic(1006)
def _(c): lines(c, 2, 13, [3, 7, 11], K); lines(c, 4, 11, [5, 9, 13], K)
@pic(1007)
def _(c): lines(c, 2, 13, [3, 7, 11], K); lines(c, 6, 13, [5, 9, 13], K)
@pic(1000)
def _(c): c.text(1, 3, 'A', K, 2); c.text(9, 7, 'a', B)
@pic(1001)
def _(c): c.text(1, 5, 'a', K); c.text(6, 1, 'A', K, 2)
@pic(1009)
def _(c):
    for k in range(6): c.line(3 + k, 5 + k, 9 + k // 2, 2 + k // 2, D)
    c.rect(3, 5, 9, 10, K); c.line(10, 6, 12, 10, B)
@pic(1010)
def _(c): c.text(3, 1, 'A', K, 3)
@pic(1011)
def _(c):
    c.line(3, 10, 11, 2, K); c.line(4, 10, 12, 2, K); c.line(5, 10, 12, 3, K); c.px(2, 11, K); c.line(10, 2, 12, 4, O)
@pic(1012)
def _(c): c.line(1, 3, 14, 3, K); c.line(1, 7, 14, 7, K, 3); c.line(1, 11, 14, 11, K, 1)
@pic(7620)
def _(c):
    for y in range(1, 15, 3):
        for x in range(1, 15, 3): c.px(x, y, G)
    c.box(4, 4, 10, 10, L)
def align(c, kind):
    if kind in 'lcr':
        x = {'l': 2, 'c': 7, 'r': 13}[kind]; c.line(x, 1, x, 14, B)
        w1, w2 = 8, 5
        def at(w): return {'l': 3, 'c': 7 - w // 2, 'r': 12 - w}[kind]
        c.box(at(w1), 3, at(w1) + w1, 6, W); c.box(at(w2), 9, at(w2) + w2, 12, W)
    else:
        y = {'t': 2, 'm': 7, 'b': 13}[kind]; c.line(1, y, 14, y, B)
        h1, h2 = 8, 5
        def at(h): return {'t': 3, 'm': 7 - h // 2, 'b': 12 - h}[kind]
        c.box(3, at(h1), 6, at(h1) + h1, W); c.box(9, at(h2), 12, at(h2) + h2, W)
for i, k in zip(range(7600, 7606), 'lcrtmb'):
    P[i] = (lambda kind: lambda c: align(c, kind))(k)
def arrowH(c, x0, x1, y, col=B):
    c.line(x0, y, x1, y, col); c.line(x0, y, x0 + 2, y - 2, col); c.line(x0, y, x0 + 2, y + 2, col); c.line(x1, y, x1 - 2, y - 2, col); c.line(x1, y, x1 - 2, y + 2, col)
def arrowV(c, x, y0, y1, col=B):
    c.line(x, y0, x, y1, col); c.line(x, y0, x - 2, y0 + 2, col); c.line(x, y0, x + 2, y0 + 2, col); c.line(x, y1, x - 2, y1 - 2, col); c.line(x, y1, x + 2, y1 - 2, col)
@pic(7606)
def _(c): c.box(3, 6, 12, 12, W); arrowH(c, 2, 13, 3)
@pic(7607)
def _(c): c.box(6, 3, 12, 12, W); arrowV(c, 3, 2, 13)
@pic(7608)
def _(c): c.box(5, 5, 13, 13, W); arrowH(c, 5, 13, 2); arrowV(c, 2, 5, 13)
@pic(7609)
def _(c):
    for y in range(1, 15, 4):
        for x in range(1, 15, 4): c.px(x, y, G)
    c.box(5, 5, 13, 13, W); c.line(9, 9, 13, 13, B)
def curved(c, right):
    pts = [(3, 9), (3, 7), (4, 5), (6, 4), (9, 4), (11, 5), (12, 7), (12, 9)]
    for (a, b), (d, e) in zip(pts, pts[1:]): c.line(a, b, d, e, B)
    if right: c.line(12, 10, 10, 8, B); c.line(12, 10, 14, 8, B)
    else: c.line(3, 10, 1, 8, B); c.line(3, 10, 5, 8, B)
P[57655] = lambda c: curved(c, True)
P[57643] = lambda c: curved(c, False)
@pic(57668)
def _(c): c.box(1, 1, 9, 9, G); c.box(5, 5, 14, 14, L)
@pic(57669)
def _(c): c.box(5, 5, 14, 14, G); c.box(1, 1, 9, 9, L)
@pic(57670)
def _(c): c.rect(5, 2, 10, 8, K); c.box(3, 7, 12, 14, Y); c.px(7, 10, K); c.px(7, 11, K); c.px(8, 10, K); c.px(8, 11, K)
@pic(57635)
def _(c): c.ellipse(4, 11, 2, 2, K); c.ellipse(11, 11, 2, 2, K); c.line(5, 9, 10, 1, D); c.line(10, 9, 5, 1, D)
@pic(57634)
def _(c): c.box(1, 1, 9, 11, W); lines(c, 3, 7, [4, 6, 8]); c.box(6, 4, 14, 14, W); lines(c, 8, 12, [7, 9, 11])
@pic(57637)
def _(c): c.box(2, 2, 11, 14, O); c.box(5, 1, 8, 3, G); c.box(7, 6, 14, 14, W); lines(c, 9, 12, [9, 11])
@pic(57658)
def _(c): c.rect(1, 2, 14, 13, K, 2); c.box(4, 5, 11, 10, L)
@pic(57659)
def _(c):
    for k in range(10): c.line(3 + k, 3 + k, 4 + k, 3 + k, R); c.line(12 - k, 3 + k, 13 - k, 3 + k, R)
@pic(57648)
def _(c): c.ellipse(6, 6, 4, 4, K, L); c.line(9, 9, 13, 13, K); c.line(10, 9, 14, 13, K)
@pic(57657)
def _(c): c.text(1, 1, 'a', K); c.text(9, 9, 'b', K); c.line(3, 9, 3, 12, B); c.line(3, 12, 7, 12, B); c.line(7, 12, 5, 10, B)
@pic(57662)
def _(c): c.box(2, 1, 13, 14, W); 
for _k in []: pass
def props(c):
    c.box(2, 1, 13, 14, W)
    for y in (4, 7, 10): c.fill(4, y, 5, y + 1, B); c.line(7, y, 11, y, G); c.line(7, y + 1, 10, y + 1, G)
P[57662] = props
def section(c, top, bottom):
    page(c, 2, 1, 13, 14)
    if top: c.fill(3, 2, 12, 4, L)
    if bottom: c.fill(3, 11, 12, 13, L)
    lines(c, 4, 11, [6, 8])
P[2000] = lambda c: section(c, True, True)
P[2001] = lambda c: (section(c, True, True), c.line(3, 5, 12, 5, K), c.line(3, 10, 12, 10, K))
P[2002] = lambda c: section(c, True, False)
P[2003] = lambda c: section(c, False, True)
@pic(2004)
def _(c): section(c, False, False); c.fill(3, 6, 12, 8, O); c.line(13, 7, 15, 7, N); c.line(14, 6, 14, 8, N)
@pic(2005)
def _(c): section(c, False, False); c.fill(3, 6, 12, 8, O); c.line(12, 3, 15, 6, R); c.line(15, 3, 12, 6, R)
@pic(2006)
def _(c): lines(c, 2, 9, [3, 6, 9, 12], K); arrowV(c, 12, 2, 13)
@pic(2010)
def _(c): c.box(2, 1, 13, 14, W); c.fill(3, 2, 12, 3, B); lines(c, 4, 11, [6, 8, 10, 12])
def cylinder(c, x0, y0, x1, y1, col):
    c.fill(x0, y0 + 2, x1, y1 - 2, col); c.line(x0, y0 + 2, x0, y1 - 2, K); c.line(x1, y0 + 2, x1, y1 - 2, K)
    cx, rx = (x0 + x1) // 2, (x1 - x0) // 2
    c.ellipse(cx, y0 + 2, rx, 2, K, W); c.ellipse(cx, y1 - 2, rx, 2, K)
P[2011] = lambda c: cylinder(c, 3, 1, 12, 14, Y)
@pic(2012)
def _(c): c.box(2, 1, 13, 14, W); c.text(4, 4, 'S', R, 2)
def zoom(c, plus):
    c.ellipse(6, 6, 4, 4, K, W); c.line(3, 6, 9, 6, B)
    if plus: c.line(6, 3, 6, 9, B)
    c.line(9, 9, 13, 13, K); c.line(10, 9, 14, 13, K)
P[2200] = lambda c: zoom(c, True)
P[2201] = lambda c: zoom(c, False)
@pic(57660)
def _(c): c.box(1, 4, 4, 11, W); c.box(11, 4, 14, 11, W); arrowH(c, 5, 10, 7)
@pic(57661)
def _(c): c.box(4, 1, 11, 4, W); c.box(4, 11, 11, 14, W); arrowV(c, 7, 5, 10)
@pic(57663)
def _(c): c.rect(0, 0, 15, 15, G); c.box(4, 5, 11, 10, L); c.line(7, 1, 7, 14, B, 1)
@pic(57664)
def _(c): c.rect(0, 0, 15, 15, G); c.box(5, 4, 10, 11, L); c.line(1, 7, 14, 7, B, 1)
@pic(57666)
def _(c): c.ellipse(7, 7, 6, 6, B, W); c.text(6, 4, '?', B)
@pic(57667)
def _(c):
    for k in range(8): c.line(1, 1 + k, 1 + k, 1 + k, K)
    c.line(4, 8, 7, 13, K); c.text(10, 6, '?', B)
@pic(5000)
def _(c):
    for k in range(1, 16, 4): c.line(k, 1, k, 14, G); c.line(1, k, 14, k, G)
@pic(5001)
def _(c):
    for y in range(2, 15, 3):
        for x in range(2, 15, 3): c.px(x, y, K)
@pic(57654)
def _(c): c.box(1, 1, 9, 9, W); c.box(5, 5, 13, 13, W); c.line(11, 13, 15, 13, N); c.line(13, 11, 13, 15, N)
@pic(59003)
def _(c):
    c.box(0, 5, 15, 10, Y)
    for x in range(2, 15, 2): c.line(x, 6, x, 7 if x % 4 else 8, K)
@pic(60000)
def _(c): page(c, 1, 1, 10, 14); lines(c, 3, 8, [4, 6, 8]); c.ellipse(10, 9, 3, 3, K, W); c.line(12, 12, 14, 14, K)
@pic(59010)
def _(c): page(c, 2, 1, 13, 14); c.rect(4, 3, 11, 12, B, 1)
@pic(59000)
def _(c): page(c, 3, 1, 12, 14); c.fill(10, 1, 12, 3, 0xC0C0C0); c.line(10, 1, 10, 3, K); c.line(10, 3, 12, 3, K)
@pic(59001)
def _(c): c.box(1, 4, 12, 13, Y); c.box(1, 3, 5, 4, Y); c.line(3, 7, 15, 7, K); c.line(3, 7, 1, 13, K); c.line(15, 7, 12, 13, K)
@pic(59002)
def _(c): c.box(1, 1, 14, 14, B); c.box(4, 1, 11, 6, W); c.box(4, 9, 11, 14, G); c.fill(8, 2, 9, 4, B)
@pic(60004)
def _(c): c.box(4, 1, 11, 6, W); c.box(1, 6, 14, 11, G); c.box(4, 10, 11, 14, W); c.px(12, 8, N)
@pic(60005)
def _(c): page(c, 1, 1, 9, 14); c.line(6, 8, 14, 8, N); c.line(14, 8, 11, 5, N); c.line(14, 8, 11, 11, N)
@pic(60006)
def _(c): c.ellipse(7, 7, 5, 5, K, G); c.ellipse(7, 7, 2, 2, K, W); [c.fill(x, y, x + 1, y + 1, K) for x, y in ((7, 0), (7, 13), (0, 7), (13, 7))]
@pic(60001)
def _(c): c.text(1, 5, '{', B, 2); c.text(10, 5, '}', B, 2)
@pic(60002)
def _(c):
    for k in range(6): c.line(4 + k, 2 + k, 4 + k, 13 - k, N)
@pic(60003)
def _(c): c.box(3, 3, 12, 12, R)
@pic(60050)
def _(c): page(c, 2, 1, 13, 14); c.text(4, 5, 'S', B); c.text(8, 5, '<', B)

TABLE = [1002,1003,1004,1005,1006,1007,1000,1001,1009,1010,1011,1012,7620,7600,7601,7602,7603,7604,7605,7606,7607,7608,7609,57655,57668,57669,57670,57643,57635,57634,57637,57658,57659,57648,57657,57662,2000,2001,2002,2003,2004,2005,2006,2010,2011,2012,2200,2201,57660,57661,57663,57664,57666,57667,5000,5001,57654,57655,59003,60000,59010,59000,59001,59002,60004,60005,60006,60001,60002,60003,60050]
out = sys.argv[1]
c = Canvas(256, 80, 0xC0C0C0)
for k, i in enumerate(TABLE):
    c.at((k % 16) * 16, (k // 16) * 16); P[i](c)
png(os.path.join(out, '133'), 256, 80, c.p)
png(os.path.join(out, '134'), 256, 80, c.m, gray1=True)

# ---- toolbox, 20 x 20 cells in one row of 380
T = []
def tb(f): T.append(f); return f
@tb
def _(c):
    for k in range(11): c.line(5, 3 + k, 5 + k * 2 // 3, 3 + k, K)
    c.line(9, 12, 12, 17, K); c.line(10, 12, 13, 17, K)
@tb
def _(c): c.text(4, 3, 'A', K, 3)
@tb
def _(c): c.box(1, 5, 18, 14, W); c.text(3, 7, 'a', K); c.text(7, 6, 'b', K); c.line(12, 7, 12, 12, K)
@tb
def _(c):
    c.box(4, 4, 15, 15, W)
    for k in range(3): c.line(6, 9 + k, 8 + k // 2, 11 + k, K)
    c.line(8, 12, 13, 6, K); c.line(8, 13, 13, 7, K)
@tb
def _(c):
    c.box(1, 3, 18, 16, 0xA0D0FF); c.ellipse(13, 7, 2, 2, Y, Y)
    for k in range(7): c.line(2 + k, 15 - k, 14 - k, 15 - k, N)
@tb
def _(c): c.line(2, 17, 17, 2, K); c.line(3, 17, 17, 3, K)
@tb
def _(c): c.box(1, 2, 11, 11, L); c.ellipse(12, 12, 5, 5, K, Y)
@tb
def _(c): c.box(1, 2, 18, 17, W); lines(c, 3, 16, [5], R); lines(c, 3, 12, [8], B); lines(c, 3, 15, [11], N); lines(c, 3, 10, [14], K)
@tb
def _(c): c.rect(2, 5, 17, 17, G); c.fill(4, 3, 11, 7, 0xC0C0C0); c.text(4, 3, 'b', K)
@tb
def _(c): page(c, 2, 1, 17, 18); c.box(5, 6, 14, 14, L); lines(c, 7, 12, [9, 11], W)
@tb
def _(c): page(c, 4, 1, 15, 7); page(c, 4, 12, 15, 18); c.line(1, 9, 18, 9, R, 2); c.line(1, 10, 18, 10, R, 2)
@tb
def _(c): c.box(1, 3, 18, 16, W); c.text(3, 7, 'O', B); c.text(7, 7, 'L', B); c.text(11, 7, 'E', B)
@tb
def _(c): c.box(3, 3, 16, 16, G); c.ellipse(9, 9, 4, 4, K, W); c.fill(8, 1, 11, 4, G); c.fill(15, 8, 18, 11, G)
@tb
def _(c):
    for x, w in ((2, 1), (4, 2), (7, 1), (9, 1), (11, 2), (14, 1), (16, 2)): c.fill(x, 3, x + w - 1, 16, K)
def data(letter):
    def f(c): cylinder(c, 3, 1, 16, 18, Y); c.text(7, 8, letter, K)
    return f
for L_ in 'ADR': T.append(data(L_))
@tb
def _(c): c.box(1, 3, 18, 16, W); c.text(2, 7, '<', B); c.text(7, 7, 'X', R); c.text(12, 7, '>', B)
assert len(T) == 18
c = Canvas(380, 20, 0xC0C0C0)
for k, f in enumerate(T):
    c.at(k * 20, 0); f(c)
png(os.path.join(out, '116'), 380, 20, c.p)
png(os.path.join(out, '118'), 380, 20, c.m, gray1=True)
