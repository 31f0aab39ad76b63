#include "app/GroupNames.h"

#include "app/Converters.h"
#include "platform/db/Functions.h"

#include <QRegularExpression>
#include <QStringList>
#include <algorithm>
#include <optional>

namespace groupnames {

Apart::Apart(const std::vector<QString>& borne)
{
    for (const QString& name : borne)
        bear(name);
}

QString Apart::name(const QString& read)
{
    for (int n = 2;; ++n) {
        const QString apart = QStringLiteral("%1 (%2)").arg(read).arg(n);
        if (m_borne.insert(db::noCaseKey(apart)).second)
            return apart;
    }
}

bool Apart::borne(const QString& read) const
{
    return m_borne.count(db::noCaseKey(db::nameText(read))) > 0;
}

void Apart::bear(const QString& read)
{
    m_borne.insert(db::noCaseKey(db::nameText(read)));
}

namespace {

// Every group's members, by its id.
std::map<qint64, Members> membersOfGroups(db::Connection& c)
{
    std::map<qint64, Members> out;
    db::Statement st = c.prepare(
        QStringLiteral("SELECT gruppenid, userid FROM gruppendefinition WHERE gruppenid IS NOT NULL AND userid IS NOT NULL"));
    while (st.step())
        out[st.column(0).toInt()].insert(st.column(1).toInt());
    return out;
}

} // namespace

std::map<Members, std::vector<QString>> teamNamesByMembers(db::Connection& c)
{
    const std::map<qint64, Members> members = membersOfGroups(c);
    std::map<Members, std::vector<QString>> out;
    db::Statement st = c.prepare(QStringLiteral("SELECT g.gruppenid, g.gruppenname FROM ")
                                 + QLatin1String(kGroupsOfExercises) + QStringLiteral(" WHERE u.uebungID IS NOT NULL"));
    while (st.step()) {
        const auto m = members.find(st.column(0).toInt());
        const QString read = db::nameText(NullToText(st.column(1)));
        if (m == members.end() || read.isEmpty())
            continue;
        std::vector<QString>& names = out[m->second];
        const QString key = db::noCaseKey(read);
        if (std::ranges::none_of(names, [&](const QString& n) { return db::noCaseKey(n) == key; }))
            names.push_back(read);
    }
    return out;
}

namespace {

// "name (n)", the form of a name given to tell a group apart; a name told apart from one told apart
// before ("name (2) (2)") is of the same family. The program counts from 2, one for each group of
// the name: a year in brackets ("Team (2024)") is part of a name of its own.
const QRegularExpression& apartForm()
{
    static const QRegularExpression form(QStringLiteral("^(.*?)(?: \\((?:[2-9]|[1-9][0-9]{1,2})\\))+$"));
    return form;
}

} // namespace

QString baseName(const QString& read)
{
    const QRegularExpressionMatch m = apartForm().match(read);
    return m.hasMatch() ? m.captured(1) : read;
}

std::vector<QString> familyNames(const std::map<Members, std::vector<QString>>& teams, const Members& members,
                                 const QString& read)
{
    const auto team = members.empty() ? teams.end() : teams.find(members);
    if (team == teams.end())
        return {};
    // Another base is another team.
    const QString base = db::noCaseKey(baseName(read));
    std::vector<QString> out;
    for (const QString& name : team->second)
        if (db::noCaseKey(baseName(name)) == base)
            out.push_back(name);
    return out;
}

std::optional<QString> teamName(const std::map<Members, std::vector<QString>>& teams, const Members& members,
                                const QString& read)
{
    const std::vector<QString> names = familyNames(teams, members, read);
    return names.size() == 1 ? std::optional<QString>(names.front()) : std::nullopt;
}

bool unsettled(db::Connection& c)
{
    std::set<std::pair<qint64, QString>> named;
    db::Statement st
        = c.prepare(QStringLiteral("SELECT u.uebungID, g.gruppenname FROM ") + QLatin1String(kGroupsOfExercises));
    while (st.step()) {
        const db::Value stored = st.column(1);
        if (stored.isNull())
            continue;
        const QString read = db::nameText(stored.toString());
        if (read != stored.toString())
            return true;
        const db::Value exercise = st.column(0);
        if (!read.isEmpty() && !exercise.isNull() && !named.emplace(exercise.toInt(), db::noCaseKey(read)).second)
            return true;
    }
    return false;
}

QString settle(db::Connection& c)
{
    struct Group {
        qint64 gruppenid;
        std::optional<qint64> uebungID;
        QString stored, read, field, exercise;
    };
    std::vector<Group> groups; // by id
    std::vector<QString> borne;
    for (const db::Row& r :
         c.query(QStringLiteral("SELECT g.gruppenid, u.uebungID, g.gruppenname, f.Feldname, u.description FROM ")
                 + QLatin1String(kGroupsOfExercises)
                 + QStringLiteral(" WHERE g.gruppenname IS NOT NULL ORDER BY g.gruppenid"))) {
        const QString stored = r.at(2).toString();
        groups.push_back({r.at(0).toInt(), r.at(1).isNull() ? std::nullopt : std::optional<qint64>(r.at(1).toInt()),
                          stored, db::nameText(stored), NullToText(r.at(3)), NullToText(r.at(4))});
        borne.push_back(stored);
    }
    const std::map<qint64, Members> members = membersOfGroups(c);

    // The teams, as the earlier version ranked them: by the stored name, letter case aside. A group of
    // no exercise's field (none, or that of an exercise deleted) stands in no list, and one without a
    // name is a team of its own anyway.
    std::map<QString, std::vector<size_t>> byStoredName;
    for (size_t i = 0; i < groups.size(); ++i)
        if (groups[i].uebungID && !groups[i].read.isEmpty())
            byStoredName[db::noCaseKey(groups[i].stored)].push_back(i);
    std::vector<std::vector<size_t>> teams;
    for (const auto& [name, ofName] : byStoredName) {
        std::map<qint64, int> perExercise;
        for (size_t i : ofName)
            ++perExercise[*groups[i].uebungID];
        if (std::ranges::all_of(perExercise, [](const auto& e) { return e.second == 1; })) {
            teams.push_back(ofName);
            continue;
        }
        // An exercise with two groups of the name: which of them a group of another exercise goes
        // with, only its members can tell; where they do not, each group is a team of its own.
        std::map<Members, std::vector<size_t>> byMembers;
        for (size_t i : ofName) {
            const auto m = members.find(groups[i].gruppenid);
            if (m != members.end())
                byMembers[m->second].push_back(i);
            else
                teams.push_back({i});
        }
        for (const auto& [set, same] : byMembers) {
            std::set<qint64> exercises;
            for (size_t i : same)
                exercises.insert(*groups[i].uebungID);
            if (exercises.size() == same.size())
                teams.push_back(same);
            else
                for (size_t i : same)
                    teams.push_back({i});
        }
    }
    // Entered first, named first.
    std::ranges::sort(teams, [](const auto& a, const auto& b) { return a.front() < b.front(); });

    std::vector<QString> names(groups.size());
    for (size_t i = 0; i < groups.size(); ++i)
        names[i] = groups[i].read;
    // The first of the teams whose names read as one keeps the name; every later one takes a name no
    // group of the file bears, so that it joins no team the earlier version ranked apart.
    Apart apart(borne);
    std::set<QString> named, apartNames; // the names as read, by their keys
    for (const std::vector<size_t>& team : teams) {
        const QString key = db::noCaseKey(groups[team.front()].read);
        if (named.insert(key).second)
            continue;
        apartNames.insert(key);
        const QString name = apart.name(groups[team.front()].read);
        for (size_t i : team)
            names[i] = name;
    }

    db::Statement store = c.prepare(QStringLiteral("UPDATE gruppen SET gruppenname = ? WHERE gruppenid = ?"));
    std::vector<size_t> renamedGroups;
    for (size_t i = 0; i < groups.size(); ++i) {
        if (names[i] != groups[i].stored)
            store.execute({names[i], groups[i].gruppenid});
        if (names[i] != groups[i].read)
            renamedGroups.push_back(i);
    }
    if (renamedGroups.empty())
        return {};
    // Each group renamed, by its members: groups whose names read as one cannot be told by their names.
    std::map<qint64, QStringList> shooters;
    for (const db::Row& r : c.query(QStringLiteral("SELECT d.gruppenid, s.namen, s.vorname FROM gruppendefinition d"
                                                   " INNER JOIN schuetzen s ON s.UserID = d.userid"
                                                   " ORDER BY s.namen, s.vorname, s.UserID")))
        shooters[r.at(0).toInt()] << (NullToText(r.at(1)) + u' ' + NullToText(r.at(2))).trimmed();
    QStringList renamed;
    for (size_t i : renamedGroups) {
        const Group& g = groups[i];
        const auto who = shooters.find(g.gruppenid);
        const QString members
            = who == shooters.end() ? QString() : QStringLiteral(" (%1)").arg(who->second.join(QStringLiteral(", ")));
        renamed << QStringLiteral("Programme de tir « %1 », champ « %2 »: « %3 »%4 devient « %5 »")
                       .arg(g.exercise, g.field, g.read, members, names[i]);
    }

    // What the rankings computed of such names, read as one, does not stay: the groups' results and
    // keys (as a run resets them), their rows of the competitions, the multi-programme rows of the name.
    db::Statement reset = c.prepare(QStringLiteral(
        "UPDATE gruppen SET resultatgrp = 0, sort1 = 0, sort2 = 0, sort3 = 0, sort4 = 0, stringsort1 = '0',"
        " stringsort2 = '0', stringsort3 = '0', stringsort4 = '0' WHERE gruppenid = ?"));
    db::Statement competitionRows = c.prepare(QStringLiteral("DELETE FROM gruppen_bschiessen WHERE gruppenid = ?"));
    std::set<QString> readNames;
    for (const Group& g : groups) {
        if (!g.uebungID || !apartNames.count(db::noCaseKey(g.read)))
            continue;
        reset.execute({g.gruppenid});
        competitionRows.execute({g.gruppenid});
        readNames.insert(g.read);
    }
    for (const QString& name : readNames)
        for (const char* table : {"gruppen_ausgewertet", "gruppenrang"})
            c.execute(QStringLiteral("DELETE FROM %1 WHERE NAMETEXT(gruppenname) = ? COLLATE VANTREL_NOCASE")
                          .arg(QLatin1String(table)),
                      {name});

    return QStringLiteral("Plusieurs équipes portaient un nom qui se lit de la même façon. Chaque équipe garde ses "
                          "tireurs et son nom est le même dans chaque programme de tir; la première saisie garde son "
                          "nom, les suivantes ont reçu un nom qu'aucun autre groupe ne porte:")
           + kCrLf + renamed.join(kCrLf) + kCrLf + kCrLf
           + QStringLiteral("Leurs résultats de groupe seront établis à la prochaine évaluation. Le nom d'un groupe se "
                            "change dans son éditeur.");
}

} // namespace groupnames
