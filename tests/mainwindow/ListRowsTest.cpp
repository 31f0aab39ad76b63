// The rows of the main window's lists and trees, read on a connection alone: every part gives the
// same row for a record whether it is read with all the others (a loader) or alone (an editor that
// saved it), and the one-record form finds nothing for a record that is not there.
#include "app/Converters.h"
#include "mainwindow/ListRows.h"
#include "support/TestEnv.h"

#include <gtest/gtest.h>

#include <functional>

namespace mainwindow {

namespace {

// Every kind of row the template's settings lack: sections, shooters, exercises with their
// profiles, the groups tree, payments and a point-translation profile.
const char* kListRows = R"sql(
INSERT INTO sektion (sektionID, description, ligaID, verein, ak) VALUES (901, 'Bern', 1, 'SG Bern', -1), (902, 'Aarau', 2, NULL, 0);
INSERT INTO schuetzen (UserID, namen, vorname, geb, gewehrID, sektionID, lizenz, lizenzNo, b) VALUES
    (901, 'Muster', 'Hans', '1970-03-05 00:00:00', 1, 901, -1, '123456', -1), (902, 'Abegg', 'Ida', NULL, 1, NULL, 0, NULL, 0);
INSERT INTO uebungen (uebungID, progID, description, Datum) VALUES
    (901, 1, 'Tir', '2005-05-14 00:00:00'), (902, 1, 'Visite', '2006-06-01 00:00:00');
INSERT INTO auswertung (auswID, description, report) VALUES (901, 'B', 3), (902, 'A', 42);
INSERT INTO subauswertung (subID, auswID, uebungID) VALUES (901, 902, 901), (903, 901, 902);
INSERT INTO doppel (doppelID, typ, preis) VALUES (901, 'Doppel B', 10);
INSERT INTO doppelgeld (geldid, doppelid, alterid, betrag) VALUES (901, 901, 1, 12.5);
INSERT INTO bargaben (bargabenID, description, punktweise) VALUES (901, 'Rang', 0), (902, 'Points armes', -1), (903, 'Points âge', 0);
INSERT INTO subbargaben (subbargabenID, bargabenID, kategorieID, rang, preisgeld) VALUES (901, 901, 2, 3, 15), (902, 901, 0, 1, 100);
INSERT INTO subpunktweise (punktwID, bargabenID, punkte, bis, preis, gewehrID) VALUES (901, 902, 80, 89, 5, 1), (903, 903, 85, 100, 8, 1);
INSERT INTO wettkampf (wettkampfID, description) VALUES (901, 'Fête');
INSERT INTO subwettkampf (subwettID, wettkampfid, auswID) VALUES (901, 901, 901);
INSERT INTO feld (feldID, uebungid, Feldname) VALUES (901, 901, 'Feld B'), (902, 901, 'Feld A');
INSERT INTO felddefinition (felddefid, feldid, gewehrid) VALUES (901, 901, 1);
INSERT INTO gruppen (gruppenid, feldid, gruppenname) VALUES (901, 901, 'Zeta'), (902, 902, 'Alpha');
INSERT INTO gruppendefinition (gruppendefid, gruppenid, userid) VALUES (901, 901, 901), (902, 901, 902);
INSERT INTO faktorprofil (faktorID, description) VALUES (901, 'Umrechnung');
INSERT INTO SubFaktor (subfaktorID, faktorID, alt, neu) VALUES (901, 901, 5, 7);
)sql";

// Being in this unnamed namespace, the operator is found by code written here but not by
// GoogleTest's own templates. That is why rows are compared with EXPECT_TRUE(a == b) and not with
// EXPECT_EQ.
bool operator==(const rows::ListRow& a, const rows::ListRow& b)
{
    return a.id == b.id && a.texts == b.texts;
}

// Parent key, prefix and image count as well as the text, so a node read alone must also hang in
// the same place and show the same picture.
bool operator==(const rows::TreeRow& a, const rows::TreeRow& b)
{
    return a.parentKey == b.parentKey && a.prefix == b.prefix && a.id == b.id && a.text == b.text
           && a.image == b.image;
}

// The common shape of a reader: with an empty One it returns all rows of its part, with an id just
// the row of that record. Readers that need more arguments are wrapped in lambdas to fit it.
template <typename RowT>
using Part = std::function<std::vector<RowT>(db::Connection&, rows::One)>;

// Pairs a reader with a label, which SCOPED_TRACE prints so that a failure in the shared loop
// names its part.
template <typename RowT>
struct Named {
    const char* name;
    Part<RowT> part;
};

// Runs the row readers on a bare connection, with no window involved. SetUp adds the records of
// kListRows to a database copied from a template, and expectEachRowAlone then applies one check to
// a whole table of readers. A new reader needs an entry in one of those tables and at least one
// record to find.
class ListRows : public ::testing::Test {
protected:
    void SetUp() override
    {
        conn = db::Connection::open(testenv::templateCopy(QStringLiteral("gewehrFS")));
        // The script is cut at every semicolon and run piece by piece, so no text literal in
        // kListRows may contain one. The line break after the last statement leaves a blank piece,
        // which the trimmed() test drops.
        for (const QString& statement : QString::fromUtf8(kListRows).split(u';', Qt::SkipEmptyParts))
            if (!statement.trimmed().isEmpty())
                conn->execute(statement);
    }

