#include "exchange/ShooterImport.h"

#include "app/Numbers.h"
#include "exchange/ExchangeFormat.h"
#include "exchange/ImportMapping.h"
#include "exchange/RecordLine.h"
#include "platform/db/Connection.h"
#include "services/SectionServices.h"
#include "services/Weapons.h"

#include <QDate>
#include <QFileInfo>
#include <QSet>
#include <algorithm>
#include <map>
#include <set>
#include <stdexcept>
#include <tuple>

namespace exchange {

namespace {

// The shooter columns: written always, only from a line longer than 254, only from one longer
// than 351 characters; each with the name the shooter's editor gives it, for the protocol. Flags
// are -1/0 from the reader already (none for a blank field).
enum class Conv { Text, TextOrNull, Flag, Date };
struct ShooterColumn {
    const char* name;
    Conv conv;
    int fromLength; // written when the line is longer than this
    const char* label;
};
const std::vector<ShooterColumn>& shooterColumns()
{
    static const std::vector<ShooterColumn> cols = {
        {"lizenzNo", Conv::Text, 0, "Numéro license"},
        {"namen", Conv::Text, 0, "Nom"},
        {"vorname", Conv::Text, 0, "Prénom"},
        {"adresse", Conv::TextOrNull, 0, "Adresse"},
        {"Ort", Conv::TextOrNull, 0, "Localité"},
        {"geb", Conv::Date, 0, "Date de naissance"},
        {"mann", Conv::Flag, 0, "Masculin"},
        {"frau", Conv::Flag, 0, "Féminin"},
        {"lizenz", Conv::Flag, 0, "Licencié"},
        {"club", Conv::Flag, 0, "Membre de société"},
        {"jung", Conv::Flag, 0, "Jeune tireur"},
        {"aktiv", Conv::Flag, 0, "Actif"},
        {"passiv", Conv::Flag, 0, "Passif"},
        {"ssv", Conv::Flag, 0, "SSV"},
        {"b", Conv::Flag, 0, "B"},
        {"typ", Conv::TextOrNull, 0, "Option"},
        {"AHVA", Conv::TextOrNull, 254, "Numéro AVS 1"},
        {"AHVB", Conv::TextOrNull, 254, "Numéro AVS 2"},
        {"AHVC", Conv::TextOrNull, 254, "Numéro AVS 3"},
        {"AHVD", Conv::TextOrNull, 254, "Numéro AVS 4"},
        {"einteilung", Conv::TextOrNull, 254, "Incorporation"},
        {"grade", Conv::TextOrNull, 254, "Grade"},
        {"pflichtig300m", Conv::Flag, 254, "Astreint au tir 300m"},
        {"beitragop300m", Conv::Flag, 254, "PO 300m"},
        {"beitragfs300m", Conv::Flag, 254, "TEC 300m"},
        {"pflichtig25m", Conv::Flag, 254, "Astreint au tir 25m"},
        {"beitragop25m", Conv::Flag, 254, "PO 25m"},
        {"beitragfs25m", Conv::Flag, 254, "TEC 25m"},
        {"subof", Conv::Flag, 254, "Of sub"},
        {"beitragop50m", Conv::Flag, 254, "PO 50m"},
        {"beitragfs50m", Conv::Flag, 254, "TEC 50m"},
        {"offen", Conv::Flag, 351, "Catégorie ouverte"},
    };
    return cols;
}

bool blank(const db::Value& v)
{
    return v.isNullOrEmpty() || (v.isText() && v.toString().isEmpty());
}

// The value a new shooter takes from a field of the file.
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

// A stored birth date as "yyyy-MM-dd"; "" for none.
QString dateKey(const db::Value& v)
{
    if (blank(v))
        return QString();
    const QDateTime dt = v.isDateTime() ? v.toDateTime() : db::Value::parseDateTime(v.toString());
    return dt.isValid() ? dt.date().toString(Qt::ISODate) : v.toString();
}

bool sameValue(Conv conv, const db::Value& stored, const db::Value& file)
{
    return conv == Conv::Date ? dateKey(stored) == dateKey(file) : db::sameStoredValue(stored, file);
}

// A value as the protocol shows it.
QString shownValue(Conv conv, const db::Value& v)
{
    switch (conv) {
    case Conv::Flag:
        return v.toBool() ? QStringLiteral("Oui") : QStringLiteral("Non");
    case Conv::Date: {
        const QString key = dateKey(v);
        const QDate d = QDate::fromString(key, Qt::ISODate);
        return d.isValid() ? d.toString(QStringLiteral("dd.MM.yyyy")) : key;
    }
    default:
        return textOf(v);
    }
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

// Who a shooter is within his section: his licence number, or, without one, his name, first name
// and birth date. Texts as the database compares them.
struct Person {
    qint64 sektionID = 0;
    QString licence, namen, vorname, geb;
    bool named() const { return !namen.isEmpty() || !vorname.isEmpty(); }
};

// How a file record found its shooter: by licence number or by person, or by name alone (a member
// typed without a birth date); none, with the namesakes that made the name alone name nobody.
struct Found {
    qint64 id = 0;
    bool byName = false;
    int namesakes = 0;
};

// The shooters of the database (and those the import adds) by licence number and by person, the
// first of each, and those without a birth date by name.
class ShooterIndex {
public:
    // A file record's shooter: by licence number within the section; without a licence number, by
    // name, first name and birth date. A record with a licence number that none has also finds the
    // same person typed without a licence. Last, a record with a birth date finds the one member of
    // its section of its name and first name stored without a birth date (without a licence, when
    // the record has one); several such members find none.
    Found find(const Person& p) const
    {
        if (!p.licence.isEmpty()) {
            if (const auto it = m_licence.find({p.sektionID, p.licence}); it != m_licence.end())
                return {it->second};
            if (const auto it = m_unlicensed.find(personKey(p)); p.named() && it != m_unlicensed.end())
                return {it->second};
        } else if (const auto it = m_person.find(personKey(p)); p.named() && it != m_person.end()) {
            return {it->second};
        }
        if (!p.named() || p.geb.isEmpty())
            return {};
        const auto& undated = p.licence.isEmpty() ? m_undated : m_undatedUnlicensed;
        const auto it = undated.find(nameKey(p));
        if (it == undated.end() || it->second.empty())
            return {};
        if (it->second.size() > 1)
            return {0, false, int(it->second.size())};
        return {*it->second.begin(), true};
    }
    // The shooter as he is now stored (the keys he had before are forgotten).
    void set(qint64 id, const Person& p)
    {
        if (const auto old = m_of.find(id); old != m_of.end()) {
            eraseIf(m_licence, std::pair{old->second.sektionID, old->second.licence}, id);
            eraseIf(m_person, personKey(old->second), id);
            eraseIf(m_unlicensed, personKey(old->second), id);
            for (auto* undated : {&m_undated, &m_undatedUnlicensed})
                if (const auto it = undated->find(nameKey(old->second)); it != undated->end())
                    it->second.erase(id);
        }
        m_of[id] = p;
        if (!p.licence.isEmpty())
            m_licence.try_emplace({p.sektionID, p.licence}, id);
        if (p.named()) {
            m_person.try_emplace(personKey(p), id);
            if (p.licence.isEmpty())
                m_unlicensed.try_emplace(personKey(p), id);
            if (p.geb.isEmpty()) {
                m_undated[nameKey(p)].insert(id);
                if (p.licence.isEmpty())
                    m_undatedUnlicensed[nameKey(p)].insert(id);
            }
        }
    }

private:
    using PersonKey = std::tuple<qint64, QString, QString, QString>;
    using NameKey = std::tuple<qint64, QString, QString>;
    static PersonKey personKey(const Person& p) { return {p.sektionID, p.namen, p.vorname, p.geb}; }
    static NameKey nameKey(const Person& p) { return {p.sektionID, p.namen, p.vorname}; }
    template <typename Map, typename Key>
    static void eraseIf(Map& m, const Key& k, qint64 id)
    {
        if (const auto it = m.find(k); it != m.end() && it->second == id)
            m.erase(it);
    }
    std::map<qint64, Person> m_of;
    std::map<std::pair<qint64, QString>, qint64> m_licence;
    std::map<PersonKey, qint64> m_person, m_unlicensed;
    std::map<NameKey, std::set<qint64>> m_undated, m_undatedUnlicensed;
};

} // namespace

ShooterFile readShooterFile(db::Connection& conn, const QString& path)
{
    bool unended = false;
    const QStringList lines = readExchangeLines(path, unended);
    if (unended)
        RecordLine(path, int(lines.size()), lines.last()).requireWhole();
    std::map<QString, bool> clubs; // the club numbers of the database and of the file
    for (const db::Row& r : conn.query(QStringLiteral("SELECT verein FROM sektion WHERE verein IS NOT NULL")))
        clubs[foldedKey(r.at(0).toString())] = true;

    ShooterFile file;
    file.path = path;
    RepeatedRecords repeated;
    // A shooter record repeated character for character brings nothing new and is taken once: the
    // export of other installations writes a group member without results twice. So are a weapon
    // and an ammunition record, as a file appended to itself repeats them: each would otherwise be
    // mapped, and created, twice. A repeat that differs is refused.
    QSet<QString> takenLines;
    for (int i = 0; i < lines.size(); ++i) {
        const QString& line = lines[i];
        const RecordLine in(path, i + 1, line);
        const int tag = in.tag();
        if (tag == 11 || tag == 12 || tag == 13) {
            if (takenLines.contains(line))
                continue;
            takenLines.insert(line);
            if (const auto repeat = repeated.keyed(tag, line, i + 1))
                in.fail(*repeat);
        }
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
            if (const auto repeat = repeated.shooter(s.values, i + 1))
                in.fail(*repeat);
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
        if (id == 0) {
            // A price is money, as the ammunition editor holds it.
            if (isNegativeAmount(a.preis))
                throw ImportFailure(QStringLiteral("Munition « %1 »: le prix ne doit pas être négatif (%2).")
                                        .arg(a.description, a.preis));
            id = weapons::insertAmmunition(conn, {a.description, a.kaliber, a.preis});
        }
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

    // Every column the import may write, of every shooter: an existing shooter keeps what the file
    // leaves empty, and the protocol names what it replaces.
    const std::vector<const ShooterColumn*> all = shooterColumnsOf(2);
    QStringList allNames;
    for (const ShooterColumn* c : all)
        allNames << QString::fromLatin1(c->name);
    std::map<qint64, std::vector<db::Value>> stored; // by UserID: the columns of `all`, then gewehrID
    ShooterIndex index;
    auto personOf = [](qint64 sektionID, const db::Value& licence, const db::Value& namen, const db::Value& vorname,
                       const db::Value& geb) {
        return Person{sektionID, foldedKey(textOf(licence).trimmed()), foldedKey(textOf(namen).trimmed()),
                      foldedKey(textOf(vorname).trimmed()), dateKey(geb)};
    };
    for (const db::Row& r : conn.query(QStringLiteral("SELECT UserID, sektionID, %1, gewehrID FROM schuetzen"
                                                      " WHERE sektionID IS NOT NULL ORDER BY UserID")
                                           .arg(allNames.join(QStringLiteral(", "))))) {
        std::vector<db::Value> values(r.values().begin() + 2, r.values().end());
        index.set(r.at(0).toInt(), personOf(r.at(1).toInt(), values[0], values[1], values[2], values[5]));
        stored.emplace(r.at(0).toInt(), std::move(values));
    }
    std::map<qint64, QString> weaponNames;
    for (const db::Row& r : conn.query(QStringLiteral("SELECT gewehrID, description FROM gewehr")))
        weaponNames.emplace(r.at(0).toInt(), textOf(r.at(1)));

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
    std::vector<size_t> places;
    for (const ShooterColumn* c : all)
        places.push_back(indexOf(QString::fromLatin1(c->name)));
    const size_t vereinAt = indexOf(QStringLiteral("verein")), gewehrAt = indexOf(QStringLiteral("gewehrID"));
    // The columns each set writes: the first ones of `all`.
    const size_t writtenOf[3] = {shooterColumnsOf(0).size(), shooterColumnsOf(1).size(), all.size()};
    std::vector<db::Value> fields;
    fields.reserve(all.size());
    for (const ShooterRecord& s : file.shooters) {
        const int set = columnSet(s.length);
        const size_t written = writtenOf[set];
        // The file was checked against the sections when it was read; another station may have
        // removed one since.
        const QString club = textOf(s.values[vereinAt]);
        const auto section = sections.find(foldedKey(club));
        if (section == sections.end())
            throw ImportFailure(QStringLiteral("Ligne %1: aucune section n'a le numéro de club « %2 ».").arg(s.line).arg(club));
        const qint64 sektionID = section->second;
        const qint64 gewehrID = weaponOf(s.values[gewehrAt].toInt());
        fields.clear();
        for (size_t k = 0; k < written; ++k)
            fields.push_back(s.values[places[k]]);
        const Person person = personOf(sektionID, fields[0], fields[1], fields[2], fields[5]);
        const Found match = index.find(person);
        const qint64 found = match.id;
        db::Params params;
        params.reserve(written + 3);
        if (found == 0) {
            if (match.namesakes > 0)
                result.namesakes << QStringLiteral("%1: ajouté comme nouveau tireur; %2 tireurs de ce nom, sans date de "
                                                   "naissance, se trouvent déjà dans sa section.")
                                        .arg(recordName(fields[1], fields[2], fields[0]))
                                        .arg(match.namesakes);
            for (size_t k = 0; k < written; ++k)
                params.push_back(convert(all[k]->conv, fields[k]));
            params.push_back(sektionID);
            params.push_back(gewehrID);
            inserts.at(set).execute(params);
            const qint64 id = conn.lastInsertId();
            std::vector<db::Value> now(params.begin(), params.end() - 2);
            now.resize(all.size());
            now.push_back(gewehrID);
            index.set(id, person);
            stored[id] = std::move(now);
            ++result.shooters;
            continue;
        }
        // An existing shooter: a field the file leaves empty keeps its value; a value the file gives
        // replaces his, and the protocol names a typed value it replaced.
        std::vector<db::Value>& his = stored[found];
        his.resize(all.size() + 1);
        QStringList replaced;
        // A flag that is not set may never have been touched: only a set one counts as typed.
        auto take = [&](const QString& label, Conv conv, db::Value& mine, const db::Value& theirs, const QString& shownMine,
                        const QString& shownTheirs) {
            if (sameValue(conv, mine, theirs))
                return;
            if (!blank(mine) && (conv != Conv::Flag || mine.toBool()))
                replaced << QStringLiteral("%1 « %2 » remplacé par « %3 »").arg(label, shownMine, shownTheirs);
            mine = theirs;
        };
        // Found by his name alone: the birth date he lacked is the file's, and is named.
        if (match.byName)
            replaced << QStringLiteral("%1 (aucune) remplacé par « %2 »")
                            .arg(QString::fromUtf8(all[5]->label), shownValue(all[5]->conv, fields[5]));
        for (size_t k = 0; k < written; ++k) {
            if (blank(fields[k]))
                continue;
            const db::Value value = convert(all[k]->conv, fields[k]);
            take(QString::fromUtf8(all[k]->label), all[k]->conv, his[k], value, shownValue(all[k]->conv, his[k]),
                 shownValue(all[k]->conv, value));
        }
        // A weapon the file does not name (0) keeps his; his 0 is no weapon either.
        db::Value& weapon = his[all.size()];
        if (gewehrID != 0) {
            if (weapon.toInt() == 0)
                weapon = db::Value();
            const auto name = [&weaponNames](const db::Value& id) {
                const auto it = weaponNames.find(id.toInt());
                return it == weaponNames.end() ? textOf(id) : it->second;
            };
            const db::Value theirs(gewehrID);
            take(QStringLiteral("Arme Standard"), Conv::Text, weapon, theirs, name(weapon), name(theirs));
        }
        for (size_t k = 0; k < written; ++k)
            params.push_back(his[k]);
        params.push_back(sektionID);
        params.push_back(weapon);
        params.push_back(found);
        updates.at(set).execute(params);
        index.set(found, personOf(sektionID, his[0], his[1], his[2], his[5]));
        if (!replaced.isEmpty())
            result.replaced << QStringLiteral("%1: %2.").arg(recordName(his[1], his[2], his[0]), replaced.join(QStringLiteral("; ")));
        ++result.shooters;
    }
    inserts.clear();
    updates.clear();
    tx.commit();
    return result;
}

} // namespace exchange
