// The distance a description names, over the descriptions clubs type: a change to the reading shows
// here row by row, each to be read as a mended fault or undone.
#include "app/FieldShooting.h"
#include "support/TestEnv.h"

#include <QFile>
#include <gtest/gtest.h>

TEST(FieldShooting, EveryDescriptionClubsTypeNamesItsDistance)
{
    QFile file(testenv::sourcePath(QStringLiteral("app/data/descriptions.txt")));
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    int rows = 0;
    for (const QString& line : QString::fromUtf8(file.readAll()).split(u'\n')) {
        if (line.isEmpty() || line.startsWith(u'#'))
            continue;
        const QStringList fields = line.split(u'\t');
        ASSERT_EQ(fields.size(), 2) << line.toStdString();
        const fieldshooting::DistanceRead read = fieldshooting::readDistance(fields[1]);
        EXPECT_EQ(read.metres ? QString::number(*read.metres).toStdString() : std::string("-"), fields[0].toStdString())
            << fields[1].toStdString() << ": " << read.explained().toStdString();
        ++rows;
    }
    EXPECT_GE(rows, 500);
}
