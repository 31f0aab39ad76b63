#pragma once

#include "platform/db/Connection.h"
#include "services/SaveResult.h"

#include <QDateTime>
#include <QStringList>
#include <vector>

// The age categories and their saved schemes: the checks and writes behind the age-category
// editor, its delete command and the two scheme dialogs, usable without a window. Each write is one
// transaction with its checks inside and bound values; it shows nothing.
namespace ages {

// A category as the editor holds it: the four boxes as typed, the sort value as its list shows it,
// the sort type by its item data (-1: none chosen).
struct AgeCategoryValues {
    QString description;
    QString kurz;
    QString von;
    QString bis;
    QString sortierwert = QStringLiteral("100000000");
    int sortiertyp = 0;
    bool pflicht = false;
    bool offen = false;
};

// The 90 sort values, ascending: 100000000, 110000000, ... 990000000.
const std::vector<qint64>& sortValues();
// The stored absolute sort value: the sort value, its third digit raised to 1 for a descending type.
qint64 sortAbsolute(qint64 sortierwert, qint64 sortiertyp);

// The failed rules of a category, in order; ownId is the category's id (-1 for a new one), which
// its own open flag does not count against.
QStringList ageCategoryFailures(db::Connection& conn, const AgeCategoryValues& values, qint64 ownId);

// Writes a new category (id -1, with a zero crown row for every programme and every `kategorie`
// row) or the category with that id, stamping Edit with `now`; refused by the rules above, checked
// again inside the write. A category that is gone throws db::DbError(kRecordGone).
SaveResult saveAgeCategory(db::Connection& conn, const AgeCategoryValues& values, const QDateTime& now, qint64 id = -1);

enum class DeleteOutcome { Deleted, LastCategory, Referenced, Gone };
// Deletes a category with its crown rows and recounts the shooters for the file's shooting year,
// read in the same transaction; refused while it is the last one or a profile, prize table, field
// or double-stake amount names it.
DeleteOutcome deleteAgeCategory(db::Connection& conn, qint64 alterID);

inline const QString kLastCategory
    = QStringLiteral("On ne peut pas supprimer. Au moins une catégorie d'âges doit exister!");
inline const QString kCategoryReferenced = QStringLiteral(
    "On ne peut pas supprimer. Lien dans un profil d'évaluation, des tableaux de distribution, les champs ou argent double!");
inline const QString kCategoryGone = QStringLiteral("Cette catégorie d'âge n'existe plus!");

// ---- schemes

// The names of the saved schemes, each once, in name order.
QStringList schemeNames(db::Connection& conn);

enum class SchemeSave { Saved, EmptyName, NameTaken };
// Saves the categories under a new name (a name of blanks is a name); a name already used, in any
// letter case, is refused. Without categories nothing is stored.
SchemeSave saveScheme(db::Connection& conn, const QString& name);

enum class SchemeLoadRefusal { None, Linked, DoubleStake };
// Why the categories cannot be replaced now: a profile, prize table or field names a category
// (Linked), or only a double-stake amount does (DoubleStake).
SchemeLoadRefusal schemeLoadRefusal(db::Connection& conn);

// Replaces every category by the scheme's, every crown row by zero rows for every programme,
// `kategorie` row and new category, and recounts the shooters for the file's shooting year, in one
// transaction with the checks and the year's read inside. Returns the refusal found there (nothing
// changed then).
SchemeLoadRefusal loadScheme(db::Connection& conn, const QString& name);

inline const QString kSchemeEmptyName = QStringLiteral("Nom de modèle invalide!");
inline const QString kSchemeNameTaken = QStringLiteral("Nom de modèle donner déjà!");
inline const QString kSchemeNoChoice = QStringLiteral("Veuillez choisir un modèle!");
inline const QString kSchemeLinked
    = QStringLiteral("On ne peut pas charger. Lien dans un profil d'évaluation, des tableaux de distribution ou les champs!");
inline const QString kSchemeDoubleStake = QStringLiteral(
    "On ne peut pas charger. Lien dans un profil d'évaluation, des tableaux de distribution, les champs ou argent double!");
inline const QString kSchemeNotice = QStringLiteral("Alle Auszeichnungslimiten unter Template werden zurückgesetzt!");

} // namespace ages
