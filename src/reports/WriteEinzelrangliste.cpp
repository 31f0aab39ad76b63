/*
 * Writes the individual ranking of the current evaluation and its variant, the day list, and
 * supplies the section average block and the calculation line to other reports. A list is produced
 * in one pass: read the options, bring the work table up to date from punkte, write the heads, the
 * shooters' rows and, where it applies, the average block. The row query reads values that the
 * copy steps store in resultat_auswertung, so these have to come first, and producing a report
 * also writes to the database. The evaluation's id comes from the global currentAuswID while name,
 * section and row limit come from the context, so both have to describe the same evaluation.
 */
#include "reports/WriteEinzelrangliste.h"

#include "app/Converters.h"
#include "evaluation/EvaluationRun.h"
#include "evaluation/EvaluationState.h"
#include "reports/ReportFormat.h"
#include "reports/ReportFrame.h"
#include "reports/WriteSektionsrangliste.h"

#include <QStringBuilder>

namespace reports {

namespace {

// The span matches the nine columns of the list table; a column added there has to be counted here
// too.
const QString kRule[] = {QStringLiteral("<tr>"), QStringLiteral("<td colspan=\"9\">"), QStringLiteral("<hr size=\"1\">"),
                         QStringLiteral("</td>"), QStringLiteral("</tr>")};

void rule(ReportFile& file)
{
    for (const QString& l : kRule)
        file.line(l);
}

// The heading and value cell of one column of the list.
QString centred(const char* width, const QString& content)
{
    // With QStringBuilder the % operator joins the parts in a single allocation, which matters as
    // this runs several times per shooter. The content goes in as it is, so text has to arrive as
    // finished HTML.
    return QStringLiteral("<td class=\"Normal\" width=\"") % QLatin1String(width)
           % QStringLiteral("\"><div align=\"center\">") % content % QStringLiteral("</div></td>");
}

} // namespace

// Joins the names of the strength profiles or of the mandatory-result profiles behind the
// evaluation's exercises. The result is plain text; callers turn it into HTML.
QString calculationLine(db::Connection& conn, int auswID, bool strengthClasses)
{
    // The strength profile is joined optionally, so a programme without one still gives a row,
    // with an empty name. An exercise whose programme has no linked profilPflicht gives no row at
    // all. Two exercises with the same profile name give that name twice, since the grouping
    // includes the exercise.
    const std::vector<db::Row> rows = conn.query(
        QStringLiteral("SELECT u.uebungID, pp.description, a.auswID, sk.description"
                       " FROM uebungen u INNER JOIN programme p ON p.progID = u.progID"
                       " INNER JOIN linkPflicht lp ON lp.progID = p.progID"
                       " INNER JOIN profilPflicht pp ON pp.pflichtid = lp.pflichtid"
                       " LEFT JOIN skprofil sk ON sk.skprofilID = p.SKID"
                       " INNER JOIN subauswertung sa ON sa.uebungID = u.uebungID"
                       " INNER JOIN auswertung a ON a.auswID = sa.auswID"
                       " WHERE a.auswID = ?"
                       " GROUP BY u.uebungID, pp.description, a.auswID, sk.description"
                       " ORDER BY pp.description"),
        {auswID});
    QString line = QStringLiteral("Calcul: ");
    for (const db::Row& r : rows)
        line += (strengthClasses ? r.at(3) : r.at(1)).toString() + QStringLiteral(", ");
    // Removes the last separator: "Calcul: A, B, " becomes "Calcul: A, B". Without any row it
    // takes the colon and blank of the prefix instead and leaves "Calcul".
    line.chop(2);
    return line;
}

// Brings oldwert in the work table in line with the first result row, the one with the lowest
// punktID, of the same shooter and exercise. The run's rows only serve to choose a cheaper
// statement; with a null run, or one lacking either set, the general statement below does the
// work.
void CopyOldwert(db::Connection& conn, const evaluation::RunRows* run)
{
    // The shortcut holds only if the run's results cover the exercises of all work rows, since an
    // exercise missing there would not be checked. With results for exercises 4 and 7 and only 4
    // known to be free of values, the test fails and the general statement runs.
    if (run && run->results && run->oldwertFree
        && std::all_of(run->results->begin(), run->results->end(), [run](const evaluation::ResultRow& r) {
               return run->oldwertFree->count(r.uebungID) > 0;
           })) {
        // No result row of the work rows' exercises holds a value: only a work row that holds one
        // itself can differ (it takes the empty value of its first result row).
        conn.execute(QStringLiteral("UPDATE resultat_auswertung SET oldwert = p.oldwert"
                                    " FROM punkte p"
                                    " WHERE resultat_auswertung.oldwert IS NOT NULL"
                                    " AND p.punktID = (SELECT Min(q.punktID) FROM punkte q"
                                    "  WHERE q.userID = resultat_auswertung.userID AND q.uebungID = resultat_auswertung.uebungID)"
                                    " AND resultat_auswertung.oldwert IS NOT p.oldwert"));
        return;
    }
    // Only the values that differ are written, so that the rows already holding theirs stay untouched.
    // A work row can differ from its first result row only when it holds a value itself or when a
    // result row of the same shooter and exercise holds one: the other rows (all of them, where no
    // result was translated) are passed over without looking for their first result row.
    conn.execute(QStringLiteral("UPDATE resultat_auswertung SET oldwert = p.oldwert"
                                " FROM punkte p"
                                " WHERE (resultat_auswertung.oldwert IS NOT NULL"
                                "  OR (resultat_auswertung.userID, resultat_auswertung.uebungID) IN"
                                "   (SELECT h.userID, h.uebungID FROM punkte h WHERE h.oldwert IS NOT NULL))"
                                " AND p.punktID = (SELECT Min(q.punktID) FROM punkte q"
                                "  WHERE q.userID = resultat_auswertung.userID AND q.uebungID = resultat_auswertung.uebungID)"
                                " AND resultat_auswertung.oldwert IS NOT p.oldwert"));
}

// Copies the low shot from the first result row in the same way, but only for the exercises of the
// given evaluation. The ranking calls it when the profile shows that column.
void CopyTiefschuss(db::Connection& conn, int auswID)
{
    // IS NOT treats Null as an ordinary value, so a change from or to Null is written as well,
    // which <> would miss. A work row without any result row matches nothing and keeps its value.
    conn.execute(QStringLiteral("UPDATE resultat_auswertung SET tiefschuss = p.tiefschuss"
                                " FROM punkte p"
                                " WHERE p.punktID = (SELECT Min(q.punktID) FROM punkte q"
                                "  WHERE q.userID = resultat_auswertung.userID AND q.uebungID = resultat_auswertung.uebungID)"
                                " AND resultat_auswertung.uebungID IN (SELECT uebungID FROM subauswertung WHERE auswID = ?)"
                                " AND resultat_auswertung.tiefschuss IS NOT p.tiefschuss"),
                 {auswID});
}

// Writes two rows of a page table that the caller has open: a spacer and a row holding a table of
// eight columns. The title and the spacer are expected as complete cells, because the reports
// using this block style them differently.
void WriteSectionAverageBlock(ReportFile& file, const SectionAverageBlock& b)
{
    auto cell = [](const QString& content) {
        return QStringLiteral("<td class=\"Normal\"><div align=\"center\">") + content + QStringLiteral("</div></td>");
    };
    const SectionFigureTexts t = sectionFigureTexts(b.anzschuetzen, b.anzmin, b.anzPflicht, b.sumPflicht,
                                                    b.sumNoPflicht, b.proNoPflicht, b.sektion);
    // A missing average and one of exactly 0 are both marked "n.r." behind the figure; 92.5 would
    // stand alone.
    const bool none = b.sektion.isNullOrEmpty() || b.sektion.toDouble() == 0;
    // Eight headings and eight values follow in the same order. The first column's heading depends
    // on b.sk, so b.first has to hold the matching figure.
    file.lines({
        QStringLiteral("<tr>"),
        b.spacerCell,
        QStringLiteral("</tr>"),
        QStringLiteral("<tr>"),
        QStringLiteral("<td>"),
        QStringLiteral("<table width=\"680\" border=\"0\" cellspacing=\"0\" cellpadding=\"0\" bordercolorlight=\"FFFFFF\">"),
        QStringLiteral("<tr>"),
        b.title,
        QStringLiteral("</tr>"),
        QStringLiteral("<tr><td colspan=\"8\"><hr size=\"1\"></td></tr>"),
        QStringLiteral("<tr>"),
        cell(b.sk ? QStringLiteral("Classe de force") : QStringLiteral("Tireurs inscrits")),
        cell(QStringLiteral("Tireurs effectifs")),
        cell(b.minimumLabel),
        cell(QStringLiteral("Résultats obligatoires")),
        cell(QStringLiteral("Somme des résultats obligatoires")),
        cell(QStringLiteral("Somme des résultats facultatifs")),
        cell(QStringLiteral("Pourcentage des résultats facultatifs")),
        cell(QStringLiteral("Moyenne de section")),
        QStringLiteral("</tr>"),
        QStringLiteral("<tr><td colspan=\"8\"><hr size=\"1\"></td></tr>"),
        QStringLiteral("<tr>"),
        cell(Stored(b.first)),
        cell(t.anzschuetzen),
        cell(t.anzmin),
        cell(t.anzPflicht),
        cell(t.sumPflicht),
        cell(t.sumNoPflicht),
        QStringLiteral("<td class=\"Normal\"><div align=\"center\">") + Stored(b.proNoPflicht) + QStringLiteral(" %</div></td>"),
        QStringLiteral("<td class=\"Normal\"><div align=\"center\" class=\"NormalFett\">") + t.average
            + (none ? QStringLiteral(" n.r.</div></td>") : QStringLiteral("</div></td>")),
        QStringLiteral("</tr>"),
        QStringLiteral("</table>"),
        QStringLiteral("</td>"),
        QStringLiteral("</tr>"),
    });
}

// Takes the figures from the exercise's own row in uebungen, which has room for one section's
// average at a time. The section id selects only the registration. A caller going through several
// sections therefore has to call this while the figures of the wanted section are stored there.
// The league name is escaped here, the tail is inserted as finished HTML.
void WriteSectionReportAverage(ReportFile& file, db::Connection& conn, qint64 sektionID, qint64 uebungID, bool sk,
                               const QString& league, const QString& tail)
{
    SectionAverageBlock block;
    block.spacerCell = QStringLiteral("<td height=\"25\" class=\"NormalFett\">&nbsp;</td>");
    block.title = QStringLiteral("<td colspan=\"8\" class=\"Normal10\">Moyenne de section  ") + Html(league) + tail
                  + QStringLiteral("</td>");
    block.sk = sk;
    block.minimumLabel = QStringLiteral("Min. de résultats obligatoires");
    // The lowest meldeID keeps it to one registration, and the outer join keeps the figures when
    // the section has none. If the exercise itself is not found, the block is still written, with
    // its fields at their defaults.
    if (const auto f = conn.queryOne(
            QStringLiteral("SELECT u.sk, m.anzahl, u.anzschuetzen, u.anzmin, u.anzPflicht, u.sumPflicht,"
                           " u.sumNoPflicht, u.proNoPflicht, u.sektion FROM uebungen u"
                           " LEFT JOIN meldungen m ON m.meldeID = (SELECT Min(meldeID) FROM meldungen"
                           "  WHERE uebungID = u.uebungID AND sektionID = ?) WHERE u.uebungID = ?"),
            {sektionID, uebungID})) {
        block.first = sk ? f->at(0) : f->at(1);
        block.anzschuetzen = f->at(2);
        block.anzmin = f->at(3);
        block.anzPflicht = f->at(4);
        block.sumPflicht = f->at(5);
        block.sumNoPflicht = f->at(6);
        block.proNoPflicht = f->at(7);
        block.sektion = f->at(8);
    }
    WriteSectionAverageBlock(file, block);
}

// A null day parameter selects the plain ranking instead of the day list.
void WriteEinzelrangliste(db::Connection& conn, const evaluation::AuswertungContext& ctx)
{
    WriteSingleProgrammeList(conn, ctx, nullptr);
}

// The day list's distinction: by the exercise's distinctions flag, "-" when none is reached.
static QString dayDistinction(bool auswkranz, const db::Value& kranz, const db::Value& karte)
{
    // Blank means that the exercise awards no distinctions, which differs from the dash for a
    // shooter who reached none.
    if (!auswkranz)
        return QStringLiteral("&nbsp;");
    const bool co = IsTrue(kranz), ca = IsTrue(karte);
    // Both together have to be tested first, as either single test would also match.
    if (co && ca)
        return QStringLiteral("CO+CA");
    if (co)
        return QStringLiteral("CO");
    if (ca)
        return QStringLiteral("CA");
    return QStringLiteral("-");
}

// Whether day is null decides the variant. The day list adds its date and its own row filter,
// numbers the rows itself or not at all, and leaves out the course, the low shot and the
// calculation line. Everything else, including the average block, is shared.
void WriteSingleProgrammeList(db::Connection& conn, const evaluation::AuswertungContext& ctx, const DayListParams* day,
                              const evaluation::RunRows* run)
{
    ReportFile file = OpenReportFile(ctx.auswDescription);
    const ReportLogo logo = GetReportLogo();
    // Read once, so that all queries of this list use the same evaluation.
    const int auswID = currentAuswID;

    // The profile's options, from its first exercise row.
    bool sk = false, sekundar = false, wohnort = false, schtyp = false, tiefschuss = false;
    // Takes the row with the lowest subID, the same choice as the exercise query further down, so
    // options and exercise belong together. Without a row all options stay off.
    if (const auto o = conn.queryOne(
            QStringLiteral("SELECT sa.sk, sa.auswSekundar, a.wohnort, a.schtyp, a.tiefschuss FROM auswertung a"
                           " INNER JOIN subauswertung sa ON a.auswID = sa.auswID WHERE a.auswID = ? ORDER BY sa.subID LIMIT 1"),
            {auswID})) {
        sk = IsTrue(o->at(0));
        sekundar = IsTrue(o->at(1));
        wohnort = IsTrue(o->at(2));
        schtyp = IsTrue(o->at(3));
        tiefschuss = IsTrue(o->at(4));
    }
    // Has to come before the copy and the column heads, which both go by these flags. The day list
    // then shows the weapon and the "B" mark in those columns.
    if (day)
        schtyp = tiefschuss = false;
    const QString kind = sk ? QStringLiteral("Evaluation classes de force")
                            : QStringLiteral("Evaluation catégories de sections");

    // Has to run before the row query, which reads the low shot from the work table.
    if (tiefschuss)
        CopyTiefschuss(conn, auswID);
    const QString calcul = day ? QString() : calculationLine(conn, auswID, sk);

    WriteReportHead(file);

    // The section and its category (the secondary one where the exercise asks for it).
    QString sectionName = QStringLiteral("(Tous)");
    QString category;
    // The day list uses the primary category whatever the profile says. When no row is found, the
    // heading reads "(Tous)" and the category stays empty.
    if (const auto s = conn.queryOne(
            sekundar && !day ? QStringLiteral("SELECT s.description, l.description FROM sektion s INNER JOIN liga l"
                                      " ON l.ligaID = s.ligaSekID WHERE s.sektionID = ?")
                     : QStringLiteral("SELECT s.description, l.description FROM sektion s INNER JOIN liga l"
                                      " ON l.ligaID = s.ligaID WHERE s.sektionID = ?"),
            {ctx.auswSektion})) {
        sectionName = s->at(0).toString();
        category = s->at(1).toString();
    }

    // The exercise of the list: the profile's first exercise row. Its section average is shown
    // when it evaluates the profile's section and that section has registrations for it.
    const QString exerciseSql = QStringLiteral(
        "SELECT u.uebungID, u.description, u.Datum, u.sektion, u.anzschuetzen, u.anzPflicht, u.sumPflicht, u.anzmin,"
        " u.sumNoPflicht, u.proNoPflicht, u.sk, sa.auswsektion, a.sektionID, m.anzahl, m.meldeID, sa.auswkranz"
        " FROM uebungen u INNER JOIN subauswertung sa ON sa.uebungID = u.uebungID"
        " INNER JOIN auswertung a ON a.auswID = sa.auswID"
        " LEFT JOIN meldungen m ON m.uebungID = u.uebungID AND m.sektionID = a.sektionID"
        " WHERE a.auswID = ? ORDER BY sa.subID, m.meldeID LIMIT 1");
    // The outer join keeps the exercise when the section has no registration. Ordering by meldeID
    // after subID picks the lowest of several registrations.
    const std::optional<db::Row> ex = conn.queryOne(exerciseSql, {auswID});
    // Tests the registration's id and not its head count, so a registration with an empty count
    // still gets its block.
    const bool block = ex && IsTrue(ex->at(11)) && !ex->at(12).isNull() && !ex->at(14).isNull();

    // The heading is a single table cell built in steps. It is opened here and closed only with
    // the section's name, so further lines have to be added in between.
    QString heading = QStringLiteral("<td class=\"Normal10\" valign=\"bottom\" align=\"right\">&nbsp;&nbsp; ")
                      + Html(ctx.auswDescription);
    if (day)
        heading += QStringLiteral(" &nbsp;&nbsp;&nbsp;<br>Liste de jour date: ") + Html(day->dayText);
    // The kind of evaluation is named only when the average block will follow at the end.
    if (block)
        heading += QStringLiteral(" &nbsp;&nbsp;&nbsp;<br>") + kind;
    heading += (day ? QStringLiteral(" &nbsp;&nbsp;&nbsp;<br>Sektion(en): ") : QStringLiteral(" &nbsp;&nbsp;&nbsp;<br>Section(s): "))
               + Html(sectionName)
               + QStringLiteral(" &nbsp;&nbsp;&nbsp;</td>");
    Write680Header(file, logo, heading);

    // The list table.
    file.lines({
        QStringLiteral("<tr>"),
        QStringLiteral("<td>"),
        QStringLiteral("<table width=\"680\" border=\"0\" cellspacing=\"0\" cellpadding=\"0\" bordercolorlight=\"#FFFFFF\">"),
        QStringLiteral("<tr>"),
        QStringLiteral("<td colspan=\"9\" class=\"Normal10\">") + (ex ? Html(ex->at(1).toString()) : QString())
            + QLatin1Char(' ') + (ex ? DateText(ex->at(2)) : QString()) + QStringLiteral("</td>"),
        QStringLiteral("</tr>"),
    });
    rule(file);
    file.line(QStringLiteral("<tr>"));
    // These nine heads have to stay in step with the nine cells written per shooter below,
    // including the choice between course and weapon and between town and section.
    file.lines({
        !day || day->rankOrder ? QStringLiteral("<td class=\"Normal\" width=\"40\">Rang</td>")
                               : QStringLiteral("<td class=\"Normal\" width=\"40\">&nbsp;</td>"),
        day ? QStringLiteral("<td class=\"Normal\">Sch&uuml;tze</td>") : QStringLiteral("<td class=\"Normal\">Tireur</td>"),
        centred("50", QStringLiteral("Points")),
        centred("70", QStringLiteral("Année de naissance")),
        centred("50", QStringLiteral("Catégorie d'âge")),
        centred("100", schtyp ? QStringLiteral("Cours") : QStringLiteral("Arme")),
        centred("50", QStringLiteral("Distinc- tion")),
        wohnort ? QStringLiteral("<td class=\"Normal\"><div align=\"left\">Localité</div></td>")
                : QStringLiteral("<td class=\"Normal\"><div align=\"left\">Section</div></td>"),
        tiefschuss ? QStringLiteral("<td class=\"Normal\" width=\"10\"><div align=\"right\"> T</div></td>")
                   : QStringLiteral("<td class=\"Normal\" width=\"10\"><div align=\"left\"></div></td>"),
        QStringLiteral("</tr>"),
    });
    rule(file);

    // Results before translation, for every row of the work table.
    CopyOldwert(conn, run);
    // Called after the copy and before the row query is prepared, so the query sees whatever the
    // callback changes in the tables.
    if (day && day->markDay)
        day->markDay();

    // Without an exercise the table is left with its heads only.
    if (ex) {
        // Drops results of 0, and with them rows whose result is Null, as the comparison is not
        // true for those.
        const QString nullwert = ctx.auswNullwert ? QStringLiteral(" AND r.resultat > 0") : QString();
        // The inner joins leave out a shooter whose weapon, age category or section has no row. In
        // the day list userID and gewehrID settle equal ranks or names, so the order is the same
        // on each run.
        db::Statement st = conn.prepare(
            QStringLiteral("SELECT r.rang, r.resultat, s.namen, s.vorname, s.geb, s.Ort, s.typ, s.b, s.ssv, al.kurz,"
                           " g.description, k.description, ra.kranz, ra.karte, ra.akarte, ra.oldwert, ra.tiefschuss"
                           " FROM resultat_auswertung ra INNER JOIN rangierung r ON r.UserID = ra.userID"
                           " INNER JOIN schuetzen s ON s.UserID = ra.userID"
                           " INNER JOIN altersstufen al ON al.alterID = s.alterskatid"
                           " INNER JOIN gewehr g ON g.gewehrID = ra.gewehrID"
                           " INNER JOIN sektion k ON k.sektionID = s.sektionID"
                           " WHERE ra.uebungID = ?")
            + nullwert
            + (!day ? QStringLiteral(" ORDER BY r.rang")
                    : QStringLiteral(" AND r.zufall = 1200")
                          + (day->rows.sql.isEmpty() ? QString() : QStringLiteral(" AND ") + day->rows.sql)
                          + (day->rankOrder ? QStringLiteral(" ORDER BY r.rang, ra.userID, ra.gewehrID")
                                            : QStringLiteral(" ORDER BY s.namen COLLATE VANTREL_SORT, s.vorname COLLATE"
                                                             " VANTREL_SORT, ra.userID, ra.gewehrID"))));
        // The exercise's id fills the first placeholder and the day filter's values the ones after
        // it, in the order of the statement's text.
        db::Params values{ex->at(0)};
        if (day)
            values.insert(values.end(), day->rows.values.begin(), day->rows.values.end());
        st.bindAll(values);
        // The list stops after as many rows as the profile lists. Counted here rather than by a LIMIT:
        // with a LIMIT the database orders the rows in a temporary table that outgrows its small
        // cache at some 20,000 shooters and is then written out and read back again and again; its
        // sort without one keeps rows of equal keys in the same order, so the first rows are the
        // same.
        const int limit = std::max(0, ctx.auswAbbrechen);
        RowColours colour(kRowWhite);
        const bool auswkranz = IsTrue(ex->at(15));
        int position = 0;
        // The limit is tested before the next row is fetched, so with a limit of 50 the statement
        // is stepped at most 50 times. A limit of 0 or below lists nobody.
        while (position < limit && st.step()) {
            ++position;
            // The columns are read as the row needs them: no row of values is made for each shooter.
            auto col = [&st](int i) { return st.column(i); };
            // Shows the result together with the value from before translation, which is why
            // CopyOldwert has to have run.
            const QString points = ResultWithOldwert(col(1), col(15), ctx.sFormat);
            QString last;
            // The narrow last column has two uses: the low shot, blank when it is empty or 0, or
            // otherwise a "B" for shooters with both flags set.
            if (tiefschuss) {
                const db::Value low = col(16);
                if (!low.isNullOrEmpty() && low.toDouble() != 0)
                    last = Stored(low);
            } else if (IsTrue(col(7)) && IsTrue(col(8))) {
                last = QStringLiteral("B");
            }
            file.line(QStringLiteral("<tr bgcolor=\"") % colour.current() % QStringLiteral("\">"));
            // The ranking prints the stored rank, so equal ranks may repeat. The day list in rank
            // order counts its own rows: stored ranks 3, 8 and 12 become 1, 2 and 3. The list by
            // name has no number.
            file.line(!day ? QString(QStringLiteral("<td class=\"Normal\" width=\"40\">") % Stored(col(0)) % QStringLiteral("</td>"))
                      : day->rankOrder
                          ? QString(QStringLiteral("<td class=\"Normal\" width=\"40\">") % QString::number(position) % QStringLiteral("</td>"))
                          : QStringLiteral("<td class=\"Normal\" width=\"40\">&nbsp;</td>"));
            file.line(QStringLiteral("<td class=\"Normal\">")
                      % ShortHtml(col(2).toString() % QLatin1Char(' ') % col(3).toString(), 40) % QStringLiteral("</td>"));
            file.line(centred("50", points));
            file.line(centred("70", Year(col(4))));
            file.line(centred("50", Html(col(9).toString())));
            // Index 6 is the shooter's type, shown under "Cours", and index 10 the weapon's
            // description.
            file.line(centred("100", Html(col(schtyp ? 6 : 10).toString())));
            file.line(centred("50", day ? dayDistinction(auswkranz, col(12), col(13))
                                        : AwardMarks(IsTrue(col(12)), IsTrue(col(13)), IsTrue(col(14))).trimmed()));
            file.line(QStringLiteral("<td class=\"Normal\"><div align=\"left\">")
                      % (wohnort ? Html(col(5).toString()) : ShortHtml(col(11).toString(), 30)) % QStringLiteral("</div></td>"));
            file.line(QStringLiteral("<td class=\"Normal\" width=\"10\"><div align=\"left\">") % last
                      % QStringLiteral("</div></td>"));
            file.line(QStringLiteral("</tr>"));
            colour.next();
        }
    }
    // Ends the list's table but not the page table, which the average block still needs for its
    // rows.
    file.lines({QStringLiteral("</table>"), QStringLiteral("</td>"), QStringLiteral("</tr>")});

    // The flag is true only when the exercise was found, so the row can be dereferenced here.
    if (block) {
        const db::Row& e = *ex;
        SectionAverageBlock b;
        b.spacerCell = QStringLiteral("<td height=\"25\">&nbsp;</td>");
        b.title = QStringLiteral("<td colspan=\"8\" class=\"Normal10\">Moyenne de section ") + Html(category)
                  + (day ? QString() : QStringLiteral("&nbsp;").repeated(29) + Html(calcul)) + QStringLiteral("</td>");
        b.sk = sk;
        b.minimumLabel = QStringLiteral("Résultats obligatoires minimum");
        // Has to follow the same switch as b.sk, which sets the heading: the strength class, or
        // the number of registered shooters.
        b.first = sk ? e.at(10) : e.at(13);
        // The exercise query's column order differs from the block's: the minimum is at index 7,
        // behind the mandatory count at 5 and sum at 6.
        b.anzschuetzen = e.at(4);
        b.anzmin = e.at(7);
        b.anzPflicht = e.at(5);
        b.sumPflicht = e.at(6);
        b.sumNoPflicht = e.at(8);
        b.proNoPflicht = e.at(9);
        b.sektion = e.at(3);
        WriteSectionAverageBlock(file, b);
    }
    // Closes the page table, after the average block if there is one and before the report is
    // finished.
    file.line(QStringLiteral("</table>"));
    FinishReport(file);
}

} // namespace reports
