// Window geometry in twips: 15 to the logical pixel, rounded at the edges, never a negative size.
#include "platform/ui/Twips.h"

#include <gtest/gtest.h>

TEST(Twips, FifteenToThePixelRoundedAtTheEdges)
{
    struct Case {
        QRectF twips;
        QRect pixels;
    };
    const Case cases[] = {
        {{0, 0, 1500, 150}, {0, 0, 100, 10}},
        {{1705, 525, 6750, 315}, {114, 35, 450, 21}},
        // Two neighbours that touch in twips touch in pixels.
        {{60, 150, 1600, 5865}, {4, 10, 107, 391}},
        {{1705, 150, 100, 100}, {114, 10, 6, 7}},
        // A size that came out negative is placed with no size at all.
        {{1705, 885, 300, -50}, {114, 59, 20, 0}},
    };
    for (const Case& c : cases)
        EXPECT_EQ(ui::twipsToPixels(c.twips), c.pixels) << c.twips.x() << "," << c.twips.y();
    EXPECT_EQ(ui::twipsToPixels(9800.0), 653);
    EXPECT_EQ(ui::twipsToPixels(7300.0), 487);
    EXPECT_EQ(ui::pixelsToTwips(653), 9795);
}
