#include "EngineFixture.h"

namespace {

using enginetest::EngineTest;

class AgeCheckTest : public EngineTest {};

} // namespace

// Marked shooters without a category, by section name; unmarked ones and those with a category are
// not listed, nor a shooter whose section is missing.
TEST_F(AgeCheckTest, ListsMarkedShootersWithoutCategorySectionBySection)
{
    const int zug = insert("sektion", {{"description", "Zug"}});
    const int baar = insert("sektion", {{"description", "Baar"}});
    const auto shooter = [&](const char* namen, const char* vorname, const char* geb, int sektion, int kat, bool marked) {
        insert("schuetzen", {{"namen", namen}, {"vorname", vorname}, {"geb", geb}, {"sektionID", sektion},
                             {"alterskatid", kat}, {"geschossen", marked}});
    };
    shooter("Muster", "Anna", "1990-03-05 00:00:00", zug, 0, true);
    shooter("Keller", "Beat", "1985-12-31 00:00:00", baar, 0, true);
    shooter("Ohne", "Marke", "1980-01-01 00:00:00", baar, 0, false);
    shooter("Mit", "Kategorie", "1980-01-01 00:00:00", baar, 3, true);
    shooter("Weg", "Sektion", "1980-01-01 00:00:00", 999, 0, true);
    shooter("Arnold", "Carl", "2001-07-09 00:00:00", zug, 0, true);
    enginetest::RecordingHost host;
    host.lines << "schon da";
    evaluation::CheckAlterskategorie(*conn, host);
    EXPECT_EQ(host.lines,
              (QStringList{"schon da",
                           "Tireur Keller Beat  Date de naissance  31.12.1985 Section: Baar, ne peut être attribué à aucune catégorie d'âge!",
                           "Tireur Arnold Carl  Date de naissance  09.07.2001 Section: Zug, ne peut être attribué à aucune catégorie d'âge!",
                           "Tireur Muster Anna  Date de naissance  05.03.1990 Section: Zug, ne peut être attribué à aucune catégorie d'âge!"}));
}

// A shooter whose section is gone (deleted before the delete refused it, or an import's) is left out
// of the ranking; the run's protocol names him, so his result is not missed without a word.
TEST_F(AgeCheckTest, ARunNamesTheShootersItLeavesOutForWantOfASection)
{
    const int wertung = insert("wertung", {{"description", "A10"}, {"wertung", 10}});
    const int prog = insert("programme", {{"description", "Programme"}});
    const int sub = insert("subprogramme", {{"progID", prog}, {"res", 0}, {"detail", -1}, {"wertungID", wertung},
                                             {"schuesse", 1}, {"auswerten_alle", -1}});
    const int ex = insert("uebungen", {{"progID", prog}, {"description", "Ex"}, {"aktiv", -1}});
    const int zug = insert("sektion", {{"description", "Zug"}});
    const int ausw = profile();
    insert("subauswertung", {{"auswID", ausw}, {"uebungID", ex}, {"namesumme", "Default"}});
    const auto shooter = [&](const char* namen, const db::Value& sektion, double points) {
        const int id = insert("schuetzen", {{"namen", namen}, {"vorname", "Test"}, {"geb", "1990-03-05 00:00:00"},
                                            {"sektionID", sektion}, {"alterskatid", 3},
                                            {"gewehrID", enginetest::kFusil}});
        shots(id, ex, sub, enginetest::kFusil, {points});
        return id;
    };
    const int ranked = shooter("Muster", zug, 8);
    shooter("Weg", 999, 10);
    shooter("Leer", db::Value(), 9);
    // Without a result in the profile's exercises he is no concern of this run.
    const int idle = shooter("Ohne", 999, 0);
    conn->execute(QStringLiteral("DELETE FROM punkte WHERE userID = ?"), {idle});
    ASSERT_TRUE(run(ausw));
    EXPECT_EQ(host.lines, (QStringList{"Tireur Leer Test  Date de naissance  05.03.1990, n'appartient à aucune section: ses "
                                       "résultats ne figurent dans aucun classement!",
                                       "Tireur Weg Test  Date de naissance  05.03.1990, n'appartient à aucune section: ses "
                                       "résultats ne figurent dans aucun classement!"}));
    const auto ids = rows(QStringLiteral("SELECT UserID FROM rangierung"));
    ASSERT_EQ(ids.size(), 1u);
    EXPECT_EQ(ids.front().at(0).toInt(), ranked);
}
