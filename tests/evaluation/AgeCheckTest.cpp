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
