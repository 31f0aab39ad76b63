#pragma once

#include <QByteArray>
#include <QMap>

#include <optional>
#include <utility>
#include <vector>

// Font files for the metrics tests, and seeds of the TrueType fuzz target.
namespace fontfixtures {

inline QByteArray be16(int v)
{
    QByteArray b(2, '\0');
    b[0] = char((v >> 8) & 0xFF);
    b[1] = char(v & 0xFF);
    return b;
}

inline QByteArray be32(quint32 v)
{
    return be16(int(v >> 16)) + be16(int(v & 0xFFFF));
}

// A tiny TrueType font written table by table: glyph 0 (.notdef), glyphs 1-5 with outlines or
// empty; a format-4 map (or a Windows Symbol map); fewer horizontal metrics than glyphs; hdmx.
struct TinyFont {
    int unitsPerEm = 1000;
    int numGlyphs = 6;
    int hMetrics = 4;  // glyphs 4 and 5 take the advance of glyph 3
    // advance, lsb per glyph (the advance of glyphs past hMetrics is ignored)
    std::vector<std::pair<int, int>> metrics{{500, 0}, {600, 50}, {700, -20}, {400, 0}, {0, 10}, {0, 30}};
    // xMin, xMax per glyph; an empty glyph has none
    std::vector<std::optional<std::pair<int, int>>> boxes{std::pair{0, 500}, std::pair{50, 550}, std::pair{-20, 640},
                                                          std::nullopt,      std::pair{10, 300},  std::nullopt};
    bool symbol = false;
    int winAscent = 900;
    int winDescent = 250;
    int ascender = 880;
    int descender = -240;
    int lineGap = 90;

    QMap<QByteArray, QByteArray> tables() const
    {
        QMap<QByteArray, QByteArray> t;
        QByteArray head = be32(0x00010000) + be32(0x00010000) + be32(0) + be32(0x5F0F3CF5) + be16(0x000B)
            + be16(unitsPerEm) + QByteArray(16, '\0') + be16(-50) + be16(-250) + be16(700) + be16(900) + be16(0)
            + be16(8) + be16(2) + be16(0) /*short loca*/ + be16(0);
        t["head"] = head;
        t["maxp"] = be32(0x00005000) + be16(numGlyphs);
        QByteArray hhea = be32(0x00010000) + be16(ascender) + be16(descender) + be16(lineGap) + be16(700) + be16(-50)
            + be16(-20) + be16(700) + be16(1) /*rise*/ + be16(0) /*run*/ + be16(0) + QByteArray(8, '\0') + be16(0)
            + be16(hMetrics);
        t["hhea"] = hhea;
        QByteArray hmtx;
        for (int i = 0; i < numGlyphs; ++i)
            hmtx += i < hMetrics ? be16(metrics[i].first) + be16(metrics[i].second) : be16(metrics[i].second);
        t["hmtx"] = hmtx;
        QByteArray glyf;
        QByteArray loca;
        for (int i = 0; i < numGlyphs; ++i) {
            loca += be16(int(glyf.size() / 2));
            if (boxes[i]) {
                // One contour of one point.
                glyf += be16(1) + be16(boxes[i]->first) + be16(-10) + be16(boxes[i]->second) + be16(600) + be16(0)
                    + be16(0) + QByteArray(1, '\x01') + be16(boxes[i]->first) + be16(0);
                glyf += QByteArray(1, '\0');
            }
        }
        loca += be16(int(glyf.size() / 2));
        t["glyf"] = glyf;
        t["loca"] = loca;
        t["cmap"] = symbol ? symbolMap() : unicodeMap();
        QByteArray os2 = be16(1) + be16(500) + be16(400) + be16(5) + be16(0) /*fsType*/ + be16(650) + be16(600) + be16(0)
            + be16(75) + be16(650) + be16(600) + be16(0) + be16(350) + be16(50) /*strikeout size*/
            + be16(260) /*strikeout position*/ + be16(0) + QByteArray(10, '\0') + QByteArray(16, '\0') + QByteArray(4, 'X')
            + be16(0) + be16(0x20) + be16(0x7A) + be16(800) + be16(-200) + be16(90) + be16(winAscent) + be16(winDescent)
            + be32(1) + be32(0);
        t["OS/2"] = os2;
        t["post"] = be32(0x00030000) + be32(0) + be16(-120) + be16(60) + QByteArray(20, '\0');
        // One device record for 13 pixels: size, max width, one width per glyph, padded to 4.
        QByteArray record = QByteArray(1, char(13)) + QByteArray(1, char(9));
        for (int i = 0; i < numGlyphs; ++i)
            record += char(5 + i);
        while (record.size() % 4)
            record += '\0';
        t["hdmx"] = be16(0) + be16(1) + be32(quint32(record.size())) + record;
        t["name"] = be16(0) + be16(0) + be16(6);
        return t;
    }

    // 'A'-'C' to glyphs 1-3 by delta; 'a'-'c' through the glyph index array to 4, 5 and 9 (beyond
    // the glyphs); the closing segment.
    static QByteArray unicodeMap()
    {
        const int segments = 3;
        QByteArray sub = be16(4) + be16(0) + be16(0) + be16(segments * 2) + be16(4) + be16(1) + be16(2);
        sub += be16('C') + be16('c') + be16(0xFFFF) + be16(0);
        sub += be16('A') + be16('a') + be16(0xFFFF);
        sub += be16(1 - 'A') + be16(0) + be16(1);
        // The second segment's range offset reaches the glyph array right after the offsets.
        sub += be16(0) + be16(4) + be16(0);
        sub += be16(4) + be16(5) + be16(9);
        sub.replace(2, 2, be16(int(sub.size())));
        return be16(0) + be16(1) + be16(3) + be16(1) + be32(12) + sub;
    }

    static QByteArray symbolMap()
    {
        const int segments = 2;
        QByteArray sub = be16(4) + be16(0) + be16(0) + be16(segments * 2) + be16(2) + be16(0) + be16(0);
        sub += be16(0xF0FF) + be16(0xFFFF) + be16(0);
        sub += be16(0xF020) + be16(0xFFFF);
        sub += be16((2 - 0xF041) & 0xFFFF) + be16(1);
        sub += be16(0) + be16(0);
        sub.replace(2, 2, be16(int(sub.size())));
        return be16(0) + be16(1) + be16(3) + be16(0) + be32(12) + sub;
    }

    // The whole font file (table directory, then the tables padded to 4).
    QByteArray file() const
    {
        const auto t = tables();
        const int n = int(t.size());
        QByteArray out = be32(0x00010000) + be16(n) + be16(64) + be16(2) + be16(n * 16 - 64);
        QByteArray body;
        qsizetype offset = 12 + 16 * n;
        for (auto it = t.begin(); it != t.end(); ++it) {
            out += it.key() + be32(0) + be32(quint32(offset + body.size())) + be32(quint32(it.value().size()));
            body += it.value();
            while (body.size() % 4)
                body += '\0';
        }
        return out + body;
    }
};

} // namespace fontfixtures
