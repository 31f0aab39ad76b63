#pragma once

#include "entry/Auszeichnung.h"
#include "platform/db/Connection.h"

#include <QDateTime>
#include <QString>
#include <QStringList>
#include <map>
#include <optional>
#include <set>
#include <vector>

// A stand sheet: the results of one shooter in one exercise, one line per shot or passage total,
// as the entry windows show it in their grid and store it as rows of table punkte.
namespace entry {

enum class RowKind { Header, Title, Line, End };

// One grid row. An entry line carries its maximum; title, end and header rows carry none.
struct SheetRow {
    RowKind kind = RowKind::Line;
    QString label;      // column 0: "3. Coup", "Résultat", the header's "Limité"
    QString text;       // column 1: the points; the passage description; "Fin du programme"
    QString maximum;    // column 2
    qint64 subId = 0;   // column 3
    qint64 punktId = 0; // column 4: the stored row the line shows; 0 = not stored
    bool isEntryLine() const { return kind == RowKind::Line && !maximum.isEmpty(); }
    bool isGrey() const { return kind == RowKind::Title || kind == RowKind::End; }
};

// The values a limited sheet holds once for all its lines: the award wishes, the low shot and the
// all-figures flag (each stored in every row).
struct SheetValues {
    bool beide = false;
    bool kranz = false;
    bool karte = false;
    QString tief = QStringLiteral("0");
    bool figur = false;
};

// The sheet as built from the database: rows indexed by grid row (row 0 the header), the weapon
// it starts with and the values of its boxes.
struct SheetData {
    std::vector<SheetRow> rows;
    qint64 weapon = 0; // 0 = none chosen
    // A stored row lies under a weapon that is gone (no row of gewehr): the sheet shows no weapon,
    // and the one the person chooses takes the whole sheet.
    bool weaponGone = false;
    // What the stored rows lie under, where that is not one weapon that exists (heldWeapons).
    QString heldWeapons;
    bool beide = false;
    bool kranz = false;
    bool karte = false;
    QString tief = QStringLiteral("0");
    bool figur = false;
    // The program computes the figure flag (figures::computesFlag): on saving, from the lines.
    bool figurComputed = false;
    // The sheet's stored rows as they were when it was built (storedState).
    QString stored;
    SheetValues values() const { return {beide, kranz, karte, tief, figur}; }
};

inline constexpr int kUnlimitedLines = 99;

// Builds the sheet of a shooter in an exercise. Limited: for each passage (in the order of its id)
// a title row, then its stored lines in the order of pos, or its empty lines (one "Résultat" line
// for a passage total, else one line per shot); the wishes, low shot and figure flag are those of
// the stored row whose wishes the ranking judges the sheet with (the least of their combinations,
// evaluation::StoredWishes; the first such row in the grid), so that an empty passage shows no other
// wishes than the passages stored; a sheet without stored rows takes the default wishes. Unlimited: the one
// passage with 99 lines, stored lines first; more stored lines than that are all shown, with one
// empty line after them. The weapon is that of the stored rows (the first, in the order of the
// grid, whose weapon the window lists), else the shooter's own; none where a stored row's weapon is
// gone (weaponGone). admittedWeapons: the weapons the window lists (the stored or the shooter's
// weapon is chosen only when listed).
SheetData loadSheet(db::Connection& conn, qint64 exercise, qint64 shooter, bool unlimited,
                    const std::vector<qint64>& admittedWeapons);

// The sheet as multiple entry shows it: passages without a scoring profile are listed too (their
// lines carry no maximum and are neither checked nor written); the wishes, low shot and figure flag
// are those of the stored rows, as loadSheet takes them; a sheet without any takes the shooter's
// standing wishes, low shot "0" and no figure flag; the weapon is chosen as loadSheet chooses it,
// else the first one listed (none where a stored row's weapon is gone); the end row reads "Fin de
// programme".
SheetData loadMultipleSheet(db::Connection& conn, qint64 exercise, qint64 shooter,
                            const std::vector<qint64>& admittedWeapons);

// What a sheet's stored rows lie under, where they lie under more than one weapon or under one that
// is gone, passage by passage, for the person to read before choosing the weapon: "Feuille
// enregistrée sous plusieurs armes: Passe 1: une arme qui n'existe plus (n° 99); Passe 2: Fass 90.
// L'arme choisie vaudra pour toute la feuille." Empty where they lie under one weapon that exists,
// or where none is stored.
QString heldWeapons(db::Connection& conn, qint64 exercise, qint64 shooter);

// The weapons admitted for the exercise, in the order of their description: id and description.
std::vector<std::pair<qint64, QString>> admittedWeapons(db::Connection& conn, qint64 exercise);

// The award wishes a new limited sheet starts with (settingstandblatt); none without its row.
std::optional<evaluation::AwardWishes> readDefaultWishes(db::Connection& conn);

// Whether points exceed a line's maximum, as every check of a sheet judges them, and the online
// import the shots and passage totals of a series: both taken as whole numbers, a half to the even
// number, equal passing; so 10.4 stays within 10 and 11.0 does not. Points too large for a whole
// number exceed any maximum; a maximum too large for one limits nothing.
bool pointsAboveMaximum(double points, double maximum);

// What is saved: the sheet as typed.
struct SheetInput {
    qint64 exercise = 0;
    qint64 shooter = 0;
    qint64 weapon = 0; // 0 = none chosen
    // The weapon the sheet was shown with (0: none); see storeSheet.
    qint64 shownWeapon = 0;
    // The sheet was shown with a stored row under a weapon that is gone (SheetData::weaponGone).
    bool weaponGone = false;
    bool beide = false;
    bool kranz = false;
    bool karte = false;
    QString tief;
    bool figur = false;
    std::vector<SheetRow> rows;
    // The stored rows the sheet was built from (SheetData::stored); none: not compared.
    std::optional<QString> shownState;
    // The values the sheet was shown with (SheetData::values); see storeSheet. None: every row
    // written takes the sheet's values.
    std::optional<SheetValues> shownValues;
    SheetValues values() const { return {beide, kranz, karte, tief, figur}; }
};

// The stored rows of a shooter's sheet in an exercise, every column a save writes, in one text:
// equal texts, the same rows. The all-figures flag counts only where a person sets it: where the
// program computes it (figures::computesFlag) each save computes it anew from the lines.
// `flagComputed`: figures::computesFlag of the exercise, which the caller has at hand.
QString storedState(db::Connection& conn, qint64 exercise, qint64 shooter, bool flagComputed);

// Facts from the database that the checks need.
struct GroupRule {
    bool member = false;          // the shooter is in a group of a field of the exercise
    bool weaponAdmitted = true;   // the chosen weapon is admitted in such a field
};
struct MinimumRule {
    bool demanded = false;
    qint64 shots = 0;
};
GroupRule readGroupRule(db::Connection& conn, qint64 exercise, qint64 shooter, qint64 weapon);
MinimumRule readMinimumRule(db::Connection& conn, qint64 exercise);

// Where a refused sheet needs the person: the line of the first failure (its grid row), or the box
// it names. None: no place of its own (the minimum of shots, the field-shooting rule).
struct SheetSpot {
    enum class Kind { None, Line, Weapon, LowShot, Wishes };
    Kind kind = Kind::None;
    int row = -1;
};

// The failures of a sheet, in the order the person reads them (grid order, weapon, low shot,
// wishes for a limited sheet; grid order, weapon, minimum for an unlimited one). Empty: it saves.
// first: where the first failure points.
QStringList limitedFailures(const SheetInput& sheet, const GroupRule& group, SheetSpot* first = nullptr);
QStringList unlimitedFailures(const SheetInput& sheet, const MinimumRule& minimum, SheetSpot* first = nullptr);

// Multiple entry: its own texts, and in field shooting a new sheet is refused for a shooter who
// has results in an exercise (fieldShootingExercise: the description of the first of them).
QStringList multipleFailures(const SheetInput& sheet, const GroupRule& group,
                             const std::optional<QString>& fieldShootingExercise, SheetSpot* first = nullptr);
// A line as the operator sees it in the grid: its label and the title of its passage
// ("2. Coup (Passe A)"); the messages about a line name it so.
QString lineName(const std::vector<SheetRow>& rows, size_t row);
// Whether any line of the sheet is stored, and whether any line holds points.
bool anyStoredLine(const SheetInput& sheet);
bool anyPoints(const SheetInput& sheet);
// Whether two states of one sheet hold the same of what a save writes: the points of each line,
// the weapon, the wishes, the low shot and the all-figures flag.
bool sameEntries(const SheetInput& a, const SheetInput& b);
// The all-figures flag a sheet stores when it is saved (figures::storedFlag of its entry lines): where
// the program computes it (`computed`, figures::computesFlag) what the lines say, else the box as
// ticked; in a field-shooting database the 300 m rule has the last word. figureBySubId:
// readFigureValues, needed only where computed. Both entry windows save their sheets by it, and the
// online import the series no person ticks for.
bool savedFigureFlag(bool ticked, bool computed, const std::vector<SheetRow>& rows,
                     const std::map<qint64, db::Value>& figureBySubId, bool fieldShooting,
                     const QString& exerciseDescription);
// figures::figureValues.
std::map<qint64, db::Value> readFigureValues(db::Connection& conn, qint64 exercise);

// How a window stores its sheet.
struct StoreOptions {
    // Wishes, low shot and figure flag are written (limited sheets).
    bool writeWishes = true;
    // Empty lines are passed over and an emptied stored line's row is deleted (unlimited sheets);
    // otherwise every entry line is written.
    bool skipEmptyLines = false;
    // The stamp goes on added rows only (multiple entry); otherwise on every written row.
    bool stampAddedOnly = false;
    // This station's guard row of the sheet is released in the same transaction.
    bool releaseGuard = true;
    // Each line is a shot of its own, not one of a series (unlimited sheets): the weapon chosen goes
    // into the lines typed or changed, not into the other lines of their passage.
    bool linesApart = false;
};

enum class StoreResult { Saved, Conflict, ShooterGone, ExerciseGone };

// What a save leaves in the database: the ids of the rows it added, by grid row, and the sheet's
// stored state after it, so that the window shows what is stored without building the sheet anew.
struct StoredSheet {
    std::map<size_t, qint64> added;
    QString state;
    QString heldWeapons;
};

// Writes the sheet in one transaction: a line with a row id updates that row of the sheet, a line
// without one adds a row. The weapon chosen goes into the rows added; where it is not the weapon
// the sheet was shown with, also into the rows of the passages typed or changed (a line added,
// emptied or holding other points than its row; with linesApart the lines typed or changed
// themselves), or, where none was, into the rows that carried the weapon shown. A sheet shown
// with a row whose weapon is gone (weaponGone), which no paper could show, goes whole under the
// weapon chosen, its rows under another weapon too, as a sheet under one weapon does. Every other
// row keeps the weapon it was stored with. Likewise the values (writeWishes): a value the person changed
// from shownValues goes into every row written, one left as shown only into the rows added and those
// of the passages typed or changed; every other row keeps what it was stored with. A figure flag the
// program computes (figures::computesFlag) goes into every row. Nothing is written and
// ShooterGone or ExerciseGone returned when the sheet's shooter or exercise no longer exists, and
// Conflict when another station changed the sheet meanwhile: its stored rows differ from those it
// was built from, a passage the sheet shows holds a row the sheet does not know (an added line would
// double it) or a stored row is gone. A failing statement rolls everything back and throws.
StoreResult storeSheet(db::Connection& conn, const SheetInput& sheet, const StoreOptions& options,
                       const QDateTime& now, StoredSheet* stored = nullptr);

// Deletes every row of the shooter in the exercise and this station's guard row of the sheet, in
// one transaction.
void deleteSheet(db::Connection& conn, qint64 exercise, qint64 shooter);

// Stores the default wishes of new sheets (the one row of settingstandblatt; made when missing).
void saveDefaultWishes(db::Connection& conn, bool beide, bool kranz, bool karte);

inline const QString kConflictMessage
    = QStringLiteral("Réseau: la feuille de stand a été traitée par un autre client!\r\nL'enregistrement est interrompu!");
// The database could not take the sheet; its reason follows.
inline const QString kSaveFailed = QStringLiteral("La feuille de stand n'a pas pu être enregistrée!\r\n");
// Why a sheet whose shooter or exercise is gone is not saved (after kSaveFailed).
inline const QString kShooterGone = QStringLiteral("Ce tireur n'existe plus!");
inline const QString kExerciseGone = QStringLiteral("Ce programme de tir n'existe plus!");
// The reason of a save refused for a gone shooter or exercise; "" for any other result.
inline QString goneReason(StoreResult result)
{
    return result == StoreResult::ShooterGone ? kShooterGone
         : result == StoreResult::ExerciseGone ? kExerciseGone
                                                 : QString();
}
// Asked when a window is closed whose sheet could not be saved.
inline const QString kCloseUnsaved
    = QStringLiteral("Fermer la fenêtre sans enregistrer la feuille de stand? Les points saisis seront perdus.");
// The question after that message: the typed values stay unless the person takes the stored sheet.
inline const QString kShowStoredSheet
    = QStringLiteral("Afficher la feuille de stand enregistrée? Les points saisis ici seront abandonnés.");

} // namespace entry