    // Each row of the whole part, read alone by its id, is that row; an id that names nothing gives none.
    template <typename RowT>
    void expectEachRowAlone(const std::vector<Named<RowT>>& parts)
    {
        for (const Named<RowT>& p : parts) {
            SCOPED_TRACE(p.name);
            const std::vector<RowT> all = p.part(*conn, std::nullopt);
            // Without any rows the loop below would check nothing and the part would pass
            // unnoticed.
            EXPECT_FALSE(all.empty()) << "the fixture holds no row of this part";
            for (const RowT& row : all) {
                const std::vector<RowT> alone = p.part(*conn, row.id);
                // Must be an ASSERT, since front() on an empty vector is undefined. It leaves this
                // helper at once, so the remaining parts are not checked after such a failure.
                ASSERT_EQ(alone.size(), 1u) << row.id;
                EXPECT_TRUE(alone.front() == row) << row.id;
            }
            // The records added by kListRows use ids from 901 to 903, so this id matches none of
            // them. The expected answer is an empty vector, not an error.
            EXPECT_TRUE(p.part(*conn, 987654).empty());
        }
    }

    // GoogleTest builds a new fixture object for each test, so SetUp opens a connection per test.
    // The readers get a plain reference and do not share ownership.
    std::shared_ptr<db::Connection> conn;
};

TEST_F(ListRows, ListItemsReadAloneAreTheItemsOfTheirList)
{
    using R = rows::ListRow;
    // For shooters and exercises the whole list is read through a query but a single record by its
    // id, with two different functions. The lambdas in the table pick one depending on whether an
    // id was given.
    const Query everyone = shooterQuery(QStringLiteral("(Tous les tireurs)"), 0);
    const Query allYears = exerciseQuery(QStringLiteral("(Tous)"));
    // The row type has to be named explicitly, because the compiler cannot deduce it from a braced
    // list.
    expectEachRowAlone<R>({
        {"shooters", [&](db::Connection& c, rows::One one) { return one ? rows::shooter(c, *one) : rows::shooters(c, everyone); }},
        {"exercises", [&](db::Connection& c, rows::One one) { return one ? rows::exercise(c, *one) : rows::exercises(c, allYears); }},
        {"weapons", rows::weapons},
        {"ammunition", rows::ammunition},
        {"scoring profiles", rows::scoringProfiles},
        {"compulsory leagues", [](db::Connection& c, rows::One one) { return rows::compulsoryLeagues(c, 1, one); }},
        {"minimum leagues", [](db::Connection& c, rows::One one) { return rows::minimumLeagues(c, 1, one); }},
        {"sections", rows::sections},
        {"age categories", rows::ageCategories},
    });
}

TEST_F(ListRows, TreeNodesReadAloneAreTheNodesOfTheirTree)
{
    using R = rows::TreeRow;
    // Fixes the exercise to 901, the one that owns both fields in kListRows, and turns a
    // three-argument reader into a Part. The reader is copied into the returned lambda, which
    // outlives this call.
    auto ofExercise = [](auto part) {
        return [part](db::Connection& c, rows::One one) { return part(c, 901, one); };
    };
    // The same adapter, but with 0 passed where ofExercise passes a record id.
    auto ofAllProgrammes = [](auto part) {
        return [part](db::Connection& c, rows::One one) { return part(c, 0, one); };
    };
    expectEachRowAlone<R>({
        {"programmes", rows::programmes},
        {"passages", rows::passages},
        {"weapon categories", ofAllProgrammes(rows::weaponCategories)},
        {"crown limits", ofAllProgrammes(rows::crownLimits)},
        {"evaluations", rows::evaluations},
        {"evaluation exercises", rows::evaluationExercises},
        {"stake types", rows::stakeTypes},
        {"stake amounts", rows::stakeAmounts},
        {"prize tables", rows::prizeTables},
        {"rank prizes", rows::rankPrizes},
        {"point prizes", rows::pointPrizes},
        {"competitions", rows::competitions},
        {"competition evaluations", rows::competitionEvaluations},
        {"fields", ofExercise(rows::fields)},
        {"field weapons", ofExercise(rows::fieldWeapons)},
        {"groups", ofExercise(rows::groups)},
        {"group members", ofExercise(rows::groupMembers)},
        {"compulsory profiles", rows::compulsoryProfiles},
        {"compulsory rules", rows::compulsoryRules},
        {"strength profiles", rows::strengthProfiles},
        {"strength classes", rows::strengthClasses},
        {"participant profiles", rows::participantProfiles},
        {"participant classes", rows::participantClasses},
        {"factor profiles", rows::factorProfiles},
        {"factor entries", rows::factorEntries},
    });
}

// The texts of a few rows as the lists show them, straight from the connection.
TEST_F(ListRows, RowsCarryTheListsTexts)
{
    const std::vector<rows::ListRow> shooter = rows::shooter(*conn, 901);
    ASSERT_EQ(shooter.size(), 1u);
    // The surname in namen comes first, then vorname; the two are stored in separate columns.
    EXPECT_EQ(shooter.front().texts.at(0), QStringLiteral("Muster Hans"));
    EXPECT_EQ(shooter.front().texts.at(2), QStringLiteral("05.03.1970"));
    EXPECT_EQ(shooter.front().texts.at(4), QStringLiteral("Oui"));
    // The section's description is shown; its verein, "SG Bern", is a different text, so the two
    // cannot be mixed up.
    EXPECT_EQ(shooter.front().texts.at(6), QStringLiteral("Bern"));
    EXPECT_EQ(shooter.front().texts.at(8), QStringLiteral("B"));

    const std::vector<rows::TreeRow> line = rows::evaluationExercises(*conn, 901);
    ASSERT_EQ(line.size(), 1u);
    EXPECT_EQ(line.front().parentKey, QStringLiteral("Ausw902"));
    EXPECT_EQ(line.front().text, QStringLiteral("Tir (Date du tir: 14.05.2005)"));

    // This prize was stored with category 0, rank 1 and amount 100: category 0 is written out as
    // "Pas de catégorie" and the amount gets two decimals.
    const std::vector<rows::TreeRow> prize = rows::rankPrizes(*conn, 902);
    ASSERT_EQ(prize.size(), 1u);
    EXPECT_EQ(prize.front().text, QStringLiteral("Pas de catégorie - Rang 1 - 100.00"));

    // An evaluation of an unknown report type shows the information sign.
    const std::vector<rows::TreeRow> unknown = rows::evaluations(*conn, 902);
    ASSERT_EQ(unknown.size(), 1u);
    // Evaluation 902 was inserted with report 42, which is the unknown type meant here.
    EXPECT_EQ(unknown.front().image, 21);
}

} // namespace

} // namespace mainwindow
