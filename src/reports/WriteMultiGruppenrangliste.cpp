#include "reports/WriteMultiGruppenrangliste.h"

#include "evaluation/EvaluationState.h"
#include "evaluation/TieBreak.h"
#include "evaluation/groups/GroupRanking.h"
#include "reports/ReportFormat.h"
#include "reports/ReportFrame.h"

#include "platform/db/Functions.h"

#include <QStringList>
#include <algorithm>
#include <cstring>
#include <optional>
#include <unordered_map>

namespace reports {

namespace {

struct Exercise {
    int uebungID = 0;
    QString description;
    db::Value datum;
    db::Value faktorP;
};

// A member's line in a cell: one per result and weapon of the run.
struct Line {
    QString namen, vorname, third; // third: shooter type or weapon
    db::Value resultatber;
    qint64 userID, gewehrID;
    // The result as the order reads it.
    bool noResult = resultatber.isNull();
    double result = noResult ? 0.0 : resultatber.toDouble();
};

// What the list shows of a group name in an exercise.
struct Cell {
    bool hasResult = false;
    QString result;
    std::vector<qint64> sections; // the sections of its members, once per member
    std::vector<Line> lines;      // detailed layout
};

const QString kProfileExercises = QStringLiteral("SELECT uebungID FROM subauswertung WHERE auswID = ?");

// Steps through the rows of a statement; nothing of them is kept but what the callback takes.
template <class Take>
void eachRow(db::Connection& conn, const QString& sql, const db::Params& params, Take&& take)
{
    db::Statement st = conn.prepare(sql);
    st.bindAll(params);
    while (st.step())
        take(st);
}

// The formatted numbers of the list: each value formatted once.
class Formatted {
public:
    explicit Formatted(QString pattern)
        : m_pattern(std::move(pattern))
    {
    }
    QString operator()(const db::Value& value)
    {
        if (value.isNullOrEmpty())
            return QString();
        const double number = value.toDouble();
        quint64 bits;
        std::memcpy(&bits, &number, sizeof bits);
        const auto [at, added] = m_texts.try_emplace(bits);
        if (added)
            at->second = Fmt(value, m_pattern);
        return at->second;
    }

private:
    QString m_pattern;
    std::unordered_map<quint64, QString> m_texts;
};

struct PairHash {
    size_t operator()(const std::pair<qint64, qint64>& p) const
    {
        return std::hash<qint64>()(p.first * 1000003 + p.second);
    }
};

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

    // The columns: the profile's exercises with rows in the run, one per programme factor. The
    // run's distinct factors are found first: grouping every row of the run with its exercise sorts
    // them all.
    std::vector<Exercise> exercises;
    for (const db::Row& r : conn.query(
             QStringLiteral("SELECT sa.subID, u.description, u.Datum, ra.faktorP, u.uebungID FROM uebungen u"
                            " INNER JOIN subauswertung sa ON sa.uebungID = u.uebungID"
                            " INNER JOIN (SELECT DISTINCT uebungID, faktorP FROM resultat_auswertung) ra"
                            " ON ra.uebungID = u.uebungID WHERE sa.auswID = ?"
                            " GROUP BY sa.subID, u.uebungID, ra.faktorP ORDER BY u.Datum, sa.subID, ra.faktorP"),
             {auswID}))
        exercises.push_back({int(r.at(4).toInt()), r.at(1).toString(), r.at(2), r.at(3)});
    const GroupColumnWidths widths = groupColumnWidths(ctx.auswAnzahlUebungen);
    const bool detail = ctx.auswDetail;

    // The groups listed, in rank order, as far as the profile lists them.
    const std::vector<db::Row> groups = conn.query(QStringLiteral(
        "SELECT gruppenname, total, subTotal, streichTotal, resultat, rang FROM gruppenrang ORDER BY rang"));
    const size_t listed = ctx.auswAbbrechen <= 0 ? 0 : std::min(groups.size(), size_t(ctx.auswAbbrechen));

