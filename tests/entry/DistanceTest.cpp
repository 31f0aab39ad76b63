// One distance per description, read alike by every reader of it: the 300 m rule of the all-figures
// flag in a field-shooting file, the stand sheet multiple entry chooses there, the association
// export's distance and the distance printed on the award cards.
#include "EntryFixture.h"

#include "app/Converters.h"
#include "app/FieldShooting.h"
#include "app/FigureTarget.h"
#include "entry/Auszeichnung.h"
#include "exchange/VvaExport.h"
#include "printing/StandblattDialog.h"
#include "printing/StandblattOptions.h"

#include <QComboBox>

namespace entry {

namespace {

// What every reader gives for a description that names `metres` (none: no distance): the flag a
// person ticked on a sheet of 60 points (held only at 300 m), the sheet chosen, the export's
// distance and the card's.
QString readingOf(std::optional<int> metres)
{
    const QString sheet = metres == 300 || metres == 50 || metres == 25 ? QStringLiteral("%1 m").arg(*metres)
                                                                        : QString();
    return QStringLiteral("flag %1, sheet %2, export %3, card %4")
        .arg(metres == 300 ? QStringLiteral("held") : QStringLiteral("no"),
             sheet.isEmpty() ? QStringLiteral("blank") : sheet, sheet.isEmpty() ? QStringLiteral("none") : sheet,
             metres ? QStringLiteral("%1m").arg(*metres) : QStringLiteral("none"));
}

// The plain reading of the digits of a description: the flag where they are exactly "300", the
// sheet and the export where they are "300", "50" or "25", the card with all of them.
QString digitsReading(const QString& description)
{
    const QString digits = DigitsOnly(description);
    const bool sheet = digits == QLatin1String("300") || digits == QLatin1String("50") || digits == QLatin1String("25");
    return QStringLiteral("flag %1, sheet %2, export %2, card %3")
        .arg(digits == QLatin1String("300") ? QStringLiteral("held") : QStringLiteral("no"),
             sheet ? digits + QStringLiteral(" m") : QStringLiteral("blank"),
             digits.isEmpty() ? QStringLiteral("none") : digits + QLatin1Char('m'))
        .replace(QStringLiteral("export blank"), QStringLiteral("export none"));
}

class Distance : public EntryTest {
protected:
    void TearDown() override
    {
        gDBTemplate.clear();
        EntryTest::TearDown();
    }
    // Each reader's answer for exercise 10 described so.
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

// Every row is read alike by the four readers. Where that reading is not the plain reading of the
// description's digits, the row says which number it sets aside or why it names none: a year, a
// date, a time, a lane, a target, a fee, a count, an amount, a share, a numbering, an ordinal, a name
// ("U25"), an age, a number beside a distance, a number that is no distance shot at, or two distances.
TEST_F(Distance, OneReadingOfTheDescriptionForEveryReader)
{
    gDBTemplate = QStringLiteral("FS");
    gConnection->execute(QStringLiteral("INSERT INTO punkte (userID, uebungID, subID, gewehrID, pos, punkte)"
                                        " VALUES (1, 10, 12, 6, 2, 60)"));
    const struct {
        const char* description;
        const char* read; // the distance in metres, or "none"
        const char* why;  // why the digits alone read otherwise; "" where they read the same
    } cases[] = {
        // A number followed by its unit is the distance, whatever else stands there.
        {"Tir en campagne 2026 300 m", "300", "year"},
        {"2026: Feldschiessen 50m", "50", "year"},
        {"Tir 50 m (300 Teilnehmer)", "50", "count"},
        {"Feldschiessen 25 Meter", "25", ""},
        {"Tir à 300 mètres", "300", ""},
        {"Tiro a 50 metri", "50", ""},
        {"Tir à 10 m, 25 coups", "10", "count"},
        {"Tir en campagne 3'300 m", "3300", ""},
        {"Feldschiessen 300 Mtr.", "300", ""},
        // A year beside it, before or after, with a comma, a slash or a blank, is no distance.
        {"Feldschiessen 2026, 300 m", "300", "year"},
        {"Feldschiessen 2026/300m", "300", "year"},
        {"Feldschiessen 2026 / 25 m", "25", "year"},
        {"Tir federal da champagna 2026, 50 meters", "50", "year"},
        {"Feldschiessen 300 m, 2026", "300", "year"},
        {"Tir en campagne 50m/2026", "50", "year"},
        {"Feldschiessen 300 m 2026", "300", "year"},
        {"2025/2026: 300 und 50 m", "none", "two distances"},
        // Else a number of its own that is a distance shot at, also as clubs write it; a word after
        // it that names a weapon, a category, a position or a kind of shooting changes nothing.
        {"FS 300", "300", ""},
        {"2012 50", "50", "year"},
        {"Feldschiessen 300er", "300", ""},
        {"FS 50er", "50", ""},
        {"Feldschiessen 2026, 25er", "25", "year"},
        {"Tir 300er und 50er", "none", "two distances"},
        {"Feldschiessen 300 Gewehr", "300", ""},
        {"Tir en campagne 300 fusil", "300", ""},
        {"Tiro in campagna 300 fucile", "300", ""},
        {"Field shooting 300 rifle", "300", ""},
        {"FS 300 Kat. A", "300", ""},
        {"Tir en campagne 300 couché", "300", ""},
        {"300 Feldschiessen", "300", ""},
        {"Feldschiessen 50 Pistole", "50", ""},
        {"Luftgewehr 10", "10", ""},
        {"Feldschiessen300", "300", ""},
        {"Tir de groupe 300", "300", ""},
        // 300 after the word for a passage, a series or a group is their distance, never their number.
        {"Gruppe 300", "300", ""},
        {"Stich 300", "300", ""},
        {"Team 300", "300", ""},
        {"Stich 300, 18 Schuss", "300", "count"},
        {"10er Serie 300", "300", "ordinal"},
        {"Feldschiessen 300 Mai 2026", "300", "year"},
        {"Schützenfest 10 Juli 300", "300", "date"},
        {"FS 300 Stgw 90", "300", "not shot at"},
        {"FS 300 Stgw90", "300", "not shot at"},
        {"Stgw 57/03 300", "300", "not shot at"},
        {"Stgw 90", "none", "not shot at"},
        // An ordinal is no number of its own, nor is one glued to a category's or a model's letters.
        {"25e Tir historique 2026", "none", "ordinal"},
        {"25. Feldschiessen 50 m", "50", "ordinal"},
        {"1er tir 300", "300", "ordinal"},
        {"Match 10er Serie", "none", "ordinal"},
        {"Nachwuchs U25", "none", "age"},
        {"Ü50 Plausch 300", "300", "age"},
        // Two distances named: none guessed, with a unit on both, on one or on none.
        {"300 m und 50 m", "none", "two distances"},
        {"Eidg. Feldschiessen 25/50 m", "none", "two distances"},
        {"Tir 300 et 50", "none", "two distances"},
        {"Tir 300m/50m", "none", "two distances"},
        {"Tiro 25 ed 50 m", "none", "two distances"},
        {"Pistole 25-50 m", "none", "two distances"},
        {"Pistole 25–50 m", "none", "two distances"},
        {"Pistole 25 bis 50 m", "none", "two distances"},
        {"Tir fusil 300 et pistolet 50 m", "none", "two distances"},
        {"Gewehr 300 und Pistole 25 m", "none", "two distances"},
        {"Gewehr 300 m und Pistole 25", "none", "two distances"},
        {"Tiro fucile 300 m e pistola 25", "none", "two distances"},
        {"Field shooting rifle 300 and pistol 50 m", "none", "two distances"},
        // Two distances spanned or offered, in four languages.
        {"Tir 25 à 50 m", "none", "two distances"},
        {"Tiro da 25 a 50 m", "none", "two distances"},
        {"25 to 50 m", "none", "two distances"},
        {"25 ou 50 m", "none", "two distances"},
        {"25 oder 50 m", "none", "two distances"},
        {"25 or 50 m", "none", "two distances"},
        {"Tiro 25 o 50 m", "none", "two distances"},
        {"25 - 50 m", "none", "two distances"},
        {"Pistole 25 – 50 m", "none", "two distances"},
        {"FS 300er und 50 m", "none", "two distances"},
        {"FS 300m 50er", "none", "two distances"},
        {"Tir 10 à 50 m", "none", "two distances"},
        {"Pistole 25/10", "none", "two distances"},
        // A passage's or a group's number before the distance is none, nor is a year's span; the
        // distance stays.
        {"Stich 3, 300 m", "300", "numbering"},
        {"Passe 2, 300 m", "300", "numbering"},
        {"Tir 3-300 m", "300", "numbering"},
        {"Gruppe 1-300m", "300", "numbering"},
        {"Stich 3 - 300 m", "300", "numbering"},
        {"Tir 9-300 m", "300", "numbering"},
        {"Stich 12, 300 m", "300", "numbering"},
        {"Stich Nr. 14 - 50 m", "50", "numbering"},
        {"Groupe 11 / 25 m", "25", "numbering"},
        {"Cup 300, 1/8 Final", "300", "numbering"},
        {"Tir 3-300", "300", "numbering"},
        {"Feldschiessen 2025/26, 300 m", "300", "year"},
        {"Feldschiessen 2025-26 50 m", "50", "year"},
        {"Feldschiessen 2026-300m", "300", "year"},
        // At their edges: a number one shoots at after a passage's name, joined to a distance by a
        // range, or one of 10 m or more after none, may be a distance: none guessed. Two digits
        // after a year that are not the next one are no span of years, and beside a distance with
        // its unit a 25 so written takes nothing away.
        {"Stich 25/50 m", "none", "two distances"},
        {"Tir 12-300 m", "none", "two distances"},
        {"Feldschiessen 2024/25", "none", "year"},
        {"Feldschiessen 2026/25 m", "25", "year"},
        {"Feldschiessen 2026/25, 50 m", "50", "beside a distance"},
        // A number without its unit that is a day, an age, an amount, a share, a count or
        // something's number, in four languages, is no distance; beside a distance, that one.
        {"Tir en campagne 25 mai 2026", "none", "date"},
        {"Tir en campagne 25 février 2026", "none", "date"},
        {"Tir en campagne 25 fevrier 2026", "none", "date"},
        {"Tir en campagne fevrier 25", "none", "date"},
        {"Tiro in campagna 25-27 maggio 2026", "none", "date"},
        {"Tir en campagne 25, 26 et 27 mai", "none", "date"},
        {"Field shooting May 25, 2026", "none", "date"},
        {"Feldschiessen 25./26. Mai", "none", "ordinal"},
        {"Feldschiessen 25-05-2026", "none", "date"},
        {"Tir en campagne 25/05/2026", "none", "date"},
        {"Tir en campagne 25/05", "none", "date"},
        {"Tir en campagne 25-5-26, 300", "300", "date"},
        {"Winterschiessen 24/25", "none", "span"},
        {"Jubiläumsschiessen 50 Jahre", "none", "count"},
        {"Jugend 10-14 Jahre", "none", "count"},
        {"Tir des 25 ans", "none", "count"},
        {"Gabenstich Fr. 50.-", "none", "amount"},
        {"Einsatz 25 Franken", "none", "amount"},
        {"Einsatz Fr. 20/30", "none", "amount"},
        {"Rabatt 25%", "none", "share"},
        {"Stich 25", "none", "numbering"},
        {"Nr. 50 Feldschiessen", "none", "numbering"},
        {"Serie 25 Schuss", "none", "count"},
        {"Start 10 Uhr", "none", "time"},
        {"Feldschiessen ab 10:00", "none", "time"},
        {"Tir en campagne 2026 (25 stands)", "none", "count"},
        {"Tir en campagne 25 mai 2026, 300 m", "300", "date"},
        {"Tir en campagne février 25, 300", "300", "date"},
        {"Feldschiessen 300, 25 Mai", "300", "date"},
        {"Tir 300, 10 juillet", "300", "date"},
        {"Jubiläumsschiessen 50 Jahre, 300er", "300", "count"},
        {"Jubiläum 50 Jahre, FS 300", "300", "count"},
        {"Jubilé 50 ans, tir en campagne 300", "300", "count"},
        {"Giubileo 50 anni, tiro 300", "300", "count"},
        {"Jubilee 50 years, 300", "300", "count"},
        {"FS 300, 18 Schuss", "300", "count"},
        {"Tir en campagne 300, 18 coups", "300", "count"},
        {"Tiro in campagna 300, 18 colpi", "300", "count"},
        {"Field shooting 300, 18 shots", "300", "count"},
        {"Pistole 25, 30 Schuss", "25", "count"},
        {"Luftgewehr 10, 20 Schuss", "10", "count"},
        {"Tiro pistola 50, 60 colpi", "50", "count"},
        {"FS 300 (25 Schuss)", "300", "count"},
        {"Feldschiessen 300 / 18 Schuss", "300", "count"},
        {"Tiro 300 colpi", "none", "count"},
        {"Feldschiessen 300 (25% Kranzquote)", "300", "share"},
        {"Gabenstich 300, Fr. 50.-", "300", "amount"},
        {"Tir populaire 300 Fr. 20.-", "300", "amount"},
        {"Tir en campagne 300, 2026 Lausanne", "300", "year"},
        {"Stich 3, 300", "300", "numbering"},
        {"Tiro 300 mt.", "300", ""},
        // A 50, 25 or 10 without its unit beside a distance with its unit, or beside 300, is a date,
        // a time, a lane, a target, a fee, a count or a number, in four languages: that distance.
        {"Feldschiessen 300 m, 25-27.5.2026", "300", "date"},
        {"FS 300 m, 25-26.5.", "300", "date"},
        {"Feldschiessen 300 m, 10./11.6.", "300", "date"},
        {"Tir en campagne 300 m dès 10 h", "300", "time"},
        {"Tiro in campagna 300 m, ore 10", "300", "time"},
        {"Tiro in campagna 300 ore 10", "300", "time"},
        {"Feldschiessen 300 m, Scheiben 1-10", "300", "lane"},
        {"FS 300, Stand 10", "300", "lane"},
        {"Field shooting 300 m, lane 10", "300", "lane"},
        {"Tir de fête 300 m, cible A 10", "300", "target"},
        {"Pistole 50 m, Scheibe P10", "50", "target"},
        {"Feldschiessen 300 m, Einsatz 25", "300", "fee"},
        {"Einsatz 25, 300 m", "300", "fee"},
        {"Luftgewehr 10 m, Einsatz 25", "10", "fee"},
        {"Feldschiessen 300 m, 25 Gruppen", "300", "count"},
        {"Tir en campagne 300 m, 10 cartouches", "300", "count"},
        {"Stich 10, 300 m", "300", "numbering"},
        {"Stich 25, 300", "300", "numbering"},
        {"Feldschiessen 300 m und 25 Gruppen", "300", "count"},
        {"FS 300 - 10 Patronen", "300", "count"},
        {"Pistole 50 m, P10", "50", "target"},
        {"Pistole 50 m / P10", "50", "target"},
        // Where no distance with its unit stands, one beside a weapon's name or written as a
        // distance's name stands for it; with none of them, a 10 names nothing.
        {"Pistole 25, Stand 10", "25", "lane"},
        {"SM50, Stand 10", "50", "lane"},
        {"Pistola 50, ore 10", "50", "time"},
        {"Pistole 50, 10 Patronen", "50", "count"},
        {"Luftgewehr 10, Einsatz 25", "10", "fee"},
        {"Feldschiessen, Stand 10", "none", "lane"},
        {"Feldschiessen, Scheibe P10", "none", "target"},
        {"Pistole 25, 50", "none", "two distances"},
        // An age is never a distance; letters glued to 300 are a discipline's, to 50, 25 or 10 they
        // leave a number without its unit.
        {"Veteranen 60+ 300 m", "300", "age"},
        {"Seniorveteranen 75+ 300m", "300", "age"},
        {"Senioren 50+", "none", "age"},
        {"GM300", "300", ""},
        {"OP300", "300", ""},
        {"E300", "300", ""},
        {"SM50", "50", ""},
        {"SP25", "25", ""},
        // Beside a weapon's name, or joined to another distance by a range or a choice, or written
        // as a distance's name beside one, it is a distance of its own: none.
        {"Gewehr 300 m, Pistole 25", "none", "two distances"},
        {"Feldschiessen 300 m, Kleinkaliber 50", "none", "two distances"},
        {"300 m und 50", "none", "two distances"},
        {"Tir 300 m ou 50", "none", "two distances"},
        {"300er/50er", "none", "two distances"},
        {"FS 25er, 300er", "none", "two distances"},
        {"OP300, SP25", "none", "two distances"},
        // A second distance listed without its unit, by a comma, a blank or a choice however written,
        // in four languages, after the first or before it: none. A word that says what it counts or
        // numbers keeps it a count, a lane or a fee; a 10 so listed is a distance only where a weapon
        // shot at 10 m is named.
        {"Tir 300, 50", "none", "two distances"},
        {"Feldschiessen 300, 50", "none", "two distances"},
        {"Tir 300, 50, 25", "none", "two distances"},
        {"Tir 300, 50, 100 m", "none", "two distances"},
        {"Gewehr 300, 50 und 25", "none", "two distances"},
        {"Endschiessen 300 50", "none", "two distances"},
        {"Tir 50, 300", "none", "two distances"},
        {"Pistole 25 oppure 50", "none", "two distances"},
        {"Pistole 25 od. 50", "none", "two distances"},
        {"Pistole 25 bzw 50", "none", "two distances"},
        {"Pistole 25 respektive 50", "none", "two distances"},
        {"Pistole 25 und/oder 50", "none", "two distances"},
        {"Pistolet 25 ou bien 50", "none", "two distances"},
        {"Pistola 25 e/o 50", "none", "two distances"},
        {"Pistol 25 and/or 50", "none", "two distances"},
        {"Gewehr 300er od. 50er", "none", "two distances"},
        {"Tir 300 et 50 couché", "none", "two distances"},
        {"Pistole 25, evtl. 50", "none", "two distances"},
        {"Gewehr 300 m, 10", "none", "two distances"},
        {"Feldschiessen 300 m, 10", "300", "lane"},
        {"Feldschiessen 300 m, 25-50 Gruppen", "300", "count"},
        {"Stich 25, 300 m", "300", "numbering"},
        // Listed before a distance, it is one only after nothing, the word for shooting or for a
        // distance, or a weapon's name; after any other word, a year, or ending a list under a label,
        // it is what they say. "bis" after a comma spans nothing.
        {"Distanzen 50, 300", "none", "two distances"},
        {"Gewehr 50, 300 m", "none", "two distances"},
        {"Fr. 25, 300 m", "300", "amount"},
        {"Kat. 25, 300 m", "300", "category"},
        {"Jubiläum 50, 300 m", "300", "anniversary"},
        {"Feldschiessen 2026, 50, 300 m", "300", "year"},
        {"Stand 25 oder 50, 300 m", "300", "lane"},
        {"Scheiben 10 bis 25, 300 m", "300", "target"},
        {"Feldschiessen 300 m, bis 25", "300", "beside a distance"},
        // After a listed distance, the word for a competition or a year ends the list; a choice in
        // brackets, or hedged, lists as "oder" does.
        {"Tir 300, 50, Einzel", "none", "two distances"},
        {"Pistole 25 oder 50 Meisterschaft", "none", "two distances"},
        {"Tir 300, 50 (2026)", "none", "two distances"},
        {"Jahresmeisterschaft 300, 50 und 25 Gewehr/Pistole", "none", "two distances"},
        {"Gewehr 300 (evtl. 50)", "none", "two distances"},
        {"Pistole 25 (50)", "none", "two distances"},
        {"Pistolet 25 respectivement 50", "none", "two distances"},
        {"Pistol 25 or else 50", "none", "two distances"},
        {"Feldschiessen 300 (Stand 25)", "300", "lane"},
        // A weapon's name written short, set off or as the start of a word: its distance is one.
        {"Gewehr 300, Pist. 25", "none", "two distances"},
        {"G 300 m, P 25", "none", "two distances"},
        {"Gewehr: 300, Pistole: 25", "none", "two distances"},
        {"Gewehr 300 m, Pistole (25)", "none", "two distances"},
        {"Gewehr 300 m, Pistole [25]", "none", "two distances"},
        {"Gewehr 300 m, Pistole-25", "none", "two distances"},
        {"Fusil 300 m, pistolet à 25", "none", "two distances"},
        {"Rifle 300 m, pistol at 25", "none", "two distances"},
        {"Gewehr 300 m, Pistole Präzision 25", "none", "two distances"},
        {"Gewehr 300, Pistolenstich 25", "none", "two distances"},
        {"Fusil 300 m, pistolet à air 10", "none", "two distances"},
        {"Pistole 50 m, Scheibe P 10", "50", "target"},
        {"Gewehr 300 m, Gewehrstand 10", "300", "lane"},
        {"Gewehr 300 m, Gewehrposten 10", "300", "lane"},
        {"Feldschiessen 300 m, Gewehrlauf 25", "300", "beside a distance"},
        {"Pistole 50 m, Stand P 25", "50", "beside a distance"},
        {"Gewehr 300 m, Gruppe G 50", "300", "beside a distance"},
        // A number that is no distance, right before one, after a word: what that word says, or a
        // weapon's model; at the start, after the word for shooting, a crossbow's 30 after a crossbow
        // named before it, or with its own unit, a distance of its own.
        {"Fr. 20, 300 m", "300", "amount"},
        {"Einsatz 30, 300 m", "300", "fee"},
        {"Stand 12, 50 m", "50", "lane"},
        {"Stgw 90, 300 m", "300", "model"},
        {"Pistole 75, 25 m", "25", "model"},
        {"Kranzlimite 57 / 300 m", "300", "not shot at"},
        {"Tir 100, 300 m", "none", "two distances"},
        {"100, 300 m", "none", "two distances"},
        {"Gewehr 100 m, 300 m", "none", "two distances"},
        {"Armbrust 30, 10 m", "none", "two distances"},
        {"Feldarmbrust 30, 10 m", "none", "two distances"},
        {"Arbalète de campagne 30, 10 m", "none", "two distances"},
        // So are such numbers joined to each other however, or set off from the distance by a dash, also
        // after a shooting's name or "bis".
        {"Stgw 57/90, 300 m", "300", "model"},
        {"Fr. 20 - 300 m", "300", "amount"},
        {"Jugend bis 20, 300 m", "300", "not shot at"},
        {"Endschiessen 14, 300 m", "300", "not shot at"},
        {"Tir 57/90, 300 m", "none", "two distances"},
        // A shooting's, a competition's or a shooting day's name lists a 25 or a 50 set off from it by a
        // blank, a colon, a dash, a comma or a bracket; an anniversary's name or a label keeps the number.
        {"Feldschiessen 50, 300 m", "none", "two distances"},
        {"Tir du club 50, 300 m", "none", "two distances"},
        {"Vereinsmeisterschaft: 25 oder 50, 300 m", "none", "two distances"},
        {"Jubiläumsschiessen 50, 300 m", "300", "anniversary"},
        {"Jubiläum 75, 300 m", "300", "anniversary"},
        {"Feldschiessen, 50, 300 m", "none", "two distances"},
        {"Schiesstag (50, 300 m)", "none", "two distances"},
        {"Tir des Rois de la Broye 50, 300 m", "none", "two distances"},
        {"Tir du club Fr. 25, 300 m", "300", "amount"},
        // A choice or a hedge however written; a hedged number before what it counts or costs.
        {"Gewehr 300 / evtl. 50", "none", "two distances"},
        {"Gewehr 300 - evtl. 50", "none", "two distances"},
        {"Pistole 25 bzw. auch 50", "none", "two distances"},
        {"Pistolet 25 ou sinon 50", "none", "two distances"},
        {"Pistol 25 if needed 50", "none", "two distances"},
        {"Gewehr 300, bei Bedarf 50", "none", "two distances"},
        {"Fusil 300, au choix 50", "none", "two distances"},
        {"Pistole 25, nach Wahl 50 Franken", "25", "amount"},
        {"Pistole 25, evtl. 50 Schuss", "25", "count"},
        {"Pistole 25, evtl. 50 Franken", "25", "amount"},
        {"Pistole 25 oder 50 Schuss", "none", "count"},
        // A lane's number is the lane's, also before a weapon's name.
        {"Stand 10 Gewehr 300", "300", "lane"},
        {"Stand 25 Pistole 50 m", "50", "lane"},
        {"Posten 10 Gewehr 300", "300", "lane"},
        // A word glued to a number is that word and that number.
        {"Feldschiessen 300 m, Stand10", "300", "lane"},
        {"FS 300, Scheibe10", "300", "target"},
        {"Pistole 25 m, Einsatz10", "25", "fee"},
        {"Feldschiessen, Stand10", "none", "lane"},
        {"Luftgewehr10", "10", ""},
        // Weapons counted: in the plural, or a weapon not shot at that distance.
        {"Feldschiessen 300 m, 10 Gewehre", "300", "count"},
        {"Tir en campagne 300 m, 10 fusils", "300", "count"},
        {"Feldschiessen 300 m, 25 Stgw", "300", "count"},
        {"Pistole 25 m, 10 Pistolen", "25", "count"},
        {"Sektionsstich 300 m, Einsatz 25 Gewehr", "300", "count"},
        {"Feldschiessen 300 m, Sturmgewehr 10 Patronen", "300", "count"},
        // An air gun's 10 wherever it stands, where no other distance is named, and a 10 the word for a
        // distance names.
        {"Luftgewehr Jugend 10", "10", ""},
        {"Luftgewehr, 10", "10", ""},
        {"Luftpistole Auflage 10", "10", ""},
        {"Pistola ad aria 10", "10", ""},
        {"Jugendwettkampf Distanz 10", "10", ""},
        // Two such numbers with a word after or before one of them, each a weapon's distance, in four
        // languages: none; a number that is no distance beside one keeps it.
        {"Feldschiessen Gewehr 300 und Pistole 25", "none", "two distances"},
        {"Tir fusil 300 et pistolet 50", "none", "two distances"},
        {"Tiro fucile 300 e pistola 25", "none", "two distances"},
        {"Field shooting rifle 300 and pistol 50", "none", "two distances"},
        {"FS G300 Pistole 50", "none", "two distances"},
        {"Tir fusil 300 (18 coups)", "300", "count"},
        {"Feldschiessen 300 (25./26. Mai)", "300", "ordinal"},
        {"Tir en campagne 300 (25-27 mai)", "300", "date"},
        // No distance: a year alone, another number.
        {"2026", "none", "year"},
        {"Tir 1300", "none", "year"},
        {"Tir en campagne", "none", ""},
    };
    for (const auto& k : cases) {
        SCOPED_TRACE(k.description);
        const QString description = QString::fromUtf8(k.description);
        const std::optional<int> metres
            = qstrcmp(k.read, "none") == 0 ? std::nullopt : std::optional(QString::fromLatin1(k.read).toInt());
        EXPECT_EQ(readers(description).toStdString(), readingOf(metres).toStdString())
            << fieldshooting::readDistance(description).explained().toStdString();
        // The reader says the same of the number it set aside.
        if (*k.why) {
            EXPECT_NE(digitsReading(description), readingOf(metres)) << "named " << k.why << ", read as the digits";
            EXPECT_TRUE(fieldshooting::readDistance(description).explained().contains(QString::fromUtf8(k.why)))
                << k.why << " not in: " << fieldshooting::readDistance(description).explained().toStdString();
        }
        else
            EXPECT_EQ(digitsReading(description).toStdString(), readingOf(metres).toStdString());
    }
}

} // namespace entry
