#pragma once

#include "platform/db/Connection.h"

#include <QString>
#include <array>
#include <optional>

namespace printing {

// Settings keys of the stand-sheet printing (section "Settings").
namespace key {
inline const QString SeitenrandStandblatt = QStringLiteral("Seitenrand_Standblatt");
inline const QString SeitenrandStandblattOben = QStringLiteral("Seitenrand_Standblatt_oben");
// Printer, left and top margin of the printed TEC sheets; index 0, 1, 2 = 25 m, 50 m, 300 m.
inline const std::array<QString, 3> Standblattdrucker = {
    QStringLiteral("Standblattdrucker_A"), QStringLiteral("Standblattdrucker_B"), QStringLiteral("Standblattdrucker_C")};
inline const std::array<QString, 3> StandblattRand = {
    QStringLiteral("StandblattRand_A"), QStringLiteral("StandblattRand_B"), QStringLiteral("StandblattRand_C")};
inline const std::array<QString, 3> StandblattRandOben = {
    QStringLiteral("StandblattRandOben_A"), QStringLiteral("StandblattRandOben_B"), QStringLiteral("StandblattRandOben_C")};
} // namespace key

// The sheet types of both stand-sheet dialogs, by list index.
enum SheetType { NoSheet = -1, Blank297 = 0, Blank202 = 1, Tec25 = 2, Tec50 = 3, Tec300 = 4, Rances = 5 };

// The print lines, by the index of their tick box chkDruck(i).
enum PrintLine { LineName = 0, LineLicence = 1, LineBirth = 2, LineGroup = 3, LineWeapon = 4, LineTitle = 5 };

// Rows of table `print` that hold the stand-sheet settings, by `kartentyp`.
namespace row {
inline constexpr int Titel = 1000;
// chkDruck(5), chkDruck(0) ... chkDruck(4) in rows 1001 to 1006.
inline constexpr std::array<int, 6> Druck = {1002, 1003, 1004, 1005, 1006, 1001};
inline constexpr int Fusszeile = 1007;
inline constexpr int Standblatt = 1008;
inline constexpr int Uebung = 1009;
inline constexpr int Checksumme = 1010;
} // namespace row

// What a stand-sheet dialog shows, gathered into a plain value: the run and the layouts read
// this, never a window.
struct StandblattOptions {
    QString title = QStringLiteral("\r\nManifestation\r\nmodèle 2007\r\n");
    std::array<bool, 6> druck = {true, true, true, true, true, true};
    bool fusszeile = false;
    bool checksumme = false;
    int sheetType = Blank297;
    int uebungId = 0; // 0: no exercise for group names
    QString randLinks = QStringLiteral("0");
    QString randOben = QStringLiteral("0");
};

// The shooters of a run: one shooter, or a batch filter (0 / "" / false: no condition).
struct ShooterFilter {
    bool single = true;
    qint64 userId = 0;
    qint64 sektionId = 0;
    QString typ{};
    bool jung = false;
    bool lizenz = false;
};

// Reads rows 1000 to 1010 into the options (a missing row leaves its option as it is).
void loadPrintOptions(db::Connection& conn, StandblattOptions& options);
// Writes rows 1000 to 1010 from the options; a missing row is written anew.
void savePrintOptions(db::Connection& conn, const StandblattOptions& options);

// The mock-up text of the blank sheet for the ticked lines.
QString previewText(const std::array<bool, 6>& druck, const QString& title);

// What a sheet type does to a dialog.
struct SheetTypeView {
    bool compact = false;       // TEC sheets: options and preview hidden
    int windowHeight = 0;       // outer height, twips
    int buttonTop = 0;          // twips
    bool disableMargins = false; // once disabled, they stay so while the dialog is open
    int tecIndex = -1;          // 0, 1, 2: the margins come from that TEC sheet's settings
};
// batch: the batch dialog (its window is taller than the single-shooter dialog's).
SheetTypeView sheetTypeView(int sheetType, bool fieldShooting, bool batch);

// The margin texts a sheet type shows: the blank sheets' stored margins when numeric (else the
// boxes keep `current`), the TEC sheet's margins ("0" when empty or missing).
std::pair<QString, QString> marginTexts(int sheetType, const std::pair<QString, QString>& current);

// A margin typed in millimetres as twips: a whole number of millimetres (a half to the even
// neighbour) / 10 * 567. Nothing for a text that is not a number or too large.
std::optional<float> marginTwips(const QString& millimetres);

// The printed text of a shooter row for the ticked lines, lines separated by CR; a Null part
// prints as empty.
QString sPrint(const StandblattOptions& options, const db::Row& row);
// The AHV number from its four parts: each of the first three that is not Null followed by ".".
QString AHVNR(const db::Row& row);

} // namespace printing
