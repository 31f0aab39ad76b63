#include "app/GroupNames.h"

#include "app/Converters.h"
#include "platform/db/Functions.h"

#include <QStringList>
#include <optional>

namespace groupnames {

Apart::Apart(const std::vector<QString>& borne)
{
    for (const QString& name : borne)
        m_borne.insert(db::noCaseKey(db::nameText(name)));
}

QString Apart::name(qint64 uebungID, const QString& stored)
{
    const QString read = db::nameText(stored);
    if (read.isEmpty() || m_inExercise.emplace(uebungID, db::noCaseKey(read)).second)
        return read;
    for (int n = 2;; ++n) {
        const QString apart = QStringLiteral("%1 (%2)").arg(read).arg(n);
        const QString key = db::noCaseKey(apart);
        if (m_borne.insert(key).second) {
            m_inExercise.emplace(uebungID, key);
            return apart;
        }
    }
}

bool unsettled(db::Connection& c)
{
    std::set<std::pair<qint64, QString>> named;
    db::Statement st = c.prepare(
        QStringLiteral("SELECT f.uebungid, g.gruppenname FROM gruppen g LEFT JOIN feld f ON f.feldID = g.feldid"));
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
        QString stored, field, exercise;
    };
    std::vector<Group> groups;
    std::vector<QString> borne;
    for (const db::Row& r : c.query(QStringLiteral(
             "SELECT g.gruppenid, f.uebungid, g.gruppenname, f.Feldname, u.description FROM gruppen g"
             " LEFT JOIN feld f ON f.feldID = g.feldid LEFT JOIN uebungen u ON u.uebungID = f.uebungid"
             " WHERE g.gruppenname IS NOT NULL ORDER BY g.gruppenid"))) {
        groups.push_back({r.at(0).toInt(), r.at(1).isNull() ? std::nullopt : std::optional<qint64>(r.at(1).toInt()),
                          r.at(2).toString(), NullToText(r.at(3)), NullToText(r.at(4))});
        borne.push_back(groups.back().stored);
    }

    Apart apart(borne);
    QStringList renamed;
    // The names two groups of an exercise read as, which the rankings took for one team.
    std::set<std::pair<qint64, QString>> joined;
    db::Statement store = c.prepare(QStringLiteral("UPDATE gruppen SET gruppenname = ? WHERE gruppenid = ?"));
    for (const Group& g : groups) {
        const QString read = db::nameText(g.stored);
        // A group of no exercise's field stands in no list: its name is only stored as read.
        const QString name = g.uebungID ? apart.name(*g.uebungID, g.stored) : read;
        if (name != g.stored)
            store.execute({name, g.gruppenid});
        if (name == read)
            continue;
        joined.emplace(*g.uebungID, db::noCaseKey(read));
        renamed << QStringLiteral("Programme de tir « %1 », champ « %2 »: « %3 » devient « %4 »")
                       .arg(g.exercise, g.field, read, name);
    }
    if (renamed.isEmpty())
        return {};

    // What the rankings computed of such a name as one team does not stay: the groups' results and
    // keys (as a run resets them), their rows of the competitions, the multi-programme rows of the name.
    db::Statement reset = c.prepare(QStringLiteral(
        "UPDATE gruppen SET resultatgrp = 0, sort1 = 0, sort2 = 0, sort3 = 0, sort4 = 0, stringsort1 = '0',"
        " stringsort2 = '0', stringsort3 = '0', stringsort4 = '0' WHERE gruppenid = ?"));
    db::Statement competitionRows = c.prepare(QStringLiteral("DELETE FROM gruppen_bschiessen WHERE gruppenid = ?"));
    std::set<QString> names;
    for (const Group& g : groups) {
        const QString read = db::nameText(g.stored);
        if (!g.uebungID || !joined.count({*g.uebungID, db::noCaseKey(read)}))
            continue;
        reset.execute({g.gruppenid});
        competitionRows.execute({g.gruppenid});
        names.insert(read);
    }
    for (const QString& name : names)
        for (const char* table : {"gruppen_ausgewertet", "gruppenrang"})
            c.execute(QStringLiteral("DELETE FROM %1 WHERE NAMETEXT(gruppenname) = ? COLLATE VANTREL_NOCASE")
                          .arg(QLatin1String(table)),
                      {name});

    return QStringLiteral("Dans un même programme de tir, plusieurs groupes portaient un nom qui se lit de la même "
                          "façon. Chaque groupe garde ses tireurs; ceux qui suivent le premier ont reçu un nom qui les "
                          "distingue:")
           + kCrLf + renamed.join(kCrLf) + kCrLf + kCrLf
           + QStringLiteral("Leurs résultats de groupe seront établis à la prochaine évaluation. Le nom d'un groupe se "
                            "change dans son éditeur.");
}

} // namespace groupnames
