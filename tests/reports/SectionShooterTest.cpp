// A section counts each of its shooters once, with the rows the ranking counts for him. Müller's
// "Tir de section" under the Fusil neuf, and a shot under a weapon deleted since: the section
// ranking, its list, the press text and the Excel sheet are what they are without that shot, whether
// the deleted weapon's id comes before the Fusil neuf's or after it, and the run's protocol names
// the sheet it left out.
#include "SectionFestival.h"

#include "exchange/ExcelExport.h"
#include "printing/PressText.h"

namespace {

class SectionShooter : public SectionFestivalTest {
protected:
    // Every output of the section ranking "Sections 2024" (type 3 over "Tir de section").
    QString outputs()
    {
        select(QStringLiteral("Ausw3"));
        bool written = false;
        reports::Evaluate(window(), &written);
        if (!written)
            return QStringLiteral("the run failed: ") + ui.messageTexts().join(u'|') + protocol().join(u'|');
        QStringList out;
        out << testenv::queryRows(gDBPath,
                                  QStringLiteral("SELECT sektionID, sektion, anzschuetzen, anzPflicht, sumPflicht,"
                                                 " sumNoPflicht, sorta FROM sektionsrangliste"
                                                 " WHERE uebungid = 1 ORDER BY sektionID"));
        out << reportLines(QStringLiteral("Sections2024.html"));
        printing::PressTextOptions all;
        const std::optional<QString> press
            = printing::ComposePressText(*gConnection, {3, 3, QStringLiteral("Sections 2024"), 0}, all);
        out << press.value_or(QStringLiteral("no press text"));
        for (const std::vector<db::Value>& row : exchange::rankingRows(*gConnection, *exchange::rankingSheet(3))) {
            QStringList cells;
            for (const db::Value& v : row)
                cells << v.toString();
            out << cells.join(u'|');
        }
        return out.join(u'\n');
    }
};

} // namespace

TEST_F(SectionShooter, CountsTheRowsTheRankingCounts)
{
    exec(QStringLiteral("INSERT INTO gewehr (gewehrID, description, kategorieID, munID, faktor) VALUES"
                        " (30, 'Fusil neuf', 1, 2, 100);"
                        "UPDATE punkte SET gewehrID = 30 WHERE userID = 1 AND uebungID = 1;"
                        "UPDATE schuetzen SET gewehrID = 30 WHERE UserID = 1;"));
    const QString reference = outputs();
    ASSERT_TRUE(reference.contains(QStringLiteral("Müller"))) << reference.toStdString();
    EXPECT_EQ(protocol(), QStringList{kSuccess});
    for (const int gone : {25, 35}) {
        SCOPED_TRACE(gone);
        exec(QStringLiteral(
                 "INSERT INTO gewehr (gewehrID, description, kategorieID, munID, faktor) VALUES"
                 " (%1, 'Ancien', 1, 2, 100);"
                 "INSERT INTO punkte (userID, uebungID, subID, gewehrID, pos, punkte, tiefschuss, kranz, karte)"
                 " VALUES (1, 1, 1, %1, 6, 10, 7, -1, -1);"
                 "DELETE FROM gewehr WHERE gewehrID = %1;")
                 .arg(gone));
        EXPECT_EQ(outputs().toStdString(), reference.toStdString());
        EXPECT_EQ(protocol(), QStringList{QStringLiteral("Feuille de stand non évaluée: tireur Müller & <Fils> Jean, section"
                                                         " Société de tir Müller & Fils, exercice Tir de section: son arme"
                                                         " (n° %1) n'existe plus!")
                                              .arg(gone)});
        exec(QStringLiteral("DELETE FROM punkte WHERE gewehrID = %1").arg(gone));
    }
}
