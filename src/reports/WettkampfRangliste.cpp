#include "reports/WettkampfRangliste.h"

#include "reports/ReportFormat.h"

#include <QStringBuilder>

#include <algorithm>
#include <bit>
#include <functional>
#include <map>
#include <optional>
#include <tuple>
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
struct Column {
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

QString columnKey(const db::Value& uebungID, const db::Value& faktorP)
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

QString resultText(const Detail& d, const QString& sFormat, bool threeLines)
{
    QString text = Fmt(d.resultatber, sFormat) + AwardMarks(d.kranz, d.karte, d.akarte);
    if (threeLines && d.setkranz)
        text += QStringLiteral(" Faktor=") + Fmt(d.faktorkranz, QStringLiteral("0.000"));
    return wrapResult(text, d.streich, d.sektionadd);
}

// The shooter's results by column; a second result in one column (another weapon) goes below the
// first in the same cell, so that every column keeps its place.
std::vector<QString> cells(size_t columns, const std::function<QString(const Detail&)>& text,
                           const std::vector<Detail>& details)
{
    std::vector<QString> out(columns);
    std::vector<bool> used(columns, false);
    for (const Detail& d : details) {
        if (d.column < 0)
            continue;
        const size_t c = size_t(d.column);
        out[c] += (used[c] ? QStringLiteral("<br>") : QString()) + text(d);
        used[c] = true;
    }
    return out;
}

} // namespace

