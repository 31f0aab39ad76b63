/*
 * Builds the HTML ranking of groups, one block for each field. The group results are computed
 * first, because the statements after that read the totals and sort keys from the group table.
 * Fields, groups, section names and, in the detailed layout, counted member results are then each
 * read in bulk into maps keyed by field or group id. The writing loop only looks things up in
 * these maps, so the order in which rows were appended is the order shown. Section names are
 * sorted in memory where that surely gives the database's order, and by a second statement
 * otherwise.
 */
#include "reports/WriteGruppenrangliste.h"

#include "evaluation/EvaluationState.h"
#include "evaluation/groups/GroupResults.h"
#include "reports/ReportFormat.h"
#include "reports/ReportFrame.h"

#include "platform/db/Functions.h"

#include <QStringList>
#include <algorithm>
#include <map>
#include <set>
#include <unordered_map>

namespace reports {

namespace {

// Spans seven columns, the number of header cells written for each field: rank, result, group,
// average, section, year and the last one.
const QString kFieldRule = QStringLiteral("<tr><td class=\"Normal\" colspan=\"7\"><hr size=\"1\"></td></tr>");

// One block of the list. The exercise's description and date are carried along for the block's
// title line.
struct GroupField {
    int feldID = 0;
    QString name;
    // The prescribed number of shooters, the divisor of the average. Kept as a database value so
    // that null or empty can be told from a number.
    db::Value anzahl;
    QString exercise;
    db::Value datum;
};

// Holds no rank: a group's position in its field's vector is its rank, so the vectors must keep
// the order of the statement that fills them.
struct Group {
    int gruppenid = 0;
    QString name;
    db::Value resultatgrp;
};

// A header cell of three lines.
void headerCell(ReportFile& file, const char* width, const QString& content)
{
    // The content goes out as it is, without escaping, because callers pass ready HTML.
    file.lines({QStringLiteral("<td class=\"Normal\" width=\"") + QLatin1String(width) + QStringLiteral("\">"), content,
                QStringLiteral("</td>")});
}

// Each group's section names (escaped), each once as the database tells names apart, in the
// people's order, from the rows (group, name) of the statement: put in order here, as grouping
// and sorting them in the database compares every name through the collations. Empty when the
// order is not the database's beyond doubt (two spellings of one name, or two names in one place
// of the people's order, in a group; a name stored as anything but text): the database decides.
std::map<int, QStringList> sectionsInOrder(db::Connection& conn, const QString& sql, const db::Params& params)
{
    // What is gathered for one group before sorting. Null has no text to make a key from, so it is
    // kept as a flag.
    struct Names {
        bool empty = false;                     // an empty name among them
        std::unordered_map<QString, QString> byKey; // each name once, by its key
    };
    std::map<int, Names> names;
    db::Statement st = conn.prepare(sql);
    st.bindAll(params);
    while (st.step()) {
        // The stored type is looked at before any conversion, since toString would make a number
        // look like an ordinary name. One such value gives up the whole result, not just its
        // group.
        const db::Statement::ColumnType type = st.stored(1).type;
        if (type != db::Statement::ColumnType::Text && type != db::Statement::ColumnType::Null)
            return {};
        // Creates the group's entry at its first row, so a group whose only section name is null
        // still appears in the result.
        Names& group = names[int(st.column(0).toInt())];
        if (type == db::Statement::ColumnType::Null) {
            group.empty = true;
            continue;
        }
        const QString text = st.column(1).toString();
        // The first spelling met stays under its key. The same text again changes nothing, while a
        // different text with the same key means the choice of spelling belongs to the database,
        // so the function returns empty.
        const auto [at, added] = group.byKey.try_emplace(db::noCaseKey(text), text);
        if (!added && at->second != text)
            return {};
    }
    std::map<int, QStringList> out;
    std::vector<QString> ordered;
    for (const auto& [group, list] : names) {
        ordered.clear();
        for (const auto& [key, text] : list.byKey)
            ordered.push_back(text);
        // The map by key has no useful order, so the names are sorted here with the comparison of
        // the people's order.
        std::sort(ordered.begin(), ordered.end(),
                  [](const QString& a, const QString& b) { return db::compareSort(a, b) < 0; });
        QStringList& texts = out[group];
        // An empty name first, as the database orders it.
        if (list.empty)
            texts << QString();
        // After sorting, names that compare equal stand next to each other, so comparing each with
        // its predecessor finds every tie. A tie has no certain order and returns empty for all
        // groups, even those already finished.
        for (size_t i = 0; i < ordered.size(); ++i) {
            if (i > 0 && db::compareSort(ordered[i - 1], ordered[i]) == 0)
                return {};
            // Escaped only now, after comparing, so that the order is that of the plain names.
            texts << Html(ordered[i]);
        }
    }
    return out;
}

} // namespace

// Gathers everything in a few statements, then writes the blocks. The same field condition and
// parameters serve the field, group and section statements, so these agree on which groups belong
// to the list.
void WriteGruppenrangliste(db::Connection& conn, const evaluation::AuswertungContext& ctx)
{
    const int auswID = currentAuswID;
    // Must run before the statements below, which read resultatgrp and sort1 to sort4; otherwise
    // they would rank by what an earlier run left there.
    evaluation::CreateGruppenresultat(conn, auswID);

    ReportFile file = OpenReportFile(ctx.auswDescription);
    const ReportLogo logo = GetReportLogo();
    WriteReportHead(file);
    Write680Header(file, logo,
                   QStringLiteral("<td class=\"Normal10\" align=\"right\" valign=\"bottom\">") + Html(ctx.auswDescription)
                       + QStringLiteral("&nbsp;&nbsp; </td>"));

    // The fields: those of every exercise of the profile, or the one field its first exercise row
    // names (when it belongs to one of them). Each field once, by name.
    const qint64 chosen = evaluation::profileFieldID(conn, auswID);
    // The alias f must be the field table wherever this text is inserted. IN rather than a join
    // keeps a field single even if its exercise occurs twice in the profile.
    QString fieldsWhere = QStringLiteral(" WHERE f.uebungid IN (SELECT uebungID FROM subauswertung WHERE auswID = ?)");
    db::Params fieldParams{auswID};
    // Zero means no single field is chosen. The condition is added to the first one, so a field
    // outside the profile's exercises gives an empty list. The parameter must follow auswID, in
    // the order of the placeholders.
    if (chosen != 0) {
        fieldsWhere += QStringLiteral(" AND f.feldID = ?");
        fieldParams.emplace_back(chosen);
    }
    std::vector<GroupField> fields;
    for (const db::Row& r : conn.query(QStringLiteral("SELECT f.feldID, f.Feldname, f.anzahl, u.description, u.Datum"
                                                      " FROM feld f INNER JOIN uebungen u ON u.uebungID = f.uebungid")
                                           + fieldsWhere + QStringLiteral(" ORDER BY f.Feldname, f.feldID"),
                                       fieldParams))
        fields.push_back({int(r.at(0).toInt()), r.at(1).toString(), r.at(2), r.at(3).toString(), r.at(4)});
    // Chooses the last column of the detailed layout: the shooter's type when true, the weapon's
    // description when false.
    const bool schtyp = IsTrue(conn.scalar(QStringLiteral("SELECT schtyp FROM auswertung WHERE auswID = ?"), {auswID}));
    const bool detail = ctx.auswDetail;

    // The groups of those fields in rank order (equal groups by their id), their sections and, in
    // the detailed layout, their members: one statement each.
    const QString groupsOfFields = QStringLiteral("SELECT g.gruppenid FROM gruppen g WHERE g.feldid IN"
                                                  " (SELECT f.feldID FROM feld f")
                                   + fieldsWhere + QLatin1Char(')');
    std::map<int, std::vector<Group>> groups;
    // The better total comes first, then sort1 to sort4 decide in turn, and the id makes the order
    // of full ties repeatable. Appending row by row keeps this order within each field.
    for (const db::Row& r : conn.query(
             QStringLiteral("SELECT g.feldid, g.gruppenid, NAMETEXT(g.gruppenname), g.resultatgrp FROM gruppen g"
                            " WHERE g.gruppenid IN (")
                 + groupsOfFields
                 + QStringLiteral(") ORDER BY g.feldid, g.resultatgrp DESC, g.sort1 DESC, g.sort2 DESC, g.sort3 DESC,"
                                  " g.sort4 DESC, g.gruppenid"),
             fieldParams))
        groups[int(r.at(0).toInt())].push_back({int(r.at(1).toInt()), r.at(2).toString(), r.at(3)});
    // The counted results are fetched for the profile as a whole, so this set later drops groups
    // of fields that are not listed.
    std::set<int> groupsListed;
    for (const auto& [feldID, list] : groups)
        for (const Group& g : list)
            groupsListed.insert(g.gruppenid);

    // The inner joins leave out members without a shooter or section row; they add no name to
    // their group.
    const QString membersSections = QStringLiteral("SELECT gd.gruppenid, se.description FROM gruppendefinition gd"
                                                   " INNER JOIN schuetzen s ON s.UserID = gd.userid"
                                                   " INNER JOIN sektion se ON se.sektionID = s.sektionID"
                                                   " WHERE gd.gruppenid IN (")
                                    + groupsOfFields + QLatin1Char(')');
    std::map<int, QStringList> sections = sectionsInOrder(conn, membersSections, fieldParams);
    // Empty means either no rows at all, where this statement finds none either, or an order left
    // to the database. Names are escaped here as well, so both ways deliver text ready to write.
    if (sections.empty())
        for (const db::Row& r : conn.query(membersSections
                                               + QStringLiteral(" GROUP BY gd.gruppenid, se.description"
                                                                " ORDER BY gd.gruppenid, se.description COLLATE VANTREL_SORT"),
                                           fieldParams))
            sections[int(r.at(0).toInt())] << Html(r.at(1).toString());

    // The results each group counts, so that its lines add up to its total: each once (the first
    // row of a shooter, exercise and weapon), provided the shooter shot in an exercise of the
    // profile; best result first, then the higher low shot of his first result row. Read in that
    // order for every member of a group of the profile's fields and handed to the groups counting it.
    std::map<int, std::vector<db::Row>> members;
    if (detail) {
        // Turns the list of results per group into groups per result, so each row read below finds
        // its groups with one lookup. A result counted by two groups is handed to both.
        std::unordered_map<qint64, std::vector<int>> countedBy;
        for (const auto& [gruppenid, results] : evaluation::countedResults(conn, auswID))
            if (groupsListed.count(gruppenid))
                for (const evaluation::CountedResult& c : results)
                    countedBy[evaluation::countedKey(c.uebungID, c.userID)].push_back(gruppenid);
        // The join on the lowest punktID also drops shooters without a result row in the profile's
        // exercises, as Min then gives null and matches nothing. Columns 0 and 8, exercise and
        // shooter, form the lookup key; the others are read by position when the lines are
        // written.
        for (db::Row& r : conn.query(
                 QStringLiteral(
                     "SELECT ra.uebungID, ra.resultatber, s.namen, s.vorname, t.tiefschuss, s.geb, s.typ, w.description,"
                     " ra.userID FROM resultat_auswertung ra INNER JOIN gewehr w ON w.gewehrID = ra.gewehrID"
                     " INNER JOIN schuetzen s ON s.UserID = ra.userID"
                     " INNER JOIN punkte t ON t.punktID = (SELECT Min(p.punktID) FROM punkte p WHERE p.userID = ra.userID"
                     " AND p.uebungID IN (SELECT uebungID FROM subauswertung WHERE auswID = ?1))"
                     " WHERE ra.rowid IN (")
                     + QLatin1String(evaluation::kCountedRowIds)
                     + QStringLiteral(") AND ra.userID IN (SELECT gd.userid FROM gruppendefinition gd INNER JOIN gruppen g"
                     " ON g.gruppenid = gd.gruppenid INNER JOIN feld f ON f.feldID = g.feldid"
                     " WHERE f.uebungid IN (SELECT uebungID FROM subauswertung WHERE auswID = ?1))"
                     " ORDER BY ra.resultatber DESC, t.tiefschuss DESC, s.namen COLLATE VANTREL_SORT,"
                     " s.vorname COLLATE VANTREL_SORT, ra.userID, ra.uebungID, ra.gewehrID"),
                 {auswID})) {
            // Rows that no listed group counts are skipped. The rest are appended in reading
            // order, so each group's members need no sorting of their own.
            const auto by = countedBy.find(evaluation::countedKey(r.at(0).toInt(), r.at(8).toInt()));
            if (by != countedBy.end())
                for (int gruppenid : by->second)
                    members[gruppenid].push_back(r);
        }
    }

    const QString cls = detail ? QStringLiteral("NormalFett") : QStringLiteral("Normal");
    for (const GroupField& f : fields) {
        file.lines({
            QStringLiteral("<tr>"),
            QStringLiteral("<td>"),
            QStringLiteral("<table width=\"680\" border=\"0\" cellspacing=\"0\" cellpadding=\"0\" bordercolorlight=\"#FFFFFF\">"),
            QStringLiteral("<tr>"),
            QStringLiteral("<td colspan=\"9\" class=\"Normal10\">") + Html(f.exercise) + QLatin1Char(' ')
                + DateText(f.datum)
                + QStringLiteral("&nbsp;&nbsp;&nbsp;&nbsp;&nbsp;&nbsp;&nbsp;&nbsp;&nbsp;") + Html(f.name)
                + QStringLiteral("</td>"),
            QStringLiteral("</tr>"),
            kFieldRule,
            QStringLiteral("<tr>"),
            QStringLiteral("<td class=\"Normal\" width=\"60\">Rang</td>"),
        });
        headerCell(file, "90",
                   detail ? QStringLiteral("<p>Résultats Groupe<br>Résultats individuels</p>")
                          : QStringLiteral("<p>Résultat Groupe</p>"));
        headerCell(file, "200",
                   detail ? QStringLiteral("<div align=\"left\">Groupe  / Tireur</div>")
                          : QStringLiteral("<div align=\"left\">Groupe</div>"));
        headerCell(file, "70", QStringLiteral("<div align=\"left\">Moyenne</div>"));
        headerCell(file, "60",
                   detail ? QStringLiteral("<div align=\"center\">Section / meilleur coup</div>")
                          : QStringLiteral("<div align=\"left\">Section</div>"));
        headerCell(file, "80",
                   detail ? QStringLiteral("<div align=\"center\">Année de naissance</div>")
                          : QStringLiteral("<div align=\"center\"></div>"));
        headerCell(file, "120",
                   !detail  ? QStringLiteral("<div align=\"left\"></div>")
                   : schtyp ? QStringLiteral("<div align=\"left\">Cours</div>")
                            : QStringLiteral("<div align=\"left\">Arme</div>"));
        file.lines({QStringLiteral("</tr>"), kFieldRule});

        RowColours colour(kRowWhite);
        int rank = 0;
        // A field without groups gets an empty vector here, so its heading is still written with
        // no rows beneath.
        for (const Group& g : groups[f.feldID]) {
            // Stops after auswAbbrechen groups in each field: with 3, the fourth group meets rank
            // 3 and ends the loop. Zero or less lists none.
            if (rank >= ctx.auswAbbrechen)
                break;
            // A running number: groups with equal totals still get successive ranks.
            ++rank;
            const QString row = QStringLiteral("<tr bgcolor=\"") + colour.current() + QStringLiteral("\">");
            // The average over the field's prescribed number of shooters; none without one.
            const double anzahl = f.anzahl.isNullOrEmpty() ? 0 : f.anzahl.toDouble();
            // Divides by the prescribed number, not by the members present: a total of 360 with 5
            // prescribed gives 72, even if only 4 shot. The test for zero avoids the division and
            // leaves the cell blank.
            const QString average = anzahl != 0 ? Fmt(g.resultatgrp.toDouble() / anzahl, QStringLiteral("0.00"))
                                                : QString();
            // The rank cell of 60 and the inner table of 620 make up the 680 of the field's table.
            // Inside, 90, 200, 70 and 260 add up to 620, the 260 covering the last three header
            // columns of 60, 80 and 120.
            file.lines({
                row,
                QStringLiteral("<td width=\"60\" class=\"Normal\">") + QString::number(rank) + QStringLiteral("</td>"),
                QStringLiteral("<td class=\"Normal\" colspan=\"6\">"),
                QStringLiteral("<table width=\"620\" border=\"0\" cellspacing=\"0\" cellpadding=\"0\">"),
                row,
                QStringLiteral("<td width=\"90\" class=\"") + cls + QStringLiteral("\">"),
                QStringLiteral("<div align=\"center\">") + Fmt(g.resultatgrp, ctx.sFormat) + QStringLiteral("</div>"),
                QStringLiteral("</td>"),
                QStringLiteral("<td width=\"200\" class=\"") + cls + QStringLiteral("\">") + Html(g.name)
                    + QStringLiteral("</td>"),
                QStringLiteral("<td width=\"70\" class=\"") + cls + QStringLiteral("\">"),
                QStringLiteral("<div align=\"left\">") + average + QStringLiteral("</div>"),
                QStringLiteral("</td>"),
                QStringLiteral("<td colspan=\"3\" class=\"") + cls + QStringLiteral("\" width=\"260\">")
                    + sections[g.gruppenid].join(QStringLiteral(", ")) + QStringLiteral("</td>"),
                QStringLiteral("</tr>"),
            });
            // Member lines go into the group's inner table, still open here. Their name cell of
            // 270 covers the group and average columns, 200 and 70, so the remaining cells stay
            // under their headers.
            if (detail)
                for (const db::Row& m : members[g.gruppenid])
                    file.lines({
                        row,
                        QStringLiteral("<td width=\"90\" class=\"Normal\"><div align=\"center\">")
                            + Fmt(m.at(1), ctx.sFormat) + QStringLiteral("</div></td>"),
                        QStringLiteral("<td colspan=\"2\" width=\"270\" class=\"Normal\">") + Html(m.at(2).toString())
                            + QLatin1Char(' ') + Html(m.at(3).toString()) + QStringLiteral("</td>"),
                        QStringLiteral("<td width=\"60\" class=\"Normal\"><div align=\"center\">") + Stored(m.at(4))
                            + QStringLiteral("</div></td>"),
                        QStringLiteral("<td width=\"80\" class=\"Normal\"><div align=\"center\">") + Year(m.at(5))
                            + QStringLiteral("</div></td>"),
                        QStringLiteral("<td width=\"120\" class=\"Normal\">")
                            + Html((schtyp ? m.at(6) : m.at(7)).toString()) + QStringLiteral("</td>"),
                        QStringLiteral("</tr>"),
                    });
            file.lines({QStringLiteral("</table>"), QStringLiteral("</td>"), QStringLiteral("</tr>")});
            // Advances once per group, not per line, so a group and its members share one
            // background.
            colour.next();
        }
        // Closes the field's table and adds a blank row before the next field.
        file.lines({QStringLiteral("</table>"), QStringLiteral("</td>"), QStringLiteral("</tr>"), QStringLiteral("<tr>"),
                    QStringLiteral("<td>&nbsp;</td>"), QStringLiteral("</tr>")});
    }
    file.line(QStringLiteral("</table>"));
    FinishReport(file);
}

} // namespace reports
