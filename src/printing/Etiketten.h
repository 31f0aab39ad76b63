#pragma once

#include "platform/db/Connection.h"
#include "printing/StandblattOptions.h"

#include <QString>
#include <array>
#include <vector>

class QWidget;

namespace printing {

// The line options of both label dialogs, by the index of their tick box chkDruck(i).
enum LabelLine {
    LabelGroup = 0,    // "Groupe: " and the group name
    LabelLicence = 1,  // section and licence lines
    LabelTitle = 2,    // "Monsieur" / "Madame"
    LabelName = 3,     // always printed
    LabelAddress = 4,  // address and place, each only when not Null
    LabelBirth = 5,    // an empty line, then the birth date
    LabelSection = 6,  // the section's name
    LabelSpecial = 7,  // the captions for handwritten entries
};
using LabelLines = std::array<bool, 8>;
// Ticked when a label dialog opens: group, licence, name and birth date.
inline constexpr LabelLines kLabelLinesAtStart = {true, true, false, true, false, true, false, false};

// The text of one label for a row of the label query: the ticked lines in their fixed order
// (special, section, group, licence, title, name, address, birth date), each ended by CR.
QString labelText(const LabelLines& lines, const db::Row& row);

// The sample of a label dialog's preview before any option is clicked.
extern const QString kLabelPreviewAtStart;
// The preview of the single-shooter label dialog, and of the address-label dialog (which shows
// "Lizenz" where the single label shows "License").
QString einzelEtikettePreview(const LabelLines& lines);
QString etikettenPreview(const LabelLines& lines);

// The font of the labels: Arial 9 each time a dialog opens.
struct LabelFont {
    QString name = QStringLiteral("Arial");
    int size = 9;
    bool bold = false;
    bool italic = false;
};
// The font dialog on `font`; the size becomes whole points (a half to the even number). A cancel
// leaves the font as it was.
void chooseLabelFont(LabelFont& font);

// The sheet of 24 labels, position 1 to 24 across then down; true = blank (may be printed).
using LabelSheet = std::array<bool, 24>;

// Where the label of a single shooter goes: the first free position, or the first two with
// double printing (positions 1 to 24); or the message why it cannot print.
struct LabelPlacement {
    std::vector<int> positions;
    QString message;
};
LabelPlacement placeLabel(const LabelSheet& freePositions, bool twice);

// What a label print is asked to do.
struct LabelRequest {
    LabelLines lines = kLabelLinesAtStart;
    bool twice = false;
    int uebungId = 0; // the exercise whose group names print; 0 = none
    LabelFont font;
};

// Group names, the `etikette` rows (two when printed twice) and the label rows of the filter's
// shooters, in one transaction: a failure leaves the work data as they were. The rows come in
// label order (section, name, first name, birth date), each shooter once per `etikette` row.
std::vector<db::Row> readLabelRows(db::Connection& conn, const LabelRequest& request, const ShooterFilter& filter);

// Prints the label of one shooter into the free positions of a partly used sheet. False when
// nothing was printed (a message, a failure told, or the printer dialog cancelled).
bool printEinzelEtikette(db::Connection& conn, const LabelRequest& request, qint64 userId,
                         const LabelSheet& freePositions, QWidget* owner = nullptr);

// Prints one label (two with double printing) for every shooter of the filter, three across.
bool printEtiketten(db::Connection& conn, const LabelRequest& request, const ShooterFilter& filter,
                    QWidget* owner = nullptr);

// The exercises that have at least one group, for the "Nom du groupe de" lists.
std::vector<std::pair<int, QString>> groupExercises(db::Connection& conn);

} // namespace printing
