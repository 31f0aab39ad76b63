#pragma once

#include "platform/db/Connection.h"
#include "services/SaveResult.h"

#include <QDate>
#include <QDateTime>
#include <QStringList>
#include <optional>
#include <vector>

// The shooter row: its checks, its derived age category, licence text and barcode, and the writes
// that keep it, usable without a window (imports and the editor call the same service). Each write
// is one transaction with bound values; nothing here shows anything.
namespace shooters {

// ---- pure rules -------------------------------------------------------------------------------

// A birth date as typed (d.m.yy or d.m.yyyy, as every date box reads it); none when the text is no
// valid date.
std::optional<QDate> readBirthDate(const QString& text);
// The characters behind the last "." of the text; its whole length when it holds none.
int yearDigits(const QString& text);
// A bare year ("1975", "00.00.1975", "x.1975") becomes 1 January of that year; a valid date and
// any other text stay as typed.
QString completeBirthDate(const QString& text);

struct AgeCategory {
    qint64 alterID = 0;
    double von = 0;
    double bis = 0;
    bool offen = false;
};
struct AgeChoice {
    qint64 alterID = 0; // 0: no category fits the age
    // The shooter asked for the open category but there is none: the category of the age is taken.
    bool openMissing = false;
};
// The age categories as stored.
std::vector<AgeCategory> ageCategories(db::Connection& conn);
// The open category a shooter marked for it gets: the lowest alterID among those marked open; none
// without one.
std::optional<qint64> openCategory(const std::vector<AgeCategory>& categories);
// The category of a shooter of this age: among those whose range holds the age (both bounds
// included) the one with the greatest von, then the greatest alterID, as the recount chooses. A
// shooter marked for the open category gets it where one fits his age at all, except in a
// field-shooting database; the recount gives it likewise.
AgeChoice chooseAgeCategory(const std::vector<AgeCategory>& categories, int age, bool wantsOpen, bool fieldShooting);

// The licence number produced for a shooter without one: the date "ddMMyy", the time "hhmmss" and
// the last three characters of the club number without its dots.
QString producedLicence(const QDateTime& now, const QString& clubNumber);
// The number a stand-sheet barcode carries: a licence of exactly six digits, else the shooter's id.
qint64 barcodeFor(const QString& lizenzNo, qint64 userID);
// Position (from 1) of the first ":" of a licence text; 0 when none.
int colonPos(const QString& licence);

// The licence text of a stored federation shooter moved to another section: the stored licence
// number, ":" and the club number of the stored section. Unchanged when the shooter is no federation
// shooter, stays in his section, already carries a home club number, or is taking over his home
// section, or when the old section's club number is unknown.
QString rememberHomeSection(const QString& licenceInBox, const QString& storedLicence, bool storedSsv,
                            qint64 storedSektion, qint64 chosenSektion, bool homeTakenOver,
                            const std::optional<QString>& oldClubNumber);

// The federation flags a save writes. takenOver: the home-section button chose the home section.
struct FederationFlags {
    bool ssv = false;
    bool b = false;
};
FederationFlags federationAfterSave(FederationFlags stored, bool sektionChanged, bool takenOver);

// ---- the shooter service ----------------------------------------------------------------------

// A shooter as typed in the editor (texts as typed, ids 0 = none chosen).
struct ShooterValues {
    QString namen, vorname, geb, adresse, ort, lizenzNo;
    bool mann = true, frau = false, lizenz = false, club = false, aktiv = false, passiv = false, jung = false,
         offen = false;
    QString typ = QStringLiteral("Typ A");
    qint64 sektionID = 0;
    qint64 gewehrID = 0;
    QString ahvA, ahvB, ahvC, ahvD, einteilung, grade;
    bool pflichtig300m = false, pflichtig25m = false, beitragop300m = false, beitragop25m = false,
         beitragop50m = false, beitragfs300m = false, beitragfs25m = false, beitragfs50m = false, subof = false;
    // The home-section button chose the home section in this dialog.
    bool homeTakenOver = false;
};

// What the save runs on: the shooting year, the database kind ("FS" = field shooting), the time.
struct SaveContext {
    qint64 year = 0;
    QString dbKind;
    QDateTime now;
};

// A shooter's save gives what every save gives (the notice: no open category) and the licence text to
// show afterwards: produced, emptied when taken, else as typed.
struct ShooterSaveResult : SaveResult {
    QString licence;
};

inline const QString kNoOpenCategory
    = QStringLiteral("Aucune catégorie d'âges ouverte n'est placée. On a assigné à des contacteurs la norme!");
inline const QString kLicenceTaken = QStringLiteral("Numéro de license déjà attribué!");

// The checks of a save alone; nothing is written.
ShooterSaveResult checkShooter(db::Connection& conn, const ShooterValues& values, const SaveContext& context,
                               qint64 id = -1);
// Checks the shooter and, when every rule passes, writes it in one transaction (insert for id -1,
// else update of that row): the age category, the barcode from the key, the Edit stamp. The licence
// is checked again inside the transaction.
ShooterSaveResult saveShooter(db::Connection& conn, const ShooterValues& values, const SaveContext& context,
                              qint64 id = -1);

enum class DeleteOutcome { Deleted, HasResults, SheetOpen };
inline const QString kHasResults = QStringLiteral("Suppression impossible.\r\nRésultats de tirs disponibles!");
inline const QString kSheetOpen = QStringLiteral("Cette feuille de stand est déjà ouverte dans le réseau!");
// Deletes a shooter with every group membership, in one transaction with its checks: refused while
// he has results or his stand sheet is open on a station.
DeleteOutcome deleteShooter(db::Connection& conn, qint64 userID);
// Deletes every shooter without results, without group membership and without an open stand
// sheet, in one transaction; every remaining shooter has `geschossen` False. The number deleted.
int purgeShooters(db::Connection& conn);

} // namespace shooters
