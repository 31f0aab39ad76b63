#include "reports/WriteMultiGruppenrangliste.h"

#include "evaluation/EvaluationRun.h"
#include "evaluation/EvaluationState.h"
#include "evaluation/TieBreak.h"
#include "evaluation/groups/GroupRanking.h"
#include "evaluation/groups/GroupResults.h"
#include "reports/ReportFormat.h"
#include "reports/ReportFrame.h"
#include "reports/WettkampfLine.h"

#include "platform/db/Functions.h"
#include "platform/shell/TextFile.h"

#include <QStringList>
#include <algorithm>
#include <exception>
#include <functional>
#include <cmath>
#include <optional>
#include <string>
#include <string_view>
#include <thread>
#include <unordered_map>

namespace reports {

namespace {

struct GroupExercise {
    int uebungID = 0;
    QString description;
    db::Value datum;
    db::Value faktorP;
};

// The bytes of a text as the report file holds it.
std::string encoded(const QString& text)
{
    std::string out;
    shell::appendWindows1252(out, text, shell::Unmappable::CharRef);
    return out;
}

// A shooter of the list, and the pieces of his lines made once: he stands in one cell per
// exercise.
struct GroupShooter {
    QString namen, vorname, typ;
    std::optional<qint64> sektionID;
    std::optional<std::string> name; // ShortHtml of his names
    std::optional<std::string> type; // Html of his shooter type
    // The sort keys of his names, made the first time his lines are ordered by name.
    std::optional<std::pair<QString, QString>> sortKeys;

