#include "exchange/VvaExport.h"

#include "app/Converters.h"
#include "app/FieldShooting.h"
#include "exchange/CsvText.h"
#include "evaluation/ExerciseCount.h"
#include "exchange/ExchangeFormat.h"
#include "platform/db/Connection.h"
#include "platform/db/Functions.h"
#include "platform/shell/Folders.h"
#include "platform/shell/TextFile.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <algorithm>
#include <map>
#include <optional>
#include <set>

namespace exchange {

namespace {

int birthYear(const db::Value& v)
{
    if (v.isNullOrEmpty())
        return 0;
    const QDateTime dt = v.isDateTime() ? v.toDateTime() : db::Value::parseDateTime(v.toString());
    return dt.isValid() ? dt.date().year() : 0;
}

const QString kSectionsSql = QStringLiteral(
    "SELECT sektion.sektionID, sektion.description FROM sektion "
    "INNER JOIN schuetzen ON sektion.sektionID = schuetzen.sektionID "
    "INNER JOIN punkte ON schuetzen.UserID = punkte.userID "
    "WHERE punkte.uebungID = ? GROUP BY sektion.sektionID, sektion.description "
    "ORDER BY sektion.description COLLATE VANTREL_SORT, sektion.sektionID");

// The section's shooters with rows in the exercise; their results come from the exercise's count.
// Column 6 is Null for a shooter without an age category.
const QString kRowsSql = QStringLiteral(
    "SELECT schuetzen.UserID, schuetzen.namen, schuetzen.vorname, schuetzen.Ort, schuetzen.geb, "
    "schuetzen.lizenzNo, altersstufen.alterID, schuetzen.AHVA, schuetzen.AHVB, schuetzen.AHVC, schuetzen.AHVD "
    "FROM schuetzen LEFT JOIN altersstufen ON schuetzen.alterskatid = altersstufen.alterID "
    "WHERE schuetzen.sektionID = ? AND schuetzen.UserID IN (SELECT userID FROM punkte WHERE uebungID = ?) "
    "ORDER BY schuetzen.namen COLLATE VANTREL_SORT, schuetzen.vorname COLLATE VANTREL_SORT, schuetzen.geb, "
    "schuetzen.UserID");

// The shooters with rows in the exercise who belong to no section: none given, or one that is gone.
const QString kWithoutSectionSql = QStringLiteral(
    "SELECT schuetzen.UserID, schuetzen.namen, schuetzen.vorname, schuetzen.geb, schuetzen.sektionID FROM schuetzen "
    "WHERE schuetzen.UserID IN (SELECT userID FROM punkte WHERE uebungID = ?) "
    "AND NOT EXISTS (SELECT 1 FROM sektion WHERE sektion.sektionID = schuetzen.sektionID) "
    "ORDER BY schuetzen.namen COLLATE VANTREL_SORT, schuetzen.vorname COLLATE VANTREL_SORT, schuetzen.geb, "
    "schuetzen.UserID");

// The line that names a shooter left out of the files: his name, his section where he has one, and why.
QString leftOutLine(const db::Row& shooter, const QString& section, const QString& why)
{
    return QStringLiteral("Résultat non exporté: tireur %1 %2").arg(textOf(shooter.at(1)), textOf(shooter.at(2)))
         + (section.isNull() ? QString() : QStringLiteral(", section ") + section) + QStringLiteral(": ") + why;
}

} // namespace

VvaFailure::VvaFailure(const QString& message)
    : std::runtime_error(message.toStdString())
    , m_message(message)
{
}

int vvaDistanceOf(const QString& exerciseName)
{
    switch (fieldshooting::distanceOf(exerciseName).value_or(0)) {
    case 300:
        return Vva300m;
    case 50:
        return Vva50m;
    case 25:
        return Vva25m;
    default:
        return -1;
    }
}

QString vvaHeader(int distance)
{
    switch (distance) {
    case Vva300m:
        return QStringLiteral("Nr.;Adressnummer;Name;Vorname;Wohnort;Jahrgang;Resultat Obligatorisch;1. Wdh.;2. Wdh.;"
                              "Verblieben;Resultat Feldschiessen;Stgw 57 / 90;Karbiner");
    case Vva50m:
        return QStringLiteral("Nr.;Adressnummer;Name;Vorname;Wohnort;Jahrgang;Resultat BP 50m;Resultat Feldschiessen 50m;"
                              "Pist 75 / 49;Para / Revolver");
    default:
        return QStringLiteral("Nr.;Adressnummer;Name;Vorname;Wohnort;Jahrgang;Resultat OP 25m;1. Wdh.;2. Wdh.;"
                              "Resultat Feldschiessen 25m;Pist 75 / 49;Para / Revolver");
    }
}

QString vvaAddressNumber(const QString& lizenzNo, const QString& a, const QString& b, const QString& c, const QString& d)
{
    if (lizenzNo.size() == 6)
        return lizenzNo;
    if (a.size() + b.size() + c.size() + d.size() == 13)
        return QStringList{a, b, c, d}.join(QLatin1Char('.'));
    return {};
}

QString vvaLine(int distance, int number, const QString& address, const QString& namen, const QString& vorname,
                const QString& ort, const QString& year, const QString& total, const QString& weapon)
{
    QStringList f = {QString::number(number), address, namen, vorname, ort, year};
    const bool rifle = distance == Vva300m;
    const bool first = rifle ? weapon.contains(QLatin1String("57")) || weapon.contains(QLatin1String("90"))
                             : weapon.contains(QLatin1String("75")) || weapon.contains(QLatin1String("49"));
    const int empty = distance == Vva300m ? 4 : distance == Vva50m ? 1 : 3;
    for (int i = 0; i < empty; ++i)
        f << QString();
    f << total << (first ? QStringLiteral("1") : QString()) << (first ? QString() : QStringLiteral("1"));
    return csvLine(f);
}

VvaOutcome exportVva(db::Connection& conn, const VvaChoice& choice, const QString& folder, int shootingYear)
{
    struct Section {
        qint64 id;
        QString description;
        QString fileName;
    };
    std::vector<Section> sections;
    try {
        std::set<QString> used;
        for (const db::Row& r : conn.query(kSectionsSql, {choice.uebungID})) {
            const QString description = textOf(r.at(1));
            QString name = CleanFileName(description);
            if (name.isEmpty())
                throw VvaFailure(QStringLiteral("Le nom de la section « %1 » ne donne pas de nom de fichier. Veuillez "
                                                "renommer la section.")
                                     .arg(description));
            if (used.count(name.toLower()))
                name += QStringLiteral("_") + QString::number(r.at(0).toInt());
            used.insert(name.toLower());
            sections.push_back({r.at(0).toInt(), description, name + QStringLiteral(".csv")});
        }
    } catch (const db::DbError& e) {
        throw VvaFailure(QStringLiteral("Lecture de la banque de données: ") + e.message());
    }

    // The folder and its parent, then the earlier export files (only those: .csv directly in it).
    const QDir dir(folder);
    for (const QString& f : {QFileInfo(folder).absolutePath(), folder})
        if (!QFileInfo(f).isDir())
            if (const QString why = shell::makeFolder(f); !why.isEmpty())
                throw VvaFailure(why);
    for (const QFileInfo& old : dir.entryInfoList({QStringLiteral("*.csv")}, QDir::Files | QDir::Hidden))
        if (!QFile::remove(old.absoluteFilePath()))
            throw VvaFailure(QStringLiteral("Le fichier %1 ne peut pas être supprimé.").arg(old.absoluteFilePath()));

    // Each shooter's result with each weapon as the ranking counts it (the best shots of a passage
    // that counts only those), for one line per shooter and weapon.
    std::optional<evaluation::ExerciseCount> counted;
    std::map<int, db::Value> weapons; // the descriptions of the weapons that exist
    try {
        counted.emplace(conn, int(choice.uebungID));
        for (const db::Row& r : conn.query(QStringLiteral("SELECT gewehrID, description FROM gewehr")))
            weapons.emplace(int(r.at(0).toInt()), r.at(1));
    } catch (const db::DbError& e) {
        throw VvaFailure(QStringLiteral("Lecture de la banque de données: ") + e.message());
    }

    VvaOutcome outcome;
    for (const auto& [sektionID, sektion, fileName] : sections) {
        QStringList lines = {vvaHeader(choice.distance)};
        try {
            int number = 0;
            for (const db::Row& r : conn.query(kRowsSql, {sektionID, choice.uebungID})) {
                const int year = birthYear(r.at(4));
                const std::span<const evaluation::WeaponResult> counts = counted->resultsOf(int(r.at(0).toInt()));
                // Whoever the export leaves out with a result is named, with why; one that the adults'
                // filter leaves out, as it was asked to, is not.
                if (choice.adultsOnly && year != 0 && shootingYear - year < 20)
                    continue;
                if (counts.empty())
                    continue;
                // Without a birth date the age is unknown: such a shooter is no adult for the filter.
                if (choice.adultsOnly && year == 0) {
                    outcome.leftOut << leftOutLine(r, sektion, QStringLiteral("sans date de naissance!"));
                    continue;
                }
                // A shooter without an age category is not sent.
                if (r.at(6).isNull()) {
                    outcome.leftOut << leftOutLine(r, sektion, QStringLiteral("sans catégorie d'âge!"));
                    continue;
                }
                // A shooter's weapons by their descriptions. A result whose weapon is gone has no mark to
                // send, and the sheet it is part of is not sent either: its other passages are no
                // result of their own.
                std::vector<std::pair<evaluation::WeaponResult, db::Value>> results;
                bool gone = false;
                for (const evaluation::WeaponResult& w : counts) {
                    if (const auto weapon = weapons.find(w.gewehrID); weapon != weapons.end()) {
                        results.emplace_back(w, weapon->second);
                    } else {
                        gone = true;
                        outcome.leftOut << leftOutLine(
                            r, sektion, QStringLiteral("son arme (n° %1) n'existe plus!").arg(w.gewehrID));
                    }
                }
                if (gone)
                    continue;
                std::stable_sort(results.begin(), results.end(), [](const auto& a, const auto& b) {
                    return a.second.isNull() != b.second.isNull()
                        ? a.second.isNull()
                        : db::compareNoCase(a.second.toString(), b.second.toString()) < 0;
                });
                for (const auto& [result, weapon] : results)
                    lines << vvaLine(choice.distance, ++number,
                                     vvaAddressNumber(textOf(r.at(5)), textOf(r.at(7)), textOf(r.at(8)), textOf(r.at(9)),
                                                      textOf(r.at(10))),
                                     textOf(r.at(1)), textOf(r.at(2)), textOf(r.at(3)), year ? QString::number(year) : QString(),
                                     valueText(result.resultat), textOf(weapon));
            }
        } catch (const db::DbError& e) {
            throw VvaFailure(QStringLiteral("Lecture de la banque de données: ") + e.message());
        }
        const QString path = dir.filePath(fileName);
        try {
            shell::writeLines(path, lines);
        } catch (const shell::FileError& e) {
            throw VvaFailure(e.message());
        }
        outcome.files << path;
    }

    // Shooters of no section have no file to go into.
    try {
        for (const db::Row& r : conn.query(kWithoutSectionSql, {choice.uebungID})) {
            const int year = birthYear(r.at(3));
            if ((choice.adultsOnly && year != 0 && shootingYear - year < 20) || counted->resultsOf(int(r.at(0).toInt())).empty())
                continue;
            outcome.leftOut << leftOutLine(r, QString(),
                                           r.at(4).isNull() || r.at(4).toInt() == 0
                                               ? QStringLiteral("sans section!")
                                               : QStringLiteral("sa section (n° %1) n'existe plus!").arg(r.at(4).toInt()));
        }
    } catch (const db::DbError& e) {
        throw VvaFailure(QStringLiteral("Lecture de la banque de données: ") + e.message());
    }
    return outcome;
}

} // namespace exchange
