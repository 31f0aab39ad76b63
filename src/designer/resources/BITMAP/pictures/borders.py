#!/usr/bin/env python3
# Draws the border page's pictures into the folder given (python3 borders.py ..): the twelve preset
# buttons (115, 192 x 16, grey = the button face) and the thirteen line styles of the style list
# (135, 32 x 78, one 32 x 6 cell per style 1 to 13; 1 = the list's drawing colour).
import sys, os

out = sys.argv[1] if len(sys.argv) > 1 else '.'

# ---- 115: a box with the sides each preset writes; the other sides dotted grey, text grey inside.
# Sides: (top, left, right, bottom); 0 = dotted, 1 = single, 6 = double, 13 = thick.
presets = [(0, 0, 0, 0), (0, 0, 0, 1), (0, 1, 0, 0), (0, 0, 1, 0), (1, 0, 0, 0), (1, 1, 1, 1),
           (0, 0, 0, 6), (0, 0, 0, 13), (1, 0, 0, 1), (1, 0, 0, 6), (1, 0, 0, 13), (13, 13, 13, 13)]
W, H = 192, 16
img = [['.'] * W for _ in range(H)]
L, T, R, B = 2, 2, 13, 13  # the box's outer lines

def put(x, y, c):
    if 0 <= x < W and 0 <= y < H:
        img[y][x] = c

def side_lines(style):
    # Offsets inwards from the box edge of the strokes of a style.
    return {0: [], 1: [0], 6: [0, 2], 13: [0, 1]}[style]

for i, (top, left, right, bottom) in enumerate(presets):
    ox = i * 16
    # Dotted sides where the preset writes nothing.
    for x in range(L, R + 1):
        if x % 2 == 0:
            if not top: put(ox + x, T, 'g')
            if not bottom: put(ox + x, B, 'g')
    for y in range(T, B + 1):
        if y % 2 == 0:
            if not left: put(ox + L, y, 'g')
            if not right: put(ox + R, y, 'g')
    # A few lines of text inside.
    for y in (6, 9):
        for x in range(L + 4, R - 3):
            put(ox + x, y, 'g')
    for k in side_lines(top):
        for x in range(L, R + 1): put(ox + x, T + k, '#')
    for k in side_lines(bottom):
        for x in range(L, R + 1): put(ox + x, B - k, '#')
    for k in side_lines(left):
        for y in range(T, B + 1): put(ox + L + k, y, '#')
    for k in side_lines(right):
        for y in range(T, B + 1): put(ox + R - k, y, '#')

with open(os.path.join(out, '115'), 'w') as f:
    f.write('/* XPM */\n')
    f.write('/* the border page\'s presets: no border, bottom, left, right, top, box, double bottom, thick\n'
            '   bottom, top and bottom, top and double bottom, top and thick bottom, thick box; the grey\n'
            '   is the button face */\n')
    f.write('static const char* const bitmap115[] = {\n')
    f.write('"%d %d 3 1",\n". c #C0C0C0",\n"# c #000000",\n"g c #808080",\n' % (W, H))
    f.write(',\n'.join('"%s"' % ''.join(r) for r in img))
    f.write('};\n')

# ---- 135: the line styles as the border draws them, centred in 6 rows.
patterns = {0: [1], 1: [18, 6], 2: [3, 3], 3: [9, 6, 3, 6], 4: [9, 3, 3, 3, 3, 3]}
styles = {1: ([2], 0), 2: ([2], 1), 3: ([2], 2), 4: ([2], 3), 5: ([2], 4), 6: ([1, 3], 0),
          7: ([2, 3], 0), 8: ([2, 3], 1), 9: ([2, 3], 2), 10: ([2, 3], 3), 11: ([2, 3], 4),
          12: ([0, 1, 4, 5], 0), 13: ([1, 2, 3], 0)}

def row(pen):
    runs = patterns[pen]
    bits = []
    k = 0
    while len(bits) < 32:
        bits += [1 if k % 2 == 0 else 0] * (runs[k % len(runs)] if len(runs) > 1 else 32)
        k += 1
    return bits[:32]

cells = []
for s in range(1, 14):
    rows, pen = styles[s]
    for y in range(6):
        cells.append(row(pen) if y in rows else [0] * 32)
with open(os.path.join(out, '135'), 'w') as f:
    f.write('P1\n# the border page\'s line styles 1 to 13, one 32 x 6 cell each from the top; 1 = a line\n')
    f.write('32 78\n')
    for r in cells:
        f.write(' '.join(str(b) for b in r) + '\n')