    const std::pair<QString, QString>& keys()
    {
        if (!sortKeys)
            sortKeys.emplace(db::sortTextKey(namen), db::sortTextKey(vorname));
        return *sortKeys;
    }
};

// A result of the run: one per shooter, exercise and weapon, chained to the next of the same
// shooter and exercise in row order.
struct GroupResult {
    qint64 gewehrID;
    db::Value resultatber;
    int next = -1;
};

// A member's line in a cell: one per result and weapon of the run.
struct GroupLine {
    GroupShooter* shooter;
    const GroupResult* result;
    size_t weapon;
    qint64 userID;
    // The result as the order reads it.
    bool noResult;
    double value;
};

// What the list shows of a group name in an exercise.
struct Cell {
    bool hasResult = false;
    std::string result;
    std::vector<qint64> sections; // the sections of its members, once per member
    std::string sectionsHtml;     // their names as the cell shows them
    std::vector<GroupLine> lines;      // detailed layout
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

struct PairHash {
    size_t operator()(const std::pair<qint64, qint64>& p) const
    {
        return std::hash<qint64>()(p.first * 1000003 + p.second);
    }
};

// The lines of the list made as the file's bytes: some hundred thousand lines of a few pieces
// each, the pieces of a shooter, weapon or number made once.
class ListLines {
public:
    explicit ListLines(ReportFile& file)
        : m_file(file)
    {
    }
    void operator()(std::initializer_list<std::string_view> pieces)
    {
        m_line.clear();
        for (std::string_view p : pieces)
            m_line.append(p);
        m_file.encodedLine(QByteArrayView(m_line.data(), qsizetype(m_line.size())));
    }

private:
    ReportFile& m_file;
    std::string m_line;
};

} // namespace

GroupColumnWidths groupColumnWidths(int exercises)
{
    return {exercises * 275 + 430, 2 * exercises + 1, 2 * exercises + 3};
}

namespace {

// The list; rank, when given, ranks the groups first. What the list reads of the groups, their
// members and shooters is read before, as the ranking leaves it, and the members' lines are made
// on a thread of their own while the groups are ranked.
void writeList(db::Connection& conn, const evaluation::AuswertungContext& ctx, const evaluation::RunRows* run,
               const std::function<void()>& rank)
{
    const int auswID = currentAuswID;
    const bool schtyp = IsTrue(conn.scalar(QStringLiteral("SELECT schtyp FROM auswertung WHERE auswID = ?"), {auswID}));

    // The columns: the profile's exercises with rows in the run, one per programme factor. The
    // run's distinct factors are found first: grouping every row of the run with its exercise sorts
    // them all.
    std::vector<GroupExercise> exercises;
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

    // A cell per group name (as the user reads it, as the database tells names apart) of the fields
    // of the profile's exercises and per exercise column; the names listed take theirs once they are
    // ranked.
    std::unordered_map<int, size_t> columnOf;
    for (const GroupExercise& e : exercises)
        columnOf.try_emplace(e.uebungID, columnOf.size());
    struct GroupRow {
        qint64 gruppenid;
        int uebungID;
        QString key;
    };
    std::vector<GroupRow> groupRows;
    std::unordered_map<QString, size_t> nameOf;
    eachRow(conn,
            QStringLiteral("SELECT g.gruppenid, f.uebungid, g.gruppenname FROM feld f INNER JOIN gruppen g"
                           " ON g.feldid = f.feldID WHERE f.uebungid IN (")
                + kProfileExercises + QStringLiteral(")"),
            {auswID}, [&](const db::Statement& r) {
                const int uebungID = int(r.column(1).toInt());
                if (!columnOf.count(uebungID))
                    return;
                QString key = evaluation::groupNameKey(r.column(2).toString());
                nameOf.try_emplace(key, nameOf.size());
                groupRows.push_back({r.column(0).toInt(), uebungID, std::move(key)});
            });
    std::vector<Cell> cells(nameOf.size() * columnOf.size());
    const auto cellAt = [&](int uebungID, size_t name) -> Cell* {
        return &cells[name * columnOf.size() + columnOf.at(uebungID)];
    };
    // The groups of the cells: those of the fields of the profile's exercises.
    struct Group {
        Cell* cell;
        qint64 uebungID;
    };
    std::unordered_map<qint64, Group> groupOf;
    for (const GroupRow& g : groupRows)
        groupOf.emplace(g.gruppenid, Group{cellAt(g.uebungID, nameOf.at(g.key)), g.uebungID});
    // The members of those groups, their shooters and sections, each read once and joined here:
    // joining them in the database looks every member row up one by one.
    struct Member {
        const Group* group;
        qint64 user;
        GroupShooter* shooter = nullptr;
    };
    std::vector<Member> memberships;
    eachRow(conn, QStringLiteral("SELECT gruppenid, userid FROM gruppendefinition"), {}, [&](const db::Statement& r) {
        const std::optional<qint64> group = evaluation::wholeNumber(r.stored(0));
        const std::optional<qint64> user = evaluation::wholeNumber(r.stored(1));
        if (!group || !user)
            return;
        const auto at = groupOf.find(*group);
        if (at != groupOf.end())
            memberships.push_back({&at->second, *user});
    });
    std::vector<GroupShooter> shooters;
    std::unordered_map<qint64, size_t> shooterOf;
    eachRow(conn, QStringLiteral("SELECT UserID, namen, vorname, typ, sektionID FROM schuetzen"), {},
            [&](const db::Statement& r) {
                const std::optional<qint64> user = evaluation::wholeNumber(r.stored(0));
                if (!user)
                    return;
                GroupShooter s{r.column(1).toString(), r.column(2).toString(), r.column(3).toString(),
                          evaluation::wholeNumber(r.stored(4)), {}, {}, {}};
                const auto [at, added] = shooterOf.try_emplace(*user, shooters.size());
                if (added)
                    shooters.push_back(std::move(s));
                else
                    shooters[at->second] = std::move(s);
            });
    for (Member& m : memberships)
        if (const auto at = shooterOf.find(m.user); at != shooterOf.end())
            m.shooter = &shooters[at->second];

    // Each cell's sections once, in the people's order of their names; a name once as the
    // database tells names apart.
    std::unordered_map<qint64, QString> sectionNames;
    for (const db::Row& r : conn.query(QStringLiteral("SELECT sektionID, description FROM sektion")))
        if (const std::optional<qint64> section = evaluation::wholeNumber(r.at(0)))
            sectionNames[*section] = r.at(1).toString();
    for (const Member& m : memberships)
        if (m.shooter && m.shooter->sektionID && sectionNames.count(*m.shooter->sektionID))
            m.group->cell->sections.push_back(*m.shooter->sektionID);
    // The section names in the people's order once; each cell's sections by that place. Each
    // place's name is escaped once and knows the names the database calls equal to it.
    std::unordered_map<qint64, int> sectionPlace;
    std::vector<std::string> placeHtml;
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
            placeHtml.push_back(encoded(Html(ordered[i])));
            placeName.push_back(sameName.try_emplace(db::noCaseKey(ordered[i]), int(sameName.size())).first->second);
        }
        for (const auto& [section, name] : sectionNames)
            if (const auto at = place.find(name); at != place.end())
                sectionPlace.emplace(section, at->second);
    }
    std::vector<int> places;
    const auto sectionsText = [&](const Cell& cell, std::string& sections) {
        places.clear();
        for (qint64 section : cell.sections)
            places.push_back(sectionPlace.at(section));
        std::sort(places.begin(), places.end());
        int previous = -1;
        for (int at : places) {
            if (previous >= 0 && placeName[size_t(at)] == placeName[size_t(previous)])
                continue;
            if (previous >= 0)
                sections += ", ";
            sections += placeHtml[size_t(at)];
            previous = at;
        }
    };

