#pragma once

#include "platform/db/Connection.h"

#include <QString>
#include <optional>

// The press text: the ranking of the evaluation just run, written as running text for a
// newspaper. It reads the work tables that run left behind and changes nothing.
namespace printing {

// The evaluation profile as the press dialog read it from `auswertung`.
struct PressProfile {
    qint64 auswID = 0;
    qint64 report = 0;    // report type: chooses the family of the text
    QString description;  // the heading
    qint64 stellen = 0;   // decimals of the results
};

// The settings of one composition, as the press dialog's controls give them.
struct PressTextOptions {
    enum class SelectionKind { Global, UpToRank, FromPoints, CrownOnly, DistinctionOnly };
    SelectionKind Selection = SelectionKind::Global;
    qint64 RankLimit = 1;      // UpToRank: at most this many entries
    double MinPoints = 0;      // FromPoints: lowest result taken (inclusive)
    qint64 ExerciseID = 0;     // CrownOnly, DistinctionOnly: the exercise whose crowns and cards count
    bool ShowSections = false; // the section's name beside a shooter instead of the domicile
    bool IgnorePostcode = true;
    bool FirstNameFirst = true;
    bool ShowSecondPriority = false;
    bool ShowRank = false;
    bool LinePerRank = false;
    qint64 ColumnWidth = 9999999; // characters per line without LinePerRank
};

// The section of a grouped run.
struct PressSection {
    qint64 sektionID = 0;
    QString name;
};

// The press text of the profile's ranking, or nothing for a report type without one (5, and any
// type outside 0 to 8). A section restricts an individual ranking to its shooters and joins its
// name to the heading. Throws db::DbError when the database fails.
std::optional<QString> ComposePressText(db::Connection& conn, const PressProfile& profile,
                                        const PressTextOptions& options,
                                        const std::optional<PressSection>& section = std::nullopt);

// The text cut into lines of `width` characters, by characters and not by words; a blank that
// would begin a line is dropped. A width of 1 or less puts each character on a line of its own.
QString WrapPressText(const QString& text, qint64 width);

// ---- the pieces of a text, each pure ------------------------------------------------------------

// The families of press texts.
enum class PressFamily { None, Groups, Sections, GroupRanking, Individuals };
PressFamily pressFamily(qint64 report);

// The text after each entry: CR LF with LinePerRank, else a point and a blank.
QString pressSeparator(const PressTextOptions& options);

// The place beside a shooter: " (place) ", or one blank when there is none. The place is the
// section's name with ShowSections, else the domicile (its digits dropped with IgnorePostcode).
QString pressPlace(const PressTextOptions& options, const db::Value& sectionName, const db::Value& ort);

// One shooter of an individual ranking.
struct PressShooter {
    db::Value rang;
    db::Value resultat;
    db::Value namen;
    db::Value vorname;
    db::Value sektion; // the section's name
    db::Value sort2;
    db::Value ort;
};
QString pressShooterEntry(const PressTextOptions& options, const QString& resultFormat, const PressShooter& s);

// One entry of a group, section or group ranking: the position in the list, the name, the result
// in the format and, with ShowSecondPriority, "/" and the second key as stored.
QString pressListEntry(const PressTextOptions& options, qint64 position, const db::Value& name,
                       const db::Value& result, const QString& resultFormat, const db::Value& second);

// The heading line: the profile's name, and the section's name in a grouped run without
// LinePerRank.
QString pressHeading(const PressTextOptions& options, const QString& description,
                     const std::optional<PressSection>& section);

// Heading, CR LF, and the entries (wrapped without LinePerRank).
QString assemblePressText(const PressTextOptions& options, const QString& heading, const QString& entries);

} // namespace printing
