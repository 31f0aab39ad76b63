/*
 * Tests what the schema itself promises, on databases that start without rows. The first test runs
 * the full comparison with the column list; the others pin down behaviour that SQL elsewhere can
 * build on: yes/no values, text comparison and sorting, the participant count per section, and the
 * indexes behind frequent lookups. Each test opens its own connection and inserts the rows it
 * needs.
 */
#include "SchemaCheck.h"
#include "support/TestEnv.h"

#include "platform/db/Connection.h"

using db::Connection;
using db::Value;

TEST(Schema, EmptyDatabaseHoldsEveryTableAndColumn)
{
    Connection conn(testenv::emptyDatabase());
    expectCompleteSchema(conn);
}

// Covers the UPDATE path; the trial row in expectColumnBehaviour sends Null only through an
// INSERT.
TEST(Schema, YesNoColumnGivenNullHoldsZero)
{
    Connection conn(testenv::emptyDatabase());
    conn.execute(QStringLiteral("INSERT INTO schuetzen (namen, lizenz) VALUES (?, ?)"), {Value("Muster"), Value(true)});
    // Yes is stored as -1, not 1, so conditions should test for <> 0. The query needs no WHERE
    // because the table holds just this one row.
    EXPECT_EQ(conn.scalar(QStringLiteral("SELECT lizenz FROM schuetzen")).toInt(), -1);
    conn.execute(QStringLiteral("UPDATE schuetzen SET lizenz = ?"), {Value()});
    EXPECT_EQ(conn.scalar(QStringLiteral("SELECT lizenz FROM schuetzen")).toInt(), 0);
    EXPECT_EQ(conn.scalar(QStringLiteral("SELECT count(*) FROM schuetzen WHERE lizenz IS NULL")).toInt(), 0);
}

// Two collations are at work. The column's own one ignores case but keeps É apart from E, so
// "ÉGLI" finds "Égli" and "Egli" does not. VANTREL_SORT places accented letters beside their base
// letter; by plain character codes "Égli" would come after "Zimmermann".
TEST(Schema, TextComparesWithoutCaseAndSortsForPeople)
{
    Connection conn(testenv::emptyDatabase());
    for (const char* n : {"zürcher", "Égli", "egger", "Zimmermann", "Fischer"})
        conn.execute(QStringLiteral("INSERT INTO schuetzen (namen) VALUES (?)"), {Value(n)});
    EXPECT_EQ(conn.scalar(QStringLiteral("SELECT count(*) FROM schuetzen WHERE namen = ?"), {Value("ÉGLI")}).toInt(), 1);
    EXPECT_EQ(conn.scalar(QStringLiteral("SELECT count(*) FROM schuetzen WHERE namen = ?"), {Value("Egli")}).toInt(), 0);
    QStringList order;
    for (const db::Row& r : conn.query(QStringLiteral("SELECT namen FROM schuetzen ORDER BY namen COLLATE VANTREL_SORT")))
        order << r[0].toString();
    EXPECT_EQ(order.join(QLatin1Char(',')), QStringLiteral("egger,Égli,Fischer,Zimmermann,zürcher"));
}

TEST(Schema, ParticipantsPerSectionCountShootersWithResults)
{
    Connection conn(testenv::emptyDatabase());
    conn.executeScript(QStringLiteral(
        "INSERT INTO sektion (sektionID, description) VALUES (1, 'Alpha'), (2, 'Beta'), (3, 'Gamma');"
        // Alpha: three shooters, two of them with results (one with two rows).
        "INSERT INTO schuetzen (UserID, namen, sektionID) VALUES (1, 'a', 1), (2, 'b', 1), (3, 'c', 1),"
        " (4, 'd', 2), (5, 'e', NULL), (6, 'f', 3);"
        "INSERT INTO punkte (userID, uebungID, punkte) VALUES (1, 1, 60), (1, 2, 55), (2, 1, 40),"
        " (5, 1, 50), (6, 1, 0);"));
    // Shooter 1 has two result rows but counts once, giving Alpha 2. Shooter 5 has a result but no
    // section and appears nowhere. Shooter 6 scored 0 and still counts, giving Gamma 1.
    std::vector<std::pair<qint64, qint64>> rows;
    for (const db::Row& r : conn.query(QStringLiteral("SELECT * FROM TeilnehmerProSektion ORDER BY 2")))
        rows.emplace_back(r[0].toInt(), r[1].toInt());
    // Column 0 the participants, column 1 the section; Beta has no participant and is not listed.
    const std::vector<std::pair<qint64, qint64>> expected{{2, 1}, {1, 3}};
    EXPECT_EQ(rows, expected);
}

