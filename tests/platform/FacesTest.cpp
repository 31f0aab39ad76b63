// One table of face substitutions for reports and windows; fixed places; shots of windows.
#include "platform/ui/Faces.h"
#include "platform/widgets/Placement.h"

#include "support/TestEnv.h"

#include <QFont>
#include <QFontInfo>
#include <QImage>
#include <QLabel>
#include <QWidget>
#include <gtest/gtest.h>

TEST(Faces, EachWindowsFaceHasItsStandIn)
{
    // Names match in either letter case, so "ms sans serif" and "MS Sans Serif" both give
    // Liberation Sans. A face without a substitute, such as DejaVu Serif, comes back as it was
    // given, and an empty name stays empty.
    const std::pair<const char*, const char*> cases[] = {
        {"Arial", "Liberation Sans"},
        {"MS Sans Serif", "Liberation Sans"},
        {"ms sans serif", "Liberation Sans"},
        {"Tahoma", "DejaVu Sans"},
        {"Courier New", "Liberation Mono"},
        {"TIMES NEW ROMAN", "Liberation Serif"},
        {"DejaVu Serif", "DejaVu Serif"},
        {"", ""},
    };
    for (const auto& [face, family] : cases)
        EXPECT_EQ(ui::resolvedFamily(QString::fromLatin1(face)), QString::fromLatin1(family)) << face;
}

TEST(Faces, PlacedFontIsTheInstalledStandIn)
{
    const QFont f = ui::placedFont(QStringLiteral("MS Sans Serif"), 11);
    EXPECT_EQ(f.pixelSize(), 11);
    // QFontInfo reports the font the system really matched, not the one asked for, so this also
    // fails where Liberation Sans is not installed.
    EXPECT_EQ(QFontInfo(f).family(), QStringLiteral("Liberation Sans"));
}

TEST(Faces, LinesKeepOnePixelOtherControlsTheirPlace)
{
    QWidget parent;
    QWidget line(&parent), box(&parent);
    // The last argument marks a line: its height of 0 is raised to 1. Without it the same
    // rectangle keeps height 0.
    ui::placeWidget(line, QRect(10, 20, 100, 0), true);
    ui::placeWidget(box, QRect(10, 20, 100, 0));
    EXPECT_EQ(line.geometry(), QRect(10, 20, 100, 1));
    EXPECT_EQ(box.geometry(), QRect(10, 20, 100, 0));
}

TEST(Shots, AWindowIsKeptAsItsPicture)
{
    QLabel label(QStringLiteral("Quillon"));
    label.resize(120, 40);
    const QString path = testenv::keepShot(label, QStringLiteral("platform-shot"));
    EXPECT_TRUE(path.endsWith(QStringLiteral("/shots/platform-shot.png"))) << path.toStdString();
    const QImage shot(path);
    // The picture is measured in device pixels: at a ratio of 2 the 120 x 40 label gives 240 x 80.
    EXPECT_EQ(shot.size(), QSize(120, 40) * label.devicePixelRatioF());
}
