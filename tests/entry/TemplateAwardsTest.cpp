// A new database from a template, a shot-by-shot sheet typed and saved, and the award it earns:
// the template's value profiles must not hand out a card below its limit.
#include "support/TestEnv.h"

#include "entry/Auszeichnung.h"
#include "entry/EntryState.h"
#include "entry/Standblatt.h"
#include "platform/db/Connection.h"
#include "services/ExerciseTools.h"

namespace {

// Shooter 1 of age category Elite with the Fass 57/03 (category D: crown 83, card 80 on the B
// template's example exercise 1), his shots as the sheet's lines in passage order.
struct Sheet {
    std::vector<entry::SheetRow> rows;
    qint64 total = 0;
};

Sheet typedSheet(db::Connection& c, const std::vector<qint64>& shots)
{
    Sheet sheet;
    size_t next = 0;
    for (const db::Row& p : c.query(QStringLiteral("SELECT s.subID, s.schuesse, w.wertung FROM subprogramme s"
                                                   " INNER JOIN wertung w ON s.wertungID = w.wertungID"
                                                   " WHERE s.progID = 1 ORDER BY s.subID"))) {
        for (qint64 i = 0; i < p[1].toInt(); ++i) {
            entry::SheetRow row;
            row.kind = entry::RowKind::Line;
            row.label = QString::number(i + 1) + QStringLiteral(". Coup");
            row.text = QString::number(shots.at(next));
            row.maximum = QString::number(p[2].toInt());
            row.subId = p[0].toInt();
            sheet.total += shots.at(next++);
            sheet.rows.push_back(row);
        }
    }
    EXPECT_EQ(next, shots.size()) << "one shot per line of the example programme";
    return sheet;
}

void store(db::Connection& c, const Sheet& sheet, bool figur)
{
    c.execute(QStringLiteral("DELETE FROM punkte"));
    qint64 pos = 1;
    for (const entry::SheetRow& r : sheet.rows)
        c.execute(QStringLiteral("INSERT INTO punkte (uebungID, subID, userID, gewehrID, pos, punkte, beide, kranz, karte,"
                                 " tiefschuss, aFigur) VALUES (1, ?, 1, 3, ?, ?, 0, -1, -1, 0, ?)"),
                  {r.subId, pos++, r.text.toLongLong(), figur});
}

} // namespace

TEST(TemplateAwards, ASheetWithoutAZeroEarnsNoCardBelowTheLimit)
{
    db::Connection c(testenv::templateCopy(QStringLiteral("gewehrB")));
    c.execute(QStringLiteral("INSERT INTO sektion (sektionID, description) VALUES (1, 'Aarau')"));
    c.execute(QStringLiteral("INSERT INTO schuetzen (UserID, namen, vorname, gewehrID, alterskatid, sektionID)"
                             " VALUES (1, 'Muster', 'Hans', 3, 3, 1)"));
    ASSERT_EQ(c.scalar(QStringLiteral("SELECT karte FROM kranz WHERE progID = 1 AND kategorieID = 4 AND alterID = 3")).toInt(), 80);

    const struct {
        std::vector<qint64> shots;
        bool figur, kranz, karte;
    } cases[] = {
        {{7, 7, 7, 7, 7, 7, 7, 7, 7, 6}, false, false, false},   // 69: no zero, still no card
        {{8, 8, 8, 8, 8, 8, 8, 8, 8, 8}, false, false, true},    // 80: the card by points
        {{10, 10, 10, 10, 10, 10, 10, 10, 10, 10}, true, true, true},
    };
    for (const auto& k : cases) {
        const Sheet sheet = typedSheet(c, k.shots);
        SCOPED_TRACE(sheet.total);
        // As the entry windows compute the flag when they save the sheet.
        const bool figur
            = entry::savedFigureFlag(false, true, sheet.rows, entry::readFigureValues(c, 1), false, QString());
        EXPECT_EQ(figur, k.figur);
        store(c, sheet, figur);
        gAuszeichnungResultat.clear();
        const entry::AwardCheck saved = entry::CheckAuszeichnung(c, 1, 1, true);
        ASSERT_EQ(saved.results.size(), 1u);
        EXPECT_EQ(saved.results[0].resultat, sheet.total);
        EXPECT_EQ(saved.results[0].awards.kranz, k.kranz);
        EXPECT_EQ(saved.results[0].awards.karte, k.karte);

        // The recount of the figures hit comes to the same flag.
        store(c, sheet, !figur);
        ASSERT_TRUE(exercise::recountFigures(c, 1));
        EXPECT_EQ(c.scalar(QStringLiteral("SELECT Min(aFigur) FROM punkte")).toBool(), k.figur);
        EXPECT_EQ(entry::CheckAuszeichnung(c, 1, 1, true).results.at(0).awards.karte, k.karte);
    }
}
