// The two ranking lists on the festival, byte for byte: windows-1252, CR LF after every line,
// escaped data, the fixed lines as they stand, the organiser's title and no logo.
#include "EvaluateFixture.h"

namespace {

class Golden : public EvaluateTest,
               public ::testing::WithParamInterface<std::pair<const char*, const char*>> {
};

TEST_P(Golden, TheListMatchesItsGoldenFile)
{
    const auto [key, file] = GetParam();
    // The program folder of the default logo, the same on every machine.
    qputenv("VANTREL_PROGRAM_DIR", "/opt/vantrel");
    const bool done = evaluate(QString::fromLatin1(key));
    qunsetenv("VANTREL_PROGRAM_DIR");
    ASSERT_TRUE(done) << ui.messageTexts().join(u'|').toStdString();
    ASSERT_EQ(files(reportsDir()), QStringList{QString::fromUtf8(file)});

    testenv::expectGoldenFile(QDir(reportsDir()).filePath(QString::fromUtf8(file)), QStringLiteral("reports/golden/") + QString::fromUtf8(file));
}

INSTANTIATE_TEST_SUITE_P(Lists, Golden,
                         ::testing::Values(std::make_pair("Ausw1", "Classementgénéral2024.html"),
                                           std::make_pair("Ausw2", "TirdesectionMüller2024.html")),
                         [](const auto& info) { return info.index == 0 ? "MultiProgramme" : "SingleProgramme"; });

} // namespace
