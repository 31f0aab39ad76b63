/*
 * Turns stored shooters into the federation's csv lines and reads such lines back into sections
 * and shooters. The export streams one joined query through federationExportLine into the file.
 * The import has two halves: the reading turns the lines into SectionPlan and ShooterPlan entries
 * and writes nothing, so an error or a stop there leaves no trace; the writing then runs in one
 * transaction, sections first, because a shooter needs the id his section gets there. Society
 * numbers, licence numbers and short names are map keys made with foldedKey, so a lookup must fold
 * its text as well.
 */
#include "exchange/FederationCsv.h"

#include "app/Converters.h"
#include "exchange/ExchangeFormat.h"
#include "platform/db/Connection.h"
#include "platform/shell/TextFile.h"
#include "services/SectionServices.h"

#include <QFileInfo>
#include <map>
#include <set>
#include <vector>

namespace exchange {

namespace {

// Null and empty give an empty field, and so does a text that parses to no valid date, so one bad
// birth date does not stop the export. 5 March 1980 becomes 05.03.1980, whether it is stored as a
// date or as text.
QString federationDate(const db::Value& v)
{
    if (v.isNullOrEmpty())
        return {};
    const QDateTime dt = v.isDateTime() ? v.toDateTime() : db::Value::parseDateTime(v.toString());
    return dt.isValid() ? dt.date().toString(QStringLiteral("dd.MM.yyyy")) : QString();
}

// Strips spaces at the front only. The callers join two fields with a space, so an empty first
// field would leave that space in front: an empty postcode and "Thun" give " Thun", and from it
// "Thun".
QString federationLeftTrimmed(const QString& t)
{
    qsizetype i = 0;
    while (i < t.size() && t[i] == QLatin1Char(' '))
        ++i;
    return t.mid(i);
}

// Takes the digits 0 to 9 alone, where QChar::isDigit would also pass digits of other scripts.
// After this check the toInt calls in checkFederationImport cannot fail.
bool isFourDigits(const QString& t)
{
    if (t.size() != 4)
        return false;
    for (QChar c : t)
        if (c < QLatin1Char('0') || c > QLatin1Char('9'))
            return false;
    return true;
}

// federationExportLine reads these columns by position, so a change of their order must be made
// there too. UserID ends the sort so that shooters of the same name keep a fixed order.
const QString kShooterSql = QStringLiteral(
    "SELECT sektion.verein, sektion.description, sektion.ligaID, schuetzen.lizenzNo, schuetzen.namen, "
    "schuetzen.vorname, schuetzen.Ort, schuetzen.geb, schuetzen.mann, schuetzen.lizenz "
    "FROM schuetzen INNER JOIN sektion ON schuetzen.sektionID = sektion.sektionID "
    "ORDER BY sektion.verein COLLATE VANTREL_SORT, schuetzen.namen COLLATE VANTREL_SORT, "
    "schuetzen.vorname COLLATE VANTREL_SORT, schuetzen.UserID");

} // namespace

// ---- Export ----------------------------------------------------------------------------------

QString federationExportLine(const db::Row& r)
{
    // The whole section description goes into the name field and the place before it stays empty;
    // federationSectionName joins the two on import and drops the space in front. A Null sex is
    // written as "weiblich" and a Null licence as "nein".
    return csvLine({textOf(r.at(0)), QString(), textOf(r.at(1)), textOf(r.at(2)), textOf(r.at(3)), textOf(r.at(4)),
                    textOf(r.at(5)), QString(), textOf(r.at(6)), federationDate(r.at(7)),
                    !r.at(8).isNullOrEmpty() && r.at(8).toInt() != 0 ? QStringLiteral("männlich") : QStringLiteral("weiblich"),
                    !r.at(9).isNullOrEmpty() && r.at(9).toInt() != 0 ? QStringLiteral("ja") : QStringLiteral("nein")});
}

int exportFederationShooters(db::Connection& conn, const SocietyFilter& filter, const QString& path)
{
    int count = 0;
    shell::writeLinesAsMade(path, [&](shell::EncodedLines& lines) {
        lines << kFederationHeader;
        db::Statement st = conn.prepare(kShooterSql);
        while (st.step()) {
            const db::Row r = st.row();
            // The filter works here and not in the SQL, so the query runs over the shooters of all
            // sections and the count takes in only the lines written.
            if (!filter.matches(textOf(r.at(0))))
                continue;
            lines << federationExportLine(r);
            ++count;
        }
        return true;
    });
    return count;
}

// ---- Import ----------------------------------------------------------------------------------

QString checkFederationImport(qint64 gewehrID, const SocietyFilter& filter, const QString& von, const QString& bis,
                              std::optional<std::pair<int, int>>& years)
{
    // Reset first, so that a failed check or two empty year fields leave no range from an earlier
    // call.
    years.reset();
    if (gewehrID <= 0)
        return QStringLiteral("Veuillez entrer arme par défaut!");
    if (filter.kanton.isEmpty() && filter.amt.isEmpty() && filter.sektion.isEmpty())
        return QStringLiteral("Veuillez délimiter l'Export, p. ex. canton, secteur ou section!");
    // The years are optional but come in pairs. 1990 with an empty field gives the message about
    // both fields, 1990 with 85 the one about four digits.
    if (!von.isEmpty() || !bis.isEmpty()) {
        if (von.isEmpty() || bis.isEmpty())
            return QStringLiteral("Avec l'année, les deux champs doivent être placés!");
        if (!isFourDigits(von) || !isFourDigits(bis))
            return QStringLiteral("Les années doit être numérique et à 4 positions!");
        years = std::make_pair(von.toInt(), bis.toInt());
    }
    return {};
}

// The short form replaces the name only, the place stays in front: place "Thun", name "Société de
// tir" and short form "ST" make "Thun ST", which then goes through CleanImportName. An empty short
// form counts as none, so a sektionkonv row without one falls back to the full name.
QString federationSectionName(const QString& place, const QString& name, const QString& shortName)
{
    return CleanImportName(federationLeftTrimmed(place + QLatin1Char(' ') + (shortName.isEmpty() ? name : shortName)));
}

namespace {

// What the reading decided for one society: the values its section ends with.
struct SectionPlan {
    qint64 sektionID = 0; // 0: created by the import
    QString verein;
    QString description;
    qint32 ligaID = 0;
};

// A licensed line that passed all checks, held until the sections are written. The section is kept
// as an index, since a new one has no id yet and a pointer would go stale when the vector of plans
// grows.
struct ShooterPlan {
    size_t section; // index into the section plans
    QString lizenzNo, namen, vorname;
    db::Value ort;
    QDate geb;
    bool mann = false;
};

} // namespace

FederationImportResult importFederationFile(db::Connection& conn, const QString& path,
                                            const FederationImportOptions& options, const AbandonQuestion& abandon)
{
    FederationImportResult result;
    bool unended = false;
    const QStringList lines = readCsvFile(path, true, &unended);
    const QString fileName = QFileInfo(path).fileName();
    // Throws on every call, so the code after a failed check is not reached; the use of *ligaID
    // below relies on that.
    auto fail = [&fileName](int lineNo, const QString& why) {
        throw CsvFileError(QStringLiteral("Fichier %1, ligne %2: %3").arg(fileName).arg(lineNo).arg(why));
    };
    if (lines.isEmpty())
        throw CsvFileError(QStringLiteral("Fichier %1: le fichier est vide, il ne contient aucune ligne. Rien n'a été importé.")
                               .arg(fileName));
    // A file that ends inside a line short of its fields was cut off while it was written or
    // copied: its last shooter would be left out, or come in without his last fields. So was one
    // that ends inside its last field, the licence: "ja" or "nein" cut short reads as no licence.
    if (unended) {
        const QStringList last = csvSplit(lines.last());
        if (last.size() < 12)
            fail(int(lines.size()), QStringLiteral("le fichier s'arrête au milieu de cette ligne, après %1 champ(s) sur 12: "
                                                   "il a été coupé. Rien n'a été importé.")
                                        .arg(last.size()));
        // With exactly twelve fields only the text can show the cut: "ne" is the start of "nein"
        // and is refused, and so is an empty licence, because every string starts with the empty
        // one. A whole "ja" or "nein" without a line end passes.
        const QString licence = last.at(11);
        if (last.size() == 12 && licence != QLatin1String("ja") && licence != QLatin1String("nein") &&
            (QStringLiteral("ja").startsWith(licence) || QStringLiteral("nein").startsWith(licence)))
            fail(int(lines.size()), QStringLiteral("le fichier s'arrête au milieu de cette ligne, %1: il a été coupé. Rien "
                                                   "n'a été importé.")
                                        .arg(licence.isEmpty()
                                                 ? QStringLiteral("au début de son 12e champ, la licence")
                                                 : QStringLiteral("dans son 12e champ, la licence (« %1 »)").arg(licence)));
    }

    // What the reading compares with, read once.
    std::map<QString, qint64> sections; // by society number, the first section of each
    // emplace leaves an existing key alone, so together with the ORDER BY the lowest sektionID of
    // a repeated number wins. Assigning through [] would keep the highest.
    for (const db::Row& r : conn.query(
             QStringLiteral("SELECT sektionID, verein FROM sektion WHERE verein IS NOT NULL ORDER BY sektionID")))
        sections.emplace(foldedKey(r.at(1).toString()), r.at(0).toInt());
    std::set<qint64> categories;
    for (const db::Row& r : conn.query(QStringLiteral("SELECT ligaID FROM liga")))
        categories.insert(r.at(0).toInt());
    std::map<QString, QString> shortNames; // sektionkonv, the first row of each name
    // Without the option the map stays empty, and the lookup below then finds no short form for
    // any society.
    if (options.kurz)
        for (const db::Row& r : conn.query(QStringLiteral(
                 "SELECT Description, kurz FROM sektionkonv WHERE Description IS NOT NULL ORDER BY rowid")))
            shortNames.emplace(foldedKey(r.at(0).toString()), textOf(r.at(1)));

    // The plans stand in the order in which the societies first appear. planOf finds them again,
    // so all lines of one society share one plan and one section.
    std::vector<SectionPlan> plans;
    std::map<QString, size_t> planOf; // society number -> plan
    std::vector<ShooterPlan> shooters;

    for (int i = 0; i < lines.size(); ++i) {
        const QString& line = lines[i];
        const int lineNo = i + 1;
        // The header is looked for on every line, so one in the middle of the file is passed over
        // as well. Skipped lines still count in lineNo, which keeps the number in a message equal
        // to the line in the file.
        if (isCsvHeader(line) || !options.filter.matches(line))
            continue;
        const QStringList f = csvSplit(line);
        // Fields are counted from 1 here, while the list from csvSplit starts at 0: the licence is
        // field(12) here and last.at(11) above.
        auto field = [&f](int n) { return csvField(f, n); };
        const std::optional<QDate> geb = csvDate(field(10));
        // A birth date that gives no year counts as inside the years; the report names it.
        if (options.years && geb && (geb->year() < options.years->first || geb->year() > options.years->second))
            continue;

        if (field(4).isEmpty()) {
            // Asked before anything is written, so a stop has nothing to undo. A refusal to stop
            // skips this line alone, and the next line without category asks again. The skipped
            // line does not touch its section either.
            if (abandon(field(2) + QStringLiteral(
                            " aucune catégorie de sections n'a. N'importe pas des contacteurs. voudriez-vous interrompre?"))) {
                result.abandoned = true;
                return result;
            }
            continue;
        }
        const std::optional<qint32> ligaID = csvWholeNumber(field(4));
        if (!ligaID)
            fail(lineNo, QStringLiteral("la catégorie « %1 » n'est pas un nombre entier.").arg(field(4)));
        // Checked while the line number is still at hand; the plans do not keep it.
        if (!categories.count(*ligaID))
            fail(lineNo, QStringLiteral("aucune catégorie de section n'a le numéro %1.").arg(*ligaID));

        const QString verein = field(1);
        // Looked up by the cleaned society name alone, without the place.
        const QString shortName = shortNames.count(foldedKey(CleanImportName(field(3))))
            ? shortNames.at(foldedKey(CleanImportName(field(3))))
            : QString();
        const QString description = federationSectionName(field(2), field(3), shortName);

        // The section: found by its number (in the database or created by an earlier line), else new.
        const bool licensed = field(12) == QLatin1String("ja");
        auto planIt = planOf.find(foldedKey(verein));
        if (planIt == planOf.end()) {
            const auto known = sections.find(foldedKey(verein));
            // A society that is neither planned nor stored can only be created with a number and
            // with a place or a name. Otherwise the line is dropped, and the report names it only
            // when it is licensed, since an unlicensed shooter would not be imported anyway.
            if (known == sections.end()
                && (verein.isEmpty() || (field(2).isEmpty() && field(3).isEmpty()))) {
                if (licensed) {
                    QString missing;
                    if (verein.isEmpty())
                        missing += QStringLiteral("Numéro de section, ");
                    if (field(2).isEmpty() && field(3).isEmpty())
                        missing += QStringLiteral("Nom de société, ");
                    missing.chop(1);
                    result.report += QStringLiteral("Tireur ") + field(6) + QLatin1Char(' ') + field(7)
                        + QStringLiteral(": ") + missing + QStringLiteral(" manque. Pas importé!\r\n");
                }
                continue;
            }
            // The plan is made before the shooter himself is checked, so a section is created or
            // updated even when none of its lines yields a shooter.
            SectionPlan p;
            p.sektionID = known == sections.end() ? 0 : known->second;
            p.verein = verein;
            // plans.size() is the index the push_back below fills, so the two steps must stay in
            // this order.
            planIt = planOf.emplace(foldedKey(verein), plans.size()).first;
            plans.push_back(p);
        }
        // The reference stays good through this pass: the next push_back comes at the earliest
        // with the next line.
        SectionPlan& section = plans[planIt->second];
        // Set by each line that gets here, so the last one decides. With category 2 on a society's
        // first line and 3 on its last, the section ends with 3.
        section.description = description;
        section.ligaID = *ligaID;

        // All gaps are gathered before the line is rejected, so one report line names them
        // together.
        QString missing;
        if (field(5).isEmpty())
            missing += QStringLiteral("Numéro de license, ");
        if (field(7).isEmpty())
            missing += QStringLiteral("Prénom, ");
        if (field(6).isEmpty())
            missing += QStringLiteral("Nom, ");
        if (field(11).isEmpty())
            missing += QStringLiteral("Sexe, ");
        if (field(10).isEmpty())
            missing += QStringLiteral("Date de naissance, ");
        // A date that is present but unreadable gets past the test for an empty field and is
        // caught here. Beyond the rejection below geb holds a value, as *geb needs.
        if (!geb)
            missing.prepend(QStringLiteral("Date de naissance erronée! "));
        // Unlicensed shooters are passed over without a report, even with gaps. Their line has
        // already set the values of the section.
        if (!licensed)
            continue;
        if (!missing.isEmpty()) {
            missing.chop(1);
            result.report += QStringLiteral("Tireur ") + field(6) + QLatin1Char(' ') + field(7) + QStringLiteral(": ")
                + missing + QStringLiteral(" manque. Pas importé!\r\n");
            continue;
        }
        ShooterPlan s;
        s.section = planIt->second;
        s.lizenzNo = field(5);
        s.namen = field(6);
        s.vorname = field(7);
        // Postcode and place share one column: "3600" and "Thun" become "3600 Thun". With both
        // empty the value is Null and not an empty string, because the coalesce in the update
        // below falls back on the stored place only for Null.
        const QString ort = federationLeftTrimmed(field(8) + QLatin1Char(' ') + field(9));
        s.ort = field(8).isEmpty() && field(9).isEmpty() ? db::Value() : db::Value(ort);
        s.geb = *geb;
        s.mann = field(11) == QStringLiteral("männlich");
        shooters.push_back(std::move(s));
    }

    // Everything read and checked: now written, all or nothing.
    db::Transaction tx(conn);
    {
        db::Statement insertSection = conn.prepare(QStringLiteral(
            "INSERT INTO sektion (description, ligaID, ligaSekID, verein, ssv) VALUES (?, ?, 5, ?, -1)"));
        db::Statement updateSection
            = conn.prepare(QStringLiteral("UPDATE sektion SET description = ?, ligaID = ?, ssv = -1 WHERE sektionID = ?"));
        for (SectionPlan& p : plans) {
            // An existing section gets the description and category of the file but keeps its
            // number as stored. Only a new one goes on to the registrations and is counted.
            if (p.sektionID != 0) {
                updateSection.execute({p.description, p.ligaID, p.sektionID});
                continue;
            }
            insertSection.execute({p.description, p.ligaID, p.verein});
            // Kept in the plan, through which the shooters reach their section. It is read
            // straight after the insert, before addSectionRegistrations could add rows of its own.
            p.sektionID = conn.lastInsertId();
            addSectionRegistrations(conn, p.sektionID);
            ++result.sections;
        }

        // The shooters with a licence number: by section and licence, and by licence alone (a licence
        // is the person's: a shooter who changed society is found in his old section), the first of
        // each; and what each holds of the columns the import writes.
        struct Stored {
            qint64 sektionID = 0;
            db::Value namen, vorname, ort, geb;
            bool mann = false;
        };
        // The first two maps lead to a UserID, the lowest one where a licence is repeated; stored
        // holds the values behind it. The loop below keeps all three up to date, so a second line
        // with the same licence meets the state the first one left.
        std::map<std::pair<qint64, QString>, qint64> known;
        std::map<QString, qint64> byLicence;
        std::map<qint64, Stored> stored;
        // Shooters without a licence number stay out, as they would all share the one empty key.
        for (const db::Row& r : conn.query(QStringLiteral(
                 "SELECT UserID, sektionID, lizenzNo, namen, vorname, Ort, geb, mann FROM schuetzen"
                 " WHERE Trim(lizenzNo) <> '' AND sektionID IS NOT NULL ORDER BY UserID"))) {
            const qint64 id = r.at(0).toInt();
            known.emplace(std::make_pair(r.at(1).toInt(), foldedKey(r.at(2).toString())), id);
            byLicence.emplace(foldedKey(r.at(2).toString()), id);
            stored[id] = {r.at(1).toInt(), r.at(3), r.at(4), r.at(5), r.at(6), r.at(7).toBool()};
        }
        // Read after the sections were written, so a section updated by this run appears under its
        // new description.
        std::map<qint64, QString> sectionNames;
        for (const db::Row& r : conn.query(QStringLiteral("SELECT sektionID, description FROM sektion")))
            sectionNames.emplace(r.at(0).toInt(), textOf(r.at(1)));
        // An existing shooter keeps his address, weapon, membership and type, and his place when the
        // file has none.
        db::Statement update = conn.prepare(QStringLiteral(
            "UPDATE schuetzen SET lizenz = -1, lizenzNo = ?, namen = ?, vorname = ?, Ort = coalesce(?, Ort), geb = ?, "
            "mann = ?, frau = ?, sektionID = ?, ssv = ? WHERE UserID = ?"));
        db::Statement insert = conn.prepare(QStringLiteral(
            "INSERT INTO schuetzen (lizenz, lizenzNo, namen, vorname, adresse, Ort, geb, mann, frau, sektionID, ssv, "
            "gewehrID, club, aktiv, typ) VALUES (-1, ?, ?, ?, NULL, ?, ?, ?, ?, ?, ?, ?, ?, ?, 'Typ A')"));
        auto sex = [](bool mann) { return mann ? QStringLiteral("Masculin") : QStringLiteral("Féminin"); };
        // A stored birth date may be a date or a text. Both are brought to a QDate, so that a mere
        // difference of form is not noted as a replacement; an invalid result means there is
        // nothing to compare.
        auto date = [](const db::Value& v) {
            const QDateTime dt = v.isDateTime() ? v.toDateTime() : db::Value::parseDateTime(textOf(v));
            return dt.isValid() ? dt.date() : QDate();
        };
        for (const ShooterPlan& s : shooters) {
            // Valid for new sections too, since the loop above has filled in their ids.
            const qint64 sektionID = plans[s.section].sektionID;
            // A licence number of six characters sets ssv and any other length clears it, for
            // existing shooters as well.
            const db::Value ssv(s.lizenzNo.size() == 6);
            const auto k = std::make_pair(sektionID, foldedKey(s.lizenzNo));
            qint64 id = 0;
            // The section of the line comes first: when one licence is stored in two sections, the
            // shooter of the named section is rewritten and the other left alone. If both lookups
            // miss, id stays 0 and the shooter is added.
            if (const auto it = known.find(k); it != known.end())
                id = it->second;
            else if (const auto other = byLicence.find(foldedKey(s.lizenzNo)); other != byLicence.end())
                id = other->second;
            if (id == 0) {
                // frau is written as the opposite of mann, and options.club fills both club and
                // aktiv.
                insert.execute({s.lizenzNo, s.namen, s.vorname, s.ort, s.geb, db::Value(s.mann), db::Value(!s.mann), sektionID,
                                ssv, options.gewehrID, db::Value(options.club), db::Value(options.club)});
                id = conn.lastInsertId();
                // Entered at once, so that a licence repeated in the file rewrites this shooter
                // and does not add a second one. Each such line counts in result.shooters.
                known.emplace(k, id);
                byLicence.emplace(foldedKey(s.lizenzNo), id);
                stored[id] = {sektionID, s.namen, s.vorname, s.ort, s.geb, s.mann};
                ++result.shooters;
                continue;
            }
            // What the file replaces of what was stored; an empty place replaces nothing.
            Stored& his = stored[id];
            QStringList replaced;
            // Filling an empty value is no replacement: from nothing to "Thun" stays silent, from
            // "Bern" to "Thun" is noted.
            auto note = [&replaced](const QString& label, const QString& mine, const QString& theirs) {
                if (!mine.isEmpty() && mine != theirs)
                    replaced << QStringLiteral("%1 « %2 » remplacé par « %3 »").arg(label, mine, theirs);
            };
            note(QStringLiteral("Nom"), textOf(his.namen), s.namen);
            note(QStringLiteral("Prénom"), textOf(his.vorname), s.vorname);
            if (!s.ort.isNullOrEmpty())
                note(QStringLiteral("Localité"), textOf(his.ort), s.ort.toString());
            if (const QDate mine = date(his.geb); mine.isValid() && mine != s.geb)
                note(QStringLiteral("Date de naissance"), mine.toString(QStringLiteral("dd.MM.yyyy")),
                     s.geb.toString(QStringLiteral("dd.MM.yyyy")));
            if (his.mann != s.mann)
                note(QStringLiteral("Sexe"), sex(his.mann), sex(s.mann));
            // Only a shooter found by his licence alone gets here. If the old and new sections
            // have the same description no note is made, but the update still moves him. The old
            // key is taken out so that known follows the section he now has.
            if (his.sektionID != sektionID) {
                note(QStringLiteral("Section"), sectionNames[his.sektionID], plans[s.section].description);
                known.erase(std::make_pair(his.sektionID, foldedKey(s.lizenzNo)));
                known.emplace(k, id);
            }
            update.execute({s.lizenzNo, s.namen, s.vorname, s.ort, s.geb, db::Value(s.mann), db::Value(!s.mann), sektionID,
                            ssv, id});
            // Mirrors what the update wrote, with the stored place kept as coalesce keeps it, so a
            // later line with this licence is compared with the new values.
            his = {sektionID, s.namen, s.vorname, s.ort.isNullOrEmpty() ? his.ort : s.ort, s.geb, s.mann};
            if (!replaced.isEmpty())
                result.replaced << QStringLiteral("Tireur %1 %2 (licence %3): %4.")
                                       .arg(s.namen, s.vorname, s.lizenzNo, replaced.join(QStringLiteral("; ")));
            ++result.shooters;
        }
    }
    // The block above has ended, so its statements are gone before the commit. An exception on the
    // way here skips the commit, and sections and shooters stay out together.
    tx.commit();
    return result;
}

} // namespace exchange