    // A cell per listed name (as the database tells names apart) and exercise column: the rows
    // read below find theirs by hash, and rows of names not listed are passed over.
    std::unordered_map<int, size_t> columnOf;
    for (const Exercise& e : exercises)
        columnOf.try_emplace(e.uebungID, columnOf.size());
    std::unordered_map<QString, size_t> nameOf;
    std::vector<size_t> listedName(listed);
    for (size_t i = 0; i < listed; ++i)
        listedName[i] =
            nameOf.try_emplace(db::noCaseKey(groups[i].at(0).toString()), nameOf.size()).first->second;
    std::vector<Cell> cells(nameOf.size() * columnOf.size());
    const auto cellOf = [&](int uebungID, const QString& name) -> Cell* {
        const auto column = columnOf.find(uebungID);
        if (column == columnOf.end())
            return nullptr;
        const auto at = nameOf.find(db::noCaseKey(name));
        return at == nameOf.end() ? nullptr : &cells[at->second * columnOf.size() + column->second];
    };

    // Each cell's result: the first row of its exercise and name.
    Formatted fmt(ctx.sFormat);
    eachRow(conn, QStringLiteral("SELECT uebungID, gruppenname, resultatber, streich FROM gruppen_ausgewertet ORDER BY rowid"),
            {}, [&](const db::Statement& r) {
                Cell* cell = cellOf(int(r.column(0).toInt()), r.column(1).toString());
                if (!cell || cell->hasResult)
                    return;
                const QString value = fmt(r.column(2));
                cell->hasResult = true;
                cell->result = r.column(3).toBool() ? QStringLiteral("<s>") + value + QStringLiteral("</s>") : value;
            });
    // The groups of the cells: those of the fields of the profile's exercises.
    struct Group {
        Cell* cell;
        qint64 uebungID;
    };
    std::unordered_map<qint64, Group> groupOf;
    eachRow(conn,
            QStringLiteral("SELECT g.gruppenid, f.uebungid, g.gruppenname FROM feld f INNER JOIN gruppen g"
                           " ON g.feldid = f.feldID WHERE f.uebungid IN (")
                + kProfileExercises + QStringLiteral(")"),
            {auswID}, [&](const db::Statement& r) {
                const int uebungID = int(r.column(1).toInt());
                if (Cell* cell = cellOf(uebungID, r.column(2).toString()))
                    groupOf.emplace(r.column(0).toInt(), Group{cell, uebungID});
            });
    // The members of those groups, their shooters and sections, each read once and joined here:
    // joining them in the database looks every member row up one by one.
    std::vector<std::pair<const Group*, qint64>> memberships; // group, shooter
    eachRow(conn, QStringLiteral("SELECT gruppenid, userid FROM gruppendefinition"), {}, [&](const db::Statement& r) {
        const std::optional<qint64> group = evaluation::wholeNumber(r.column(0));
        const std::optional<qint64> user = evaluation::wholeNumber(r.column(1));
        if (!group || !user)
            return;
        const auto at = groupOf.find(*group);
        if (at != groupOf.end())
            memberships.push_back({&at->second, *user});
    });
    struct Shooter {
        QString namen, vorname, typ;
        std::optional<qint64> sektionID;
    };
    std::unordered_map<qint64, Shooter> shooters;
    eachRow(conn, QStringLiteral("SELECT UserID, namen, vorname, typ, sektionID FROM schuetzen"), {},
            [&](const db::Statement& r) {
                if (const std::optional<qint64> user = evaluation::wholeNumber(r.column(0)))
                    shooters[*user] = {r.column(1).toString(), r.column(2).toString(), r.column(3).toString(),
                                       evaluation::wholeNumber(r.column(4))};
            });