    // The run's results by shooter and exercise, and the weapons' names with the text their
    // lines show.
    std::vector<GroupResult> results;
    std::unordered_map<std::pair<qint64, qint64>, std::pair<int, int>, PairHash> resultsOf; // first, last
    const auto take = [&](std::optional<qint64> user, std::optional<qint64> exercise, std::optional<qint64> weapon,
                          db::Value resultatber) {
        if (!user || !exercise || !weapon)
            return;
        const int at = int(results.size());
        results.push_back({*weapon, std::move(resultatber)});
        const auto [chain, added] = resultsOf.try_emplace({*user, *exercise}, at, at);
        if (!added) {
            results[size_t(chain->second.second)].next = at;
            chain->second.second = at;
        }
    };
    const bool fromRun = run && run->results;
    std::vector<QString> weaponNames;
    std::vector<std::optional<std::string>> weaponHtml;
    std::unordered_map<qint64, size_t> weaponOf;
    if (detail) {
        if (!fromRun)
            eachRow(conn, QStringLiteral("SELECT userID, uebungID, gewehrID, resultatber FROM resultat_auswertung"), {},
                    [&](const db::Statement& r) {
                        take(evaluation::wholeNumber(r.stored(0)), evaluation::wholeNumber(r.stored(1)),
                             evaluation::wholeNumber(r.stored(2)), r.column(3));
                    });
        for (const db::Row& r : conn.query(QStringLiteral("SELECT gewehrID, description FROM gewehr")))
            if (const std::optional<qint64> weapon = evaluation::wholeNumber(r.at(0))) {
                const auto [at, added] = weaponOf.try_emplace(*weapon, weaponNames.size());
                if (added)
                    weaponNames.push_back(r.at(1).toString());
                else
                    weaponNames[at->second] = r.at(1).toString();
            }
        weaponHtml.resize(weaponNames.size());
    }

