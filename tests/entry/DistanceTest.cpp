// One distance per description, read alike by every reader of it: the 300 m rule of the all-figures
// flag in a field-shooting file, the stand sheet multiple entry chooses there, the association
// export's distance and the distance printed on the award cards.
#include "EntryFixture.h"

#include "app/FigureTarget.h"
#include "entry/Auszeichnung.h"
#include "exchange/VvaExport.h"
#include "printing/StandblattDialog.h"
#include "printing/StandblattOptions.h"

#include <QComboBox>

namespace entry {

namespace {

class Distance : public EntryTest {
protected:
    void TearDown() override
    {
        gDBTemplate.clear();
        EntryTest::TearDown();
    }
    // Each reader's answer for exercise 10 described so: the flag a person ticked on a sheet of 60
    // points (held only at 300 m), the sheet chosen, the export's distance and the card's.
    static QString readers(const QString& description)
    {
        gConnection->execute(QStringLiteral("UPDATE uebungen SET description = ? WHERE uebungID = 10"), {description});
        const bool flag = figures::storedFlag(true, false, {{11, 30.0}, {11, 30.0}}, {}, true, description);
        printing::frmStandblattEinzel sheet({false, description});
        const char* sheets[] = {"300 m", "50 m", "25 m"};
        const int type = sheet.cboStandblatt->currentIndex();
        const QString chosen = type == printing::Tec300 ? QString::fromLatin1(sheets[0])
                               : type == printing::Tec50 ? QString::fromLatin1(sheets[1])
                               : type == printing::Tec25 ? QString::fromLatin1(sheets[2])
                                                         : QStringLiteral("blank");
        const int vva = exchange::vvaDistanceOf(description);
        const QString card = CheckAuszeichnung(*gConnection, 10, 1, true).distance;
        return QStringLiteral("flag %1, sheet %2, export %3, card %4")
            .arg(flag ? QStringLiteral("held") : QStringLiteral("no"), chosen,
                 vva < 0 ? QStringLiteral("none") : QString::fromLatin1(sheets[vva]),
                 card.isEmpty() ? QStringLiteral("none") : card);
    }
};

} // namespace

TEST_F(Distance, OneReadingOfTheDescriptionForEveryReader)
{
    gDBTemplate = QStringLiteral("FS");
    gConnection->execute(QStringLiteral("INSERT INTO punkte (userID, uebungID, subID, gewehrID, pos, punkte)"
                                        " VALUES (1, 10, 12, 6, 2, 60)"));
    const struct {
        const char* description;
        const char* read;
    } cases[] = {
        // A number followed by its unit is the distance, whatever else stands there.
        {"Tir en campagne 2026 300 m", "flag held, sheet 300 m, export 300 m, card 300m"},
        {"2026: Feldschiessen 50m", "flag no, sheet 50 m, export 50 m, card 50m"},
        {"Tir 50 m (300 Teilnehmer)", "flag no, sheet 50 m, export 50 m, card 50m"},
        {"Feldschiessen 25 Meter", "flag no, sheet 25 m, export 25 m, card 25m"},
        {"Tir à 300 mètres", "flag held, sheet 300 m, export 300 m, card 300m"},
        {"Tiro a 50 metri", "flag no, sheet 50 m, export 50 m, card 50m"},
        {"Tir à 10 m, 25 coups", "flag no, sheet blank, export none, card 10m"},
        {"Tir en campagne 3'300 m", "flag no, sheet blank, export none, card 3300m"},
        // A year beside it, before or after, with a comma, a slash or a blank, is no distance.
        {"Feldschiessen 2026, 300 m", "flag held, sheet 300 m, export 300 m, card 300m"},
        {"Feldschiessen 2026/300m", "flag held, sheet 300 m, export 300 m, card 300m"},
        {"Feldschiessen 2026 / 25 m", "flag no, sheet 25 m, export 25 m, card 25m"},
        {"Tir federal da champagna 2026, 50 meters", "flag no, sheet 50 m, export 50 m, card 50m"},
        {"Feldschiessen 300 m, 2026", "flag held, sheet 300 m, export 300 m, card 300m"},
        {"Tir en campagne 50m/2026", "flag no, sheet 50 m, export 50 m, card 50m"},
        {"Feldschiessen 300 m 2026", "flag held, sheet 300 m, export 300 m, card 300m"},
        {"2025/2026: 300 und 50 m", "flag no, sheet blank, export none, card none"},
        // Else a number of its own that is 300, 50 or 25, also as clubs write it.
        {"FS 300", "flag held, sheet 300 m, export 300 m, card 300m"},
        {"2012 50", "flag no, sheet 50 m, export 50 m, card 50m"},
        {"Feldschiessen 300er", "flag held, sheet 300 m, export 300 m, card 300m"},
        {"FS 50er", "flag no, sheet 50 m, export 50 m, card 50m"},
        {"Feldschiessen 2026, 25er", "flag no, sheet 25 m, export 25 m, card 25m"},
        {"Tir 300er und 50er", "flag no, sheet blank, export none, card none"},
        // An ordinal is no number of its own.
        {"25e Tir historique 2026", "flag no, sheet blank, export none, card none"},
        {"25. Feldschiessen 50 m", "flag no, sheet 50 m, export 50 m, card 50m"},
        {"1er tir 300", "flag held, sheet 300 m, export 300 m, card 300m"},
        // Two distances named: none guessed.
        {"300 m und 50 m", "flag no, sheet blank, export none, card none"},
        {"Eidg. Feldschiessen 25/50 m", "flag no, sheet blank, export none, card none"},
        {"Tir 300 et 50", "flag no, sheet blank, export none, card none"},
        {"Tir 300m/50m", "flag no, sheet blank, export none, card none"},
        {"Tiro 25 ed 50 m", "flag no, sheet blank, export none, card none"},
        {"Pistole 25-50 m", "flag no, sheet blank, export none, card none"},
        {"Pistole 25–50 m", "flag no, sheet blank, export none, card none"},
        {"Pistole 25 bis 50 m", "flag no, sheet blank, export none, card none"},
        // Two distances spanned or offered, in four languages.
        {"Tir 25 à 50 m", "flag no, sheet blank, export none, card none"},
        {"Tiro da 25 a 50 m", "flag no, sheet blank, export none, card none"},
        {"25 to 50 m", "flag no, sheet blank, export none, card none"},
        {"25 ou 50 m", "flag no, sheet blank, export none, card none"},
        {"25 oder 50 m", "flag no, sheet blank, export none, card none"},
        {"25 or 50 m", "flag no, sheet blank, export none, card none"},
        {"Tiro 25 o 50 m", "flag no, sheet blank, export none, card none"},
        {"25 - 50 m", "flag no, sheet blank, export none, card none"},
        {"Pistole 25 – 50 m", "flag no, sheet blank, export none, card none"},
        {"FS 300er und 50 m", "flag no, sheet blank, export none, card none"},
        {"FS 300m 50er", "flag no, sheet blank, export none, card none"},
        {"Tir 10 à 50 m", "flag no, sheet blank, export none, card none"},
        // A passage's or a group's number before the distance is none, nor is a year's span; the
        // distance stays.
        {"Stich 3, 300 m", "flag held, sheet 300 m, export 300 m, card 300m"},
        {"Passe 2, 300 m", "flag held, sheet 300 m, export 300 m, card 300m"},
        {"Tir 3-300 m", "flag held, sheet 300 m, export 300 m, card 300m"},
        {"Gruppe 1-300m", "flag held, sheet 300 m, export 300 m, card 300m"},
        {"Stich 3 - 300 m", "flag held, sheet 300 m, export 300 m, card 300m"},
        {"Tir 9-300 m", "flag held, sheet 300 m, export 300 m, card 300m"},
        {"Stich 12, 300 m", "flag held, sheet 300 m, export 300 m, card 300m"},
        {"Stich Nr. 14 - 50 m", "flag no, sheet 50 m, export 50 m, card 50m"},
        {"Groupe 11 / 25 m", "flag no, sheet 25 m, export 25 m, card 25m"},
        {"Feldschiessen 2025/26, 300 m", "flag held, sheet 300 m, export 300 m, card 300m"},
        {"Feldschiessen 2025-26 50 m", "flag no, sheet 50 m, export 50 m, card 50m"},
        {"Feldschiessen 2026-300m", "flag held, sheet 300 m, export 300 m, card 300m"},
        // At their edges: a number one shoots at after a passage's name, or one of 10 m or more
        // after none, may be a distance: none guessed. Two digits after a year that are not the
        // next one are no span of years.
        {"Stich 25/50 m", "flag no, sheet blank, export none, card none"},
        {"Stich 10, 300 m", "flag no, sheet blank, export none, card none"},
        {"Tir 12-300 m", "flag no, sheet blank, export none, card none"},
        {"Feldschiessen 2024/25", "flag no, sheet blank, export none, card none"},
        {"Feldschiessen 2026/25 m", "flag no, sheet 25 m, export 25 m, card 25m"},
        {"Feldschiessen 2026/25, 50 m", "flag no, sheet blank, export none, card none"},
        // A number without its unit that is a day, an age, an amount, a count or something's number,
        // in four languages, is no distance; beside a distance named, that one.
        {"Tir en campagne 25 mai 2026", "flag no, sheet blank, export none, card none"},
        {"Tiro in campagna 25-27 maggio 2026", "flag no, sheet blank, export none, card none"},
        {"Field shooting May 25, 2026", "flag no, sheet blank, export none, card none"},
        {"Feldschiessen 25./26. Mai", "flag no, sheet blank, export none, card none"},
        {"Feldschiessen 25-05-2026", "flag no, sheet blank, export none, card none"},
        {"Tir en campagne 25/05/2026", "flag no, sheet blank, export none, card none"},
        {"Winterschiessen 24/25", "flag no, sheet blank, export none, card none"},
        {"Jubiläumsschiessen 50 Jahre", "flag no, sheet blank, export none, card none"},
        {"Tir des 25 ans", "flag no, sheet blank, export none, card none"},
        {"Gabenstich Fr. 50.-", "flag no, sheet blank, export none, card none"},
        {"Stich 25", "flag no, sheet blank, export none, card none"},
        {"Nr. 50 Feldschiessen", "flag no, sheet blank, export none, card none"},
        {"Serie 25 Schuss", "flag no, sheet blank, export none, card none"},
        {"Tir en campagne 2026 (25 stands)", "flag no, sheet blank, export none, card none"},
        {"Tir en campagne 25 mai 2026, 300 m", "flag held, sheet 300 m, export 300 m, card 300m"},
        {"Jubiläumsschiessen 50 Jahre, 300er", "flag held, sheet 300 m, export 300 m, card 300m"},
        {"Tir en campagne 300, 2026 Lausanne", "flag held, sheet 300 m, export 300 m, card 300m"},
        {"Stich 3, 300", "flag held, sheet 300 m, export 300 m, card 300m"},
        {"Tiro 300 mt.", "flag held, sheet 300 m, export 300 m, card 300m"},
        // Two such numbers with a word after or before one of them, each a weapon's distance, in four
        // languages: none; a number that is no distance beside one keeps it.
        {"Feldschiessen Gewehr 300 und Pistole 25", "flag no, sheet blank, export none, card none"},
        {"Tir fusil 300 et pistolet 50", "flag no, sheet blank, export none, card none"},
        {"Tiro fucile 300 e pistola 25", "flag no, sheet blank, export none, card none"},
        {"Field shooting rifle 300 and pistol 50", "flag no, sheet blank, export none, card none"},
        {"FS G300 Pistole 50", "flag no, sheet blank, export none, card none"},
        {"Tir fusil 300 (18 coups)", "flag held, sheet 300 m, export 300 m, card 300m"},
        {"Feldschiessen 300 (25./26. Mai)", "flag held, sheet 300 m, export 300 m, card 300m"},
        {"Tir en campagne 300 (25-27 mai)", "flag held, sheet 300 m, export 300 m, card 300m"},
        // No distance: a year alone, another number.
        {"2026", "flag no, sheet blank, export none, card none"},
        {"Tir 1300", "flag no, sheet blank, export none, card none"},
        {"Tir en campagne", "flag no, sheet blank, export none, card none"},
    };
    for (const auto& k : cases)
        EXPECT_EQ(readers(QString::fromUtf8(k.description)).toStdString(), k.read) << k.description;
}

} // namespace entry