// EXPLAIN QUERY PLAN only describes how a statement would run, so empty tables and made-up ids are
// enough. The first two cases share one index: a search on uebungID alone can use the leading
// column of an index over several.
TEST(Schema, EngineAndListLookupsUseAnIndex)
{
    Connection conn(testenv::emptyDatabase());
    const struct {
        const char* sql;
        const char* index;
    } cases[] = {
        {"SELECT punkte FROM punkte WHERE uebungID = 1 AND subID = 2 AND userID = 3", "punkte_uebung_sub_user"},
        {"SELECT punkte FROM punkte WHERE uebungID = 1", "punkte_uebung_sub_user"},
        {"SELECT punkte FROM punkte WHERE userID = 3", "punkte_user"},
        {"SELECT gewehrID FROM punkte WHERE gewehrID = 2 AND uebungID IN (1, 3)", "punkte_gewehr_uebung"},
        {"SELECT punkte FROM punkte_ausgewertet WHERE zufall = 1200 AND userID = 3", "punkte_ausgewertet_lauf"},
        {"SELECT punkte FROM punkte_rang WHERE zufall = 1200 AND userID = 3", "punkte_rang_lauf"},
        {"SELECT resultat FROM resultat_rang WHERE zufall = 1200 AND userID = 3", "resultat_rang_lauf"},
        {"SELECT resultatber FROM resultat_auswertung WHERE zufall = 1200 AND userID = 3", "resultat_auswertung_lauf"},
        {"SELECT rang FROM rangierung WHERE zufall = 1200 AND UserID = 3", "rangierung_lauf"},
        {"SELECT auszahlung FROM resultat_bschiessen WHERE subWettID = 1 AND userID = 3", "resultat_bschiessen_teil"},
        {"SELECT auszahlung FROM rangierung_bschiessen WHERE subWettID = 1 AND UserID = 3", "rangierung_bschiessen_teil"},
        {"SELECT namen FROM schuetzen WHERE sektionID = 4", "schuetzen_sektion"},
        {"SELECT description FROM subprogramme WHERE progID = 4", "subprogramme_prog"},
        {"SELECT description FROM uebungen WHERE progID = 4", "uebungen_prog"},
        {"SELECT kranz FROM kranz WHERE progID = 4", "kranz_prog"},
        {"SELECT uebungID FROM subauswertung WHERE auswID = 4", "subauswertung_ausw"},
        {"SELECT typ1 FROM rangprofil WHERE auswID = 4", "rangprofil_ausw"},
        {"SELECT userid FROM gruppendefinition WHERE gruppenid = 4", "gruppendefinition_gruppe"},
        {"SELECT gruppenid FROM gruppendefinition WHERE userid = 4", "gruppendefinition_user"},
        {"SELECT station FROM checknetwork WHERE userid = 4 AND uebungid = 5", "checknetwork_sheet"},
    };
    for (const auto& c : cases) {
        // A plan can have several rows, so their details are joined before the search for the
        // index name.
        QString plan;
        for (const db::Row& r : conn.query(QStringLiteral("EXPLAIN QUERY PLAN ") + QString::fromLatin1(c.sql)))
            plan += r.value(u"detail").toString() + QLatin1Char(';');
        // Prints the whole plan on failure, which shows whether SQLite scans the table or has
        // chosen another index.
        EXPECT_TRUE(plan.contains(QString::fromLatin1(c.index))) << c.sql << " -> " << plan.toStdString();
    }
}