    // Each cell's sections once, in the people's order of their names; a name once as the
    // database tells names apart.
    std::unordered_map<qint64, QString> sectionNames;
    for (const db::Row& r : conn.query(QStringLiteral("SELECT sektionID, description FROM sektion")))
        if (const std::optional<qint64> section = evaluation::wholeNumber(r.at(0)))
            sectionNames[*section] = r.at(1).toString();
    for (const auto& [group, user] : memberships) {
        const auto shooter = shooters.find(user);
        if (shooter != shooters.end() && shooter->second.sektionID && sectionNames.count(*shooter->second.sektionID))
            group->cell->sections.push_back(*shooter->second.sektionID);
    }
    // The section names in the people's order once; each cell's sections by that place. Each
    // place's name is escaped once and knows the names the database calls equal to it.
    std::unordered_map<qint64, int> sectionPlace;
    std::vector<QString> placeHtml;
    std::vector<int> placeName;
    {
        std::unordered_map<QString, int> place;
        for (const Cell& cell : cells)
            for (qint64 section : cell.sections)
                place.emplace(sectionNames.at(section), 0);
        std::vector<QString> ordered;
        ordered.reserve(place.size());
        for (const auto& [n, unused] : place)
            ordered.push_back(n);
        std::sort(ordered.begin(), ordered.end(),
                  [](const QString& a, const QString& b) { return db::compareSort(a, b) < 0; });
        std::unordered_map<QString, int> sameName;
        for (size_t i = 0; i < ordered.size(); ++i) {
            place[ordered[i]] = int(i);
            placeHtml.push_back(Html(ordered[i]));
            placeName.push_back(sameName.try_emplace(db::noCaseKey(ordered[i]), int(sameName.size())).first->second);
        }
        for (const auto& [section, name] : sectionNames)
            if (const auto at = place.find(name); at != place.end())
                sectionPlace.emplace(section, at->second);
    }
    std::vector<int> places;
    const auto sectionsText = [&](const Cell& cell) {
        places.clear();
        for (qint64 section : cell.sections)
            places.push_back(sectionPlace.at(section));
        std::sort(places.begin(), places.end());
        QString text;
        int previous = -1;
        for (int at : places) {
            if (previous >= 0 && placeName[size_t(at)] == placeName[size_t(previous)])
                continue;
            if (previous >= 0)
                text += QStringLiteral(", ");
            text += placeHtml[size_t(at)];
            previous = at;
        }
        return text;
    };

    if (detail) {
        // The run's results by shooter and exercise, and the weapons' names.
        struct Result {
            qint64 gewehrID;
            db::Value resultatber;
        };
        std::unordered_map<std::pair<qint64, qint64>, std::vector<Result>, PairHash> results;
        eachRow(conn, QStringLiteral("SELECT userID, uebungID, gewehrID, resultatber FROM resultat_auswertung"), {},
                [&](const db::Statement& r) {
                    const std::optional<qint64> user = evaluation::wholeNumber(r.column(0));
                    const std::optional<qint64> exercise = evaluation::wholeNumber(r.column(1));
                    const std::optional<qint64> weapon = evaluation::wholeNumber(r.column(2));
                    if (user && exercise && weapon)
                        results[{*user, *exercise}].push_back({*weapon, r.column(3)});
                });
        std::unordered_map<qint64, QString> weapons;
        for (const db::Row& r : conn.query(QStringLiteral("SELECT gewehrID, description FROM gewehr")))
            if (const std::optional<qint64> weapon = evaluation::wholeNumber(r.at(0)))
                weapons[*weapon] = r.at(1).toString();
        for (const auto& [group, user] : memberships) {
            const auto shooter = shooters.find(user);
            if (shooter == shooters.end())
                continue;
            const auto found = results.find({user, group->uebungID});
            if (found == results.end())
                continue;
            for (const Result& result : found->second) {
                const auto weapon = weapons.find(result.gewehrID);
                if (weapon == weapons.end())
                    continue;
                const Shooter& s = shooter->second;
                group->cell->lines.push_back(
                    {s.namen, s.vorname, schtyp ? s.typ : weapon->second, result.resultatber, user, result.gewehrID});
            }
        }
        // Best result first (no result last), then by name, first name, shooter and weapon.
        const auto before = [](const Line& a, const Line& b) {
            if (a.noResult != b.noResult)
                return b.noResult;
            if (!a.noResult && a.result != b.result)
                return a.result > b.result;
            if (const int c = db::compareSort(a.namen, b.namen))
                return c < 0;
            if (const int c = db::compareSort(a.vorname, b.vorname))
                return c < 0;
            if (a.userID != b.userID)
                return a.userID < b.userID;
            return a.gewehrID < b.gewehrID;
        };
        for (Cell& cell : cells)
            std::sort(cell.lines.begin(), cell.lines.end(), before);
    }

