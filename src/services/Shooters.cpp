/*
 * Checks, saves and deletes shooters, with the rules for age category, licence, barcode and
 * federation flags as small functions without database access. A save opens a transaction, runs
 * all checks, and stops without writing if any refuses. Otherwise it works out the flags from the
 * stored row, inserts or updates, and adds the barcode once the id is known. The check alone can
 * be run without saving, through the same code. Deleting one shooter and purging unused ones each
 * have their own transaction.
 */
#include "services/Shooters.h"

#include "app/Converters.h"
#include "app/DateInput.h"
#include "app/FieldShooting.h"
#include "app/Numbers.h"
#include "services/OpenSheets.h"

#include <QRegularExpression>

namespace shooters {

namespace {

const QString kNoName = QStringLiteral("Entrer le nom!");
const QString kNoFirstName = QStringLiteral("Entrer le prénom!");
const QString kBadBirthDate = QStringLiteral("Date de naissance incorrecte!");
const QString kNoAgeCategory = QStringLiteral("On ne peut assigner tireur à aucune catégorie d'âges?");
const QString kYearDigits = QStringLiteral("Date de naissance: l'année doit être entrée avec 4 chiffres.");
const QString kActiveOrPassive = QStringLiteral("Membre actif ou passif?");
const QString kNoWeapon = QStringLiteral("Placer arme par défaut!");
const QString kNoSection = QStringLiteral("Attribuer la section!");

db::Value textOrNull(const QString& text)
{
    return TextToNull(text);
}

db::Value flag(bool b)
{
    return db::Value(b);
}

// A licence number has to be unique only within its section; the same number in another section is
// accepted. The shooter's own row is left out, so saving without changing the number does not
// clash with itself.
bool licenceTaken(db::Connection& conn, const QString& licence, qint64 sektionID, qint64 ownID)
{
    return conn
        .queryOne(QStringLiteral("SELECT UserID FROM schuetzen WHERE lizenzNo = ? AND sektionID = ? AND UserID <> ? LIMIT 1"),
                  {licence, sektionID, ownID})
        .has_value();
}

} // namespace

std::vector<AgeCategory> ageCategories(db::Connection& conn)
{
    std::vector<AgeCategory> all;
    // An empty bound becomes a hugely negative number. For von this means no lower limit; for bis
    // it means that no age fits, so such a row is never chosen by age.
    for (const db::Row& r : conn.query(QStringLiteral("SELECT alterID, von, bis, offen FROM altersstufen")))
        all.push_back({r[0].toInt(), r[1].isNull() ? -1e300 : r[1].toDouble(), r[2].isNull() ? -1e300 : r[2].toDouble(),
                       r[3].toBool()});
    return all;
}

std::optional<qint64> openCategory(const std::vector<AgeCategory>& categories)
{
    std::optional<qint64> open;
    // With several open categories the lowest id wins, whatever order the rows come in.
    for (const AgeCategory& c : categories)
        if (c.offen && (!open || c.alterID < *open))
            open = c.alterID;
    return open;
}

std::optional<QDate> readBirthDate(const QString& text)
{
    return ReadDateText(text);
}

int yearDigits(const QString& text)
{
    // Counts the characters after the last point, or the whole text without one: 3.4.85 gives 2,
    // 01.01.1985 gives 4 and a bare 1985 gives 4.
    const int dot = text.lastIndexOf(QLatin1Char('.'));
    return dot < 0 ? int(text.size()) : int(text.size()) - dot - 1;
}

QString completeBirthDate(const QString& text)
{
    // Text that already reads as a date is returned untouched; only the rest is tried as a year.
    if (readBirthDate(text))
        return text;
    const QString year = text.right(4);
    // A bare 1985 that does not read as a date becomes 01.01.1985. The test of the first character
    // keeps out a sign in front of three digits.
    if (yearDigits(text) == 4 && IsNumeric(year) && year.size() == 4 && year.at(0).isDigit())
        return QStringLiteral("01.01.") + year;
    return text;
}

AgeChoice chooseAgeCategory(const std::vector<AgeCategory>& categories, int age, bool wantsOpen, bool fieldShooting)
{
    AgeChoice choice;
    const AgeCategory* best = nullptr;
    for (const AgeCategory& c : categories) {
        if (!(c.von <= age && c.bis >= age))
            continue;
        // Where ranges overlap, the one starting at the higher age wins, then the higher id. At
        // age 18, a range 17 to 20 beats a range 10 to 20.
        if (!best || c.von > best->von || (c.von == best->von && c.alterID > best->alterID))
            best = &c;
    }
    if (!best)
        return choice;
    choice.alterID = best->alterID;
    // The open category replaces the one found by age only after an age category fitted, and not
    // for field shooting. If none is marked open, the age category stays and the caller is told
    // through openMissing.
    if (wantsOpen && !fieldShooting) {
        if (const std::optional<qint64> open = openCategory(categories))
            choice.alterID = *open;
        else
            choice.openMissing = true;
    }
    return choice;
}

QString producedLicence(const QDateTime& now, const QString& clubNumber)
{
    // Twelve digits of date and time are followed by the last three characters of the club number
    // without its points: 1.02.345 contributes 345. Two calls within the same second for one club
    // give the same number.
    QString club = clubNumber;
    club.remove(QLatin1Char('.'));
    return now.toString(QStringLiteral("ddMMyy")) + now.toString(QStringLiteral("HHmmss")) + club.right(3);
}

qint64 barcodeFor(const QString& lizenzNo, qint64 userID)
{
    static const QRegularExpression sixDigits(QStringLiteral("^\\d{6}$"));
    // Exactly six digits are taken as a number, so 012345 becomes 12345; any other licence,
    // including an empty one, falls back to the shooter's id.
    return sixDigits.match(lizenzNo).hasMatch() ? lizenzNo.toLongLong() : userID;
}

int colonPos(const QString& licence)
{
    // Positions count from 1, and 0 means there is no colon: 123456:1.02 gives 7.
    return int(licence.indexOf(QLatin1Char(':'))) + 1;
}

QString rememberHomeSection(const QString& licenceInBox, const QString& storedLicence, bool storedSsv,
                            qint64 storedSektion, qint64 chosenSektion, bool homeTakenOver,
                            const std::optional<QString>& oldClubNumber)
{
    // The old club number is attached only when a shooter with the ssv flag changes section
    // without being taken over. The colon test stops a second suffix from being added to a licence
    // that already has one.
    if (homeTakenOver || !storedSsv || chosenSektion == storedSektion || colonPos(licenceInBox) != 0 || !oldClubNumber)
        return licenceInBox;
    // Builds on the stored licence, not on the text in the box, so an edit made there is dropped
    // in this case: 123456 and club 1.02 give 123456:1.02.
    return storedLicence + QLatin1Char(':') + *oldClubNumber;
}

FederationFlags federationAfterSave(FederationFlags stored, bool sektionChanged, bool takenOver)
{
    FederationFlags f = stored;
    if (takenOver) {
        f.b = false;
        f.ssv = true;
        // Clearing the change here keeps the next test from setting b again right after the
        // takeover has cleared it.
        sektionChanged = false;
    }
    if (f.ssv && sektionChanged)
        f.b = true;
    return f;
}

namespace {

// Carries the result for the caller together with the category and birth date that the save
// writes, so they are not worked out twice.
struct Checked {
    ShooterSaveResult result;
    qint64 alterskatid = 0;
    std::optional<QDate> birth;
};

// Collects every refusal instead of stopping at the first, in the order the lines are shown. It
// only reads, which lets both the plain check and the save use it.
Checked runChecks(db::Connection& conn, const ShooterValues& v, const SaveContext& context, qint64 id)
{
    Checked c;
    ShooterSaveResult& result = c.result;
    result.licence = v.lizenzNo;
    QStringList& failures = result.refusals;
    if (v.namen.isEmpty())
        failures << kNoName;
    if (v.vorname.isEmpty())
        failures << kNoFirstName;
    c.birth = readBirthDate(v.geb);
    if (!c.birth) {
        failures << kBadBirthDate;
    } else {
        // The age is the difference of the years alone, without regard to the birthday: year 2000
        // and birth year 1985 give 15.
        const int age = int(context.year - c.birth->year());
        const AgeChoice choice = chooseAgeCategory(ageCategories(conn), age, v.offen, fieldshooting::isKind(context.dbKind));
        c.alterskatid = choice.alterID;
        // An id of 0 means that no category fits the age. A missing open category is only a notice
        // and does not stop the save.
        if (choice.alterID == 0)
            failures << kNoAgeCategory;
        else if (choice.openMissing)
            result.notice = kNoOpenCategory;
        // Asked only of a text that reads as a date, so an unreadable one does not bring two
        // messages.
        if (yearDigits(v.geb) != 4)
            failures << kYearDigits;
    }
    if (v.club && !v.aktiv && !v.passiv)
        failures << kActiveOrPassive;
    if (v.gewehrID <= 0)
        failures << kNoWeapon;
    // The licence is looked at only once a section is chosen, because both its uniqueness and a
    // produced number depend on the section.
    if (v.sektionID <= 0) {
        failures << kNoSection;
    } else if (!v.lizenzNo.isEmpty()) {
        if (licenceTaken(conn, v.lizenzNo, v.sektionID, id)) {
            failures << kLicenceTaken;
            // The refused number is also taken out of the result, so the caller gets an empty
            // licence back with the refusal.
            result.licence.clear();
        }
    } else {
        // An empty licence is filled with a number produced from the save time and the club number
        // of the chosen section.
        const db::Value club = conn.scalar(QStringLiteral("SELECT verein FROM sektion WHERE sektionID = ?"), {v.sektionID});
        result.licence = producedLicence(context.now, NullToText(club));
    }
    return c;
}

} // namespace

ShooterSaveResult checkShooter(db::Connection& conn, const ShooterValues& values, const SaveContext& context, qint64 id)
{
    // Opens no transaction and writes nothing. Its answer can be outdated by the time of the save,
    // which therefore runs the checks itself.
    return runChecks(conn, values, context, id).result;
}

ShooterSaveResult saveShooter(db::Connection& conn, const ShooterValues& v, const SaveContext& context, qint64 id)
{
    // The checks run inside the write's transaction: no other station can give the licence away
    // between them and the write.
    db::Transaction tx(conn);
    Checked checked = runChecks(conn, v, context, id);
    ShooterSaveResult& result = checked.result;
    const QStringList& failures = result.refusals;
    const qint64 alterskatid = checked.alterskatid;
    const std::optional<QDate>& birth = checked.birth;
    // Returns before any write and without a commit. Past this point the birth date holds a value,
    // since an unreadable one is a refusal, so it can be dereferenced below.
    if (!failures.isEmpty())
        return result;

    FederationFlags stored;
    bool sektionChanged = false;
    // An id of 0 or more is an existing shooter, a negative one is new. A new shooter starts from
    // the default flags and counts as not having changed section.
    if (id >= 0) {
        const std::optional<db::Row> row
            = conn.queryOne(QStringLiteral("SELECT ssv, b, sektionID FROM schuetzen WHERE UserID = ?"), {id});
        // The row can have been deleted since the editor read it; without this test the update
        // would hit no row and still look saved.
        if (!row)
            throw db::DbError(QStringLiteral("schuetzen"), db::kRecordGone);
        stored = {(*row)[0].toBool(), (*row)[1].toBool()};
        sektionChanged = (*row)[2].toInt() != v.sektionID;
    }
    const FederationFlags flags = federationAfterSave(stored, sektionChanged, v.homeTakenOver);
    // The values stand in exactly the order of kColumns below, 36 in each. A new field has to go
    // to the same position in both, or values land in the wrong columns.
    const db::Params params{v.namen, v.vorname, db::Value(*birth), textOrNull(v.adresse), textOrNull(v.ort),
                            textOrNull(result.licence), flag(v.mann), flag(v.frau), flag(v.lizenz), flag(v.club),
                            flag(v.aktiv), flag(v.passiv), flag(v.jung), v.gewehrID, v.typ, flag(flags.b), flag(flags.ssv),
                            alterskatid, v.sektionID, db::Value(context.now), textOrNull(v.ahvA), textOrNull(v.ahvB),
                            textOrNull(v.ahvC), textOrNull(v.ahvD), textOrNull(v.einteilung), textOrNull(v.grade),
                            flag(v.pflichtig300m), flag(v.pflichtig25m), flag(v.beitragop300m), flag(v.beitragop25m),
                            flag(v.beitragop50m), flag(v.beitragfs300m), flag(v.beitragfs25m), flag(v.beitragfs50m),
                            flag(v.subof), flag(v.offen)};
    // The update splits this text at a comma and one blank, so the separators must keep that form.
    static const QString kColumns = QStringLiteral(
        "namen, vorname, geb, adresse, ort, lizenzNo, mann, frau, lizenz, club, aktiv, passiv, jung, gewehrID, typ, b, ssv, "
        "alterskatid, sektionID, Edit, AHVA, AHVB, AHVC, AHVD, einteilung, grade, pflichtig300m, pflichtig25m, "
        "beitragop300m, beitragop25m, beitragop50m, beitragfs300m, beitragfs25m, beitragfs50m, subof, offen");
    if (id < 0) {
        // One mark per value, counted from the parameters, so the insert needs no change when a
        // column is added.
        QString marks = QStringLiteral("?");
        for (size_t i = 1; i < params.size(); ++i)
            marks += QStringLiteral(", ?");
        conn.execute(QStringLiteral("INSERT INTO schuetzen (") + kColumns + QStringLiteral(") VALUES (") + marks
                         + QLatin1Char(')'),
                     params);
        result.id = conn.lastInsertId();
    } else {
        QString sets;
        for (const QString& c : kColumns.split(QStringLiteral(", ")))
            sets += (sets.isEmpty() ? QString() : QStringLiteral(", ")) + c + QStringLiteral(" = ?");
        db::Params p = params;
        // The id follows the column values because its mark stands last, in the WHERE clause.
        p.push_back(id);
        conn.execute(QStringLiteral("UPDATE schuetzen SET ") + sets + QStringLiteral(" WHERE UserID = ?"), p);
        result.id = id;
    }
    // The barcode needs the key, so it is written once the row has one.
    conn.execute(QStringLiteral("UPDATE schuetzen SET barcode = ? WHERE UserID = ?"),
                 {barcodeFor(result.licence, result.id), result.id});
    tx.commit();
    return result;
}

DeleteOutcome deleteShooter(db::Connection& conn, qint64 userID)
{
    db::Transaction tx(conn);
    // Results block the deletion, while group memberships do not: they are removed along with the
    // shooter.
    if (conn.queryOne(QStringLiteral("SELECT userID FROM punkte WHERE userID = ? LIMIT 1"), {userID}))
        return DeleteOutcome::HasResults;
    // A stand sheet open on a station would save results for a shooter who is gone.
    if (opensheets::shooterSheetOpen(conn, {userID}))
        return DeleteOutcome::SheetOpen;
    // Memberships go first, so no group keeps a member whose shooter row is gone.
    conn.execute(QStringLiteral("DELETE FROM gruppendefinition WHERE userid = ?"), {userID});
    conn.execute(QStringLiteral("DELETE FROM schuetzen WHERE UserID = ?"), {userID});
    tx.commit();
    return DeleteOutcome::Deleted;
}

int purgeShooters(db::Connection& conn)
{
    db::Transaction tx(conn);
    // The column geschossen serves as the delete mark here. It is reset for every shooter first,
    // since a value left from elsewhere would get a shooter with results deleted below.
    conn.execute(QStringLiteral("UPDATE schuetzen SET geschossen = 0"));
    conn.execute(QStringLiteral(
        "UPDATE schuetzen SET geschossen = -1 WHERE NOT EXISTS (SELECT 1 FROM gruppendefinition g WHERE g.userid = schuetzen.UserID) "
        "AND NOT EXISTS (SELECT 1 FROM punkte p WHERE p.userID = schuetzen.UserID) "
        "AND NOT EXISTS (SELECT 1 FROM checknetwork c WHERE c.userid = schuetzen.UserID)"));
    // Only shooters without any group, result or checknetwork row carry the mark now, and their
    // number is what the caller gets.
    const int deleted = conn.execute(QStringLiteral("DELETE FROM schuetzen WHERE geschossen <> 0"));
    tx.commit();
    return deleted;
}

} // namespace shooters
