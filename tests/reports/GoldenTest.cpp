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

    QFile written(QDir(reportsDir()).filePath(QString::fromUtf8(file)));
    ASSERT_TRUE(written.open(QIODevice::ReadOnly));
    const QByteArray bytes = written.readAll();
    const QString golden = testenv::sourcePath(QStringLiteral("reports/golden/") + QString::fromUtf8(file));
    if (qEnvironmentVariableIsSet("VANTREL_UPDATE_GOLDEN")) {
        QFile out(golden);
        ASSERT_TRUE(out.open(QIODevice::WriteOnly));
        out.write(bytes);
    }
    QFile expected(golden);
    ASSERT_TRUE(expected.open(QIODevice::ReadOnly)) << golden.toStdString();
    const QByteArray want = expected.readAll();
    if (bytes != want) {
        // The first line that differs, readable.
        const QList<QByteArray> a = bytes.split('\n');
        const QList<QByteArray> b = want.split('\n');
        for (qsizetype i = 0; i < std::min(a.size(), b.size()); ++i)
            if (a[i] != b[i]) {
                ADD_FAILURE() << "line " << i + 1 << "\n  written: " << shell::fromWindows1252(a[i]).toStdString()
                              << "\n  golden:  " << shell::fromWindows1252(b[i]).toStdString();
                break;
            }
        EXPECT_EQ(bytes.size(), want.size());
    }
    EXPECT_TRUE(bytes == want);
}

INSTANTIATE_TEST_SUITE_P(Lists, Golden,
                         ::testing::Values(std::make_pair("Ausw1", "Classementgénéral2024.html"),
                                           std::make_pair("Ausw2", "TirdesectionMüller2024.html")),
                         [](const auto& info) { return info.index == 0 ? "MultiProgramme" : "SingleProgramme"; });

} // namespace