    WriteReportHead(file);
    const QString image = logoImage(logo);
    const QString rule = QStringLiteral("<tr><td colspan=\"") + QString::number(widths.ruleColspan)
                         + QStringLiteral("\"><hr size=\"1\"></td></tr>");
    const QString table = QStringLiteral("<table width=\"") + QString::number(widths.table)
                          + QStringLiteral("\" border=\"0\" cellspacing=\"0\" cellpadding=\"0\">");
    RowColours colour(kRowGrey);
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
        for (size_t i = 0; i < listed; ++i) {
            const db::Row& g = groups[i];
            const QString name = g.at(0).toString();
            file.lines({QStringLiteral("<tr bgcolor=\"") + colour.current() + QStringLiteral("\">"), QStringLiteral("<td>"),
                        table, QStringLiteral("<tr>"),
                        QStringLiteral("<td width=\"40\" class=\"Normal\">") + Stored(g.at(5)) + QStringLiteral("</td>"),
                        QStringLiteral("<td width=\"150\" class=\"NormalFett\">") + Html(name) + QStringLiteral("</td>")});
            for (const Exercise& e : exercises) {
                Cell& cell = cells[listedName[i] * columnOf.size() + columnOf.at(e.uebungID)];
                file.lines({QStringLiteral("<td width=\"275\" align=\"left\" valign=\"top\">"),
                            QStringLiteral("<table width=\"275\" border=\"0\" cellspacing=\"0\" cellpadding=\"0\">"),
                            QStringLiteral("<tr>"),
                            QStringLiteral("<td class=\"NormalFett\" width=\"45\">") + cell.result
                                + QStringLiteral("</td>"),
                            QStringLiteral("<td colspan=\"2\" class=\"NormalFett\">") + sectionsText(cell)
                                + QStringLiteral("</td>"),
                            QStringLiteral("</tr>")});
                for (const Line& m : cell.lines)
                    file.lines({QStringLiteral("<tr>"),
                                QStringLiteral("<td class=\"Normal\" width=\"45\">") + fmt(m.resultatber)
                                    + QStringLiteral("</td>"),
                                QStringLiteral("<td width=\"140\" class=\"Normal\">")
                                    + ShortHtml(m.namen + QLatin1Char(' ') + m.vorname, 22) + QStringLiteral("</td>"),
                                QStringLiteral("<td width=\"90\" class=\"Normal\">") + Html(m.third) + QStringLiteral("</td>"),
                                QStringLiteral("</tr>")});
                file.lines({QStringLiteral("</table>"), QStringLiteral("</td>")});
            }
            file.lines({
                QStringLiteral("<td width=\"60\" class=\"Normal\"><div align=\"center\">") + fmt(g.at(1))
                    + QStringLiteral("</div></td>"),
                QStringLiteral("<td width=\"60\"><div align=\"center\" class=\"Normal\">") + fmt(g.at(2))
                    + QStringLiteral("</div></td>"),
                QStringLiteral("<td width=\"60\" class=\"Normal\"><div align=\"center\">") + fmt(g.at(3))
                    + QStringLiteral("</div></td>"),
                QStringLiteral("<td width=\"60\" class=\"NormalFett\"><div align=\"center\">") + fmt(g.at(4))
                    + QStringLiteral("</div></td>"),
                QStringLiteral("</tr>"),
                QStringLiteral("</table>"),
                QStringLiteral("</td>"),
                QStringLiteral("</tr>"),
            });
            colour.next();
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
        for (size_t i = 0; i < listed; ++i) {
            const db::Row& g = groups[i];
            const QString name = g.at(0).toString();
            file.lines({QStringLiteral("<tr bgcolor=\"") + colour.current() + QStringLiteral("\">"),
                        QStringLiteral("<td class=\"Normal\">") + Stored(g.at(5)) + QStringLiteral("</td>"),
                        QStringLiteral("<td class=\"Normal\">") + Html(name) + QStringLiteral("</td>")});
            for (const Exercise& e : exercises) {
                Cell& cell = cells[listedName[i] * columnOf.size() + columnOf.at(e.uebungID)];
                file.lines({QStringLiteral("<td class=\"Normal\">") + cell.result + QStringLiteral("</td>"),
                            QStringLiteral("<td width=\"1000\" class=\"Normal\">") + sectionsText(cell)
                                + QStringLiteral("</td>")});
            }
            file.lines({QStringLiteral("<td class=\"Normal\" width=\"50\"><div align=\"right\">") + fmt(g.at(4))
                            + QStringLiteral("</div></td>"),
                        QStringLiteral("</tr>")});
            colour.next();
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