void WriteWettkampfRangliste(db::Connection& conn, evaluation::AuswertungContext& ctx, qint64 subWettID,
                             qint64 /*wettkampfID*/, ReportFile& file, int auswID, int rangliste)
{
    // The columns: every exercise of the evaluation's results with each factor they carry.
    std::vector<Column> columns;
    std::map<QString, int> columnOf;
    for (const db::Row& r : conn.query(
             // The pairs are found among the results alone; the exercise's date and name follow from
             // its id, so grouping by them too would only sort every result by its name.
             QStringLiteral("SELECT u.Datum, rb.uebungID, u.description, rb.faktorP FROM"
                            " (SELECT DISTINCT uebungID, faktorP FROM resultat_bschiessen WHERE subWettID = ?) rb"
                            " INNER JOIN uebungen u ON u.uebungID = rb.uebungID"
                            " ORDER BY u.Datum, rb.uebungID, rb.faktorP"),
             {subWettID})) {
        Column c;
        c.uebungID = r.at(1).toInt();
        c.head = Html(r.at(2).toString()) + QStringLiteral(" Date du tir ") + DateText(r.at(0))
                 + QStringLiteral("<BR>Faktor = ") + factorPercent(r.at(3)) + QStringLiteral(" %</td>");
        columnOf[columnKey(r.at(1), r.at(3))] = int(columns.size());
        columns.push_back(c);
    }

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
    for (const Column& c : columns)
        file.line(QStringLiteral("<td class=\"Normal\" valign=\"bottom\" width=\"100\"><p align=\"center\">") + c.head);
    file.lines({
        QStringLiteral("<td class=\"Normal\" valign=\"bottom\"><p align=\"center\"> Résultat </p></td>"),
        QStringLiteral("<td class=\"Normal\" valign=\"bottom\"><p align=\"center\">&nbsp;Prix </p></td>"),
        QStringLiteral("</tr>"),
    });
    file.line(rule);

    // Every shooter's results in one read, by rank, date and exercise. A result whose section has
    // no registration row, or whose shooter has no age category or section, still counts. The
    // crown-factor switch is the exercise's first row in the profile, read once; a row equal to
    // the one before it (a shooter ranked twice alike) is shown once.
    std::map<qint64, bool> setkranzOf;
    for (const db::Row& r : conn.query(
             QStringLiteral("SELECT uebungID, setkranz FROM subauswertung WHERE auswID = ? ORDER BY subID"), {auswID}))
        setkranzOf.try_emplace(r.at(0).toInt(), IsTrue(r.at(1)));
    std::map<qint64, std::vector<Detail>> detailsOf;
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
        const auto c = columnOf.find(columnKey(uebungID, faktorP));
        const int column = c == columnOf.end() ? -1 : c->second;
        if (met.size() < 64)
            met.push_back({uebungID, faktorP, column});
        return column;
    };
    // The joins and the order are made in memory: the rank places of the evaluation's ranking (equal
    // ranks share one), the exercises of the profile in the order of their date, and the weapons'
    // names are read once each; the results are then read without a join or a sort and each
    // shooter's put in the order of rank, date, exercise and row. A result joined to two rankings
    // of one rank is shown once.
    std::map<qint64, std::vector<qint64>> placesOf; // shooter -> rank places of his rankings
    {
        db::Statement places = conn.prepare(QStringLiteral(
            "SELECT UserID, dense_rank() OVER (ORDER BY rang) FROM rangierung_bschiessen"
            " WHERE subWettID = ? AND zufall = ? AND UserID IS NOT NULL"));
        places.bindAll({subWettID, evaluation::RunKeyCurrent});
        while (places.step())
            placesOf[places.column(0).toInt()].push_back(places.column(1).toInt());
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
    std::map<qint64, std::vector<Placed>> placedOf;
    std::vector<Detail> read;
    {
        db::Statement results = conn.prepare(QStringLiteral(
            "SELECT userID, uebungID, faktorP, gewehrID, resultat, resultatber, kranz, karte, akarte, streich,"
            " sektionadd, faktorkranz, rowid FROM resultat_bschiessen WHERE subWettID = ? AND zufall = ?"
            " AND userID IS NOT NULL AND uebungID IS NOT NULL"));
        results.bindAll({subWettID, evaluation::RunKeyCurrent});
        while (results.step()) {
            const db::Row r = results.row();
            const auto places = placesOf.find(r.at(0).toInt());
            const auto exercise = exercisePlace.find(r.at(1).toInt());
            if (places == placesOf.end() || exercise == exercisePlace.end())
                continue;
            Detail d;
            d.column = columnFor(r.at(1), r.at(2));
            if (!r.at(3).isNull())
                if (const auto weapon = weaponNames.find(r.at(3).toInt()); weapon != weaponNames.end())
                    d.weapon = weapon->second;
            d.resultat = r.at(4);
            d.resultatber = r.at(5);
            d.kranz = IsTrue(r.at(6));
            d.karte = IsTrue(r.at(7));
            d.akarte = IsTrue(r.at(8));
            d.streich = IsTrue(r.at(9));
            d.sektionadd = IsTrue(r.at(10));
            d.faktorkranz = r.at(11);
            const auto setkranz = setkranzOf.find(r.at(1).toInt());
            d.setkranz = setkranz != setkranzOf.end() && setkranz->second;
            std::vector<Placed>& placed = placedOf[places->first];
            for (const qint64 rank : places->second)
                placed.push_back({rank, exercise->second, r.at(12).toInt(), read.size(), places->second.size() == 1});
            read.push_back(std::move(d));
        }
    }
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

    db::Statement ranking = conn.prepare(
        QStringLiteral("SELECT rg.UserID, rg.rang, s.namen, s.vorname, s.geb, a.kurz, k.description, rg.resultat,"
                       " rg.auszahlung FROM rangierung_bschiessen rg INNER JOIN schuetzen s ON s.UserID = rg.UserID"
                       " LEFT JOIN sektion k ON k.sektionID = s.sektionID"
                       " LEFT JOIN altersstufen a ON a.alterID = s.alterskatid"
                       " WHERE rg.subWettID = ? AND (? = 0 OR rg.resultat > 0) ORDER BY rg.rang, rg.UserID"));
    ranking.bindAll({subWettID, ctx.auswNullwert ? 1 : 0});

    RowColours colour(kRowGrey);
    // A cell's opening in either colour, with the row span of the detailed list.
    const QString rows = detail ? QStringLiteral(" rowspan=\"3\"") : QString();
    const QString tdGrey = QStringLiteral("<td class=\"Normal\" bgcolor=\"") + kRowGrey + QStringLiteral("\"");
    const QString tdWhite = QStringLiteral("<td class=\"Normal\" bgcolor=\"") + kRowWhite + QStringLiteral("\"");
    const QString openGrey = tdGrey + rows;
    const QString openWhite = tdWhite + rows;
    int written = 0;
    const std::vector<Detail> none;
    while (written < rangliste && ranking.step()) {
        const db::Row r = ranking.row();
        ++written;
        const auto found = detailsOf.find(r.at(0).toInt());
        const std::vector<Detail>& details = found == detailsOf.end() ? none : found->second;
        const QString& td = colour.current() == kRowGrey ? tdGrey : tdWhite;
        const QString& opened = colour.current() == kRowGrey ? openGrey : openWhite;
        const QString money = !r.at(8).isNullOrEmpty() && r.at(8).toDouble() != 0
                                  ? Fmt(r.at(8), QStringLiteral("0.00"))
                                  : QString();
        // Each line built in one piece.
        const QString head[5] = {
            opened % QLatin1String(">") % Stored(r.at(1)) % QLatin1String("&nbsp;&nbsp;&nbsp;</td>"),
            opened % QLatin1String(" width=\"120\" nowrap>")
                % ShortHtml(r.at(2).toString() + QLatin1Char(' ') + r.at(3).toString(), 18) % QLatin1String(" </td>"),
            opened % QLatin1String(" width=\"170\" nowrap>") % ShortHtml(r.at(6).toString(), 30)
                % QLatin1String(" </td>"),
            opened % QLatin1String(" width=\"50\"><div align=\"center\">") % Year(r.at(4))
                % QLatin1String(" </div></td>"),
            opened % QLatin1String(" width=\"50\">&nbsp;&nbsp;") % Html(r.at(5).toString())
                % QLatin1String("&nbsp;&nbsp;</td>"),
        };
        const QString tail[2] = {
            opened % QLatin1String(" align=\"center\">") % Fmt(r.at(7), sFormat) % QLatin1String("</td>"),
            opened % QLatin1String(" align=\"center\"><div align=\"right\">") % money % QLatin1String("</div></td>"),
        };
        auto exerciseCells = [&](const std::function<QString(const Detail&)>& text, const QString& open) {
            for (const QString& c : cells(columns.size(), text, details))
                file.line(open + c + QStringLiteral("</td>"));
        };

        file.line(QStringLiteral("<tr>"));
        for (const QString& h : head)
            file.line(h);
        if (!detail) {
            exerciseCells([&](const Detail& d) { return resultText(d, sFormat, false); },
                          td + QStringLiteral(" align=\"center\">"));
            file.lines({tail[0], tail[1], QStringLiteral("</tr>")});
        } else {
            exerciseCells([](const Detail& d) { return QLatin1Char(' ') + Html(d.weapon); },
                          td + QStringLiteral(" align=\"center\" width=\"100\">"));
            const QString open = td + QStringLiteral(" align=\"center\">");
            file.lines({tail[0], tail[1], QStringLiteral("</tr>"), QStringLiteral("<tr>")});
            exerciseCells([&](const Detail& d) { return resultText(d, sFormat, true); }, open);
            file.lines({QStringLiteral("</tr>"), QStringLiteral("<tr>")});
            exerciseCells([](const Detail& d) { return Fmt(d.resultat, QStringLiteral("0")); }, open);
            file.line(QStringLiteral("</tr>"));
        }
        colour.next();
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
