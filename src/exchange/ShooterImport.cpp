#include "exchange/ShooterImport.h"

#include "exchange/ExchangeFormat.h"
#include "exchange/ImportMapping.h"
#include "exchange/RecordLine.h"
#include "platform/db/Connection.h"
#include "platform/shell/TextFile.h"
#include "services/SectionServices.h"
#include "services/Weapons.h"

#include <QFileInfo>
#include <algorithm>
#include <map>
#include <stdexcept>

namespace exchange {

namespace {

// The shooter columns: written always, only from a line longer than 254, only from one longer
// than 351 characters. Flags are -1/0 from the reader already.
enum class Conv { Text, TextOrNull, Flag, Date };
struct ShooterColumn {
    const char* name;
    Conv conv;
    int fromLength; // written when the line is longer than this
};
const std::vector<ShooterColumn>& shooterColumns()
{
    static const std::vector<ShooterColumn> cols = {
        {"lizenzNo", Conv::Text, 0},        {"namen", Conv::Text, 0},           {"vorname", Conv::Text, 0},
        {"adresse", Conv::TextOrNull, 0},   {"Ort", Conv::TextOrNull, 0},       {"geb", Conv::Date, 0},
        {"mann", Conv::Flag, 0},            {"frau", Conv::Flag, 0},            {"lizenz", Conv::Flag, 0},
        {"club", Conv::Flag, 0},            {"jung", Conv::Flag, 0},            {"aktiv", Conv::Flag, 0},
        {"passiv", Conv::Flag, 0},          {"ssv", Conv::Flag, 0},             {"b", Conv::Flag, 0},
        {"typ", Conv::TextOrNull, 0},             {"AHVA", Conv::TextOrNull, 254},    {"AHVB", Conv::TextOrNull, 254},
        {"AHVC", Conv::TextOrNull, 254},    {"AHVD", Conv::TextOrNull, 254},    {"einteilung", Conv::TextOrNull, 254},
        {"grade", Conv::TextOrNull, 254},   {"pflichtig300m", Conv::Flag, 254}, {"beitragop300m", Conv::Flag, 254},
        {"beitragfs300m", Conv::Flag, 254}, {"pflichtig25m", Conv::Flag, 254},  {"beitragop25m", Conv::Flag, 254},
        {"beitragfs25m", Conv::Flag, 254},  {"subof", Conv::Flag, 254},         {"beitragop50m", Conv::Flag, 254},
        {"beitragfs50m", Conv::Flag, 254},  {"offen", Conv::Flag, 351},
    };
    return cols;
}

db::Value convert(Conv conv, const db::Value& v)
{
    switch (conv) {
    case Conv::Text:
        return db::Value(textOf(v));
    case Conv::TextOrNull:
    case Conv::Date:
        return v.isNullOrEmpty() ? db::Value() : v;
    case Conv::Flag:
        return db::Value(!v.isNullOrEmpty() && v.toInt() != 0);
    }
    return {};
}

// 0: the columns written always; 1: and those of a line over 254; 2: and offen.
int columnSet(int length)
{
    return length > 351 ? 2 : length > 254 ? 1 : 0;
}

std::vector<const ShooterColumn*> shooterColumnsOf(int set)
{
    const int limit = set == 2 ? 351 : set == 1 ? 254 : 0;
    std::vector<const ShooterColumn*> out;
    for (const ShooterColumn& c : shooterColumns())
        if (c.fromLength <= limit)
            out.push_back(&c);
    return out;
}

} // namespace

ShooterFile readShooterFile(db::Connection& conn, const QString& path)
{
    QStringList lines;
    try {
        lines = shell::readLines(path, shell::Encoding::Windows1252);
    } catch (const shell::FileError& e) {
        throw ImportFailure(e.message());
    }
    std::map<QString, bool> clubs; // the club numbers of the database and of the file
    for (const db::Row& r : conn.query(QStringLiteral("SELECT verein FROM sektion WHERE verein IS NOT NULL")))
        clubs[foldedKey(r.at(0).toString())] = true;

    ShooterFile file;
    file.path = path;
    for (int i = 0; i < lines.size(); ++i) {
        const QString& line = lines[i];
        const RecordLine in(path, i + 1, line);
        const int tag = in.tag();
        switch (tag) {
        case 10: {
            const auto v = in.record();
            in.number(10, v, QStringLiteral("ligaID"));
            SectionRecord s;
            s.line = i + 1;
            s.verein = textOf(fieldValue(10, v, QStringLiteral("verein")));
            s.description = textOf(fieldValue(10, v, QStringLiteral("description")));
            s.ligaID = fieldValue(10, v, QStringLiteral("ligaID"));
            s.ssv = fieldValue(10, v, QStringLiteral("ssv"));
            s.durchschnitt = fieldValue(10, v, QStringLiteral("durchschnitt"));
            s.JahrA = fieldValue(10, v, QStringLiteral("JahrA"));
            s.JahrB = fieldValue(10, v, QStringLiteral("JahrB"));
            s.JahrC = fieldValue(10, v, QStringLiteral("JahrC"));
            s.ligaSekID = fieldValue(10, v, QStringLiteral("ligaSekID"));
            // A section written twice (a group member's section) is the same section.
            if (std::none_of(file.sections.begin(), file.sections.end(),
                             [&](const SectionRecord& o) { return foldedKey(o.verein) == foldedKey(s.verein); }))
                file.sections.push_back(s);
            clubs[foldedKey(s.verein)] = true;
            break;
        }
        case 11:
            file.weapons.push_back(readWeaponRecord(in));
            break;
        case 13:
            file.ammunition.push_back(readAmmunitionRecord(in));
            break;
        case 12: {
            ShooterRecord s;
            s.line = i + 1;
            s.length = int(line.size());
            s.values = in.record();
            in.number(12, s.values, QStringLiteral("gewehrID"));
            const QString club = textOf(fieldValue(12, s.values, QStringLiteral("verein")));
            if (!clubs.count(foldedKey(club)))
                in.fail(QStringLiteral("Enregistrement 12+, colonne 206: aucune section n'a le numéro de club « %1 ».")
                            .arg(club));
            file.shooters.push_back(std::move(s));
            break;
        }
        default:
            break; // records of the programme file
        }
    }
    return file;
}

ShooterImportResult importShooterFile(db::Connection& conn, const ShooterFile& file,
                                      const ShooterImportMapping& mapping, const QDateTime& now)
{
    ShooterImportResult result;
    db::Transaction tx(conn);

    // Sections by club number: the database's first, then those the file adds.
    std::map<QString, qint64> sections;
    for (const db::Row& r :
         conn.query(QStringLiteral("SELECT sektionID, verein FROM sektion WHERE verein IS NOT NULL ORDER BY sektionID")))
        sections.emplace(foldedKey(r.at(1).toString()), r.at(0).toInt());
    for (const SectionRecord& s : file.sections) {
        if (sections.count(foldedKey(s.verein)))
            continue;
        QStringList cols = {QStringLiteral("description"), QStringLiteral("ligaID"), QStringLiteral("verein"),
                            QStringLiteral("ssv")};
        db::Params params = {s.description, s.ligaID, s.verein, db::Value(!s.ssv.isNullOrEmpty() && s.ssv.toInt() != 0)};
        // What the record does not carry is left to the table's defaults.
        const std::pair<const char*, const db::Value*> optional[] = {{"durchschnitt", &s.durchschnitt},
                                                                     {"JahrA", &s.JahrA},
                                                                     {"JahrB", &s.JahrB},
                                                                     {"JahrC", &s.JahrC},
                                                                     {"ligaSekID", &s.ligaSekID}};
        for (const auto& [name, value] : optional)
            if (!value->isNullOrEmpty()) {
                cols << QString::fromLatin1(name);
                params.push_back(*value);
            }
        conn.execute(QStringLiteral("INSERT INTO sektion (%1) VALUES (%2)")
                         .arg(cols.join(QStringLiteral(", ")), QStringList(cols.size(), QStringLiteral("?")).join(QStringLiteral(", "))),
                     params);
        const qint64 id = conn.lastInsertId();
        addSectionRegistrations(conn, id);
        sections.emplace(foldedKey(s.verein), id);
        ++result.sections;
    }

    // Ammunition first: a new weapon may point at ammunition created in this run.
    result.ammunitionIds.resize(file.ammunition.size());
    for (size_t i = 0; i < file.ammunition.size(); ++i) {
        const AmmunitionRecord& a = file.ammunition[i];
        qint64 id = i < mapping.ammunition.size() ? mapping.ammunition[i] : 0;
        if (id == 0)
            id = weapons::insertAmmunition(conn, {a.description, a.kaliber, a.preis});
        result.ammunitionIds[i] = id;
    }
    result.weaponIds.resize(file.weapons.size());
    for (size_t i = 0; i < file.weapons.size(); ++i) {
        const WeaponRecord& w = file.weapons[i];
        qint64 id = i < mapping.weapons.size() ? mapping.weapons[i] : 0;
        if (id == 0) {
            // The weapon's ammunition: the first ammunition record of its number; none when absent.
            db::Value munID;
            for (size_t k = 0; k < file.ammunition.size(); ++k)
                if (file.ammunition[k].munID == w.munID) {
                    munID = result.ammunitionIds[k];
                    break;
                }
            id = weapons::insertWeapon(conn, {w.description, w.kategorieID, w.faktor, munID}, now);
        }
        result.weaponIds[i] = id;
    }
    auto weaponOf = [&](qint64 fileNumber) -> qint64 {
        for (size_t i = 0; i < file.weapons.size(); ++i)
            if (file.weapons[i].gewehrID == fileNumber)
                return result.weaponIds[i];
        return 0;
    };

    // Shooters by section and licence number; a licence never set matches nothing.
    std::map<std::pair<qint64, QString>, qint64> shooters;
    for (const db::Row& r : conn.query(QStringLiteral(
             "SELECT UserID, sektionID, lizenzNo FROM schuetzen WHERE lizenzNo IS NOT NULL AND sektionID IS NOT NULL "
             "ORDER BY UserID")))
        shooters.emplace(std::make_pair(r.at(1).toInt(), foldedKey(r.at(2).toString())), r.at(0).toInt());

    std::map<int, db::Statement> inserts, updates;
    for (int set = 0; set < 3; ++set) {
        QStringList names;
        for (const ShooterColumn* c : shooterColumnsOf(set))
            names << QString::fromLatin1(c->name);
        names << QStringLiteral("sektionID") << QStringLiteral("gewehrID");
        inserts.emplace(set, conn.prepare(QStringLiteral("INSERT INTO schuetzen (%1) VALUES (%2)")
                                              .arg(names.join(QStringLiteral(", ")),
                                                   QStringList(names.size(), QStringLiteral("?")).join(QStringLiteral(", ")))));
        updates.emplace(set, conn.prepare(QStringLiteral("UPDATE schuetzen SET %1 = ? WHERE UserID = ?")
                                              .arg(names.join(QStringLiteral(" = ?, ")))));
    }
    // Each column's place among the record's values, found once.
    const Layout& record = *layoutOf(12);
    auto indexOf = [&record](const QString& name) {
        for (size_t i = 0; i < record.fields.size(); ++i)
            if (record.fields[i].name.compare(name, Qt::CaseInsensitive) == 0)
                return i;
        throw std::logic_error("shooter record without the column");
    };
    std::map<int, std::vector<std::pair<Conv, size_t>>> places;
    for (int set = 0; set < 3; ++set)
        for (const ShooterColumn* c : shooterColumnsOf(set))
            places[set].push_back({c->conv, indexOf(QString::fromLatin1(c->name))});
    const size_t vereinAt = indexOf(QStringLiteral("verein")), gewehrAt = indexOf(QStringLiteral("gewehrID")),
                 lizenzAt = indexOf(QStringLiteral("lizenzNo"));
    for (const ShooterRecord& s : file.shooters) {
        const int set = columnSet(s.length);
        db::Params params;
        params.reserve(36);
        for (const auto& [conv, at] : places[set])
            params.push_back(convert(conv, s.values[at]));
        // The file was checked against the sections when it was read; another station may have
        // removed one since.
        const QString club = textOf(s.values[vereinAt]);
        const auto section = sections.find(foldedKey(club));
        if (section == sections.end())
            throw ImportFailure(QStringLiteral("Ligne %1: aucune section n'a le numéro de club « %2 ».").arg(s.line).arg(club));
        const qint64 sektionID = section->second;
        params.push_back(sektionID);
        params.push_back(weaponOf(s.values[gewehrAt].toInt()));
        const auto k = std::make_pair(sektionID, foldedKey(textOf(s.values[lizenzAt])));
        if (const auto it = shooters.find(k); it != shooters.end()) {
            params.push_back(it->second);
            updates.at(set).execute(params);
        } else {
            inserts.at(set).execute(params);
            shooters.emplace(k, conn.lastInsertId());
        }
        ++result.shooters;
    }
    inserts.clear();
    updates.clear();
    tx.commit();
    return result;
}

} // namespace exchange
