/*
 * Builds the rows of a stand sheet from the programme's passages and the stored punkte rows,
 * checks what was typed, and writes it back in one transaction. The two load functions return
 * SheetData with a text image of the stored rows. The failure functions only report, and
 * storeSheet does not call them, so a caller checks first and stores afterwards. storeSheet
 * compares the image it is given with the database before it writes. Stored rows travel between
 * the helpers as plain db::Row and are read by column index, so the SELECT and its readers have to
 * change together.
 */
#include "entry/Standblatt.h"

#include "app/AppState.h"
#include "app/Converters.h"
#include "app/FigureTarget.h"
#include "app/Numbers.h"
#include "entry/Auszeichnung.h"
#include "platform/db/StationList.h"

#include <algorithm>
#include <cmath>

namespace entry {

namespace {

// One passage of the programme. The readers fill it by position, and their SELECT returns schuesse
// before description, so the order of the fields, of the columns and of the row indexes in
// push_back must be kept in step.
struct Passage {
    qint64 subId = 0;
    QString description;
    qint64 schuesse = 0;
    // The maximum of a single shot; total is the maximum of a passage entered as one result.
    db::Value wertung;
    // True where the passage takes one result line instead of one line per shot.
    bool res = false;
    db::Value total;
};

// The inner join on wertung leaves out a passage without a scoring row; loadMultipleSheet has its
// own query that keeps it. The order by subID fixes the order of the grid and decides which
// passage an unlimited sheet uses.
const QString kPassages = QStringLiteral(
    "SELECT subprogramme.subID, subprogramme.schuesse, subprogramme.description, wertung.wertung,"
    " subprogramme.res, subprogramme.total FROM (subprogramme INNER JOIN wertung"
    " ON subprogramme.wertungID = wertung.wertungID) INNER JOIN uebungen ON subprogramme.progID = uebungen.progID"
    " WHERE uebungen.uebungID = ? ORDER BY subprogramme.subID");

std::vector<Passage> readPassages(db::Connection& conn, qint64 exercise)
{
    std::vector<Passage> passages;
    for (const db::Row& r : conn.query(kPassages, {exercise}))
        passages.push_back({r[0].toInt(), r[2].toString(), r[1].toInt(), r[3], r[4].toBool(), r[5]});
    return passages;
}

QString shotLabel(qint64 n)
{
    return QString::number(n) + QStringLiteral(". Coup");
}

SheetRow titleRow(const Passage& p)
{
    SheetRow row;
    row.kind = RowKind::Title;
    row.text = p.description;
    row.subId = p.subId;
    return row;
}

SheetRow endRow()
{
    SheetRow row;
    row.kind = RowKind::End;
    row.text = QStringLiteral("Fin du programme");
    return row;
}

SheetRow line(const QString& label, const QString& maximum, qint64 subId)
{
    SheetRow row;
    row.label = label;
    row.maximum = maximum;
    row.subId = subId;
    return row;
}

// A value as the checks take it: a whole number (a half to even); none when too large for one.
std::optional<qint64> wholePoints(double value)
{
    // The bound of 9e15 lies below 2^53, so the rounded double is an exact whole number and fits a
    // qint64. Infinite and undefined values are turned away before the cast. With halves going to
    // even, 8.5 becomes 8 and 9.5 becomes 10.
    const double v = Round(value);
    if (!std::isfinite(v) || std::fabs(v) > 9e15)
        return std::nullopt;
    return qint64(v);
}

// A text as the checks take it: none for a text that is no number or too large.
std::optional<qint64> sheetWholeNumber(const QString& text)
{
    const std::optional<double> v = numberOrNone(text);
    return v ? wholePoints(*v) : std::nullopt;
}

// A line whose points exceed its maximum; a line without a numeric maximum has none.
bool lineAboveMaximum(const SheetRow& row)
{
    // A text that is no number on either side gives false here; limitedSheetFailures reports
    // missing points by itself.
    const std::optional<double> points = numberOrNone(row.text);
    const std::optional<double> maximum = numberOrNone(row.maximum);
    return points && maximum && pointsAboveMaximum(*points, *maximum);
}

// Gives the value as it is written to the database: a whole number as an integer, 9.5 as a double,
// and a text that is no number as null.
db::Value numberValue(const QString& text)
{
    if (!IsNumeric(text))
        return db::Value();
    // A text that passes IsNumeric may still be refused by ParseNumber; it then ends as null as
    // well and does not break off the save.
    try {
        const double v = ParseNumber(text);
        if (v == std::floor(v) && std::fabs(v) < 9e15)
            return qint64(v);
        return v;
    } catch (const ConversionError&) {
        return db::Value();
    }
}

// A stored value and a typed one are the same points.
bool samePoints(const db::Value& stored, const db::Value& typed)
{
    // Null equals only null, so clearing a line that held 0 counts as a change. Other values are
    // compared as doubles, which makes a stored integer 9 equal to a typed 9.0.
    if (stored.isNull() || typed.isNull())
        return stored.isNull() == typed.isNull();
    return stored.toDouble() == typed.toDouble();
}

bool listed(const std::vector<qint64>& weapons, qint64 id)
{
    // The id 0 stands for "no weapon" and is never accepted, even if the list should contain it.
    return id > 0 && std::find(weapons.begin(), weapons.end(), id) != weapons.end();
}

// The stored rows of a sheet, passage by passage in the order of pos: punktID, subID, gewehrID,
// punkte, beide, kranz, karte, tiefschuss, aFigur, and whether the row's weapon is gone.
std::map<qint64, std::vector<db::Row>> storedRows(db::Connection& conn, qint64 exercise, qint64 shooter)
{
    std::map<qint64, std::vector<db::Row>> stored;
    // The columns are addressed by index elsewhere: 2 is the weapon, 3 the points, 4 to 8 the
    // wishes, low shot and figure flag, 9 the missing weapon. A new column belongs at the end. NOT
    // EXISTS is also true for a null gewehrID, so a row without a weapon counts as one whose
    // weapon is gone.
    for (db::Row& r : conn.query(QStringLiteral("SELECT punktID, subID, gewehrID, punkte, beide, kranz, karte, tiefschuss,"
                                                " aFigur, NOT EXISTS (SELECT 1 FROM gewehr WHERE gewehr.gewehrID = punkte.gewehrID)"
                                                " FROM punkte WHERE uebungID = ? AND userID = ? ORDER BY subID, pos, punktID"),
                                 {exercise, shooter}))
        stored[r[1].toInt()].push_back(std::move(r));
    return stored;
}

// Looks only at the passages passed in. A stored row of a passage that the sheet does not show has
// no influence on the result.
bool anyWeaponGone(const std::vector<Passage>& passages, const std::map<qint64, std::vector<db::Row>>& stored)
{
    for (const Passage& p : passages)
        if (const auto rows = stored.find(p.subId); rows != stored.end())
            for (const db::Row& r : rows->second)
                if (r[9].toBool())
                    return true;
    return false;
}

// The weapon a sheet shows: none where a stored row's weapon is gone (the person chooses the one
// they go under); else that of its stored rows (the first, in the order of the grid, whose weapon
// is listed); without one, the shooter's own weapon where listed, else `otherwise`.
qint64 sheetWeapon(const std::vector<Passage>& passages, const std::map<qint64, std::vector<db::Row>>& stored,
                   const std::vector<qint64>& weapons, qint64 ownWeapon, qint64 otherwise)
{
    if (anyWeaponGone(passages, stored))
        return 0;
    // Rows under a weapon that exists but is not in the list are passed over, and the search goes
    // on to the next row. The caller picks the last resort: loadSheet passes 0, loadMultipleSheet
    // the first weapon of its list.
    for (const Passage& p : passages)
        if (const auto rows = stored.find(p.subId); rows != stored.end())
            for (const db::Row& r : rows->second)
                if (listed(weapons, r[2].toInt()))
                    return r[2].toInt();
    return listed(weapons, ownWeapon) ? ownWeapon : otherwise;
}

// The stored row whose values a sheet shows (stored rows: punktID, subID, gewehrID, punkte, beide,
// kranz, karte, tiefschuss, aFigur): the one whose wishes the ranking judges the sheet with, the
// first such in the grid. None without stored rows.
const db::Row* valuesRow(const std::vector<Passage>& passages, const std::map<qint64, std::vector<db::Row>>& stored)
{
    // The pointer returned refers to a row inside the caller's map, so it holds only while that
    // map lives and its rows are not moved.
    const db::Row* found = nullptr;
    std::optional<evaluation::StoredWishes> least;
    for (const Passage& p : passages)
        if (const auto rows = stored.find(p.subId); rows != stored.end())
            for (const db::Row& r : rows->second) {
                const evaluation::StoredWishes w{int(r[4].toInt()), int(r[5].toInt()), int(r[6].toInt()),
                                                 int(r[8].toInt())};
                // The strict comparison keeps the earlier row when two hold equal wishes, which
                // makes the first in grid order win.
                if (!least || w < *least) {
                    least = w;
                    found = &r;
                }
            }
    return found;
}

void takeValues(SheetData& sheet, const db::Row& r)
{
    sheet.beide = r[4].toBool();
    sheet.kranz = r[5].toBool();
    sheet.karte = r[6].toBool();
    sheet.tief = numberText(r[7]);
    sheet.figur = r[8].toBool();
}

} // namespace

bool pointsAboveMaximum(double points, double maximum)
{
    // Both sides are rounded before they are compared: against a maximum of 10, points of 10.4
    // pass as 10 and 10.6 fails as 11. A maximum too large to be a whole number sets no limit,
    // whereas points too large for one are above whatever limit there is.
    const std::optional<qint64> limit = wholePoints(maximum);
    if (!limit)
        return false;
    const std::optional<qint64> whole = wholePoints(points);
    return !whole || *whole > *limit;
}

std::optional<evaluation::AwardWishes> readDefaultWishes(db::Connection& conn)
{
    // The columns map as kok to beide, ka to kranz and kk to karte. The row with the lowest rowid
    // counts if there are several; without a row the caller gets none and the sheet keeps its
    // initial flags.
    const std::optional<db::Row> r
        = conn.queryOne(QStringLiteral("SELECT kok, ka, kk FROM settingstandblatt ORDER BY rowid LIMIT 1"));
    if (!r)
        return std::nullopt;
    evaluation::AwardWishes wishes;
    wishes.beide = (*r)[0].toBool();
    wishes.kranz = (*r)[1].toBool();
    wishes.karte = (*r)[2].toBool();
    return wishes;
}

// Words the note on what the stored rows lie under. It is empty without rows, and also when they
// lie under one weapon that exists, since the weapon list can show that by itself.
QString heldWeapons(db::Connection& conn, qint64 exercise, qint64 shooter)
{
    // Each passage of the programme the sheet holds rows of, with the weapons they lie under.
    std::vector<std::pair<QString, QStringList>> passages;
    // Weapons are told apart by id and not by description, so two weapons of the same name count
    // as two. The prefix "gone " keeps the entries of missing weapons apart from the plain ids.
    std::set<QString> weapons;
    bool gone = false;
    qint64 lastPassage = -1;
    // The joins on uebungen and subprogramme admit only passages of the exercise's own programme,
    // while the left join keeps rows whose weapon is missing. Grouping gives one row per passage
    // and weapon, and Min(p.pos) lists the weapons of a passage in the order they first appear on
    // the sheet.
    for (const db::Row& r : conn.query(
             QStringLiteral("SELECT s.subID, s.description, p.gewehrID, g.description, g.gewehrID IS NULL FROM punkte p"
                            " INNER JOIN uebungen u ON u.uebungID = p.uebungID"
                            " INNER JOIN subprogramme s ON s.subID = p.subID AND s.progID = u.progID"
                            " LEFT JOIN gewehr g ON g.gewehrID = p.gewehrID"
                            " WHERE p.uebungID = ? AND p.userID = ? GROUP BY s.subID, p.gewehrID"
                            " ORDER BY s.subID, Min(p.pos), p.gewehrID"),
             {exercise, shooter})) {
        QString weapon;
        if (r[4].toBool()) {
            gone = true;
            weapon = r[2].isNull() ? QStringLiteral("une arme qui n'existe plus")
                                   : QStringLiteral("une arme qui n'existe plus (n° %1)").arg(numberText(r[2]));
            weapons.insert(QStringLiteral("gone ") + numberText(r[2]));
        } else {
            weapon = r[3].toString();
            weapons.insert(QString::number(r[2].toInt()));
        }
        // The rows arrive sorted by subID, so a change of subID starts the next passage. The query
        // must keep this order, or a passage would be listed twice.
        if (r[0].toInt() != lastPassage) {
            lastPassage = r[0].toInt();
            passages.emplace_back(r[1].toString(), QStringList());
        }
        passages.back().second << weapon;
    }
    // This sentence is added only where a weapon is gone, because storeSheet then puts the chosen
    // weapon into the whole sheet. With weapons that exist, rows can keep their own.
    const QString whole = QStringLiteral(" L'arme choisie vaudra pour toute la feuille.");
    if (weapons.size() == 1)
        return gone ? QStringLiteral("Feuille enregistrée sous ") + passages.front().second.front() + QLatin1Char('.') + whole
                    : QString();
    if (weapons.empty())
        return {};
    QStringList parts;
    // Two passages P1 and P2, the second shot with weapons B and C, read "P1: A; P2: B, C".
    for (const auto& [passage, under] : passages)
        parts << passage + QStringLiteral(": ") + under.join(QStringLiteral(", "));
    return QStringLiteral("Feuille enregistrée sous plusieurs armes: ") + parts.join(QStringLiteral("; ")) + QLatin1Char('.')
         + (gone ? whole : QString());
}

std::vector<std::pair<qint64, QString>> admittedWeapons(db::Connection& conn, qint64 exercise)
{
    std::vector<std::pair<qint64, QString>> weapons;
    // DISTINCT keeps a weapon that is admitted more than once from appearing twice; gewehrID
    // settles the order between equal descriptions.
    for (const db::Row& r : conn.query(QStringLiteral("SELECT DISTINCT gewehr.gewehrID, gewehr.description FROM gewehr"
                                                      " INNER JOIN ZugelasseneWaffen ON gewehr.gewehrID = ZugelasseneWaffen.gewehrID"
                                                      " WHERE ZugelasseneWaffen.uebungID = ?"
                                                      " ORDER BY gewehr.description COLLATE VANTREL_SORT, gewehr.gewehrID"),
                                       {exercise}))
        weapons.emplace_back(r[0].toInt(), r[1].toString());
    return weapons;
}

SheetData loadSheet(db::Connection& conn, qint64 exercise, qint64 shooter, bool unlimited,
                    const std::vector<qint64>& weapons)
{
    SheetData sheet;
    SheetRow header;
    // The header takes index 0, so the index in rows is also the line number that storeSheet
    // writes as pos.
    header.kind = RowKind::Header;
    header.label = unlimited ? QStringLiteral("Illimité") : QStringLiteral("Limité");
    sheet.rows.push_back(header);

    // Taken before the rows: a row stored in between makes the save refuse, never pass unseen.
    const bool flagComputed = figures::computesFlag(conn, exercise);
    // storeSheet builds the same kind of text and compares it with sheet.shownState. Both must
    // treat the figure flag alike, otherwise an unchanged sheet would be taken for one stored by
    // someone else.
    sheet.stored = storedState(conn, exercise, shooter, flagComputed);
    std::vector<Passage> passages = readPassages(conn, exercise);
    // An unlimited sheet uses the first passage only. The choice of weapon and the test for
    // missing weapons below therefore look at that passage alone, while the stored state covers
    // the rows of the whole exercise.
    if (unlimited && passages.size() > 1)
        passages.resize(1);

    // Every stored row of the sheet at once.
    std::map<qint64, std::vector<db::Row>> stored = storedRows(conn, exercise, shooter);
    const qint64 ownWeapon
        = conn.scalar(QStringLiteral("SELECT gewehrID FROM schuetzen WHERE UserID = ?"), {shooter}).toInt();

    sheet.figurComputed = !unlimited && flagComputed;
    const std::optional<evaluation::AwardWishes> defaults = unlimited ? std::nullopt : readDefaultWishes(conn);

    for (const Passage& p : passages) {
        sheet.rows.push_back(titleRow(p));
        // The index operator creates an empty entry for a passage without rows. The helpers called
        // later cope with that, as they loop over the rows.
        const std::vector<db::Row>& rows = stored[p.subId];
        // For a passage of 5 shots with wertung 10 and total 50, a limited sheet shows one line
        // with maximum 50 if res is set, and five lines with maximum 10 if not. An unlimited sheet
        // ignores res and uses wertung.
        const QString maximum = numberText(!unlimited && p.res ? p.total : p.wertung);
        const QString label = p.res && !unlimited ? QStringLiteral("Résultat") : QString();
        auto labelFor = [&](qint64 n) { return label.isEmpty() ? shotLabel(n) : label; };
        if (rows.empty()) {
            if (!unlimited) {
                const qint64 count = p.res ? 1 : p.schuesse;
                for (qint64 n = 1; n <= count; ++n)
                    sheet.rows.push_back(line(labelFor(n), maximum, p.subId));
            }
        } else {
            // Once rows are stored, they determine the number of lines of a limited sheet, and
            // schuesse is no longer consulted. Each line carries its punktId, by which storeSheet
            // later updates that row instead of adding one.
            qint64 n = 0;
            for (const db::Row& r : rows) {
                SheetRow l = line(labelFor(++n), maximum, p.subId);
                l.text = numberText(r[3]);
                l.punktId = r[0].toInt();
                sheet.rows.push_back(l);
            }
        }
        if (unlimited) {
            // Room for 99 shots; a sheet stored with more shows them all and one empty line.
            const qint64 lines = qint64(rows.size()) >= kUnlimitedLines ? qint64(rows.size()) + 1 : kUnlimitedLines;
            for (qint64 n = qint64(rows.size()) + 1; n <= lines; ++n)
                sheet.rows.push_back(line(shotLabel(n), maximum, p.subId));
        }
    }
    sheet.rows.push_back(endRow());
    // Without a listed weapon the sheet opens with 0, which the failure functions report as no
    // weapon chosen.
    sheet.weapon = sheetWeapon(passages, stored, weapons, ownWeapon, 0);
    sheet.weaponGone = anyWeaponGone(passages, stored);
    sheet.heldWeapons = heldWeapons(conn, exercise, shooter);
    if (!unlimited) {
        // Stored values win over the defaults, which only serve a sheet that has no rows yet. An
        // unlimited sheet takes neither and keeps the initial values.
        if (const db::Row* r = valuesRow(passages, stored)) {
            takeValues(sheet, *r);
        } else if (defaults) {
            sheet.beide = defaults->beide;
            sheet.kranz = defaults->kranz;
            sheet.karte = defaults->karte;
        }
    }
    return sheet;
}

// Lays out the lines as loadSheet does for a limited sheet, but fills the gaps differently: the
// weapon falls back to the first of the list, and a sheet without rows takes its wishes from the
// shooter's own record instead of settingstandblatt.
SheetData loadMultipleSheet(db::Connection& conn, qint64 exercise, qint64 shooter, const std::vector<qint64>& weapons)
{
    SheetData sheet;
    SheetRow header;
    header.kind = RowKind::Header;
    header.label = QStringLiteral("Limité");
    sheet.rows.push_back(header);
    sheet.figurComputed = figures::computesFlag(conn, exercise);
    sheet.stored = storedState(conn, exercise, shooter, sheet.figurComputed);

    std::vector<Passage> passages;
    // The left join keeps a passage that has no wertung row; its wertung is then null. The columns
    // must stay in the order of kPassages, since Passage is filled by position here too.
    for (const db::Row& r : conn.query(
             QStringLiteral("SELECT subprogramme.subID, subprogramme.schuesse, subprogramme.description, wertung.wertung,"
                            " subprogramme.res, subprogramme.total FROM (subprogramme LEFT JOIN wertung"
                            " ON subprogramme.wertungID = wertung.wertungID) INNER JOIN uebungen"
                            " ON subprogramme.progID = uebungen.progID WHERE uebungen.uebungID = ? ORDER BY subprogramme.subID"),
             {exercise}))
        passages.push_back({r[0].toInt(), r[2].toString(), r[1].toInt(), r[3], r[4].toBool(), r[5]});
    std::map<qint64, std::vector<db::Row>> stored = storedRows(conn, exercise, shooter);
    // If the shooter's record is missing, the weapon counts as 0 and the wishes as off.
    const std::optional<db::Row> own
        = conn.queryOne(QStringLiteral("SELECT gewehrID, ka, kk, ak FROM schuetzen WHERE UserID = ?"), {shooter});

    for (const Passage& p : passages) {
        sheet.rows.push_back(titleRow(p));
        const std::vector<db::Row>& rows = stored[p.subId];
        const QString maximum = numberText(p.res ? p.total : p.wertung);
        auto labelFor = [&](qint64 n) { return p.res ? QStringLiteral("Résultat") : shotLabel(n); };
        if (rows.empty()) {
            const qint64 count = p.res ? 1 : p.schuesse;
            for (qint64 n = 1; n <= count; ++n)
                sheet.rows.push_back(line(labelFor(n), maximum, p.subId));
        } else {
            qint64 n = 0;
            for (const db::Row& r : rows) {
                SheetRow l = line(labelFor(++n), maximum, p.subId);
                l.text = numberText(r[3]);
                l.punktId = r[0].toInt();
                sheet.rows.push_back(l);
            }
        }
    }
    SheetRow end = endRow();
    end.text = QStringLiteral("Fin de programme");
    sheet.rows.push_back(end);
    sheet.weapon =
        sheetWeapon(passages, stored, weapons, own ? (*own)[0].toInt() : 0, weapons.empty() ? 0 : weapons.front());
    sheet.weaponGone = anyWeaponGone(passages, stored);
    sheet.heldWeapons = heldWeapons(conn, exercise, shooter);
    if (const db::Row* r = valuesRow(passages, stored)) {
        takeValues(sheet, *r);
    } else {
        // In schuetzen the columns map as ka to kranz, kk to karte and ak to beide.
        sheet.kranz = own && (*own)[1].toBool();
        sheet.karte = own && (*own)[2].toBool();
        sheet.beide = own && (*own)[3].toBool();
    }
    return sheet;
}

namespace {

// The two windows that take a limited sheet word the same checks apart.
struct LimitedTexts {
    const char16_t* pointsMissing;   // "Points en ligne " n …
    const char16_t* pointsTooHigh;   // … n " est avec " max " déterminé!"
    const char16_t* noWeapon;
    const char16_t* noWish;
};

const QString kWeaponGone = QStringLiteral("L'arme de cette feuille de stand n'existe plus: choisir une arme!");

// The texts are given by position in the order of the struct's fields, and the surrounding blanks
// are part of them because they are joined with line names.
constexpr LimitedTexts kSingleSheetTexts{u" non placé!", u"max. de points en ligne ", u"Type de fusil indéterminé!",
                                         u"Choisir au moins option d'évaluation de couronne!"};
constexpr LimitedTexts kMultipleEntryTexts{u" pas placé!", u"nombre de points max. en ligne ",
                                           u"Type de fusil pas déterminé!",
                                           u"Sélectionner au moins une option d'évaluation de désir de distinction!"};

// Runs through the checks to the end and collects the failures, so the person sees them together.
// The order of the checks matters: the first failure sets the place the window can go to.
QStringList limitedSheetFailures(const SheetInput& sheet, const GroupRule& group, const LimitedTexts& texts,
                                 SheetSpot* first)
{
    QStringList failures;
    // The first failure names where the person goes to mend the sheet.
    auto fail = [&](const QString& text, SheetSpot::Kind kind, int row = -1) {
        // The test for an empty list has to come before the append, or the spot would never be
        // set.
        if (first && failures.isEmpty())
            *first = {kind, row};
        failures << text;
    };
    for (size_t r = 0; r < sheet.rows.size(); ++r) {
        const SheetRow& row = sheet.rows[r];
        if (!row.isEntryLine())
            continue;
        const QString n = lineName(sheet.rows, r);
        const std::optional<qint64> points = sheetWholeNumber(row.text);
        // Blank, non-numeric and oversized texts share one message. The jump to the next row keeps
        // such a line out of the maximum check, so it is reported once.
        if (row.text.trimmed().isEmpty() || !points) {
            fail(QStringLiteral("Points en ligne ") + n + QString::fromUtf16(texts.pointsMissing), SheetSpot::Kind::Line, int(r));
            continue;
        }
        if (lineAboveMaximum(row))
            fail(QString::fromUtf16(texts.pointsTooHigh) + n + QStringLiteral(" est avec ") + row.maximum
                     + QStringLiteral(" déterminé!"),
                 SheetSpot::Kind::Line, int(r));
    }
    // The group rule is tested only when a weapon is chosen, which avoids two messages about the
    // same list.
    if (sheet.weapon == 0)
        fail(sheet.weaponGone ? kWeaponGone : QString::fromUtf16(texts.noWeapon), SheetSpot::Kind::Weapon);
    else if (group.member && !group.weaponAdmitted)
        fail(QStringLiteral("Le tireur est dans un groupe. Type d'arme interdit!"), SheetSpot::Kind::Weapon);
    if (sheet.tief.trimmed().isEmpty()) {
        fail(QStringLiteral("Le meilleur coup doit être >=0!"), SheetSpot::Kind::LowShot);
    } else if (!IsNumeric(sheet.tief)) {
        fail(QStringLiteral("Le meilleur coup doit être numérique!"), SheetSpot::Kind::LowShot);
    } else {
        // The range is tested after rounding and includes both ends: 32768.4 passes as 32768, and
        // 32769 is refused.
        const std::optional<qint64> low = sheetWholeNumber(sheet.tief);
        if (!low || *low < 0 || *low > 32768)
            fail(QStringLiteral("Zone d'évaluation des meilleurs coups 0-32768!"), SheetSpot::Kind::LowShot);
    }
    if (!sheet.beide && !sheet.karte && !sheet.kranz)
        fail(QString::fromUtf16(texts.noWish), SheetSpot::Kind::Wishes);
    return failures;
}

} // namespace

QStringList multipleFailures(const SheetInput& sheet, const GroupRule& group, const std::optional<QString>& fieldShootingExercise,
                             SheetSpot* first)
{
    // The field shooting message is appended after the shared checks and sets no spot. If it is
    // the only failure, *first keeps what the caller put there.
    QStringList failures = limitedSheetFailures(sheet, group, kMultipleEntryTexts, first);
    if (fieldShootingExercise)
        failures << QStringLiteral("Le programme a ") + *fieldShootingExercise + QStringLiteral(" déjà tiré des Tireurs!");
    return failures;
}

QStringList limitedFailures(const SheetInput& sheet, const GroupRule& group, SheetSpot* first)
{
    return limitedSheetFailures(sheet, group, kSingleSheetTexts, first);
}

// Adds the passage's title to the line's label, because shot numbers start again in each passage:
// "3. Coup" under the title "Série 1" becomes "3. Coup (Série 1)".
QString lineName(const std::vector<SheetRow>& rows, size_t row)
{
    QString name = rows.at(row).label;
    // The decrement inside the condition walks from the row above down to index 0 and ends
    // properly with an unsigned index, also when row is 0. The nearest title ends the search even
    // if its text is empty.
    for (size_t r = row; r-- > 0;)
        if (rows[r].kind == RowKind::Title) {
            if (!rows[r].text.isEmpty())
                name += QStringLiteral(" (") + rows[r].text + QLatin1Char(')');
            break;
        }
    return name;
}

bool anyStoredLine(const SheetInput& sheet)
{
    return std::any_of(sheet.rows.begin(), sheet.rows.end(), [](const SheetRow& r) { return r.isEntryLine() && r.punktId > 0; });
}

bool anyPoints(const SheetInput& sheet)
{
    // A line of blanks counts as empty, as it does in the checks and in storeSheet.
    return std::any_of(sheet.rows.begin(), sheet.rows.end(),
                       [](const SheetRow& r) { return r.isEntryLine() && !r.text.trimmed().isEmpty(); });
}

bool sameEntries(const SheetInput& a, const SheetInput& b)
{
    // Texts are compared as typed, not as numbers, so "9" and "09" are different entries. The
    // sizes must be found equal before the loop below, which indexes both lists with one counter.
    // Exercise and shooter are not compared.
    if (a.weapon != b.weapon || a.beide != b.beide || a.kranz != b.kranz || a.karte != b.karte || a.tief != b.tief
        || a.figur != b.figur || a.rows.size() != b.rows.size())
        return false;
    for (size_t r = 0; r < a.rows.size(); ++r)
        if (a.rows[r].text != b.rows[r].text)
            return false;
    return true;
}

GroupRule readGroupRule(db::Connection& conn, qint64 exercise, qint64 shooter, qint64 weapon)
{
    GroupRule rule;
    // The shooter is a member when a group of one of the exercise's feld rows lists him.
    rule.member = !conn.scalar(QStringLiteral("SELECT 1 FROM (feld INNER JOIN gruppen ON feld.feldID = gruppen.feldid)"
                                              " INNER JOIN gruppendefinition ON gruppen.gruppenid = gruppendefinition.gruppenid"
                                              " WHERE feld.uebungid = ? AND gruppendefinition.userid = ? LIMIT 1"),
                                  {exercise, shooter})
                        .isNull();
    // Asked only for members, since limitedSheetFailures ignores the answer for others. The weapon
    // has to be defined in a feld that also has a group with this shooter; a weapon admitted only
    // in some other feld of the exercise does not count.
    if (rule.member)
        rule.weaponAdmitted
            = !conn.scalar(QStringLiteral("SELECT 1 FROM ((feld INNER JOIN felddefinition ON feld.feldID = felddefinition.feldid)"
                                          " INNER JOIN gruppen ON feld.feldID = gruppen.feldid)"
                                          " INNER JOIN gruppendefinition ON gruppen.gruppenid = gruppendefinition.gruppenid"
                                          " WHERE feld.uebungid = ? AND felddefinition.gewehrid = ?"
                                          " AND gruppendefinition.userid = ? LIMIT 1"),
                              {exercise, weapon, shooter})
                   .isNull();
    return rule;
}

MinimumRule readMinimumRule(db::Connection& conn, qint64 exercise)
{
    // Joins and order match kPassages, so the rule read is that of the passage an unlimited sheet
    // shows. Without a passage the default rule is returned.
    const std::optional<db::Row> r = conn.queryOne(
        QStringLiteral("SELECT subprogramme.auswerten_kriterien, subprogramme.kriterum_Schuss FROM (subprogramme"
                       " INNER JOIN wertung ON subprogramme.wertungID = wertung.wertungID) INNER JOIN uebungen"
                       " ON subprogramme.progID = uebungen.progID WHERE uebungen.uebungID = ?"
                       " ORDER BY subprogramme.subID LIMIT 1"),
        {exercise});
    if (!r)
        return {};
    return {(*r)[0].toBool(), (*r)[1].toInt()};
}

QStringList unlimitedFailures(const SheetInput& sheet, const MinimumRule& minimum, SheetSpot* first)
{
    QStringList failures;
    qint64 filled = 0;
    for (size_t r = 0; r < sheet.rows.size(); ++r) {
        const SheetRow& row = sheet.rows[r];
        // Blank lines are no failure on an unlimited sheet, where the person fills as many as were
        // shot.
        if (row.kind != RowKind::Line || row.text.trimmed().isEmpty())
            continue;
        // A line above its maximum is still counted as filled, so it does not bring the message
        // about the minimum along as well.
        ++filled;
        if (lineAboveMaximum(row)) {
            if (first && failures.isEmpty())
                *first = {SheetSpot::Kind::Line, int(r)};
            failures << QStringLiteral("Max de points en ligne ") + lineName(sheet.rows, r) + QStringLiteral(" est avec ")
                            + row.maximum + QStringLiteral(" déterminé!");
        }
    }
    if (sheet.weapon == 0) {
        if (first && failures.isEmpty())
            *first = {SheetSpot::Kind::Weapon, -1};
        failures << (sheet.weaponGone ? kWeaponGone : QStringLiteral("Type de fusil indéterminé!"));
    }
    // With 6 shots demanded and 5 lines filled, this failure is added. It concerns no particular
    // line and therefore sets no spot.
    if (minimum.demanded && filled < minimum.shots)
        failures << QStringLiteral("Au min. ") + QString::number(minimum.shots) + QStringLiteral(" saisir les coups!");
    return failures;
}

std::map<qint64, db::Value> readFigureValues(db::Connection& conn, qint64 exercise)
{
    return figures::figureValues(conn, exercise);
}

bool savedFigureFlag(bool ticked, bool computed, const std::vector<SheetRow>& rows,
                     const std::map<qint64, db::Value>& figureBySubId, bool fieldShooting,
                     const QString& exerciseDescription)
{
    std::vector<figures::SheetLine> lines;
    // Title, header and end rows are left out. A line whose text is no number is passed on without
    // a value, so the rule in figures::storedFlag still sees that it exists.
    for (const SheetRow& row : rows)
        if (row.isEntryLine())
            lines.push_back({row.subId, numberOrNone(row.text)});
    return figures::storedFlag(ticked, computed, lines, figureBySubId, fieldShooting, exerciseDescription);
}

QString storedState(db::Connection& conn, qint64 exercise, qint64 shooter, bool flagComputed)
{
    // A flag the program computes follows the lines: another station that stored it anew for the
    // same lines, or the upgrade that took a flag no target can give, changed nothing typed.
    const QString flag = flagComputed ? QStringLiteral("NULL") : QStringLiteral("aFigur");
    QStringList rows;
    // The order by punktID makes equal rows yield equal texts. Edit is part of the text, so a save
    // that renews the stamp changes the state even if the points stay the same. The replaced %1 is
    // one of the two fixed words above and not typed text.
    for (const db::Row& r : conn.query(QStringLiteral("SELECT punktID, subID, gewehrID, punkte, pos, beide, kranz, karte,"
                                                      " tiefschuss, %1, Edit FROM punkte"
                                                      " WHERE uebungID = ? AND userID = ? ORDER BY punktID")
                                           .arg(flag),
                                       {exercise, shooter})) {
        QStringList values;
        // The leading "=" keeps a stored empty text or a stored "-" apart from null: null gives
        // "-", an empty text "=".
        for (int i = 0; i < r.size(); ++i)
            values << (r[i].isNull() ? QStringLiteral("-") : QLatin1Char('=') + r[i].toString());
        // Control characters separate values and rows, as ordinary punctuation could also occur
        // inside a value.
        rows << values.join(QChar(0x1f));
    }
    return rows.join(QChar(0x1e));
}

// Works in three stages within one transaction: it checks that shooter, exercise and rows are
// still as shown, decides which weapon and wishes each row gets, then writes. A conflict or a
// missing record returns before the commit is reached.
StoreResult storeSheet(db::Connection& conn, const SheetInput& sheet, const StoreOptions& options, const QDateTime& now,
                       StoredSheet* stored)
{
    // With skipEmptyLines, blank lines pass as well, so that the write loop reaches a stored line
    // that was emptied and can delete its row.
    auto written = [&](const SheetRow& row) {
        return options.skipEmptyLines ? row.kind == RowKind::Line : row.isEntryLine();
    };
    // known holds the ids of the stored rows on the sheet, shown the passages it has lines of.
    std::set<qint64> known;
    std::set<qint64> shown;
    for (const SheetRow& row : sheet.rows)
        if (row.kind == RowKind::Line) {
            shown.insert(row.subId);
            if (row.punktId > 0)
                known.insert(row.punktId);
        }

    // Opened before the checks, so that what they read and what is written afterwards belong to
    // the same transaction.
    db::Transaction t(conn);
    // Rows under a shooter or an exercise that another station deleted or merged away meanwhile
    // would show nowhere.
    if (!db::exists(conn, QStringLiteral("SELECT 1 FROM schuetzen WHERE UserID = ?"), {sheet.shooter}))
        return StoreResult::ShooterGone;
    if (!db::exists(conn, QStringLiteral("SELECT 1 FROM uebungen WHERE uebungID = ?"), {sheet.exercise}))
        return StoreResult::ExerciseGone;
    const bool flagComputed = figures::computesFlag(conn, sheet.exercise);
    // The sheet saved must be the one shown: a correction stored meanwhile by another station, or by
    // the other entry window, is not overwritten unseen.
    if (sheet.shownState && storedState(conn, sheet.exercise, sheet.shooter, flagComputed) != *sheet.shownState)
        return StoreResult::Conflict;
    // Another station may have stored this sheet since it was built: then adding lines would double
    // its rows, and a row the sheet updates may be gone. The stored rows by id.
    std::map<qint64, db::Row> present;
    for (auto& [subId, rows] : storedRows(conn, sheet.exercise, sheet.shooter))
        for (db::Row& r : rows) {
            // The id is taken before the row is moved away. An unknown row counts as a conflict
            // only in a passage the sheet shows; those of other passages are expected, as an
            // unlimited sheet shows just one.
            const qint64 id = r[0].toInt();
            if (shown.count(subId) && !known.count(id))
                return StoreResult::Conflict;
            present.emplace(id, std::move(r));
        }
    // After this loop each stored line of the sheet has its entry in present, which the present.at
    // calls below rely on.
    for (qint64 id : known)
        if (!present.count(id))
            return StoreResult::Conflict;

    // The weapon chosen goes where the person put it: into the lines added, and, where he chose
    // another weapon than the sheet showed, into the passages he typed or changed (on a sheet of
    // lines apart, the lines), or, where he changed nothing else, into the rows of the weapon he
    // replaced. Every other row keeps the weapon it was stored with: a save after a move or a
    // printout, a correction of a passage shot with another weapon, or lines added to an unlimited
    // sheet, changes no stored result's weapon.
    std::set<qint64> changed;
    std::set<qint64> changedLines;
    for (const SheetRow& row : sheet.rows) {
        if (!written(row))
            continue;
        const auto stored = present.find(row.punktId);
        // An added line counts as changed once it holds text, a stored one when its points differ
        // in value. Retyping 9 over a stored 9 is no change; emptying the line is one.
        if (row.punktId <= 0 ? !row.text.trimmed().isEmpty()
                             : stored == present.end() || !samePoints(stored->second[3], numberValue(row.text))) {
            changed.insert(row.subId);
            changedLines.insert(row.punktId);
        }
    }
    // The row of a line the person typed or changed, or one of its series.
    auto typed = [&](const SheetRow& row) {
        // Example: one of ten stored lines in a passage is corrected. With linesApart only that
        // line counts as typed, without it all ten do. Added lines count in both cases.
        return row.punktId <= 0 || (options.linesApart ? changedLines.count(row.punktId) : changed.count(row.subId)) > 0;
    };
    const bool weaponChosen = sheet.weapon != sheet.shownWeapon;
    // A sheet shown without its weapon, which is gone, showed none of its rows' weapons: the
    // weapon chosen for it is the whole sheet's, as it is for a sheet under one weapon.
    const bool wholeSheet = sheet.weaponGone && sheet.weapon > 0;
    // Added lines come first, because they have no entry in present. A row whose weapon is gone
    // takes the chosen one, but with 0 chosen it keeps the id it has.
    auto weaponOf = [&](const SheetRow& row) -> db::Value {
        if (row.punktId <= 0 || wholeSheet || (sheet.weapon > 0 && present.at(row.punktId)[9].toBool()))
            return sheet.weapon;
        const db::Value& stored = present.at(row.punktId)[2];
        // Say the sheet showed weapon 3 and the person picks 5. If no points changed, rows stored
        // under 3 go to 5 and a row under 7 stays there. If points were changed too, only the
        // typed rows take 5.
        const bool replaced = sheet.shownWeapon > 0 && !stored.isNull() && stored.toInt() == sheet.shownWeapon;
        if (weaponChosen && (typed(row) || (changed.empty() && replaced)))
            return sheet.weapon;
        return stored;
    };
    // The wishes, low shot and figure flag likewise: a value the person changed goes into every row,
    // one he left as shown only where he typed; a row of a passage he did not touch keeps its own, as
    // an imported first series keeps the card the ranking gave it while the second is typed.
    const SheetValues typedValues = sheet.values();
    const db::Value low = numberValue(sheet.tief);
    // The values are returned in the order of the columns that writeWishes adds below; the numbers
    // passed to pick are the matching columns of storedRows.
    auto valuesOf = [&](const SheetRow& row) -> db::Params {
        // Without shownValues nobody can tell what was changed, so the sheet's values go into each
        // row written.
        const bool all = !sheet.shownValues || typed(row);
        const SheetValues shown = sheet.shownValues.value_or(typedValues);
        const db::Row* stored = row.punktId > 0 ? &present.at(row.punktId) : nullptr;
        // If the person only ticks karte, it goes into every written row, while beide and kranz in
        // a row that was not typed stay as stored.
        auto pick = [&](bool take, db::Value value, int column) {
            return all || take || !stored ? value : (*stored)[column];
        };
        // Each wish is decided by itself. A computed figure flag is taken into all rows written,
        // because it follows the lines of the sheet and not a tick.
        return {pick(typedValues.beide != shown.beide, typedValues.beide, 4),
                pick(typedValues.kranz != shown.kranz, typedValues.kranz, 5),
                pick(typedValues.karte != shown.karte, typedValues.karte, 6), pick(typedValues.tief != shown.tief, low, 7),
                pick(flagComputed || typedValues.figur != shown.figur, typedValues.figur, 8)};
    };

    // The three texts grow in step and fix the order in which values are bound further down: the
    // six base values, the wishes if written, the stamp, and for an update the punktId last.
    QString set = QStringLiteral("uebungID = ?, subID = ?, userID = ?, gewehrID = ?, punkte = ?, pos = ?");
    QString columns = QStringLiteral("uebungID, subID, userID, gewehrID, punkte, pos");
    QString marks = QStringLiteral("?, ?, ?, ?, ?, ?");
    if (options.writeWishes) {
        set += QStringLiteral(", beide = ?, kranz = ?, karte = ?, tiefschuss = ?, aFigur = ?");
        columns += QStringLiteral(", beide, kranz, karte, tiefschuss, aFigur");
        marks += QStringLiteral(", ?, ?, ?, ?, ?");
    }
    columns += QStringLiteral(", Edit");
    marks += QStringLiteral(", ?");
    // An added row is stamped in any case; an updated one only without stampAddedOnly. The same
    // condition guards the push_back of the stamp in the loop, and the two must agree or the marks
    // would shift.
    if (!options.stampAddedOnly)
        set += QStringLiteral(", Edit = ?");
    db::Statement update = conn.prepare(QStringLiteral("UPDATE punkte SET ") + set + QStringLiteral(" WHERE punktID = ?"));
    db::Statement insert = conn.prepare(QStringLiteral("INSERT INTO punkte (") + columns + QStringLiteral(") VALUES (")
                                        + marks + QStringLiteral(")"));
    db::Statement remove = conn.prepare(QStringLiteral("DELETE FROM punkte WHERE punktID = ?"));
    const db::Value stamp(now);

    for (size_t r = 0; r < sheet.rows.size(); ++r) {
        const SheetRow& row = sheet.rows[r];
        if (!written(row))
            continue;
        // An emptied stored line loses its row, and a blank line that was never stored leaves no
        // trace. Without skipEmptyLines a blank line is written with null points.
        if (options.skipEmptyLines && row.text.trimmed().isEmpty()) {
            if (row.punktId > 0)
                remove.execute({row.punktId});
            continue;
        }
        // pos is the index in rows. Under the header (0) and the first title (1), three lines get
        // 2, 3 and 4; titles and skipped lines leave gaps, which do not disturb the sorting.
        db::Params values{sheet.exercise, row.subId, sheet.shooter, weaponOf(row), numberValue(row.text), qint64(r)};
        if (options.writeWishes) {
            const db::Params own = valuesOf(row);
            values.insert(values.end(), own.begin(), own.end());
        }
        if (row.punktId > 0) {
            if (!options.stampAddedOnly)
                values.push_back(stamp);
            values.emplace_back(row.punktId);
            // The id must match exactly one row. Otherwise the save ends as a conflict before the
            // commit.
            if (update.execute(values) != 1)
                return StoreResult::Conflict;
        } else {
            values.push_back(stamp);
            insert.execute(values);
            // Read directly after the insert, since the next insert replaces this id. The key is
            // the row's index on the sheet.
            if (stored)
                stored->added[r] = conn.lastInsertId();
        }
    }
    // The guard row of this station goes in the same transaction as the results, so the two take
    // effect together.
    if (options.releaseGuard)
        conn.execute(QStringLiteral("DELETE FROM checknetwork WHERE userid = ? AND uebungid = ? AND station = ?"),
                     {sheet.shooter, sheet.exercise, db::StationList::localName()});
    // Read before the commit, so the state describes precisely what this save wrote, with the new
    // ids and stamps, and not a later change by another station.
    if (stored) {
        stored->state = storedState(conn, sheet.exercise, sheet.shooter, flagComputed);
        stored->heldWeapons = heldWeapons(conn, sheet.exercise, sheet.shooter);
    }
    t.commit();
    // The entry in memory is erased only after the commit; if that throws, this station still
    // counts the sheet as held. The key is shooter first, then exercise.
    if (options.releaseGuard)
        gHeldSheets.erase({sheet.shooter, sheet.exercise});
    return StoreResult::Saved;
}

void deleteSheet(db::Connection& conn, qint64 exercise, qint64 shooter)
{
    // Results and guard are deleted together, and the note in memory follows after the commit as
    // in storeSheet. The two statements bind shooter and exercise in opposite order.
    db::Transaction t(conn);
    conn.execute(QStringLiteral("DELETE FROM punkte WHERE uebungID = ? AND userID = ?"), {exercise, shooter});
    conn.execute(QStringLiteral("DELETE FROM checknetwork WHERE userid = ? AND uebungid = ? AND station = ?"),
                 {shooter, exercise, db::StationList::localName()});
    t.commit();
    gHeldSheets.erase({shooter, exercise});
}

void saveDefaultWishes(db::Connection& conn, bool beide, bool kranz, bool karte)
{
    db::Transaction t(conn);
    // The UPDATE has no WHERE and reaches each row of the table; a count of 0 means that the table
    // is empty, and the first row is inserted. The columns map as in readDefaultWishes.
    if (conn.execute(QStringLiteral("UPDATE settingstandblatt SET kok = ?, ka = ?, kk = ?"), {beide, kranz, karte}) == 0)
        conn.execute(QStringLiteral("INSERT INTO settingstandblatt (kok, ka, kk) VALUES (?, ?, ?)"), {beide, kranz, karte});
    t.commit();
}

} // namespace entry