    // Each cell's lines and sections, with the text they show, made while the groups are ranked:
    // from here on the thread alone touches the cells' lines and sections, the shooters and the
    // weapons' texts.
    const auto makeCells = [&] {
        if (detail) {
            if (fromRun) {
                // The rows the run wrote, as they are stored: a value that is no number is empty.
                results.reserve(run->results->size());
                resultsOf.reserve(run->results->size());
                for (const evaluation::ResultRow& r : *run->results)
                    take(r.userID, r.uebungID, r.gewehrID,
                         r.resultatber && !std::isnan(*r.resultatber) ? db::Value(*r.resultatber) : db::Value());
            }
            for (const Member& m : memberships) {
                if (!m.shooter)
                    continue;
                const auto found = resultsOf.find({m.user, m.group->uebungID});
                if (found == resultsOf.end())
                    continue;
                for (int at = found->second.first; at >= 0; at = results[size_t(at)].next) {
                    const GroupResult& result = results[size_t(at)];
                    const auto weapon = weaponOf.find(result.gewehrID);
                    if (weapon == weaponOf.end())
                        continue;
                    const bool noResult = result.resultatber.isNull();
                    m.group->cell->lines.push_back({m.shooter, &result, weapon->second, m.user, noResult,
                                                    noResult ? 0.0 : result.resultatber.toDouble()});
                }
            }
        }
        // Best result first (no result last), then by name, first name, shooter and weapon.
        const auto before = [](const GroupLine& a, const GroupLine& b) {
            if (a.noResult != b.noResult)
                return b.noResult;
            if (!a.noResult && a.value != b.value)
                return a.value > b.value;
            const std::pair<QString, QString>& keysA = a.shooter->keys();
            const std::pair<QString, QString>& keysB = b.shooter->keys();
            if (const int c = db::compareSortKeyed(a.shooter->namen, keysA.first, b.shooter->namen, keysB.first))
                return c < 0;
            if (const int c = db::compareSortKeyed(a.shooter->vorname, keysA.second, b.shooter->vorname, keysB.second))
                return c < 0;
            if (a.userID != b.userID)
                return a.userID < b.userID;
            return a.result->gewehrID < b.result->gewehrID;
        };
        for (Cell& cell : cells) {
            sectionsText(cell, cell.sectionsHtml);
            std::sort(cell.lines.begin(), cell.lines.end(), before);
            for (const GroupLine& m : cell.lines) {
                GroupShooter& s = *m.shooter;
                if (!s.name)
                    s.name = encoded(ShortHtml(s.namen + QLatin1Char(' ') + s.vorname, 22));
                std::optional<std::string>& third = schtyp ? s.type : weaponHtml[m.weapon];
                if (!third)
                    third = encoded(Html(schtyp ? s.typ : weaponNames[m.weapon]));
            }
        }
    };
    std::exception_ptr failed;
    std::jthread making;
    if (rank)
        making = std::jthread([&] {
            try {
                makeCells();
            } catch (...) {
                failed = std::current_exception();
            }
        });
    else
        makeCells();
    if (rank)
        rank();

    ReportFile file = OpenReportFile(ctx.auswDescription);
    const ReportLogo logo = GetReportLogo();
    if (making.joinable())
        making.join();
    if (failed)
        std::rethrow_exception(failed);

    // The groups listed, in rank order, as far as the profile lists them; a name without groups in
    // the profile's fields has empty cells.
    const std::vector<db::Row> groups = conn.query(QStringLiteral(
        "SELECT gruppenname, total, subTotal, streichTotal, resultat, rang FROM gruppenrang ORDER BY rang"));
    const size_t listed = ctx.auswAbbrechen <= 0 ? 0 : std::min(groups.size(), size_t(ctx.auswAbbrechen));
    std::vector<size_t> listedName(listed);
    for (size_t i = 0; i < listed; ++i)
        listedName[i] = nameOf.try_emplace(evaluation::groupNameKey(groups[i].at(0).toString()), nameOf.size()).first->second;
    cells.resize(nameOf.size() * columnOf.size());
    // Each cell's result: the first row of its exercise and name.
    NumberCells fmt(ctx.sFormat);
    eachRow(conn, QStringLiteral("SELECT uebungID, gruppenname, resultatber, streich FROM gruppen_ausgewertet ORDER BY rowid"),
            {}, [&](const db::Statement& r) {
                const int uebungID = int(r.column(0).toInt());
                if (!columnOf.count(uebungID))
                    return;
                const auto name = nameOf.find(evaluation::groupNameKey(r.column(1).toString()));
                if (name == nameOf.end())
                    return;
                Cell* cell = cellAt(uebungID, name->second);
                if (cell->hasResult)
                    return;
                const std::string& value = fmt.bytes(r.column(2));
                cell->hasResult = true;
                cell->result = r.column(3).toBool() ? "<s>" + value + "</s>" : value;
            });

