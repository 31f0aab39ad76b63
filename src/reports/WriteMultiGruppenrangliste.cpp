#include "reports/WriteMultiGruppenrangliste.h"

#include "evaluation/EvaluationState.h"
#include "evaluation/TieBreak.h"
#include "evaluation/groups/GroupRanking.h"
#include "reports/ReportFormat.h"
#include "reports/ReportFrame.h"

#include "platform/db/Functions.h"

#include <QStringList>
#include <algorithm>
#include <map>
#include <optional>
#include <set>
#include <unordered_map>

namespace reports {

namespace {

struct Exercise {
    int uebungID = 0;
    QString description;
    db::Value datum;
    db::Value faktorP;
};

// An exercise and a group name, the name compared as the database compares it.
struct Key {
    int uebungID;
    QString name;
};
struct KeyLess {
    bool operator()(const Key& a, const Key& b) const
    {
        if (a.uebungID != b.uebungID)
            return a.uebungID < b.uebungID;
        return evaluation::GroupNameLess()(a.name, b.name);
    }
};

struct Member {
    QString name;
    db::Value resultatber;
    QString third; // shooter type or weapon
};

const QString kProfileExercises = QStringLiteral("SELECT uebungID FROM subauswertung WHERE auswID = ?");

} // namespace

GroupColumnWidths groupColumnWidths(int exercises)
{
    return {exercises * 275 + 430, 2 * exercises + 1, 2 * exercises + 3};
}

void WriteMultiGruppenrangliste(db::Connection& conn, const evaluation::AuswertungContext& ctx)
{
    const int auswID = currentAuswID;
    ReportFile file = OpenReportFile(ctx.auswDescription);
    const ReportLogo logo = GetReportLogo();
    const bool schtyp = IsTrue(conn.scalar(QStringLiteral("SELECT schtyp FROM auswertung WHERE auswID = ?"), {auswID}));

    // The columns: the profile's exercises with rows in the run, one per programme factor.
    std::vector<Exercise> exercises;
    for (const db::Row& r : conn.query(
             QStringLiteral("SELECT sa.subID, u.description, u.Datum, ra.faktorP, u.uebungID FROM uebungen u"
                            " INNER JOIN subauswertung sa ON sa.uebungID = u.uebungID"
                            " INNER JOIN resultat_auswertung ra ON ra.uebungID = u.uebungID WHERE sa.auswID = ?"
                            " GROUP BY sa.subID, u.uebungID, ra.faktorP ORDER BY u.Datum, sa.subID, ra.faktorP"),
             {auswID}))
        exercises.push_back({int(r.at(4).toInt()), r.at(1).toString(), r.at(2), r.at(3)});
    const GroupColumnWidths widths = groupColumnWidths(ctx.auswAnzahlUebungen);
    const bool detail = ctx.auswDetail;

    // What the cells show, read once: each group's result per exercise, its sections per exercise
    // and, in the detailed layout, its members per exercise.
    std::map<Key, QString, KeyLess> results;
    for (const db::Row& r : conn.query(QStringLiteral("SELECT uebungID, gruppenname, resultatber, streich"
                                                      " FROM gruppen_ausgewertet ORDER BY rowid"))) {
        const QString value = Fmt(r.at(2), ctx.sFormat);
        results.emplace(Key{int(r.at(0).toInt()), r.at(1).toString()},
                        r.at(3).toBool() ? QStringLiteral("<s>") + value + QStringLiteral("</s>") : value);
    }
    // Sections and members are read unsorted, grouped by ids, and put in order per group here:
    // sorting every member row of the festival by names in the database costs far more than
    // ordering the few rows of each group. The rows are gathered by group id first and each
    // group's rows joined to its exercise and name once.
    std::unordered_map<qint64, Key> groupKeys;
    for (const db::Row& r : conn.query(QStringLiteral("SELECT g.gruppenid, f.uebungid, g.gruppenname FROM feld f"
                                                      " INNER JOIN gruppen g ON g.feldid = f.feldID"
                                                      " WHERE f.uebungid IN (")
                                           + kProfileExercises + QStringLiteral(")"),
                                       {auswID}))
        groupKeys.emplace(r.at(0).toInt(), Key{int(r.at(1).toInt()), r.at(2).toString()});
    // Gathers per group id, then hands each group's rows to its exercise and name.
    const auto byKey = [&groupKeys](auto& byGroup, auto& byName) {
        for (auto& [id, list] : byGroup) {
            auto& target = byName[groupKeys.at(id)];
            for (auto& item : list)
                target.push_back(std::move(item));
        }
    };
    // The members of those groups, their shooters and sections, each read once and joined here:
    // joining them in the database looks every member row up one by one.
    const auto id = [](const db::Value& v) -> std::optional<qint64> {
        if (v.type() == db::Value::Type::Int)
            return v.toInt();
        if (v.type() == db::Value::Type::Double && v.toDouble() == double(qint64(v.toDouble())))
            return qint64(v.toDouble());
        return std::nullopt;
    };
    std::vector<std::pair<qint64, qint64>> memberships; // group, shooter
    for (const db::Row& r : conn.query(QStringLiteral("SELECT gruppenid, userid FROM gruppendefinition"))) {
        const std::optional<qint64> group = id(r.at(0));
        const std::optional<qint64> user = id(r.at(1));
        if (group && user && groupKeys.count(*group))
            memberships.push_back({*group, *user});
    }
    struct Shooter {
        QString namen, vorname, typ;
        std::optional<qint64> sektionID;
    };
    std::unordered_map<qint64, Shooter> shooters;
    for (const db::Row& r : conn.query(QStringLiteral("SELECT UserID, namen, vorname, typ, sektionID FROM schuetzen")))
        if (const std::optional<qint64> user = id(r.at(0)))
            shooters[*user] = {r.at(1).toString(), r.at(2).toString(), r.at(3).toString(), id(r.at(4))};
    std::map<Key, QStringList, KeyLess> sections;
    {
        std::unordered_map<qint64, QString> sectionNames;
        for (const db::Row& r : conn.query(QStringLiteral("SELECT sektionID, description FROM sektion")))
            if (const std::optional<qint64> section = id(r.at(0)))
                sectionNames[*section] = r.at(1).toString();
        // Each section of a group once.
        std::unordered_map<qint64, std::set<qint64>> sectionsOf;
        for (const auto& [group, user] : memberships) {
            const auto shooter = shooters.find(user);
            if (shooter != shooters.end() && shooter->second.sektionID
                && sectionNames.count(*shooter->second.sektionID))
                sectionsOf[group].insert(*shooter->second.sektionID);
        }
        std::unordered_map<qint64, QStringList> byGroup;
        for (const auto& [group, ids] : sectionsOf)
            for (qint64 section : ids)
                byGroup[group] << sectionNames.at(section);
        std::map<Key, QStringList, KeyLess> names;
        byKey(byGroup, names);
        // The few section names in the people's order once; each group's names by that place.
        std::unordered_map<QString, int> place;
        for (const auto& [key, list] : names)
            for (const QString& n : list)
                place.emplace(n, 0);
        std::vector<QString> ordered;
        ordered.reserve(place.size());
        for (const auto& [n, unused] : place)
            ordered.push_back(n);
        std::sort(ordered.begin(), ordered.end(), [](const QString& a, const QString& b) { return db::compareSort(a, b) < 0; });
        for (size_t i = 0; i < ordered.size(); ++i)
            place[ordered[i]] = int(i);
        for (auto& [key, list] : names) {
            std::sort(list.begin(), list.end(), [&place](const QString& a, const QString& b) { return place.at(a) < place.at(b); });
            // A section name once, as the database tells names apart.
            QStringList& shown = sections[key];
            for (qsizetype i = 0; i < list.size(); ++i)
                if (i == 0 || db::compareNoCase(list.at(i - 1), list.at(i)) != 0)
                    shown << Html(list.at(i));
        }
    }
    std::map<Key, std::vector<Member>, KeyLess> members;
    if (detail) {
        struct Line {
            QString namen, vorname, third;
            db::Value resultatber;
            qint64 userID, gewehrID;
        };
        // The run's results by shooter and exercise, and the weapons' names.
        struct Result {
            qint64 gewehrID;
            db::Value resultatber;
        };
        std::map<std::pair<qint64, qint64>, std::vector<Result>> results;
        for (const db::Row& r : conn.query(
                 QStringLiteral("SELECT userID, uebungID, gewehrID, resultatber FROM resultat_auswertung"))) {
            const std::optional<qint64> user = id(r.at(0));
            const std::optional<qint64> exercise = id(r.at(1));
            const std::optional<qint64> weapon = id(r.at(2));
            if (user && exercise && weapon)
                results[{*user, *exercise}].push_back({*weapon, r.at(3)});
        }
        std::unordered_map<qint64, QString> weapons;
        for (const db::Row& r : conn.query(QStringLiteral("SELECT gewehrID, description FROM gewehr")))
            if (const std::optional<qint64> weapon = id(r.at(0)))
                weapons[*weapon] = r.at(1).toString();
        std::unordered_map<qint64, std::vector<Line>> byGroup;
        for (const auto& [group, user] : memberships) {
            const auto shooter = shooters.find(user);
            if (shooter == shooters.end())
                continue;
            const auto found = results.find({user, groupKeys.at(group).uebungID});
            if (found == results.end())
                continue;
            for (const Result& result : found->second) {
                const auto weapon = weapons.find(result.gewehrID);
                if (weapon == weapons.end())
                    continue;
                const Shooter& s = shooter->second;
                byGroup[group].push_back({s.namen, s.vorname, schtyp ? s.typ : weapon->second, result.resultatber, user,
                                          result.gewehrID});
            }
        }
        std::map<Key, std::vector<Line>, KeyLess> lines;
        byKey(byGroup, lines);
        // Best result first (no result last), then by name, first name, shooter and weapon.
        const auto before = [](const Line& a, const Line& b) {
            if (a.resultatber.isNull() != b.resultatber.isNull())
                return b.resultatber.isNull();
            if (!a.resultatber.isNull() && a.resultatber.toDouble() != b.resultatber.toDouble())
                return a.resultatber.toDouble() > b.resultatber.toDouble();
            if (const int c = db::compareSort(a.namen, b.namen))
                return c < 0;
            if (const int c = db::compareSort(a.vorname, b.vorname))
                return c < 0;
            if (a.userID != b.userID)
                return a.userID < b.userID;
            return a.gewehrID < b.gewehrID;
        };
        for (auto& [key, list] : lines) {
            std::sort(list.begin(), list.end(), before);
            std::vector<Member>& shown = members[key];
            shown.reserve(list.size());
            for (const Line& l : list)
                shown.push_back({l.namen + QLatin1Char(' ') + l.vorname, l.resultatber, l.third});
        }
    }
    const std::vector<db::Row> groups = conn.query(QStringLiteral(
        "SELECT gruppenname, total, subTotal, streichTotal, resultat, rang FROM gruppenrang ORDER BY rang"));
    const QString noResult;
    const QStringList noSections;
    const std::vector<Member> noMembers;
    const auto lookup = [](const auto& map, const Key& key, const auto& none) -> const auto& {
        const auto it = map.find(key);
        return it == map.end() ? none : it->second;
    };

    WriteReportHead(file);
    const QString image = logoImage(logo);
    const QString rule = QStringLiteral("<tr><td colspan=\"") + QString::number(widths.ruleColspan)
                         + QStringLiteral("\"><hr size=\"1\"></td></tr>");
    const QString table = QStringLiteral("<table width=\"") + QString::number(widths.table)
                          + QStringLiteral("\" border=\"0\" cellspacing=\"0\" cellpadding=\"0\">");
    RowColours colour(kRowGrey);
    int written = 0;
    if (detail) {
        file.lines({
            QStringLiteral("<table width=\"100%\" border=\"0\" cellspacing=\"0\" cellpadding=\"1\">"),
            QStringLiteral("<tr>"),
            QStringLiteral("<td>"),
            QStringLiteral("<table width=\"980\" border=\"0\" cellspacing=\"0\" cellpadding=\"0\">"),
            QStringLiteral("<tr>"),
            QStringLiteral("<td width=\"750\">") + image + QStringLiteral("</td>"),
            QStringLiteral("<td class=\"Normal10\"><br>") + Html(ctx.auswDescription) + QStringLiteral("</td>"),
            QStringLiteral("</tr>"),
            QStringLiteral("</table>"),
            QStringLiteral("</td>"),
            QStringLiteral("</tr>"),
        });
        const QStringList line = {QStringLiteral("<tr>"), QStringLiteral("<td>"), QStringLiteral("<hr size=\"1\">"),
                                  QStringLiteral("</td>"), QStringLiteral("</tr>")};
        for (const QString& l : line)
            file.line(l);
        file.lines({QStringLiteral("<tr>"), QStringLiteral("<td>"), table, QStringLiteral("<tr>"),
                    QStringLiteral("<td class=\"Normal\" width=\"40\">Rang</td>"),
                    QStringLiteral("<td class=\"Normal\" width=\"150\">Groupe</td>")});
        for (const Exercise& e : exercises)
            file.line(QStringLiteral("<td class=\"Normal\" width=\"275\"><div align=\"left\">") + Html(e.description)
                      + QLatin1Char(' ') + DateText(e.datum) + QStringLiteral("<br>Facteur de programme de tir: ")
                      + Fmt(e.faktorP, QStringLiteral("0.000")) + QStringLiteral("</div></td>"));
        file.lines({
            QStringLiteral("<td class=\"Normal\" width=\"60\"><div align=\"center\">Total de tous les programmes de tir</div></td>"),
            QStringLiteral("<td class=\"Normal\" width=\"60\"><div align=\"center\">Total sans résultats tracés</div></td>"),
            QStringLiteral("<td class=\"Normal\" width=\"60\"><div align=\"center\">Total des résultats tracés</div></td>"),
            QStringLiteral("<td class=\"NormalFett\" width=\"60\"><div align=\"center\"><b>RESULTAT</b></div></td>"),
            QStringLiteral("</tr>"),
            QStringLiteral("</table>"),
            QStringLiteral("</td>"),
            QStringLiteral("</tr>"),
        });
        for (const QString& l : line)
            file.line(l);
        for (const db::Row& g : groups) {
            if (written >= ctx.auswAbbrechen)
                break;
            const QString name = g.at(0).toString();
            file.lines({QStringLiteral("<tr bgcolor=\"") + colour.current() + QStringLiteral("\">"), QStringLiteral("<td>"),
                        table, QStringLiteral("<tr>"),
                        QStringLiteral("<td width=\"40\" class=\"Normal\">") + Stored(g.at(5)) + QStringLiteral("</td>"),
                        QStringLiteral("<td width=\"150\" class=\"NormalFett\">") + Html(name) + QStringLiteral("</td>")});
            for (const Exercise& e : exercises) {
                const Key key{e.uebungID, name};
                file.lines({QStringLiteral("<td width=\"275\" align=\"left\" valign=\"top\">"),
                            QStringLiteral("<table width=\"275\" border=\"0\" cellspacing=\"0\" cellpadding=\"0\">"),
                            QStringLiteral("<tr>"),
                            QStringLiteral("<td class=\"NormalFett\" width=\"45\">") + lookup(results, key, noResult)
                                + QStringLiteral("</td>"),
                            QStringLiteral("<td colspan=\"2\" class=\"NormalFett\">")
                                + lookup(sections, key, noSections).join(QStringLiteral(", ")) + QStringLiteral("</td>"),
                            QStringLiteral("</tr>")});
                for (const Member& m : lookup(members, key, noMembers))
                    file.lines({QStringLiteral("<tr>"),
                                QStringLiteral("<td class=\"Normal\" width=\"45\">") + Fmt(m.resultatber, ctx.sFormat)
                                    + QStringLiteral("</td>"),
                                QStringLiteral("<td width=\"140\" class=\"Normal\">") + ShortHtml(m.name, 22)
                                    + QStringLiteral("</td>"),
                                QStringLiteral("<td width=\"90\" class=\"Normal\">") + Html(m.third) + QStringLiteral("</td>"),
                                QStringLiteral("</tr>")});
                file.lines({QStringLiteral("</table>"), QStringLiteral("</td>")});
            }
            file.lines({
                QStringLiteral("<td width=\"60\" class=\"Normal\"><div align=\"center\">") + Fmt(g.at(1), ctx.sFormat)
                    + QStringLiteral("</div></td>"),
                QStringLiteral("<td width=\"60\"><div align=\"center\" class=\"Normal\">") + Fmt(g.at(2), ctx.sFormat)
                    + QStringLiteral("</div></td>"),
                QStringLiteral("<td width=\"60\" class=\"Normal\"><div align=\"center\">") + Fmt(g.at(3), ctx.sFormat)
                    + QStringLiteral("</div></td>"),
                QStringLiteral("<td width=\"60\" class=\"NormalFett\"><div align=\"center\">") + Fmt(g.at(4), ctx.sFormat)
                    + QStringLiteral("</div></td>"),
                QStringLiteral("</tr>"),
                QStringLiteral("</table>"),
                QStringLiteral("</td>"),
                QStringLiteral("</tr>"),
            });
            colour.next();
            ++written;
        }
    } else {
        file.lines({
            QStringLiteral("<table width=\"100%\" border=\"0\" cellspacing=\"0\" cellpadding=\"1\">"),
            QStringLiteral("<tr>"),
            QStringLiteral("<td width=\"750\" colspan=\"2\">") + image + QStringLiteral("</td>"),
            QStringLiteral("<td colspan=\"") + QString::number(widths.titleColspan)
                + QStringLiteral("\" class=\"Normal10\" align=\"right\"><br>") + Html(ctx.auswDescription)
                + QStringLiteral("</td>"),
            QStringLiteral("</tr>"),
            rule,
            QStringLiteral("<tr>"),
            QStringLiteral("<td class=\"Normal\" width=\"40\">Rang</td>"),
            QStringLiteral("<td class=\"Normal\">Groupe</td>"),
        });
        for (const Exercise& e : exercises)
            file.line(QStringLiteral("<td class=\"Normal\" colspan=\"2\">") + Html(e.description) + QStringLiteral("<BR>")
                      + DateText(e.datum) + QStringLiteral("</td>"));
        file.lines({QStringLiteral("<td class=\"Normal\" width=\"50\"><div align=\"right\">Résultat</div></td>"),
                    QStringLiteral("</tr>"), QStringLiteral("<tr>"),
                    QStringLiteral("<td class=\"Normal\" width=\"40\">&nbsp;</td>"),
                    QStringLiteral("<td class=\"Normal\" width=\"200\">&nbsp;</td>")});
        for (size_t i = 0; i < exercises.size(); ++i)
            file.lines({QStringLiteral("<td class=\"Normal\">Points&nbsp;&nbsp; </td>"),
                        QStringLiteral("<td class=\"Normal\">Section</td>")});
        file.lines({QStringLiteral("<td class=\"Normal\" width=\"50\"><div align=\"right\"></div></td>"),
                    QStringLiteral("</tr>"), rule});
        for (const db::Row& g : groups) {
            if (written >= ctx.auswAbbrechen)
                break;
            const QString name = g.at(0).toString();
            file.lines({QStringLiteral("<tr bgcolor=\"") + colour.current() + QStringLiteral("\">"),
                        QStringLiteral("<td class=\"Normal\">") + Stored(g.at(5)) + QStringLiteral("</td>"),
                        QStringLiteral("<td class=\"Normal\">") + Html(name) + QStringLiteral("</td>")});
            for (const Exercise& e : exercises) {
                const Key key{e.uebungID, name};
                file.lines({QStringLiteral("<td class=\"Normal\">") + lookup(results, key, noResult) + QStringLiteral("</td>"),
                            QStringLiteral("<td width=\"1000\" class=\"Normal\">")
                                + lookup(sections, key, noSections).join(QStringLiteral(", ")) + QStringLiteral("</td>")});
            }
            file.lines({QStringLiteral("<td class=\"Normal\" width=\"50\"><div align=\"right\">") + Fmt(g.at(4), ctx.sFormat)
                            + QStringLiteral("</div></td>"),
                        QStringLiteral("</tr>")});
            colour.next();
            ++written;
        }
    }
    file.line(QStringLiteral("</table>"));
    FinishReport(file);
}

void CreateGruppenrangliste(db::Connection& conn, const evaluation::AuswertungContext& ctx)
{
    evaluation::CreateGruppenrang(conn, currentAuswID, ctx);
    WriteMultiGruppenrangliste(conn, ctx);
}

} // namespace reports
