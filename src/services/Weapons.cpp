/*
 * Checks, writes and deletes weapons and ammunition, adds weapon categories and keeps the list of
 * weapons admitted to an exercise. A save first tests the typed texts without touching the
 * database, then opens a transaction, looks up the referenced ids and writes the row. Expected
 * problems come back as lines of text in the result, while a row that vanished before an update is
 * thrown as a DbError. Deletes gather the references inside their own transaction and stop at the
 * first sign of one, before anything is removed. The plain insert functions open no transaction,
 * so the caller must hold one.
 */
#include "services/Weapons.h"

#include "app/Numbers.h"
#include "platform/db/StationList.h"
#include "services/OpenSheets.h"
#include "services/Rules.h"

namespace weapons {

namespace {

const QString kNoDescription = QStringLiteral("Entrer le descriptif d'Arme!");
const QString kBadFactor = QStringLiteral("Facteur d'Arme incorrect!");
// This line and kNoAmmunition serve two cases in saveWeapon: nothing was chosen, or the chosen row
// can no longer be found.
const QString kNoCategory = QStringLiteral("Entrer la catégorie!");
const QString kFactorRange = QStringLiteral("Le facteur d'Arme ne se situe pas entre 0 et 100!");
const QString kNoAmmunition = QStringLiteral("Entrer la munition!");
const QString kNoAmmunitionName = QStringLiteral("Entrer le type de munition!");
const QString kBadCalibre = QStringLiteral("Calibre incorrect!");
const QString kBadPrice = QStringLiteral("Prix incorrect!");
const QString kNegativePrice = QStringLiteral("Le prix ne doit pas être négatif!");

// A number within 0 to 100; a numeric text too large for a number lies outside.
bool inFactorRange(const QString& text)
{
    try {
        const double v = ParseNumber(text);
        return v >= 0 && v <= 100;
    } catch (const ConversionError&) {
        return false;
    }
}

} // namespace

// Collects the lines instead of stopping at the first, so a person sees all that must be corrected
// at once. An id of 0 or less counts as not chosen; whether a positive id still exists is left to
// saveWeapon, which has the connection.
QStringList weaponFailures(const WeaponValues& v)
{
    QStringList lines;
    if (v.description.isEmpty())
        lines << kNoDescription;
    const bool numeric = IsNumeric(v.faktor);
    if (!numeric)
        lines << kBadFactor;
    if (v.kategorieID <= 0)
        lines << kNoCategory;
    // The range is tested only for a numeric text, so a bad factor gives one line and not two:
    // "abc" gives kBadFactor alone, "120" gives kFactorRange alone, and "0" and "100" both pass.
    if (numeric && !inFactorRange(v.faktor))
        lines << kFactorRange;
    if (v.munID <= 0)
        lines << kNoAmmunition;
    return lines;
}

QStringList ammunitionFailures(const AmmunitionValues& v)
{
    QStringList lines;
    if (v.description.isEmpty())
        lines << kNoAmmunitionName;
    if (!IsNumeric(v.kaliber))
        lines << kBadCalibre;
    // The sign is looked at only once the text is known to be numeric, so a price adds at most one
    // line.
    if (!IsNumeric(v.preis))
        lines << kBadPrice;
    else if (isNegativeAmount(v.preis))
        lines << kNegativePrice;
    return lines;
}

// Checks nothing and opens no transaction: saveWeapon calls it within its own, after the checks.
// The new id must be read before another insert on the same connection replaces it.
qint64 insertWeapon(db::Connection& conn, const WeaponRow& row, const QDateTime& now)
{
    conn.execute(QStringLiteral("INSERT INTO gewehr (description, kategorieID, faktor, munID, Edit) VALUES (?, ?, ?, ?, ?)"),
                 {row.description, row.kategorieID, row.faktor, row.munID, now});
    return conn.lastInsertId();
}

qint64 insertAmmunition(db::Connection& conn, const AmmunitionRow& row)
{
    conn.execute(QStringLiteral("INSERT INTO munition (description, kaliber, preis) VALUES (?, ?, ?)"),
                 {row.description, row.kaliber, row.preis});
    return conn.lastInsertId();
}

// Works in two stages: the typed values first, then, inside the transaction, the ids they refer
// to. Both early returns come before the first write, so a refusal leaves the database as it was
// and result.id unset by this function.
SaveResult saveWeapon(db::Connection& conn, const WeaponValues& values, const QDateTime& now, qint64 id)
{
    SaveResult result;
    result.refusals = weaponFailures(values);
    if (!result.refusals.isEmpty())
        return result;
    db::Transaction tx(conn);
    // The ids must name a weapon category and ammunition that exist now.
    if (!exists(conn, QStringLiteral("SELECT KategorieID FROM kategorie WHERE KategorieID = ? AND schtyp = 0"),
                {values.kategorieID}))
        result.refusals << kNoCategory;
    // Asked even when the category has already failed, so both missing references are reported
    // together.
    if (!exists(conn, QStringLiteral("SELECT munID FROM munition WHERE munID = ?"), {values.munID}))
        result.refusals << kNoAmmunition;
    if (!result.refusals.isEmpty())
        return result;
    // ParseNumber cannot fail here: weaponFailures has already parsed the same text and found it
    // within 0 to 100.
    const WeaponRow row{values.description, values.kategorieID, ParseNumber(values.faktor), values.munID};
    if (id < 0) {
        result.id = insertWeapon(conn, row, now);
    } else {
        // No row touched means the weapon was deleted since the editor loaded it. The throw skips
        // the commit and keeps the caller from taking the save as done.
        if (conn.execute(QStringLiteral("UPDATE gewehr SET description = ?, kategorieID = ?, faktor = ?, munID = ?, Edit = ? "
                                        "WHERE gewehrID = ?"),
                         {row.description, row.kategorieID, row.faktor, row.munID, now, id})
            == 0)
            throw db::DbError(QStringLiteral("gewehr"), db::kRecordGone);
        result.id = id;
    }
    tx.commit();
    return result;
}

// Follows the course of saveWeapon, but ammunition refers to no other table, so the transaction
// holds only the write.
SaveResult saveAmmunition(db::Connection& conn, const AmmunitionValues& values, qint64 id)
{
    SaveResult result;
    result.refusals = ammunitionFailures(values);
    if (!result.refusals.isEmpty())
        return result;
    db::Transaction tx(conn);
    // The calibre goes on as the typed text, while the price is turned into a number first; both
    // have passed the numeric check by now.
    const AmmunitionRow row{values.description, values.kaliber, rules::numberValue(values.preis)};
    if (id < 0) {
        result.id = insertAmmunition(conn, row);
    } else {
        if (conn.execute(QStringLiteral("UPDATE munition SET description = ?, kaliber = ?, preis = ? WHERE munID = ?"),
                         {row.description, row.kaliber, row.preis, id})
            == 0)
            throw db::DbError(QStringLiteral("munition"), db::kRecordGone);
        result.id = id;
    }
    tx.commit();
    return result;
}

// Each kind of reference is probed on its own and adds its own line, so the person learns of all
// obstacles in one go. LIMIT 1 is enough because only the existence of a row matters. An empty
// list is what deleteWeapon takes as leave to delete.
QStringList weaponReferences(db::Connection& conn, qint64 id)
{
    QStringList lines;
    if (exists(conn, QStringLiteral("SELECT gewehrID FROM punkte WHERE gewehrID = ? LIMIT 1"), {id}))
        lines << QStringLiteral("Liaison avec tableau points!");
    if (exists(conn, QStringLiteral("SELECT gewehrID FROM schuetzen WHERE gewehrID = ? LIMIT 1"), {id}))
        lines << QStringLiteral("Liaison avec tableau tireurs!");
    if (exists(conn, QStringLiteral("SELECT gewehrID FROM subpunktweise WHERE gewehrID = ? LIMIT 1"), {id}))
        lines << QStringLiteral("Liaison avec tableau de répartition!");
    // A sheet open on another station offers the weapon; its save would name one that is gone.
    if (opensheets::weaponSheetOpen(conn, id, db::StationList::localName()))
        lines << QStringLiteral("Liaison avec une feuille de stand ouverte sur une autre station!");
    return lines;
}

QStringList ammunitionReferences(db::Connection& conn, qint64 id)
{
    QStringList lines;
    if (exists(conn, QStringLiteral("SELECT munID FROM gewehr WHERE munID = ? LIMIT 1"), {id}))
        lines << QStringLiteral("Liaison avec le tableau armes!");
    return lines;
}

// The references are read in the same transaction as the deletes, so the decision and the removal
// belong together. An id without a row passes as well: nothing refers to it, the deletes touch
// nothing and the result reads as deleted.
DeleteResult deleteWeapon(db::Connection& conn, qint64 id)
{
    DeleteResult result;
    db::Transaction tx(conn);
    result.references = weaponReferences(conn, id);
    if (!result.references.isEmpty())
        return result;
    // Its admissions per exercise and per group field name nothing else once no result and no
    // shooter names the weapon: they go with it.
    conn.execute(QStringLiteral("DELETE FROM ZugelasseneWaffen WHERE gewehrID = ?"), {id});
    conn.execute(QStringLiteral("DELETE FROM felddefinition WHERE gewehrid = ?"), {id});
    // The weapon goes after the rows that name it, so no step leaves an admission pointing at a
    // missing weapon.
    conn.execute(QStringLiteral("DELETE FROM gewehr WHERE gewehrID = ?"), {id});
    tx.commit();
    return result;
}

DeleteResult deleteAmmunition(db::Connection& conn, qint64 id)
{
    DeleteResult result;
    db::Transaction tx(conn);
    result.references = ammunitionReferences(conn, id);
    if (!result.references.isEmpty())
        return result;
    conn.execute(QStringLiteral("DELETE FROM munition WHERE munID = ?"), {id});
    tx.commit();
    return result;
}

const QStringList& categoryLetters()
{
    // Built at the first call and kept until the program ends, so the returned reference stays
    // valid for callers.
    static const QStringList letters{QStringLiteral("A"), QStringLiteral("B"), QStringLiteral("C"),
                                     QStringLiteral("D"), QStringLiteral("E"), QStringLiteral("F")};
    return letters;
}

QStringList presentCategoryLetters(db::Connection& conn)
{
    QStringList present;
    for (const db::Row& r : conn.query(QStringLiteral("SELECT kategorie FROM kategorie ORDER BY kategorie"))) {
        // Only the whole name in capitals counts: "a" or "AB" is another category.
        const QString name = r[0].isText() ? r[0].toString() : QString();
        // Two category rows with the same name give one letter, so the result holds no duplicates
        // and follows the order of the query.
        if (categoryLetters().contains(name, Qt::CaseSensitive) && !present.contains(name))
            present << name;
    }
    return present;
}

// With "A" present, the letters "B", "G", "B" add one category: "G" is not among the six, and the
// second "B" is found in the list the first one extended. The list is read inside the transaction,
// before the first insert.
std::vector<qint64> addWeaponCategories(db::Connection& conn, const QStringList& letters)
{
    std::vector<qint64> ids;
    db::Transaction tx(conn);
    QStringList present = presentCategoryLetters(conn);
    for (const QString& letter : letters) {
        if (!categoryLetters().contains(letter, Qt::CaseSensitive) || present.contains(letter))
            continue;
        conn.execute(QStringLiteral("INSERT INTO kategorie (kategorie, schtyp) VALUES (?, 0)"), {letter});
        // Must be read here: the inserts into kranz and durch below would change what lastInsertId
        // gives. Both need this id as their category.
        const qint64 id = conn.lastInsertId();
        ids.push_back(id);
        // Keeps a letter that occurs twice in the input from being added twice.
        present << letter;
        // Without an age category a programme gets neither rows.
        conn.execute(QStringLiteral("INSERT INTO kranz (progID, kategorieID, alterID, kranz, karte) "
                                    "SELECT p.progID, ?, a.alterID, 0, 0 FROM programme p CROSS JOIN altersstufen a "
                                    "ORDER BY p.rowid, a.rowid"),
                     {id});
        // The cross join above yields no rows by itself when altersstufen is empty; this insert
        // reads programme alone and needs the EXISTS to stay in step. With 3 programmes and 4 age
        // categories, a new letter gets 12 rows in kranz and 3 in durch.
        conn.execute(QStringLiteral("INSERT INTO durch (progID, kategorieID) SELECT progID, ? FROM programme "
                                    "WHERE EXISTS (SELECT 1 FROM altersstufen) ORDER BY rowid"),
                     {id});
    }
    tx.commit();
    return ids;
}

// The exception lets a row that is being changed be tested without counting itself as its own
// duplicate.
bool isAdmitted(db::Connection& conn, qint64 uebungID, qint64 gewehrID, qint64 exceptId)
{
    return exists(conn,
                  QStringLiteral("SELECT ZgWaffenid FROM ZugelasseneWaffen WHERE uebungID = ? AND gewehrID = ? "
                                 "AND ZgWaffenid <> ? LIMIT 1"),
                  {uebungID, gewehrID, exceptId});
}

qint64 admitWeapon(db::Connection& conn, qint64 uebungID, qint64 gewehrID)
{
    db::Transaction tx(conn);
    // Leaves before the insert, so the 0 returned means that nothing was written.
    if (isAdmitted(conn, uebungID, gewehrID))
        return 0;
    conn.execute(QStringLiteral("INSERT INTO ZugelasseneWaffen (uebungID, gewehrID) VALUES (?, ?)"), {uebungID, gewehrID});
    const qint64 id = conn.lastInsertId();
    tx.commit();
    return id;
}

// A single statement without a transaction of its own. An id that names no row deletes nothing and
// is not reported.
void removeAdmission(db::Connection& conn, qint64 id)
{
    conn.execute(QStringLiteral("DELETE FROM ZugelasseneWaffen WHERE ZgWaffenid = ?"), {id});
}

} // namespace weapons
