/*
 * Builds the database the festival benchmarks run on and reads the memory the process has used.
 * The template is copied first; the caller opens a connection on the copy, has it filled with
 * shooters, results and an evaluation profile, and can then give the shooters licence numbers,
 * which needs the shooter rows to exist. Filling and numbering each run in one transaction and
 * draw from their own fixed seeds, so neither disturbs the other's data. The shooter count is
 * passed in by the caller and is not read from the environment while filling.
 */
#include "Festival.h"

#include <QCoreApplication>
#include <QDate>
#include <QDir>
#include <QFile>

#include <algorithm>
#include <cstdio>
#include <numeric>
#include <random>

#include <sys/resource.h>

namespace bench {

// An unset, non-numeric, zero or negative variable falls back to the default count.
int festivalShooters()
{
    bool ok = false;
    const int n = qEnvironmentVariableIntValue("VANTREL_FESTIVAL_SHOOTERS", &ok);
    return ok && n > 0 ? n : kFestivalShooters;
}

// Returns a null string on failure, which the caller must check before opening a database.
// QFile::copy does not overwrite, so a name already present in the folder fails as well.
QString copyFestivalTemplate(const QString& folder, const QString& name)
{
    const QString path = QDir(folder).filePath(name);
    const QString source = QDir(QCoreApplication::applicationDirPath()).filePath(QStringLiteral("gewehrFS.qxm"));
    if (!QFile::copy(source, path)) {
        std::fprintf(stderr, "template not found: %s\n", qPrintable(source));
        return QString();
    }
    QFile::setPermissions(path, QFile::permissions(path) | QFileDevice::WriteOwner);
    return path;
}

// The festival: the field-shooting template's programme (18 shots scored 0 to 4) shot by every
// shooter, and two programmes of 10 shots scored 0 to 10 (one with a best-three passage) shot by
// about 60 % of them: about 300,000 result rows. Returns the profile that takes all three.
int generateFestival(db::Connection& c, int shooterCount)
{
    // All draws come from this one generator in sequence, so a pick added or removed shifts every
    // value drawn after it.
    std::mt19937 rng(kFestivalSeed);
    auto pick = [&rng](int lo, int hi) { return std::uniform_int_distribution<int>(lo, hi)(rng); };
    db::Transaction tx(c);

    auto insert = [&c](const QString& sql, const db::Params& p) {
        c.execute(sql, p);
        return int(c.lastInsertId());
    };
    const int target = insert(QStringLiteral("INSERT INTO wertung (description, scheibe, wertung, figur) VALUES (?, ?, ?, ?)"),
                              {"Cible A10", "A", 10, 1});
    // The programme is looked up through exercise 1 of the template, the same exercise exFs names
    // below; its results must use passages of that programme.
    const int fsProg = int(c.scalar(QStringLiteral("SELECT progID FROM uebungen WHERE uebungID = 1")).toInt());
    const int sectionProg = insert(QStringLiteral("INSERT INTO programme (description, probe, auszeich) VALUES (?, 0, 0)"),
                                   {"Tir de section"});
    const int artProg = insert(QStringLiteral("INSERT INTO programme (description, probe, auszeich) VALUES (?, 0, 0)"),
                               {"Cible Art"});
    const QString passage = QStringLiteral(
        "INSERT INTO subprogramme (progID, description, res, detail, wertungID, schuesse, auswerten_alle,"
        " auswerten_kriterien, kriterium_typ, kriterum_Schuss) VALUES (?, ?, 0, -1, ?, ?, ?, ?, ?, ?)");
    // The two passages differ in how they count: the first takes all five shots, the second only
    // the best three of its five.
    const int simple = insert(passage, {sectionProg, "Coups simples", target, 5, -1, 0, db::Value(), db::Value()});
    const int choix = insert(passage, {sectionProg, "Choix", target, 5, 0, -1, "Meilleurs coups", 3});
    const int art = insert(passage, {artProg, "Série", target, 10, -1, 0, db::Value(), db::Value()});
    const QString exercise = QStringLiteral(
        "INSERT INTO uebungen (progID, description, Datum, aktiv, fremd) VALUES (?, ?, '2025-01-01 00:00:00', -1, 0)");
    const int exFs = 1;
    const int exSection = insert(exercise, {sectionProg, "Tir de section"});
    const int exArt = insert(exercise, {artProg, "Cible Art"});
    // The cross joins give both programmes a row for every pair of category and age level: 3
    // categories and 5 levels would make 2 × 3 × 5 = 30 rows.
    c.execute(QStringLiteral("INSERT INTO kranz (progID, kategorieID, alterID, kranz, karte, akarte)"
                             " SELECT p.progID, k.KategorieID, a.alterID, 85, 80, 101 FROM programme p"
                             " CROSS JOIN kategorie k CROSS JOIN altersstufen a WHERE p.progID IN (?, ?)"),
              {sectionProg, artProg});

    for (int s = 1; s <= kFestivalSections; ++s)
        c.execute(QStringLiteral("INSERT INTO sektion (description, verein, ligaID, ligaSekID) VALUES (?, ?, ?, ?)"),
                  {QStringLiteral("Société de tir %1").arg(s, 3, 10, QLatin1Char('0')),
                   QStringLiteral("01ZH%1").arg(s, 4, 10, QLatin1Char('0')), pick(1, 4), pick(1, 4)});
    const int firstSection = int(c.scalar(QStringLiteral("SELECT Min(sektionID) FROM sektion")).toInt());

    static const char* const names[] = {"Aebi", "Brunner", "Caduff", "Dubach", "Egger", "Fischer", "Gerber",
                                        "Huber", "Imhof", "Jost", "Keller", "Lüthi", "Meier", "Nussbaum",
                                        "Oberli", "Pfister", "Roth", "Steiner", "Tanner", "Zürcher"};
    static const char* const firstNames[] = {"Anna", "Beat", "Carla", "Dario", "Emil", "Fabienne", "Georg",
                                             "Heidi", "Ivo", "Jana", "Kurt", "Lea", "Marc", "Nina", "Urs"};
    db::Statement shooter = c.prepare(QStringLiteral(
        "INSERT INTO schuetzen (namen, vorname, geb, mann, frau, lizenz, club, jung, typ, gewehrID, sektionID,"
        " alterskatid) VALUES (?, ?, ?, ?, ?, ?, -1, ?, 'Typ A', ?, ?, ?)"));
    struct Shooter {
        int id;
        int weapon;
    };
    std::vector<Shooter> shooters;
    for (int i = 0; i < shooterCount; ++i) {
        // Values 0 to 79 of 100 make about 80 % men, and frau is stored as the opposite of mann.
        // The age level is drawn apart from the birth year; levels 1 and 2 set jung.
        const bool male = pick(0, 99) < 80;
        const int age = pick(1, 5);
        const int weapon = pick(1, 6);
        shooter.execute({names[pick(0, 19)], firstNames[pick(0, 14)], QDate(pick(1940, 2010), pick(1, 12), pick(1, 28)),
                         male, !male, pick(0, 1) == 1, age <= 2, weapon, firstSection + pick(0, kFestivalSections - 1), age});
        shooters.push_back({int(c.lastInsertId()), weapon});
    }

    db::Statement shot = c.prepare(QStringLiteral(
        "INSERT INTO punkte (userID, uebungID, subID, gewehrID, pos, punkte, tiefschuss, kranz, karte, beide, aFigur,"
        " splatz) VALUES (?, ?, ?, ?, ?, ?, 0, ?, ?, 0, 0, 'Stand A')"));
    const std::vector<int> fsPassages = [&c, fsProg] {
        std::vector<int> ids;
        for (const db::Row& r : c.query(QStringLiteral("SELECT subID FROM subprogramme WHERE progID = ? ORDER BY subID"),
                                        {fsProg}))
            ids.push_back(int(r.at(0).toInt()));
        return ids;
    }();
    // Writes one shooter's results for one exercise. Both award flags are drawn once and repeated
    // on each row, and pos runs on across passages, so the section exercise has 1 to 5 in the
    // first and 6 to 10 in the second. Integer division sets the spread: top 10 gives 10 - (0 to
    // 6), so 4 to 10; top 4 gives 2 to 4.
    auto sheet = [&](const Shooter& s, int ex, const std::vector<std::pair<int, int>>& passages, int top) {
        const bool kranz = pick(0, 1) == 1;
        const bool karte = pick(0, 1) == 1;
        int pos = 0;
        for (const auto& [sub, count] : passages)
            for (int k = 0; k < count; ++k)
                shot.execute({s.id, ex, sub, s.weapon, ++pos, std::max(0, top - pick(0, top * 2 / 3)), kranz, karte});
    };
    for (const Shooter& s : shooters) {
        // Six shots per passage, so three passages make 18. With two independent 60 % draws for
        // the other exercises, a shooter averages 18 + 6 + 6 = 30 rows.
        std::vector<std::pair<int, int>> fs;
        for (int sub : fsPassages)
            fs.push_back({sub, 6});
        sheet(s, exFs, fs, 4);
        if (pick(0, 99) < 60)
            sheet(s, exSection, {{simple, 5}, {choix, 5}}, 10);
        if (pick(0, 99) < 60)
            sheet(s, exArt, {{art, 10}}, 10);
    }

    const int profile = insert(QStringLiteral(
        "INSERT INTO auswertung (description, report, schuetzen, streich, pro, stellen, divisor, kat, alterID,"
        " alteridUnd, abbrechen, styp, splatzausw, showsum) VALUES ('Fête de tir', 2, '(Tous les tireurs)', 1, 0, 0,"
        " 0, 0, 0, 0, 99999, '(Pas défini)', '(Toutes les places de tir)', 0)"), {});
    const QString sub = QStringLiteral(
        "INSERT INTO subauswertung (auswID, uebungID, feldID, mUebungID, faktorID, namesumme, auswkranz, gewehr)"
        " VALUES (?, ?, 0, 0, 0, 'Default', -1, ?)");
    c.execute(sub, {profile, exFs, 0});
    c.execute(sub, {profile, exSection, -1});
    c.execute(sub, {profile, exArt, 0});
    // parent1 and parent2 hold exercise ids: the first ranking criterion refers to the section
    // exercise, the second to the art target.
    c.execute(QStringLiteral("INSERT INTO rangprofil (auswID, typ1, parent1, typ2, parent2, typ3, typ4)"
                             " VALUES (?, 'Meilleurs tirs', ?, 'Meilleur résultat', ?, 'Âge du tireur (âgé avant jeune)',"
                             " '(Pas défini)')"),
              {profile, exSection, exArt});
    // The section exercise counts by the compulsory-results method 2008: sport weapons are those
    // of category A.
    c.execute(QStringLiteral("INSERT INTO durch (progID, kategorieID, zwingend) SELECT ?, KategorieID,"
                             " CASE WHEN kategorie = 'A' THEN -1 ELSE 0 END FROM kategorie"),
              {sectionProg});
    // Selecting from liga gives every league its row here and in minpflicht, whichever league a
    // section drew.
    c.execute(QStringLiteral("INSERT INTO linkPflicht (progID, ligaID, pflichtid) SELECT ?, ligaID, 3 FROM liga"),
              {sectionProg});
    c.execute(QStringLiteral("INSERT INTO minpflicht (progID, ligaID, anzahl) SELECT ?, ligaID, 4 FROM liga"),
              {sectionProg});
    c.execute(QStringLiteral("UPDATE programme SET nopflicht = 20 WHERE progID = ?"), {sectionProg});
    tx.commit();
    return profile;
}

// Shuffling the whole range 100000 to 999999 gives distinct six-digit numbers without checking for
// repeats. An empty shooter table changes nothing; more than 900,000 shooters would make at()
// throw.
void addLicences(db::Connection& c)
{
    std::mt19937 rng(20250601);
    std::vector<int> numbers(900000);
    std::iota(numbers.begin(), numbers.end(), 100000);
    std::shuffle(numbers.begin(), numbers.end(), rng);
    db::Transaction tx(c);
    db::Statement update
        = c.prepare(QStringLiteral("UPDATE schuetzen SET lizenzNo = ?, barcode = ? WHERE UserID = ?"));
    size_t next = 0;
    for (const db::Row& r : c.query(QStringLiteral("SELECT UserID FROM schuetzen ORDER BY UserID"))) {
        const int licence = numbers.at(next++);
        update.execute({QString::number(licence), licence, r.at(0).toInt()});
    }
    tx.commit();
}

// The value is the high-water mark of the whole process and does not fall when memory is freed, so
// it includes whatever ran earlier, such as generating the festival in the same process.
double peakMegabytes()
{
    struct rusage usage {};
    getrusage(RUSAGE_SELF, &usage);
    return double(usage.ru_maxrss) / 1024.0; // kilobytes on Linux
}

} // namespace bench
