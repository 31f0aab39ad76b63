#include "exchange/ProgrammeImportRun.h"

#include "app/AppState.h"
#include "app/DateInput.h"
#include "app/FigureTarget.h"
#include "app/GroupNames.h"
#include "app/Numbers.h"
#include "exchange/ExchangeFormat.h"
#include "exchange/ImportMapping.h"
#include "exchange/RecordLine.h"
#include "platform/db/Connection.h"
#include "platform/db/Functions.h"
#include "platform/shell/TextFile.h"
#include "platform/ui/UiServices.h"
#include "records/clsUebung.h"
#include "services/ExerciseService.h"
#include "services/ProgrammeServices.h"
#include "services/Weapons.h"

#include <QFileInfo>
#include <QHash>
#include <map>
#include <set>

namespace exchange {

ImportRunFailure::ImportRunFailure(const QString& message, const QString& refusals)
    : std::runtime_error(message.toStdString())
    , m_message(message)
    , m_refusals(refusals)
{
}

QString importCheckMessage(const ProgrammeImportState& s)
{
    QString text;
    auto add = [&text](const QString& line) { text += line + QStringLiteral("\r\n"); };
    if (!numberOrNone(s.resultat))
        add(QStringLiteral("Résultat doit être numérique!"));
    if (s.vorlageIndex < 0)
        add(QStringLiteral("Veuillez sélectionner le document!"));
    if (!text.isEmpty())
        return text;
    auto anyEmpty = [](const std::vector<QStringList>& rows, int col) {
        for (const QStringList& r : rows)
            if (r.value(col).isEmpty())
                return true;
        return false;
    };
    if (s.waffeEnabled && anyEmpty(s.waffen, 5))
        add(QStringLiteral("Veuillez attribuer toutes les armes!"));
    if (s.munEnabled)
        for (size_t r = 0; r < s.mun.size(); ++r)
            if (s.mun[r].value(5).isEmpty())
                add(QStringLiteral("Lignes %1: Attribution des munitions pas définie!").arg(r + 1));
    if (s.wertungEnabled && anyEmpty(s.wertung, 4))
        add(QStringLiteral("Veuillez attribuer tous les profils d'évaluation!"));
    if (s.vorlageEnabled && anyEmpty(s.vorlage, 13))
        add(QStringLiteral("Veuillez attribuer tous les documents Sub!"));
    return text;
}

namespace {

// Text compares as the database compares it (VANTREL_NOCASE).
QString key(const QString& text)
{
    return text.trimmed().toCaseFolded();
}

bool ja(const QString& cell)
{
    return cell.trimmed() == QStringLiteral("Ja");
}

QString trimmedText(const db::Value& v)
{
    return v.isNullOrEmpty() ? QString() : v.toString().trimmed();
}

// The place of a field among a record's values, looked up once per record and name.
int fieldIndexOf(int tag, const char* name)
{
    static std::map<std::pair<int, const char*>, int> cache;
    auto [it, fresh] = cache.try_emplace({tag, name}, -1);
    if (fresh)
        if (const Layout* l = layoutOf(tag))
            for (size_t i = 0; i < l->fields.size(); ++i)
                if (l->fields[i].name.compare(QLatin1String(name), Qt::CaseInsensitive) == 0) {
                    it->second = int(i);
                    break;
                }
    return it->second;
}

db::Value fieldOf(int tag, const std::vector<db::Value>& v, const char* name)
{
    const int i = fieldIndexOf(tag, name);
    return i >= 0 && size_t(i) < v.size() ? v[size_t(i)] : db::Value();
}

// A shooter as lines of the file name him (club number, licence, section); each naming is looked
// up once.
struct ShooterRef {
    QString verein, lizenzNo, sektion;
};

// A result line (25+), kept lean: what its row takes, its texts as indexes into the file's tables.
struct ResultLine {
    int line = 0; // in the file
    int passageRow = -1;
    int weaponRow = -1; // -1: weapon 0 (none)
    int shooter = -1;
    int place = -1; // -1: blank, the exercise's place
    qint64 pos = 0;
    double punkte = 0;
    db::Value tiefschuss, oldwert; // none when the field is blank
    bool beide = false, kranz = false, karte = false, afigur = false;
};

// Any other line of the second pass (26+ to 30+), with its values.
struct OtherLine {
    int tag = 0;
    int line = 0; // in the file
    std::vector<db::Value> v;
    int weaponRow = -1; // 28
    int shooter = -1;   // 30
    db::Value get(const char* name) const { return fieldOf(tag, v, name); }
    QString text(const char* name) const { return trimmedText(get(name)); }
};

// The second pass's lines in the file's order, read and checked before anything is written.
struct PassLines {
    struct Entry {
        int tag;
        int index; // into results or others
    };
    std::vector<Entry> order;
    std::vector<ResultLine> results;
    std::vector<OtherLine> others;
    std::vector<ShooterRef> shooters;
    QStringList places;
};

// The rows of a grid by the file id in their first cell (the first row of an id counts).
QHash<qint64, int> rowsById(const std::vector<QStringList>& rows)
{
    QHash<qint64, int> out;
    for (size_t r = 0; r < rows.size(); ++r) {
        const QString cell = rows[r].value(0);
        bool ok = false;
        const qint64 id = cell.toLongLong(&ok);
        // Only a cell that is the id as written matches, as the texts compare.
        if (ok && QString::number(id) == cell)
            out.insert(id, int(r));
    }
    return out;
}

int rowOf(const QHash<qint64, int>& rows, qint64 id)
{
    return rows.value(id, -1);
}

PassLines readPassLines(const ProgrammeImportState& s)
{
    bool unended = false;
    const QStringList lines = readExchangeLines(s.path, unended);
    if (unended)
        RecordLine(s.path, int(lines.size()), lines.last()).requireWhole();
    const QHash<qint64, int> passageRows = rowsById(s.vorlage), weaponRows = rowsById(s.waffen);
    PassLines out;
    out.order.reserve(size_t(lines.size()));
    out.results.reserve(size_t(lines.size()));
    QHash<QString, int> shooterIndex, placeIndex;
    ShooterRef last;
    int lastShooter = -1;
    // The index of the shooter a line names; the line before usually names the same one.
    auto shooterOf = [&](int tag, const std::vector<db::Value>& v) {
        ShooterRef ref{trimmedText(fieldOf(tag, v, "verein")), trimmedText(fieldOf(tag, v, "lizenzNo")),
                       trimmedText(fieldOf(tag, v, "sektion"))};
        if (lastShooter >= 0 && ref.verein == last.verein && ref.lizenzNo == last.lizenzNo && ref.sektion == last.sektion)
            return lastShooter;
        const QString k = ref.verein + QChar(0x1f) + ref.lizenzNo + QChar(0x1f) + ref.sektion;
        auto it = shooterIndex.constFind(k);
        if (it == shooterIndex.constEnd()) {
            it = shooterIndex.insert(k, int(out.shooters.size()));
            out.shooters.push_back(ref);
        }
        last = std::move(ref);
        lastShooter = it.value();
        return lastShooter;
    };
    std::vector<db::Value> v;
    // The file may have changed since the window read it: it is looked at as a whole again.
    // It also holds each field weapon and group after its field, each member after its group.
    ProgrammeFileCheck check(lines);
    for (int i = 0; i < lines.size(); ++i) {
        const QString& line = lines[i];
        // The line's reader, made only to tell what is wrong with it.
        auto in = [&] { return RecordLine(s.path, i + 1, line); };
        int tag = tagOf(line);
        if (tag < 0)
            tag = in().tag();
        check.check(s.path, i + 1, line, tag);
        if (tag < 25 || tag > 30)
            continue;
        try {
            readRecordInto(line, v);
        } catch (const ExchangeError& e) {
            in().fail(e.message());
        }
        // A whole number the line cannot do without; the line reader names what is wrong.
        auto required = [&](const char* name) {
            const db::Value x = fieldOf(tag, v, name);
            return x.isNullOrEmpty() ? in().number(tag, v, QString::fromLatin1(name)) : x.toInt();
        };
        auto weapon = [&](const char* name) {
            const qint64 id = required(name);
            const int row = rowOf(weaponRows, id);
            // A result without a weapon is written with weapon 0; it keeps none.
            if (row < 0 && id != 0)
                in().fail(QStringLiteral("l'arme %1 n'a pas de ligne dans le tableau des armes.").arg(id));
            return row;
        };
        if (tag == 25) {
            ResultLine r;
            r.line = i + 1;
            const qint64 sub = required("subID");
            r.passageRow = rowOf(passageRows, sub);
            if (r.passageRow < 0)
                in().fail(QStringLiteral("le passage %1 n'a pas de ligne dans le tableau des documents Sub.").arg(sub));
            r.weaponRow = weapon("gewehrID");
            r.pos = required("pos");
            const db::Value punkte = fieldOf(tag, v, "punkte");
            if (punkte.isNullOrEmpty())
                required("punkte"); // names what is missing
            r.punkte = punkte.toDouble();
            r.shooter = shooterOf(tag, v);
            if (const QString place = trimmedText(fieldOf(tag, v, "splatz")); !place.isEmpty()) {
                auto it = placeIndex.constFind(place);
                if (it == placeIndex.constEnd()) {
                    it = placeIndex.insert(place, int(out.places.size()));
                    out.places << place;
                }
                r.place = it.value();
            }
            r.tiefschuss = fieldOf(tag, v, "tiefschuss");
            r.oldwert = fieldOf(tag, v, "oldwert");
            r.beide = fieldOf(tag, v, "beide").toBool();
            r.kranz = fieldOf(tag, v, "kranz").toBool();
            r.karte = fieldOf(tag, v, "karte").toBool();
            r.afigur = fieldOf(tag, v, "afigur").toBool();
            out.order.push_back({tag, int(out.results.size())});
            out.results.push_back(std::move(r));
            continue;
        }
        OtherLine o;
        o.tag = tag;
        o.line = i + 1;
        switch (tag) {
        case 28:
            o.weaponRow = weapon("gewehrid");
            break;
        case 30:
            o.shooter = shooterOf(tag, v);
            break;
        }
        o.v = v;
        out.order.push_back({tag, int(out.others.size())});
        out.others.push_back(std::move(o));
    }
    return out;
}

// A master that its save service refused: the run stops.
class MasterRefused : public std::runtime_error {
public:
    MasterRefused(const QString& what, const QString& refusals)
        : std::runtime_error(what.toStdString())
        , text(what)
        , refusals(refusals)
    {
    }
    QString text;
    QString refusals;
};

// An id the editor's list offers (the list of this query), else 0: none chosen.
qint64 offered(db::Connection& c, const QString& sql, qint64 id)
{
    return id != 0 && c.queryOne(sql, {id}) ? id : 0;
}

// A text as the editor's box of this name holds it: cut to the box's length.
QString asTyped(const records::ControlTable& table, const char* name, const QString& text)
{
    for (const records::ControlDef& c : table)
        if (c.name == QLatin1String(name))
            return c.maxLength > 0 ? text.left(c.maxLength) : text;
    return text;
}

// The id a save service gave; a refusal stops the run.
qint64 saved(const SaveResult& r, const QString& what)
{
    if (!r.saved())
        throw MasterRefused(what, r.text());
    return r.id;
}

// Each master through its save service, as its editor saves it; the main window is not touched.
void createMasters(db::Connection& c, ProgrammeImportState& s, QString& exercisePlace, const QDateTime& now, YearMove& year)
{
    // 1 ammunition
    if (s.munEnabled)
        for (QStringList& row : s.mun) {
            if (row.value(4) != QStringLiteral("0"))
                continue;
            const weapons::AmmunitionValues v{row.value(1), row.value(2), row.value(3)};
            row[4] = QString::number(saved(weapons::saveAmmunition(c, v), QStringLiteral("la munition « %1 »").arg(row.value(1))));
        }
    // 2 weapons, with the ammunition the file gives them (created just before when it was new); a
    // category or ammunition the weapon editor does not offer is none
    if (s.waffeEnabled)
        for (QStringList& row : s.waffen) {
            if (row.value(4) != QStringLiteral("0"))
                continue;
            qint64 munID = 0;
            for (const QStringList& m : s.mun)
                if (m.value(0) == row.value(6)) {
                    munID = m.value(4).toLongLong();
                    break;
                }
            weapons::WeaponValues v;
            v.description = row.value(3);
            v.kategorieID = offered(c, QStringLiteral("SELECT KategorieID FROM kategorie WHERE KategorieID = ? AND schtyp = 0"),
                                    row.value(1).toLongLong());
            v.faktor = row.value(2);
            v.munID = offered(c, QStringLiteral("SELECT munID FROM munition WHERE munID = ?"), munID);
            row[4] = QString::number(saved(weapons::saveWeapon(c, v, now), QStringLiteral("l'arme « %1 »").arg(row.value(3))));
        }
    // 3 the programme
    if (s.vorlageIndex == 0) {
        programmes::ProgrammeValues v;
        v.description = s.vorlageText;
        v.nopflicht = s.noPflicht;
        v.probe = s.probe;
        s.progIdNew = QString::number(saved(programmes::saveProgramme(c, v, -1, now), QStringLiteral("le programme « %1 »").arg(s.vorlageText)));
    }
    // 4 scoring profiles
    for (QStringList& row : s.wertung) {
        if (row.value(4) != QStringLiteral("0"))
            continue;
        const programmes::WertungValues v{row.value(1), row.value(3), row.value(2), row.value(6)};
        row[4] = QString::number(saved(programmes::saveWertung(c, v, -1, now), QStringLiteral("le profil d'évaluation « %1 »").arg(row.value(1))));
    }
    // 5 passages, only with a new programme: the file's values; a passage that is no result
    // passage is a detail passage, and one not evaluated by criterion evaluates all shots
    for (QStringList& row : s.vorlage) {
        if (row.value(13) != QStringLiteral("0"))
            continue;
        programmes::SubProgrammValues v;
        v.progID = s.progIdNew.toLongLong();
        for (const QStringList& w : s.wertung)
            if (w.value(0) == row.value(2))
                v.wertungID = w.value(4).toLongLong();
        v.description = row.value(12);
        v.detail = ja(row.value(5)) || !ja(row.value(3));
        v.total = row.value(4);
        v.resSchuesse = row.value(15);
        v.unbegrenzt = ja(row.value(7));
        v.schuesse = row.value(6);
        v.alle = !ja(row.value(9));
        v.kriteriumSchuss = row.value(10);
        if (programmes::criterionEntries().contains(row.value(11)))
            v.kriteriumTyp = row.value(11);
        row[13] = QString::number(saved(programmes::savePassage(c, v, -1, now), QStringLiteral("le passage « %1 »").arg(row.value(12))));
    }
    // 6 the exercise, always new, with the programme chosen as the editor's list chooses it
    exercise::ExerciseValues v;
    exercise::chooseProgramme(c, v, s.vorlageIndex > 0 ? s.vorlageProgId : s.progIdNew.toLongLong());
    v.datum = ReadDateText(s.schiess.value(1)).value_or(QDate());
    v.description = asTyped(frmUebung::controlTable(), "txtDescription", s.schiess.value(8) + QStringLiteral(" ") + s.schiess.value(16));
    v.platz = asTyped(frmUebung::controlTable(), "txtPlatz", s.schiess.value(16));
    exercisePlace = v.platz;
    s.uebungIdNew = QString::number(saved(exercise::saveExercise(c, v, -1, now, &year), QStringLiteral("l'exercice « %1 »").arg(s.schiess.value(8))));
}

// The shooter of each naming of the file, by club number and licence, read once; the first of a
// pair counts. An empty licence number names nobody: the lines of a shooter without one carry
// nothing else that tells him from the other shooters of his section without one.
std::vector<std::optional<qint64>> findShooters(db::Connection& c, const PassLines& lines)
{
    std::map<std::pair<QString, QString>, qint64> byKey;
    for (const db::Row& r : c.query(QStringLiteral("SELECT schuetzen.UserID, sektion.verein, schuetzen.lizenzNo FROM sektion "
                                                   "INNER JOIN schuetzen ON sektion.sektionID = schuetzen.sektionID "
                                                   "WHERE Trim(schuetzen.lizenzNo) <> '' ORDER BY schuetzen.UserID")))
        byKey.emplace(std::pair{key(trimmedText(r[1])), key(trimmedText(r[2]))}, r[0].toInt());
    std::vector<std::optional<qint64>> shooterIds;
    shooterIds.reserve(lines.shooters.size());
    for (const ShooterRef& ref : lines.shooters) {
        const auto it = ref.lizenzNo.isEmpty() ? byKey.end() : byKey.find({key(ref.verein), key(ref.lizenzNo)});
        shooterIds.push_back(it == byKey.end() ? std::nullopt : std::optional<qint64>(it->second));
    }
    return shooterIds;
}

// The names the file's groups take in the new exercise, by their line among the others, and what is
// told of those named otherwise than the file names them, or joined to a team of other members. A
// team is its name in every exercise, and where the database holds teams the program named apart
// ("name (2)" ...), its members tell which of that family it is:
// - A name the file gives one group only stays the name of its team. Where the database holds other
//   names of its family (the name and those told apart from it), or the name is itself one told apart,
//   the group takes the one its members (exactly) bear there; where they bear none, or several, it
//   keeps the file's name, which joins the team of that name, and is told so.
// - A name the file gives several groups names none of them: each takes the name its members bear in
//   that family, or a name of its own, never that of another team; the first without a team keeps
//   the file's name where no group of the database bears it.
std::map<int, QString> fileGroupNames(db::Connection& c, const PassLines& lines,
                                      const std::vector<std::optional<qint64>>& shooterIds, QString& told)
{
    struct FileGroup {
        int other; // index into lines.others
        QString read;
        groupnames::Members members;
    };
    std::vector<FileGroup> groups;
    for (const PassLines::Entry& e : lines.order) {
        if (e.tag == 25)
            continue;
        const OtherLine& o = lines.others[size_t(e.index)];
        if (o.tag == 29)
            groups.push_back({e.index, db::nameText(o.text("gruppenname")), {}});
        else if (o.tag == 30 && !groups.empty())
            if (const std::optional<qint64>& user = shooterIds[size_t(o.shooter)])
                groups.back().members.insert(*user);
    }
    if (groups.empty())
        return {};
    std::map<QString, std::vector<size_t>> byName; // by the key of the name as read
    for (size_t i = 0; i < groups.size(); ++i)
        byName[db::noCaseKey(groups[i].read)].push_back(i);
    auto repeated = [&](const FileGroup& g) { return !g.read.isEmpty() && byName[db::noCaseKey(g.read)].size() > 1; };

    // The names the database's groups bear: any group's, which a name of one's own avoids; those of
    // the exercises' teams by their base name, each by its key.
    std::vector<QString> borne;
    std::map<QString, std::map<QString, QString>> teamNames;
    for (const db::Row& r : c.query(QStringLiteral("SELECT g.gruppenname, u.uebungID FROM ")
                                    + QLatin1String(groupnames::kGroupsOfExercises)
                                    + QStringLiteral(" WHERE g.gruppenname IS NOT NULL ORDER BY g.gruppenid"))) {
        borne.push_back(r.at(0).toString());
        const QString read = db::nameText(r.at(0).toString());
        if (!r.at(1).isNull() && !read.isEmpty())
            teamNames[db::noCaseKey(groupnames::baseName(read))].try_emplace(db::noCaseKey(read), read);
    }
    // The family of a name: the database's names of its base ("Bern Mutz", "Bern Mutz (2)" ...), by key.
    const std::map<QString, QString> none;
    auto familyOf = [&](const QString& read) -> const std::map<QString, QString>& {
        const auto f = read.isEmpty() ? teamNames.end() : teamNames.find(db::noCaseKey(groupnames::baseName(read)));
        return f == teamNames.end() ? none : f->second;
    };
    // The database holds a team of the name, and the program told teams of its family apart: another
    // name of the family, or the name itself told apart ("Bern Mutz (2)" alone, its base gone).
    auto toldApartTeam = [&](const QString& read) {
        const std::map<QString, QString>& family = familyOf(read);
        return family.count(db::noCaseKey(read)) && (family.size() > 1 || groupnames::baseName(read) != read);
    };
    const groupnames::Apart inDatabase(borne);
    for (const FileGroup& g : groups)
        borne.push_back(g.read);
    groupnames::Apart apart(borne);
    std::optional<std::map<groupnames::Members, std::vector<QString>>> teamsRead;
    auto teams = [&]() -> const std::map<groupnames::Members, std::vector<QString>>& {
        if (!teamsRead)
            teamsRead = groupnames::teamNamesByMembers(c);
        return *teamsRead;
    };

    std::map<int, QString> out;
    std::set<QString> taken;        // in the new exercise, by key
    std::map<size_t, QString> tell; // by group, told in the file's order
    auto lineOf = [&](size_t i) { return QString::number(lines.others[size_t(groups[i].other)].line); };
    // The name wanted is another group's of the file.
    auto ownName = [&](size_t i, const QString& wanted) {
        const QString name = apart.name(groupnames::baseName(groups[i].read));
        out[groups[i].other] = name;
        tell[i] = QStringLiteral("Groupes: le groupe « %1 » de la ligne %2 du fichier a été importé sous le nom « %3 » et "
                                 "garde ses tireurs: le nom « %4 » est celui d'un autre groupe du fichier.\r\n")
                      .arg(groups[i].read, lineOf(i), name, wanted);
    };

    // First the names the members give, so that no group keeps the name of another's team before that
    // team took it: a name given once, where the database holds another name of its family, is the
    // one name of it that the members bear.
    std::vector<std::pair<size_t, std::vector<QString>>> keeping; // with the family's names its members bear
    for (size_t i = 0; i < groups.size(); ++i) {
        const FileGroup& g = groups[i];
        if (repeated(g))
            continue;
        const QString key = db::noCaseKey(g.read);
        const std::map<QString, QString>& family = familyOf(g.read);
        if (family.empty() || (family.size() == 1 && family.count(key) && !toldApartTeam(g.read))) {
            keeping.emplace_back(i, std::vector<QString>());
            continue;
        }
        std::vector<QString> named = groupnames::familyNames(teams(), g.members, g.read);
        const bool bearsItsName = std::ranges::any_of(named, [&](const QString& n) { return db::noCaseKey(n) == key; });
        if (!bearsItsName && named.size() != 1) {
            keeping.emplace_back(i, std::move(named));
            continue;
        }
        const QString name = bearsItsName ? g.read : named.front();
        if (!taken.insert(db::noCaseKey(name)).second) {
            ownName(i, name);
            continue;
        }
        out[g.other] = name;
        if (name != g.read)
            tell[i] = QStringLiteral("Groupes: le groupe « %1 » de la ligne %2 du fichier a été importé sous le nom « %3 », "
                                     "celui de son équipe (les mêmes tireurs) dans les autres programmes de tir.\r\n")
                          .arg(g.read, lineOf(i), name);
    }
    // A name given several times: the name of its team.
    auto otherLine = [&](size_t self) {
        for (size_t i : byName[db::noCaseKey(groups[self].read)])
            if (i != self)
                return lines.others[size_t(groups[i].other)].line;
        return 0;
    };
    std::vector<size_t> withoutTeam;
    for (size_t i = 0; i < groups.size(); ++i) {
        const FileGroup& g = groups[i];
        if (!repeated(g))
            continue;
        const std::optional<QString> team = groupnames::teamName(teams(), g.members, g.read);
        if (!team || !taken.insert(db::noCaseKey(*team)).second) {
            withoutTeam.push_back(i);
            continue;
        }
        out[g.other] = *team;
        if (*team != g.read)
            tell[i] = QStringLiteral("Groupes: le groupe « %1 » de la ligne %2 du fichier porte le nom du groupe de la ligne "
                                     "%3; il a été importé sous le nom « %4 », celui de son équipe (les mêmes tireurs) dans "
                                     "les autres programmes de tir.\r\n")
                          .arg(g.read, lineOf(i), QString::number(otherLine(i)), *team);
    }
    auto quoted = [](const auto& names) {
        QStringList list;
        for (const QString& n : names)
            list << QStringLiteral("« %1 »").arg(n);
        return list.join(QStringLiteral(", "));
    };
    // Then the names given once that stay.
    for (const auto& [i, named] : keeping) {
        const FileGroup& g = groups[i];
        // Groups without a name stay so, as many as there are.
        if (!g.read.isEmpty() && !taken.insert(db::noCaseKey(g.read)).second) {
            ownName(i, g.read);
            continue;
        }
        out[g.other] = g.read;
        // Told where the team of the name has other members and the program told teams of its family
        // apart.
        if (!toldApartTeam(g.read))
            continue;
        QStringList names;
        for (const auto& [key, name] : familyOf(g.read))
            names << name;
        QString whose;
        if (!named.empty())
            whose = QStringLiteral(": ses tireurs sont ceux de plusieurs équipes, %1").arg(quoted(named));
        else if (names.size() > 1)
            whose = QStringLiteral(": aucune des équipes %1 n'a exactement ses tireurs").arg(quoted(names));
        tell[i] = QStringLiteral("Groupes: le groupe « %1 » de la ligne %2 du fichier garde son nom et rejoint ainsi "
                                 "l'équipe « %1 » des autres programmes de tir, qui compte d'autres tireurs%3. Le nom "
                                 "d'un groupe se change dans son éditeur.\r\n")
                      .arg(g.read, lineOf(i), whose);
    }
    for (size_t i : withoutTeam) {
        const FileGroup& g = groups[i];
        if (!inDatabase.borne(g.read) && taken.insert(db::noCaseKey(g.read)).second) {
            out[g.other] = g.read;
            continue;
        }
        const QString name = apart.name(g.read);
        out[g.other] = name;
        tell[i] = QStringLiteral("Groupes: le groupe « %1 » de la ligne %2 du fichier porte le nom du groupe de la ligne %3; "
                                 "il a été importé sous le nom « %4 » et garde ses tireurs.\r\n")
                      .arg(g.read, lineOf(i), QString::number(otherLine(i)), name);
    }
    for (const auto& [i, text] : tell)
        told += text;
    return out;
}

struct SecondPass {
    int written = 0;
    int resultsNotFound = 0;
    int resultsWithoutLicence = 0;
    QString errors;
};

SecondPass writeRows(db::Connection& c, const ProgrammeImportState& s, const PassLines& lines, const QString& place)
{
    SecondPass out;
    const qint64 uebungID = s.uebungIdNew.toLongLong();
    const std::vector<std::optional<qint64>> shooterIds = findShooters(c, lines);
    // The line of the error text for a line whose shooter is not found; one without a licence number
    // is named by its line in the file.
    auto notFound = [&lines](const QString& what, int shooter, int line) {
        const ShooterRef& ref = lines.shooters[size_t(shooter)];
        if (ref.lizenzNo.isEmpty())
            return QStringLiteral("%1: tireur sans numéro de license dans la section %2 (ligne %3 du fichier) "
                                  "n'a pas pu être importé!\r\n")
                .arg(what, ref.sektion)
                .arg(line);
        return QStringLiteral("%1: tireurs avec numéro de license %2 dans la section %3 n'a pas pu être importé!\r\n")
            .arg(what, ref.lizenzNo, ref.sektion);
    };
    // The database ids of the grids' rows, as the masters left them.
    std::vector<db::Value> passageIds, weaponIds;
    for (const QStringList& row : s.vorlage)
        passageIds.emplace_back(row.value(13).toLongLong());
    for (const QStringList& row : s.waffen)
        weaponIds.emplace_back(row.value(4).toLongLong());
    auto weaponOf = [&](int row) { return row < 0 ? db::Value() : weaponIds[size_t(row)]; };
    std::vector<db::Value> places;
    for (const QString& p : lines.places)
        places.emplace_back(p);
    const db::Value exercisePlace(place);

    db::Statement result = c.prepare(QStringLiteral(
        "INSERT INTO punkte (uebungID, subID, userID, gewehrID, pos, punkte, beide, kranz, karte, tiefschuss, aFigur, "
        "oldwert, splatz) VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?)"));
    db::Statement registration = c.prepare(QStringLiteral(
        "UPDATE meldungen SET anzahl = ? WHERE meldeID = (SELECT meldungen.meldeID FROM sektion INNER JOIN meldungen "
        "ON sektion.sektionID = meldungen.sektionID WHERE meldungen.uebungID = ? AND sektion.verein = ? "
        "ORDER BY meldungen.meldeID LIMIT 1)"));
    db::Statement field = c.prepare(QStringLiteral("INSERT INTO feld (uebungid, Feldname, anzahl, alterid) VALUES (?, ?, ?, 0)"));
    db::Statement fieldWeapon = c.prepare(QStringLiteral("INSERT INTO felddefinition (feldid, gewehrid) VALUES (?, ?)"));
    db::Statement group = c.prepare(QStringLiteral("INSERT INTO gruppen (feldid, gruppenname, kanton) VALUES (?, ?, ?)"));
    db::Statement member = c.prepare(QStringLiteral("INSERT INTO gruppendefinition (gruppenid, userid) VALUES (?, ?)"));

    const db::Value exercise(uebungID);
    const db::Value yes(true), no(false);
    auto flag = [&](bool b) -> const db::Value& { return b ? yes : no; };
    qint64 currentField = 0, currentGroup = 0;
    // Within the new exercise a name names one group; each keeps its members.
    const std::map<int, QString> groupNames = fileGroupNames(c, lines, shooterIds, out.errors);
    for (const PassLines::Entry& e : lines.order) {
        if (e.tag == 25) {
            const ResultLine& r = lines.results[size_t(e.index)];
            const std::optional<qint64>& user = shooterIds[size_t(r.shooter)];
            if (!user) {
                out.errors += notFound(QStringLiteral("Résultats des tirs"), r.shooter, r.line);
                ++out.resultsNotFound;
                if (lines.shooters[size_t(r.shooter)].lizenzNo.isEmpty())
                    ++out.resultsWithoutLicence;
                continue;
            }
            // Bound one by one: no list of values made per row.
            result.reset();
            result.bind(1, exercise);
            result.bind(2, passageIds[size_t(r.passageRow)]);
            result.bind(3, db::Value(*user));
            result.bind(4, weaponOf(r.weaponRow));
            result.bind(5, db::Value(r.pos));
            result.bind(6, db::Value(r.punkte));
            result.bind(7, flag(r.beide));
            result.bind(8, flag(r.kranz));
            result.bind(9, flag(r.karte));
            result.bind(10, r.tiefschuss);
            result.bind(11, flag(r.afigur));
            result.bind(12, r.oldwert);
            result.bind(13, r.place < 0 ? exercisePlace : places[size_t(r.place)]);
            while (result.step()) {
            }
            ++out.written;
            continue;
        }
        const OtherLine& p = lines.others[size_t(e.index)];
        switch (p.tag) {
        case 26:
            registration.execute({p.get("anzahl"), uebungID, p.text("verein")});
            break;
        case 27:
            field.execute({uebungID, p.text("Feldname"), p.get("anzahl")});
            currentField = c.lastInsertId();
            break;
        case 28:
            fieldWeapon.execute({currentField, weaponOf(p.weaponRow)});
            break;
        case 29:
            group.execute({currentField, groupNames.at(e.index), p.text("kanton")});
            currentGroup = c.lastInsertId();
            break;
        case 30: {
            const std::optional<qint64>& user = shooterIds[size_t(p.shooter)];
            if (!user) {
                out.errors += notFound(QStringLiteral("Attribution de groupes"), p.shooter, p.line);
                break;
            }
            member.execute({currentGroup, *user});
            break;
        }
        }
    }
    return out;
}

} // namespace

std::optional<HoldingExercise> exerciseHoldingResults(db::Connection& c, const ProgrammeImportState& s)
{
    const std::optional<double> minimum = numberOrNone(s.resultat);
    PassLines lines;
    try {
        lines = readPassLines(s);
    } catch (const ImportFailure&) {
        return std::nullopt; // the run tells what is wrong with the file
    }
    const std::vector<std::optional<qint64>> shooterIds = findShooters(c, lines);
    // A row as the import writes it: shooter, line of the sheet, points and, into a programme of
    // this database, the passage.
    const bool samePassages = s.vorlageIndex > 0;
    auto rowKey = [samePassages](qint64 user, const db::Value& sub, qint64 pos, double punkte) {
        return QStringLiteral("%1|%2|%3|%4").arg(user).arg(samePassages ? sub.toInt() : 0).arg(pos).arg(valueText(punkte));
    };
    // The shooters whose lines the minimum total keeps.
    std::map<qint64, double> totals;
    for (const ResultLine& r : lines.results)
        if (const auto& user = shooterIds[size_t(r.shooter)])
            totals[*user] += r.punkte;
    QStringList wanted;
    for (const ResultLine& r : lines.results) {
        const auto& user = shooterIds[size_t(r.shooter)];
        if (!user || (minimum && db::pointSum(totals[*user]) < *minimum))
            continue;
        wanted << rowKey(*user, db::Value(s.vorlage[size_t(r.passageRow)].value(13).toLongLong()), r.pos, r.punkte);
    }
    if (wanted.isEmpty())
        return std::nullopt;
    // The exercises of the programme chosen, or, for a programme to create, of those of its name (an
    // earlier import of the file created one).
    std::map<qint64, std::multiset<QString>> held;
    for (const db::Row& r : c.query(QStringLiteral("SELECT p.uebungID, p.userID, p.subID, p.pos, p.punkte FROM punkte p"
                                                   " JOIN uebungen u ON u.uebungID = p.uebungID"
                                                   " WHERE u.progID IN (SELECT progID FROM programme WHERE progID = ?"
                                                   " OR description = ?)"),
                                    {samePassages ? s.vorlageProgId : 0,
                                     samePassages ? db::Value() : db::Value(s.vorlageText)}))
        held[r.at(0).toInt()].insert(rowKey(r.at(1).toInt(), r.at(2), r.at(3).toInt(), r.at(4).toDouble()));
    for (auto& [uebungID, rows] : held) {
        bool all = true;
        for (const QString& k : wanted) {
            const auto it = rows.find(k);
            if (it == rows.end()) {
                all = false;
                break;
            }
            rows.erase(it);
        }
        if (!all)
            continue;
        const std::optional<db::Row> e = c.queryOne(QStringLiteral("SELECT description, Datum FROM uebungen WHERE uebungID = ?"),
                                                     {uebungID});
        HoldingExercise h;
        h.uebungID = uebungID;
        if (e) {
            h.description = trimmedText(e->at(0));
            h.datum = e->at(1).toDateTime().date();
        }
        return h;
    }
    return std::nullopt;
}

QString holdingExerciseText(const HoldingExercise& e)
{
    return QStringLiteral("« %1 » du %2").arg(e.description, e.datum.toString(QStringLiteral("dd.MM.yyyy")));
}

std::optional<HoldingExercise> declinedAsImported(db::Connection& c, const ProgrammeImportState& s)
{
    const std::optional<HoldingExercise> holding = exerciseHoldingResults(c, s);
    if (!holding)
        return std::nullopt;
    const ui::Answer a = ui::Ui().msgBox(QStringLiteral("Les résultats de ce fichier se trouvent déjà dans l'exercice %1.\r\n"
                                                        "Les importer une seconde fois, dans un nouvel exercice?")
                                             .arg(holdingExerciseText(*holding)),
                                         ui::Icon::Question, ui::Buttons::YesNo, ui::Answer::No, ui::kAppTitle);
    return a == ui::Answer::Yes ? std::nullopt : holding;
}

QString resultsNotImportedText(int notFound, int withoutLicence)
{
    QString text;
    if (const int unknown = notFound - withoutLicence; unknown > 0)
        text += QStringLiteral("%1 ligne(s) de résultat n'ont pas été importée(s): leur tireur ne se trouve pas dans cette "
                               "banque de données.\r\n")
                    .arg(unknown);
    if (withoutLicence > 0)
        text += QStringLiteral("%1 ligne(s) de résultat n'ont pas été importée(s): elles ne portent pas de numéro de "
                               "licence, et lui seul nomme leur tireur.\r\n")
                    .arg(withoutLicence);
    return text;
}

ProgrammeImportOutcome runProgrammeImport(db::Connection& c, ProgrammeImportState& state, const QDateTime& now)
{
    const std::optional<double> minimum = numberOrNone(state.resultat);
    if (!minimum)
        throw ImportRunFailure(QStringLiteral("Résultat doit être numérique!"));
    ProgrammeImportState s = state;
    PassLines lines;
    try {
        lines = readPassLines(s);
    } catch (const ImportFailure& e) {
        throw ImportRunFailure(e.message());
    }
    ProgrammeImportOutcome out;
    try {
        db::Transaction tx(c);
        QString place;
        createMasters(c, s, place, now, out.year);
        const SecondPass pass = writeRows(c, s, lines, place);
        out.written = pass.written;
        out.errors = pass.errors;
        out.resultsNotFound = pass.resultsNotFound;
        out.resultsWithoutLicence = pass.resultsWithoutLicence;
        // Not one result came in: the exercise and its masters would hold nothing of the file. The
        // transaction is not committed, and the file may be imported once its shooters are there.
        if (pass.written == 0 && !lines.results.empty()) {
            tx.rollback();
            out.year = YearMove();
            return out;
        }
        // The file brings the flag as another installation stored it. Where the program computes
        // it, each sheet takes it by the one rule, as a sheet typed here would; a flag a person
        // ticks comes in as the file gives it.
        figures::recountFlags(c, s.uebungIdNew.toLongLong(), true);
        out.uebungID = s.uebungIdNew.toLongLong();
        // The minimum total: a shooter whose points in the new exercise stay below it loses them all.
        const int removed = c.execute(
            QStringLiteral(
                "DELETE FROM punkte WHERE uebungID = ? AND userID IN (SELECT userID FROM punkte WHERE uebungID = ? "
                "GROUP BY userID HAVING POINTSUM(Sum(punkte)) < ?)"),
            {out.uebungID, out.uebungID, *minimum});
        out.kept = out.written - removed;
        tx.commit();
    } catch (const MasterRefused& e) {
        throw ImportRunFailure(kImportFailed + QStringLiteral("\r\n") +
                                   QStringLiteral("Impossible d'enregistrer %1: rien n'a été importé.").arg(e.text),
                               e.refusals);
    } catch (const db::DbError& e) {
        throw ImportRunFailure(kImportFailed + QStringLiteral("\r\n") + e.message());
    } catch (const std::exception& e) {
        throw ImportRunFailure(kImportFailed + QStringLiteral("\r\n") + QString::fromUtf8(e.what()));
    }
    state = s;
    return out;
}

} // namespace exchange
