// The section ranking and the statistics report on the festival, byte for byte.
#include "SectionFestival.h"

namespace {

struct Case {
    const char* name;
    const char* key;
    const char* kind; // the database kind
    const char* file;
    const char* golden;
};

// GoogleTest finds this overload by argument-dependent lookup, so it has to stay in the namespace
// of Case; a failing case is then printed by its name instead of the raw bytes of the struct.
void PrintTo(const Case& c, std::ostream* os)
{
    *os << c.name;
}

class SectionGolden : public SectionFestivalTest, public ::testing::WithParamInterface<Case> {
};

TEST_P(SectionGolden, TheReportMatchesItsGoldenFile)
{
    const Case c = GetParam();
    // The two statistics cases share key and report file, so this value alone makes their reports
    // differ; it has to be stored before the run.
    exec(QStringLiteral("UPDATE version SET dbTemplate = '%1'").arg(QString::fromLatin1(c.kind)));
    qputenv("VANTREL_PROGRAM_DIR", "/opt/vantrel");
    const bool done = evaluate(QString::fromLatin1(c.key));
    // Unset ahead of the assertions: a failing ASSERT leaves the body at once, and the variable
    // would stay set for later tests in the same process.
    qunsetenv("VANTREL_PROGRAM_DIR");
    ASSERT_TRUE(done) << ui.messageTexts().join(u'|').toStdString() << protocol().join(u'|').toStdString();
    ASSERT_EQ(files(reportsDir()), QStringList{QString::fromUtf8(c.file)});

    testenv::expectGoldenFile(QDir(reportsDir()).filePath(QString::fromUtf8(c.file)), QStringLiteral("reports/golden/") + QString::fromUtf8(c.golden));
}

INSTANTIATE_TEST_SUITE_P(
    Reports, SectionGolden,
    ::testing::Values(Case{"SectionCategories", "Ausw3", "", "Sections2024.html", "Sections2024.html"},
                      Case{"StrengthClasses", "Ausw4", "", "Sectionsclasses2024.html", "Sectionsclasses2024.html"},
                      Case{"Statistics", "Ausw5", "", "Statistique2024.html", "Statistique2024.html"},
                      Case{"StatisticsFieldShooting", "Ausw5", "FS", "Statistique2024.html",
                           "Statistique2024-FS.html"}),
    [](const auto& info) { return std::string(info.param.name); });

} // namespace
