#include "reports/WettkampfRangliste.h"

#include "evaluation/competition/CompetitionTables.h"
#include "platform/shell/TextFile.h"
#include "reports/ReportFormat.h"
#include "reports/WettkampfLine.h"

#include <algorithm>
#include <bit>
#include <cmath>
#include <map>
#include <optional>
#include <set>
#include <tuple>
#include <unordered_map>
#include <vector>

namespace reports {

QString factorPercent(const db::Value& faktorP)
{
    return NumberText(100 * (faktorP.isNullOrEmpty() ? 0.0 : faktorP.toDouble()));
}

QString wrapResult(const QString& text, bool streich, bool sektionadd)
{
    if (streich && sektionadd)
        return QStringLiteral("<strike><i>") + text + QStringLiteral("</i></strike>");
    if (streich)
        return QStringLiteral("<strike>") + text + QStringLiteral("</strike>");
    if (sektionadd)
        return QStringLiteral("<i>") + text + QStringLiteral("</i>");
    return text;
}

namespace {

// An exercise column: an exercise with one of the factors its results carry.
struct CompetitionColumn {
    qint64 uebungID = 0;
    QString factor; // the factor as stored, to match the results to their column
    QString head;
};

// One result of a shooter in an exercise column.
struct Detail {
    int column = -1;
    QString weapon;
    db::Value resultat, resultatber, faktorkranz;
    bool kranz = false, karte = false, akarte = false, streich = false, sektionadd = false, setkranz = false;
};

QString competitionColumnKey(const db::Value& uebungID, const db::Value& faktorP)
{
    return QString::number(uebungID.toInt()) + QLatin1Char('|') + Stored(faktorP);
}

// Values that give the same key: of one type and alike to the last bit, so that the key made of
// the one is the key of the other.
bool sameKeyValue(const db::Value& a, const db::Value& b)
{
    if (a.type() != b.type())
        return false;
    switch (a.type()) {
    case db::Value::Type::Null:
    case db::Value::Type::Empty:
        return true;
    case db::Value::Type::Int:
        return a.toInt() == b.toInt();
    case db::Value::Type::Double:
        return std::bit_cast<quint64>(a.toDouble()) == std::bit_cast<quint64>(b.toDouble());
    case db::Value::Type::Text:
        return a.toString() == b.toString();
    default:
        return false;
    }
}

// A row of the ranking: the shooter's id (to find his results), rank, cells, result and prize.
struct RankedShooter {
    qint64 user = 0;
    std::string rank;
    const ShooterCells* cells = nullptr;
    db::Value resultat;
    db::Value amount;
};

// The ranking's rows joined to the report's shooter cells and ordered in memory as the database
// orders them (rank, no rank first, then shooter). Nothing when a shooter's id or a rank is not a
// whole number or a shooter is ranked twice alike: the database joins and orders those itself.
std::optional<std::vector<RankedShooter>> rankingInMemory(db::Connection& conn, WettkampfLine& scratch,
                                                          const CompetitionShooters& shooters, qint64 subWettID,
                                                          evaluation::competition::RowSpan rankRows, bool nullwert)
{
    // Rank and shooter, with the row's place.
    std::vector<std::pair<std::pair<std::pair<bool, qint64>, qint64>, size_t>> placed;
    std::vector<RankedShooter> rows;
    db::Statement ranking = conn.prepare(QStringLiteral(
        "SELECT UserID, rang, resultat, auszahlung FROM rangierung_bschiessen WHERE +subWettID = ? AND rowid BETWEEN ? AND ?"
        " AND (? = 0 OR resultat > 0)"));
    ranking.bindAll({subWettID, rankRows.first, rankRows.last, nullwert ? 1 : 0});
    while (ranking.step()) {
        const db::Statement::StoredColumn user = ranking.stored(0);
        if (user.type == db::Statement::ColumnType::Null)
            continue;
        const auto rank = wholeRank(ranking, 1);
        if (user.type != db::Statement::ColumnType::Int || !rank)
            return std::nullopt;
        const ShooterCells* cells = shooters.find(user.whole);
        if (!cells)
            continue;
        scratch.stored(ranking, 1);
        placed.push_back({{*rank, user.whole}, rows.size()});
        rows.push_back({user.whole, scratch.take(), cells, numberValue(ranking, 2), numberValue(ranking, 3)});
    }
    std::vector<RankedShooter> out = rowsInOrder(placed, rows);
    for (size_t i = 1; i < placed.size(); ++i)
        if (placed[i].first == placed[i - 1].first)
            return std::nullopt;
    return out;
}

} // namespace

void WriteWettkampfRangliste(db::Connection& conn, evaluation::AuswertungContext& ctx, qint64 subWettID,
                             qint64 /*wettkampfID*/, ReportFile& file, int auswID, int rangliste,
                             const CompetitionShooters* shooters)
{
    // Every shooter's results in one read, by rank, date and exercise. A result whose section has
    // no registration row, or whose shooter has no age category or section, still counts. The
    // crown-factor switch is the exercise's first row in the profile, read once; a row equal to
    // the one before it (a shooter ranked twice alike) is shown once.
    std::map<qint64, bool> setkranzOf;
    for (const db::Row& r : conn.query(
             QStringLiteral("SELECT uebungID, setkranz FROM subauswertung WHERE auswID = ? ORDER BY subID"), {auswID}))
        setkranzOf.try_emplace(r.at(0).toInt(), IsTrue(r.at(1)));
    std::unordered_map<qint64, std::vector<Detail>> detailsOf;
    // The joins and the order are made in memory: the rank places of the evaluation's ranking (equal
    // ranks share one), the exercises of the profile in the order of their date, and the weapons'
    // names are read once each; the results are then read without a join or a sort and each
    // shooter's put in the order of rank, date, exercise and row. A result joined to two rankings
    // of one rank is shown once.
    std::unordered_map<qint64, std::vector<qint64>> placesOf; // shooter -> rank places of his rankings
    // The evaluation's rows are read in the tables' order: no order below depends on the reading.
    const evaluation::competition::RowSpan rankRows =
        evaluation::competition::evaluationRows(conn, QStringLiteral("rangierung_bschiessen"), subWettID);
    const evaluation::competition::RowSpan resultRows =
        evaluation::competition::evaluationRows(conn, QStringLiteral("resultat_bschiessen"), subWettID);
    {
        // The places as dense_rank() over the rank gives them, counted here for whole-number ranks:
        // a rank's place is its position among the distinct ranks, no rank first. Other ranks take
        // the database's way.
        struct Ranked {
            qint64 user;
            std::pair<bool, qint64> rank; // has a rank, the rank
        };
        std::vector<Ranked> ranked;
        bool whole = true;
        db::Statement read = conn.prepare(QStringLiteral(
            "SELECT UserID, rang FROM rangierung_bschiessen WHERE +subWettID = ? AND rowid BETWEEN ? AND ? AND zufall = ?"
            " AND UserID IS NOT NULL"));
        read.bindAll({subWettID, rankRows.first, rankRows.last, evaluation::RunKeyCurrent});
        while (whole && read.step()) {
            const db::Statement::StoredColumn rank = read.stored(1);
            whole = rank.type == db::Statement::ColumnType::Int || rank.type == db::Statement::ColumnType::Null;
            ranked.push_back({numberValue(read, 0).toInt(), {rank.type == db::Statement::ColumnType::Int, rank.whole}});
        }
        if (whole) {
            std::vector<std::pair<bool, qint64>> distinct;
            for (const Ranked& r : ranked)
                distinct.push_back(r.rank);
            std::sort(distinct.begin(), distinct.end());
            distinct.erase(std::unique(distinct.begin(), distinct.end()), distinct.end());
            for (const Ranked& r : ranked)
                placesOf[r.user].push_back(qint64(std::lower_bound(distinct.begin(), distinct.end(), r.rank) - distinct.begin()) + 1);
        } else {
            db::Statement places = conn.prepare(QStringLiteral(
                "SELECT UserID, dense_rank() OVER (ORDER BY rang) FROM rangierung_bschiessen"
                " WHERE subWettID = ? AND zufall = ? AND UserID IS NOT NULL"));
            places.bindAll({subWettID, evaluation::RunKeyCurrent});
            while (places.step())
                placesOf[places.column(0).toInt()].push_back(places.column(1).toInt());
        }
    }
    std::map<qint64, qint64> exercisePlace;
    for (const db::Row& r : conn.query(QStringLiteral("SELECT uebungID FROM uebungen WHERE uebungID IN"
                                                      " (SELECT uebungID FROM subauswertung WHERE auswID = ?)"
                                                      " ORDER BY Datum, uebungID"),
                                       {auswID}))
        exercisePlace.emplace(r.at(0).toInt(), qint64(exercisePlace.size()));
    std::map<qint64, QString> weaponNames;
    for (const db::Row& r : conn.query(QStringLiteral("SELECT gewehrID, description FROM gewehr")))
        weaponNames.emplace(r.at(0).toInt(), r.at(1).toString());
    struct Placed {
        qint64 rank, exercise, rowid;
        size_t detail;
        bool once; // the result's only placing: its detail can be moved
    };
    std::unordered_map<qint64, std::vector<Placed>> placedOf;
    std::vector<Detail> read;
    std::vector<std::pair<db::Value, db::Value>> keys; // each read result's exercise and factor
    // The exercise and factor pairs among all the evaluation's results, for its columns, gathered
    // in the same read while every exercise is a whole number or none and every factor a number or
    // none (no -0): then two pairs are the same exactly when their values are.
    std::set<std::tuple<bool, qint64, bool, quint64>> pairs;
    bool pairsExact = true;
    {
        db::Statement results = conn.prepare(QStringLiteral(
            "SELECT userID, uebungID, faktorP, gewehrID, resultat, resultatber, kranz, karte, akarte, streich,"
            " sektionadd, faktorkranz, rowid, zufall = ? AND userID IS NOT NULL AND uebungID IS NOT NULL"
            " FROM resultat_bschiessen WHERE +subWettID = ? AND rowid BETWEEN ? AND ?"));
        results.bindAll({evaluation::RunKeyCurrent, subWettID, resultRows.first, resultRows.last});
        while (results.step()) {
            if (pairsExact) {
                const db::Statement::StoredColumn exercise = results.stored(1);
                const db::Statement::StoredColumn factor = results.stored(2);
                const bool exerciseKnown =
                    exercise.type == db::Statement::ColumnType::Int || exercise.type == db::Statement::ColumnType::Null;
                const bool factorKnown = (factor.type == db::Statement::ColumnType::Double && !(factor.real == 0 && std::signbit(factor.real)))
                                         || factor.type == db::Statement::ColumnType::Null;
                pairsExact = exerciseKnown && factorKnown;
                pairs.emplace(exercise.type == db::Statement::ColumnType::Int, exercise.whole,
                              factor.type == db::Statement::ColumnType::Double, std::bit_cast<quint64>(factor.real));
            }
            if (results.stored(13).whole == 0)
                continue;
            // The row's values read one by one, without a row of them.
            const auto at = [&results](int column) { return numberValue(results, column); };
            const auto places = placesOf.find(at(0).toInt());
            const auto exercise = exercisePlace.find(at(1).toInt());
            if (places == placesOf.end() || exercise == exercisePlace.end())
                continue;
            Detail d;
            keys.emplace_back(at(1), at(2));
            if (!at(3).isNull())
                if (const auto weapon = weaponNames.find(at(3).toInt()); weapon != weaponNames.end())
                    d.weapon = weapon->second;
            d.resultat = at(4);
            d.resultatber = at(5);
            d.kranz = IsTrue(at(6));
            d.karte = IsTrue(at(7));
            d.akarte = IsTrue(at(8));
            d.streich = IsTrue(at(9));
            d.sektionadd = IsTrue(at(10));
            d.faktorkranz = at(11);
            const auto setkranz = setkranzOf.find(at(1).toInt());
            d.setkranz = setkranz != setkranzOf.end() && setkranz->second;
            std::vector<Placed>& placed = placedOf[places->first];
            for (const qint64 rank : places->second)
                placed.push_back({rank, exercise->second, at(12).toInt(), read.size(), places->second.size() == 1});
            read.push_back(std::move(d));
        }
    }
    // The columns: every exercise of the evaluation's results with each factor they carry.
    std::vector<CompetitionColumn> columns;
    std::map<QString, int> columnOf;
    // The pairs are found among the results alone; the exercise's date and name follow from its id,
    // so grouping by them too would only sort every result by its name. The pairs gathered in the
    // read are handed to the database as a list; otherwise it finds them itself.
    QString pairsSql = QStringLiteral("SELECT DISTINCT uebungID, faktorP FROM resultat_bschiessen WHERE subWettID = ?");
    db::Params pairParams = {subWettID};
    if (pairsExact && !pairs.empty() && pairs.size() <= 1000) {
        pairsSql = QStringLiteral("VALUES (?, ?)") + QStringLiteral(", (?, ?)").repeated(qsizetype(pairs.size()) - 1);
        pairParams.clear();
        for (const auto& [hasExercise, exercise, hasFactor, factor] : pairs) {
            pairParams.push_back(hasExercise ? db::Value(exercise) : db::Value());
            pairParams.push_back(hasFactor ? db::Value(std::bit_cast<double>(factor)) : db::Value());
        }
    }
    for (const db::Row& r : conn.query(QStringLiteral("WITH rb(uebungID, faktorP) AS (%1)"
                                                      " SELECT u.Datum, rb.uebungID, u.description, rb.faktorP FROM rb"
                                                      " INNER JOIN uebungen u ON u.uebungID = rb.uebungID"
                                                      " ORDER BY u.Datum, rb.uebungID, rb.faktorP")
                                           .arg(pairsSql),
                                       pairParams)) {
        CompetitionColumn c;
        c.uebungID = r.at(1).toInt();
        c.head = Html(r.at(2).toString()) + QStringLiteral(" Date du tir ") + DateText(r.at(0))
                 + QStringLiteral("<BR>Faktor = ") + factorPercent(r.at(3)) + QStringLiteral(" %</td>");
        columnOf[competitionColumnKey(r.at(1), r.at(3))] = int(columns.size());
        columns.push_back(c);
    }

    // The column of an exercise and factor, by its key; the handful of pairs met so far are kept
    // by value, so that a row's key is made only for a pair not met yet.
    struct Met {
        db::Value uebungID, faktorP;
        int column;
    };
    std::vector<Met> met;
    auto columnFor = [&](const db::Value& uebungID, const db::Value& faktorP) {
        for (const Met& m : met)
            if (sameKeyValue(m.uebungID, uebungID) && sameKeyValue(m.faktorP, faktorP))
                return m.column;
        const auto c = columnOf.find(competitionColumnKey(uebungID, faktorP));
        const int column = c == columnOf.end() ? -1 : c->second;
        if (met.size() < 64)
            met.push_back({uebungID, faktorP, column});
        return column;
    };
    for (size_t i = 0; i < read.size(); ++i)
        read[i].column = columnFor(keys[i].first, keys[i].second);
    for (auto& [user, placed] : placedOf) {
        std::sort(placed.begin(), placed.end(), [](const Placed& a, const Placed& b) {
            return std::tie(a.rank, a.exercise, a.rowid) < std::tie(b.rank, b.exercise, b.rowid);
        });
        std::vector<Detail>& details = detailsOf[user];
        for (size_t i = 0; i < placed.size(); ++i)
            if (i == 0 || placed[i].rank != placed[i - 1].rank || placed[i].rowid != placed[i - 1].rowid)
                details.push_back(placed[i].once ? std::move(read[placed[i].detail]) : read[placed[i].detail]);
    }
    read.clear();
    read.shrink_to_fit();

    QString description;
    bool detail = false;
    if (const auto p = conn.queryOne(
            QStringLiteral("SELECT description, sektionID, stellen, detail, nullwert FROM auswertung WHERE auswID = ?"),
            {auswID})) {
        description = p->at(0).toString();
        ctx.auswSektion = p->at(1).isNullOrEmpty() ? -1 : int(p->at(1).toInt());
        ctx.sFormat = evaluation::formatForDecimals(p->at(2).toInt());
        detail = IsTrue(p->at(3));
        ctx.auswNullwert = IsTrue(p->at(4));
    }
    if (columns.empty())
        return;
    const QString& sFormat = ctx.sFormat;

    QString sectionName = QStringLiteral("(Tous)");
    if (const auto s = conn.queryOne(QStringLiteral("SELECT description FROM sektion WHERE sektionID = ?"),
                                     {ctx.auswSektion}))
        sectionName = s->at(0).toString();

    const QString span = QString::number(columns.size() + 7);
    file.lines({
        QStringLiteral("<tr>"),
        QStringLiteral("<td>"),
        QStringLiteral("<table border=\"0\" width=\"100\" bordercolorlight=\"#FFFFFF\" cellspacing=\"0\" cellpadding=\"1\">"),
        QStringLiteral("<tr>"),
        QStringLiteral("<td colspan=\"") + span + QStringLiteral("\" class=\"NormalFett\">") + Html(description)
            + QStringLiteral(" &nbsp;&nbsp;&nbsp;&nbsp;&nbsp;&nbsp;&nbsp;Sections: ") + Html(sectionName)
            + QStringLiteral("</td>"),
        QStringLiteral("</tr>"),
    });
    const QString rule = QStringLiteral("<tr><td colspan=\"") + span + QStringLiteral("\"><hr size=\"1\"></td></tr>");
    file.line(rule);
    file.lines({
        QStringLiteral("<tr>"),
        QStringLiteral("<td class=\"Normal\" valign=\"bottom\">Rang&nbsp;</td>"),
        QStringLiteral("<td class=\"Normal\" valign=\"bottom\" width=\"120\">Tireur</td>"),
        QStringLiteral("<td class=\"Normal\" valign=\"bottom\" width=\"170\">Section</td>"),
        QStringLiteral("<td class=\"Normal\" valign=\"bottom\" width=\"50\"><div align=\"center\">Année de naissance</div></td>"),
        QStringLiteral("<td class=\"Normal\" valign=\"bottom\" width=\"50\"><div align=\"center\">Catégorie d'âge</div></td>"),
    });
    for (const CompetitionColumn& c : columns)
        file.line(QStringLiteral("<td class=\"Normal\" valign=\"bottom\" width=\"100\"><p align=\"center\">") + c.head);
    file.lines({
        QStringLiteral("<td class=\"Normal\" valign=\"bottom\"><p align=\"center\"> Résultat </p></td>"),
        QStringLiteral("<td class=\"Normal\" valign=\"bottom\"><p align=\"center\">&nbsp;Prix </p></td>"),
        QStringLiteral("</tr>"),
    });
    file.line(rule);


    // The rows are made as bytes. A cell's opening in either colour, with the row span of the
    // detailed list.
    auto bytes = [](const QString& text) {
        return shell::toWindows1252(text, shell::Unmappable::CharRef).toStdString();
    };
    const QString rows = detail ? QStringLiteral(" rowspan=\"3\"") : QString();
    const QString tdGrey = QStringLiteral("<td class=\"Normal\" bgcolor=\"") + kRowGrey + QStringLiteral("\"");
    const QString tdWhite = QStringLiteral("<td class=\"Normal\" bgcolor=\"") + kRowWhite + QStringLiteral("\"");
    const std::string openGrey = bytes(tdGrey + rows);
    const std::string openWhite = bytes(tdWhite + rows);
    const std::string cellGrey = bytes(tdGrey + QStringLiteral(" align=\"center\">"));
    const std::string cellWhite = bytes(tdWhite + QStringLiteral(" align=\"center\">"));
    const std::string weaponGrey = bytes(tdGrey + QStringLiteral(" align=\"center\" width=\"100\">"));
    const std::string weaponWhite = bytes(tdWhite + QStringLiteral(" align=\"center\" width=\"100\">"));
    // What wrapResult puts before and after a result, by its two marks.
    std::string wrapBefore[4];
    std::string wrapAfter[4];
    for (int marks = 0; marks < 4; ++marks) {
        const QString wrapped = wrapResult(QString(QChar(u'\x01')), marks & 1, marks & 2);
        const qsizetype at = wrapped.indexOf(QChar(u'\x01'));
        wrapBefore[marks] = bytes(wrapped.left(at));
        wrapAfter[marks] = bytes(wrapped.mid(at + 1));
    }
    NumberCells results(sFormat);
    NumberCells factors(QStringLiteral("0.000"));
    NumberCells points(QStringLiteral("0"));
    NumberCells amounts(QStringLiteral("0.00"));
    WettkampfLine line(file);
    // The result of a cell as resultText gives it.
    auto result = [&](const Detail& d, bool threeLines) {
        const int marks = (d.streich ? 1 : 0) | (d.sektionadd ? 2 : 0);
        line << wrapBefore[marks];
        results.put(line, d.resultatber);
        line.awards(d.kranz, d.karte, d.akarte);
        if (threeLines && d.setkranz) {
            line << " Faktor=";
            factors.put(line, d.faktorkranz);
        }
        line << wrapAfter[marks];
    };
    enum class Cells { Results, Weapons, Details, Points };
    RowColours colour(kRowGrey);
    int written = 0;
    const std::vector<Detail> none;
    auto put = [&](const RankedShooter& shooter) {
        ++written;
        const auto found = detailsOf.find(shooter.user);
        const std::vector<Detail>& details = found == detailsOf.end() ? none : found->second;
        const bool grey = colour.current() == kRowGrey;
        const std::string& opened = grey ? openGrey : openWhite;
        // One cell per column: a column's results one below the other, in the order read.
        auto exerciseCells = [&](Cells kind) {
            const std::string& open = kind == Cells::Weapons ? (grey ? weaponGrey : weaponWhite) : (grey ? cellGrey : cellWhite);
            for (size_t c = 0; c < columns.size(); ++c) {
                line << open;
                bool first = true;
                for (const Detail& d : details) {
                    if (d.column != int(c))
                        continue;
                    if (!first)
                        line << "<br>";
                    first = false;
                    switch (kind) {
                    case Cells::Results:
                        result(d, false);
                        break;
                    case Cells::Weapons:
                        line << " ";
                        line.html(d.weapon);
                        break;
                    case Cells::Details:
                        result(d, true);
                        break;
                    case Cells::Points:
                        points.put(line, d.resultat);
                        break;
                    }
                }
                line << "</td>";
                line.end();
            }
        };
        auto tail = [&] {
            line << opened << " align=\"center\">";
            results.put(line, shooter.resultat);
            line << "</td>";
            line.end();
            line << opened << " align=\"center\"><div align=\"right\">";
            const db::Value& amount = shooter.amount;
            if (!amount.isNullOrEmpty() && amount.toDouble() != 0)
                amounts.put(line, amount);
            line << "</div></td>";
            line.end();
            line << "</tr>";
            line.end();
        };

        line << "<tr>";
        line.end();
        line << opened << ">" << shooter.rank << "&nbsp;&nbsp;&nbsp;</td>";
        line.end();
        line << opened << " width=\"120\" nowrap>" << shooter.cells->name << " </td>";
        line.end();
        line << opened << " width=\"170\" nowrap>" << shooter.cells->section << " </td>";
        line.end();
        line << opened << " width=\"50\"><div align=\"center\">" << shooter.cells->born << " </div></td>";
        line.end();
        line << opened << " width=\"50\">&nbsp;&nbsp;" << shooter.cells->ageClass << "&nbsp;&nbsp;</td>";
        line.end();
        if (!detail) {
            exerciseCells(Cells::Results);
            tail();
        } else {
            exerciseCells(Cells::Weapons);
            tail();
            line << "<tr>";
            line.end();
            exerciseCells(Cells::Details);
            line << "</tr>";
            line.end();
            line << "<tr>";
            line.end();
            exerciseCells(Cells::Points);
            line << "</tr>";
            line.end();
        }
        colour.next();
    };
    WettkampfLine scratch(file);
    std::optional<CompetitionShooters> own;
    if (!shooters)
        shooters = &own.emplace(conn, file);
    if (const auto ranked = rankingInMemory(conn, scratch, *shooters, subWettID, rankRows, ctx.auswNullwert)) {
        for (const RankedShooter& shooter : *ranked) {
            if (written >= rangliste)
                break;
            put(shooter);
        }
    } else {
        // The database's join and order.
        db::Statement ranking = conn.prepare(
            QStringLiteral("SELECT rg.UserID, rg.rang, rg.resultat, rg.auszahlung, s.namen, s.vorname, s.geb, a.kurz,"
                           " k.description, s.b, s.ssv FROM rangierung_bschiessen rg INNER JOIN schuetzen s ON s.UserID = rg.UserID"
                           " LEFT JOIN sektion k ON k.sektionID = s.sektionID"
                           " LEFT JOIN altersstufen a ON a.alterID = s.alterskatid"
                           " WHERE rg.subWettID = ? AND (? = 0 OR rg.resultat > 0) ORDER BY rg.rang, rg.UserID"));
        ranking.bindAll({subWettID, ctx.auswNullwert ? 1 : 0});
        while (written < rangliste && ranking.step()) {
            const ShooterCells cells = shooterCells(scratch, ranking, 4);
            scratch.stored(ranking, 1);
            put({numberValue(ranking, 0).toInt(), scratch.take(), &cells, numberValue(ranking, 2), numberValue(ranking, 3)});
        }
    }

    file.lines({
        QStringLiteral("<tr>"),
        QStringLiteral("<td colspan=\"") + span + QStringLiteral("\">&nbsp;</td>"),
        QStringLiteral("</tr>"),
        QStringLiteral("</table>"),
        QStringLiteral("</td>"),
        QStringLiteral("</tr>"),
    });
}

} // namespace reports