    WriteReportHead(file);
    const QString image = logoImage(logo);
    const QString rule = QStringLiteral("<tr><td colspan=\"") + QString::number(widths.ruleColspan)
                         + QStringLiteral("\"><hr size=\"1\"></td></tr>");
    const QString table = QStringLiteral("<table width=\"") + QString::number(widths.table)
                          + QStringLiteral("\" border=\"0\" cellspacing=\"0\" cellpadding=\"0\">");
    const std::string tableBytes = encoded(table);
    ListLines put(file);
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
        for (const GroupExercise& e : exercises)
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
            put({"<tr bgcolor=\"", encoded(colour.current()), "\">"});
            put({"<td>"});
            put({tableBytes});
            put({"<tr>"});
            put({"<td width=\"40\" class=\"Normal\">", encoded(Stored(g.at(5))), "</td>"});
            put({"<td width=\"150\" class=\"NormalFett\">", encoded(Html(g.at(0).toString())), "</td>"});
            for (const GroupExercise& e : exercises) {
                Cell& cell = cells[listedName[i] * columnOf.size() + columnOf.at(e.uebungID)];
                put({"<td width=\"275\" align=\"left\" valign=\"top\">"});
                put({"<table width=\"275\" border=\"0\" cellspacing=\"0\" cellpadding=\"0\">"});
                put({"<tr>"});
                put({"<td class=\"NormalFett\" width=\"45\">", cell.result, "</td>"});
                put({"<td colspan=\"2\" class=\"NormalFett\">", cell.sectionsHtml, "</td>"});
                put({"</tr>"});
                for (const GroupLine& m : cell.lines) {
                    const GroupShooter& s = *m.shooter;
                    const std::optional<std::string>& third = schtyp ? s.type : weaponHtml[m.weapon];
                    put({"<tr>"});
                    put({"<td class=\"Normal\" width=\"45\">", fmt.bytes(m.result->resultatber), "</td>"});
                    put({"<td width=\"140\" class=\"Normal\">", *s.name, "</td>"});
                    put({"<td width=\"90\" class=\"Normal\">", *third, "</td>"});
                    put({"</tr>"});
                }
                put({"</table>"});
                put({"</td>"});
            }
            put({"<td width=\"60\" class=\"Normal\"><div align=\"center\">", fmt.bytes(g.at(1)), "</div></td>"});
            put({"<td width=\"60\"><div align=\"center\" class=\"Normal\">", fmt.bytes(g.at(2)), "</div></td>"});
            put({"<td width=\"60\" class=\"Normal\"><div align=\"center\">", fmt.bytes(g.at(3)), "</div></td>"});
            put({"<td width=\"60\" class=\"NormalFett\"><div align=\"center\">", fmt.bytes(g.at(4)), "</div></td>"});
            put({"</tr>"});
            put({"</table>"});
            put({"</td>"});
            put({"</tr>"});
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
        for (const GroupExercise& e : exercises)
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
            put({"<tr bgcolor=\"", encoded(colour.current()), "\">"});
            put({"<td class=\"Normal\">", encoded(Stored(g.at(5))), "</td>"});
            put({"<td class=\"Normal\">", encoded(Html(g.at(0).toString())), "</td>"});
            for (const GroupExercise& e : exercises) {
                Cell& cell = cells[listedName[i] * columnOf.size() + columnOf.at(e.uebungID)];
                put({"<td class=\"Normal\">", cell.result, "</td>"});
                put({"<td width=\"1000\" class=\"Normal\">", cell.sectionsHtml, "</td>"});
            }
            put({"<td class=\"Normal\" width=\"50\"><div align=\"right\">", fmt.bytes(g.at(4)), "</div></td>"});
            put({"</tr>"});
            colour.next();
        }
    }
    file.line(QStringLiteral("</table>"));
    FinishReport(file);
}

} // namespace

void WriteMultiGruppenrangliste(db::Connection& conn, const evaluation::AuswertungContext& ctx,
                                const evaluation::RunRows* run)
{
    writeList(conn, ctx, run, {});
}

void CreateGruppenrangliste(db::Connection& conn, const evaluation::AuswertungContext& ctx,
                            const evaluation::RunRows* run)
{
    writeList(conn, ctx, run, [&] { evaluation::CreateGruppenrang(conn, currentAuswID, ctx, run); });
}

} // namespace reports
