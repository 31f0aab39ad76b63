/*
 * Writes one HTML report per section with the section's results, a table for each exercise and
 * evaluation in which it has results above 0. Sections and blocks are loaded first and numbered in
 * writing order; a single sorted statement then delivers the result rows, and the section loop
 * consumes them in step with that numbering. Options, decimals, group names, group sums and
 * calculation notes sit in maps, so a repeated exercise or evaluation costs no second query. Where
 * the profile asks for a section average, the block's results are copied to a work table and the
 * average is calculated before the block's table is written, then printed below it. The database
 * work forms one transaction, committed after the last file is saved, and the last report is then
 * shown.
 */
#include "reports/WettkampfSektionsberichte.h"

#include "evaluation/SectionAverage.h"
#include "mainwindow/Loaders.h"
#include "mainwindow/MainState.h"
#include "mainwindow/ReportCommands.h"
#include "mainwindow/frmmirel.h"
#include "platform/browser/ReportPane.h"
#include "platform/ui/UiServices.h"
#include "reports/ReportFormat.h"
#include "reports/ReportFrame.h"
#include "reports/WriteEinzelrangliste.h"

#include <map>
#include <set>
#include <optional>
#include <tuple>
#include <vector>

namespace reports {

namespace {

// The options of an exercise in one evaluation: its profile's first row of the exercise.
struct BlockOptions {
    // Tells a loaded row from the defaults. With false, the flags below mean no average, and
    // stellen is not used: the decimals then come from the evaluation itself.
    bool found = false;
    bool auswsektion = false, sk = false, auswSekundar = false;
    bool effektiv = false, flagSport = false, sumFlag = false, divmin = false;
    qint64 stellen = 0;
};

// One exercise within one evaluation, as a section's report lists it.
struct SectionReportBlock {
    qint64 uebungID = 0;
    db::Value datum;
    QString description;
    qint64 subWettID = 0;
    QString profile;
    qint64 rows = 0; // the section's results above 0 in it
};

// A shooter's group in an exercise and the groups' sums in one evaluation.
struct Groups {
    // One entry per shooter, so a shooter in several groups of an exercise is shown with one of
    // them; the loading order decides which.
    std::map<qint64, std::pair<qint64, QString>> ofUser; // user -> group id, name
};

// The accented letters are UTF-8 bytes, so the cells must go through QString::fromUtf8, not a
// Latin-1 conversion. Their order has to match the cells written for each result row further down.
const char* const kHeads[10] = {
    "<td class=\"Normal\" width=\"30\">Rang</td>",
    "<td class=\"Normal\" width=\"120\">Tireur</td>",
    "<td class=\"Normal\" width=\"40\"><div align=\"center\">Points</div></td>",
    "<td class=\"Normal\" width=\"40\"><div align=\"center\">Année de naissance</div></td>",
    "<td class=\"Normal\" width=\"40\"><div align=\"center\">Catégorie d'âge</div></td>",
    "<td class=\"Normal\" width=\"50\"><div align=\"center\">Arme</div></td>",
    "<td class=\"Normal\" width=\"40\"><div align=\"center\">Distinc- tion</div></td>",
    "<td class=\"Normal\" width=\"140\"><div align=\"left\">Section</div></td>",
    "<td class=\"Normal\" width=\"140\">Nom de groupe</td>",
    "<td class=\"Normal\" width=\"40\"><div align=\"right\">Prix</div></td>",
};

void rule11(ReportFile& file)
{
    file.lines({QStringLiteral("<tr>"), QStringLiteral("<td colspan=\"11\">"), QStringLiteral("<hr size=\"1\">"),
                QStringLiteral("</td>"), QStringLiteral("</tr>")});
}

// The content goes in as it is, so callers must pass text already escaped or formatted for HTML.
// The width may hold Latin-1 characters only.
QString centredCell(const char* width, const QString& content)
{
    return QStringLiteral("<td class=\"Normal\" width=\"") + QLatin1String(width)
           + QStringLiteral("\"><div align=\"center\">") + content + QStringLiteral("</div></td>");
}

// The calculation note of the section-average block: the compulsory-results profiles (or the
// strength-class profile) of the exercise's programme in the competition's evaluations.
QString calculationNote(db::Connection& conn, qint64 wettkampfID, qint64 uebungID, bool sk)
{
    // Each name is added with a trailing ", " and the last two characters are cut at the end:
    // names A and B give "Calcul: A, B". Without rows the cut takes the ": " instead and "Calcul"
    // remains.
    QString note = QStringLiteral("Calcul: ");
    for (const db::Row& r : conn.query(
             QStringLiteral("SELECT sp.description, pp.description FROM programme p"
                            " INNER JOIN uebungen u ON u.progID = p.progID"
                            " INNER JOIN subauswertung sa ON sa.uebungID = u.uebungID"
                            " INNER JOIN auswertung a ON a.auswID = sa.auswID"
                            " INNER JOIN subwettkampf sw ON sw.auswID = a.auswID"
                            " INNER JOIN linkPflicht lp ON lp.progID = p.progID"
                            " INNER JOIN profilPflicht pp ON pp.pflichtid = lp.pflichtid"
                            " LEFT JOIN skprofil sp ON sp.skprofilID = p.SKID"
                            " WHERE sw.wettkampfid = ? AND sa.uebungID = ?"
                            " GROUP BY sp.description, pp.description ORDER BY sp.description, pp.description"),
             {wettkampfID, uebungID}))
        note += (sk ? r.at(0) : r.at(1)).toString() + QStringLiteral(", ");
    note.chop(2);
    return note;
}

} // namespace

// Returns false, after telling the user, when no section was found to report on. As a side effect
// ctx keeps the sFormat of the last block written and the auswSektion of the last block with an
// average.
bool WriteWettkampfSektionsberichte(db::Connection& conn, evaluation::AuswertungContext& ctx,
                                    evaluation::Protocol& protocol, qint64 wettkampfID)
{
    // Spans the whole run, because the section loop also writes: it refills resultat_auswertung
    // and updates sektion and uebungen between its reads. Report files are saved along the way and
    // are not part of the transaction.
    db::Transaction tx(conn);
    QString competition;
    if (const auto w = conn.queryOne(QStringLiteral("SELECT description FROM wettkampf WHERE wettkampfID = ?"),
                                     {wettkampfID}))
        competition = w->at(0).toString();
    const ReportLogo logo = GetReportLogo();

    // liga and ligaSek are the names of the primary and secondary league. The secondary one comes
    // from a LEFT JOIN, so a section without it stays in the list, while one without a primary
    // league is left out.
    struct Section {
        qint64 sektionID;
        QString description, liga, ligaSek;
    };
    std::vector<Section> sections;
    // One result row of any value is enough to list a section. If none of its results is above 0,
    // it still gets a file, with the header and no blocks. The sort by description and then
    // sektionID must stay the same as in the row statement below, or rows and blocks no longer
    // meet.
    for (const db::Row& r : conn.query(
             QStringLiteral("SELECT s.sektionID, s.description, l.description, l1.description"
                            " FROM sektion s INNER JOIN liga l ON l.ligaID = s.ligaID"
                            " LEFT JOIN liga l1 ON l1.ligaID = s.ligaSekID"
                            " WHERE s.sektionID IN (SELECT sc.sektionID FROM schuetzen sc"
                            "  INNER JOIN resultat_bschiessen rb ON rb.userID = sc.UserID)"
                            " ORDER BY s.description, s.sektionID")))
        sections.push_back({r.at(0).toInt(), r.at(1).toString(), r.at(2).toString(), r.at(3).toString()});

    // Every section's blocks, and every listed row, in two reads for the whole run.
    std::map<qint64, std::vector<SectionReportBlock>> blocksOf;
    // The order within a section (description, uebungID, subWettID) is the one the row statement
    // uses too. The count becomes SectionReportBlock::rows. It can exceed the rows listed, since
    // the row statement also joins weapon, age class and ranking and drops results that lack one
    // of them.
    for (const db::Row& r : conn.query(
             QStringLiteral("SELECT sc.sektionID, rb.uebungID, u.Datum, u.description, rb.subWettID, a.description,"
                            " Count(rb.userID) FROM resultat_bschiessen rb"
                            " INNER JOIN uebungen u ON u.uebungID = rb.uebungID"
                            " INNER JOIN schuetzen sc ON sc.UserID = rb.userID"
                            " INNER JOIN subwettkampf sw ON sw.subwettID = rb.subWettID"
                            " INNER JOIN auswertung a ON a.auswID = sw.auswID WHERE rb.resultatber > 0"
                            " GROUP BY sc.sektionID, rb.uebungID, u.Datum, u.description, rb.subWettID, a.description"
                            " ORDER BY sc.sektionID, u.description, rb.uebungID, rb.subWettID")))
        blocksOf[r.at(0).toInt()].push_back(
            {r.at(1).toInt(), r.at(2), r.at(3).toString(), r.at(4).toInt(), r.at(5).toString(), r.at(6).toInt()});

    // Every listed row in one read, stepped in the order the files are written (section by name,
    // then block by block) rather than held: a festival's rows need not all be in memory at once.
    // Each block has its place in that order; a row of no block is passed over.
    using Key = std::tuple<qint64, qint64, qint64>; // section, exercise, evaluation
    // The size is read before the insertion, so places run 0, 1, 2 and so on. With two blocks in
    // the first section and one in the second, the second section's block has place 2. The section
    // loop must walk sections and blocks in this same nesting, as it counts places rather than
    // looking them up.
    std::map<Key, size_t> placeOf;
    for (const Section& s : sections)
        for (const SectionReportBlock& b : blocksOf[s.sektionID])
            placeOf.emplace(Key{s.sektionID, b.uebungID, b.subWettID}, placeOf.size());
    // Within a block, rows come by rank, then by rowid for equal ranks. The section loop's own
    // UPDATE statements run while this one is still being stepped; they set sektion.durchschnitt
    // and uebungen.sk, which are not read here.
    db::Statement rows = conn.prepare(
        QStringLiteral("SELECT sc.sektionID, rb.uebungID, rb.subWettID, sc.namen, sc.vorname, rb.resultatber, sc.geb,"
                       " a.kurz, g.description, rb.kranz, rb.karte, rb.akarte, k.description, rb.auszahlung,"
                       " rb.userID, rg.auszahlung FROM resultat_bschiessen rb INNER JOIN schuetzen sc ON sc.UserID = rb.userID"
                       " INNER JOIN gewehr g ON g.gewehrID = rb.gewehrID"
                       " INNER JOIN rangierung_bschiessen rg ON rg.UserID = rb.userID AND rg.subWettID = rb.subWettID"
                       " INNER JOIN altersstufen a ON a.alterID = sc.alterskatid"
                       " INNER JOIN sektion k ON k.sektionID = sc.sektionID"
                       " INNER JOIN uebungen u ON u.uebungID = rb.uebungID WHERE rb.resultatber > 0"
                       " ORDER BY k.description, sc.sektionID, u.description, rb.uebungID, rb.subWettID, rg.rang, rb.rowid"));
    // The largest size_t value, so a plain "less than the current place" test would never skip
    // such a row; the loop has to test for it by name.
    constexpr size_t kNoPlace = size_t(-1);
    // A look-ahead of one row: the first row of the next block is noticed only after it was
    // fetched, and it waits here until that block is written.
    std::optional<db::Row> pending;
    size_t pendingPlace = kNoPlace;
    // Clears the old row before stepping, so at the end of the data pending stays empty and both
    // row loops stop. A row finds no place when, for instance, its section has no primary league
    // and so was not listed.
    auto advance = [&] {
        pending.reset();
        pendingPlace = kNoPlace;
        if (!rows.step())
            return;
        pending = rows.row();
        const auto p = placeOf.find(Key{pending->at(0).toInt(), pending->at(1).toInt(), pending->at(2).toInt()});
        if (p != placeOf.end())
            pendingPlace = p->second;
    };
    // Fetches the first row. This needs placeOf to be complete, since the place is looked up at
    // fetch time.
    advance();
    size_t place = 0;

    // The options of each exercise in each evaluation: the evaluation's own, not another's.
    std::map<std::pair<qint64, qint64>, BlockOptions> optionsOf; // evaluation, exercise
    // Later rows overwrite earlier ones, and subID runs downwards, so the lowest subID wins: of 7
    // and 4, the options of 4 remain.
    for (const db::Row& r : conn.query(
             QStringLiteral("SELECT sw.subwettID, sa.uebungID, sa.auswsektion, sa.sk, sa.auswSekundar, sa.effektiv,"
                            " sa.flagSport, sa.sumFlag, sa.divmin, a.stellen FROM subwettkampf sw"
                            " INNER JOIN auswertung a ON a.auswID = sw.auswID"
                            " INNER JOIN subauswertung sa ON sa.auswID = sw.auswID"
                            " WHERE sw.wettkampfid = ? ORDER BY sa.subID DESC"),
             {wettkampfID}))
        optionsOf[{r.at(0).toInt(), r.at(1).toInt()}] = {true,
                                                          IsTrue(r.at(2)),
                                                          IsTrue(r.at(3)),
                                                          IsTrue(r.at(4)),
                                                          IsTrue(r.at(5)),
                                                          IsTrue(r.at(6)),
                                                          IsTrue(r.at(7)),
                                                          IsTrue(r.at(8)),
                                                          r.at(9).toInt()};
    // A block without options row still shows its evaluation's decimals.
    std::map<qint64, qint64> stellenOf;
    for (const db::Row& r : conn.query(
             QStringLiteral("SELECT sw.subwettID, a.stellen FROM subwettkampf sw INNER JOIN auswertung a"
                            " ON a.auswID = sw.auswID WHERE sw.wettkampfid = ?"),
             {wettkampfID}))
        stellenOf[r.at(0).toInt()] = r.at(1).toInt();

    // Group memberships per exercise and group sums per exercise and evaluation, read once each.
    std::map<qint64, Groups> groupsOf;
    // The returned reference stays valid when other exercises are added later, because inserting
    // into a std::map does not move its elements. An exercise without groups is remembered as an
    // empty entry and not queried again.
    auto groups = [&](qint64 uebungID) -> const Groups& {
        auto it = groupsOf.find(uebungID);
        if (it != groupsOf.end())
            return it->second;
        Groups g;
        // As the group ids come in descending order and each row overwrites the last, a shooter in
        // groups 12 and 5 is shown with group 5.
        for (const db::Row& r : conn.query(
                 QStringLiteral("SELECT gd.userid, gd.gruppenid, NAMETEXT(gr.gruppenname) FROM feld f"
                                " INNER JOIN gruppen gr ON gr.feldid = f.feldID"
                                " INNER JOIN gruppendefinition gd ON gd.gruppenid = gr.gruppenid"
                                " WHERE f.uebungid = ? ORDER BY gd.gruppenid DESC, gd.rowid DESC"),
                 {uebungID}))
            g.ofUser[r.at(0).toInt()] = {r.at(1).toInt(), r.at(2).toString()};
        return groupsOf.emplace(uebungID, std::move(g)).first->second;
    };
    std::map<std::pair<qint64, qint64>, std::map<qint64, db::Value>> sumsOf; // exercise, evaluation
    // The sum takes in all members of a group with results in this exercise and evaluation,
    // including members from other sections, so it can be more than the points listed in the
    // section's own table.
    auto sums = [&](qint64 uebungID, qint64 subWettID) -> const std::map<qint64, db::Value>& {
        const std::pair<qint64, qint64> key{uebungID, subWettID};
        auto it = sumsOf.find(key);
        if (it != sumsOf.end())
            return it->second;
        std::map<qint64, db::Value> s;
        for (const db::Row& r : conn.query(
                 QStringLiteral("SELECT gd.gruppenid, POINTSUM(Sum(rb.resultatber)) FROM gruppendefinition gd"
                                " INNER JOIN resultat_bschiessen rb ON rb.userID = gd.userid"
                                " WHERE rb.uebungID = ? AND rb.subWettID = ? GROUP BY gd.gruppenid"),
                 {uebungID, subWettID}))
            s[r.at(0).toInt()] = r.at(1);
        return sumsOf.emplace(key, std::move(s)).first->second;
    };
    // Keyed by exercise and strength-class flag, as the flag selects which name the note shows.
    // The competition is the same for the whole run and needs no part in the key.
    std::map<std::pair<qint64, bool>, QString> notes;

    QString last;
    int number = 0;
    for (const Section& s : sections) {
        // The running number keeps the names apart when two sections share a description: "1Alpha"
        // and "2Alpha".
        ReportFile file = OpenReportFile(QString::number(++number) + s.description);
        WriteReportHead(file, {styles::Normal, styles::Normal10, styles::NormalFettAt10, styles::GrossFett});
        Write680Header(file, logo,
                       QStringLiteral("<td class=\"Normal10\" valign=\"bottom\" align=\"right\">&nbsp;&nbsp;")
                           + Html(competition)
                           + QStringLiteral("&nbsp;&nbsp;&nbsp;<br>Evaluation grouppée&nbsp;&nbsp;&nbsp;<br>"
                                            "<span class=\"NormalFett\">Section: ")
                           + Html(s.description) + QStringLiteral("</span>&nbsp;&nbsp;&nbsp;</td>"));

        // Lives for the whole section file, not for one block, so a rank prize is added once even
        // if the shooter appears in several exercises of the same evaluation.
        std::set<std::pair<qint64, qint64>> rankPrizeShown; // shooter, evaluation
        for (const SectionReportBlock& b : blocksOf[s.sektionID]) {
            file.lines({
                QStringLiteral("<tr>"),
                QStringLiteral("<td>"),
                QStringLiteral("<table width=\"680\" border=\"0\" cellspacing=\"0\" cellpadding=\"0\" bordercolorlight=\"#FFFFFF\">"),
                QStringLiteral("<tr>"),
                QStringLiteral("<td colspan=\"11\" class=\"Normal10\">") + Html(b.description) + QLatin1Char(' ')
                    + DateText(b.datum) + QStringLiteral(" [") + Html(b.profile) + QStringLiteral("]</td>"),
                QStringLiteral("</tr>"),
            });
            rule11(file);
            file.line(QStringLiteral("<tr>"));
            for (const char* h : kHeads)
                file.line(QString::fromUtf8(h));
            file.line(QStringLiteral("</tr>"));
            rule11(file);

            const Groups& memberships = groups(b.uebungID);
            const auto o = optionsOf.find({b.subWettID, b.uebungID});
            // Without an options row, the defaults switch the average off and the block is just a
            // list.
            const BlockOptions options = o == optionsOf.end() ? BlockOptions{} : o->second;
            const bool average = options.auswsektion;
            if (average) {
                // The average is calculated for one section at a time, so the context must name
                // the section before CreateSektionsdurchschnitt is called.
                ctx.auswSektion = int(s.sektionID);
                // The section's results of the exercise in this evaluation only.
                conn.clearWorkTables({"resultat_auswertung"});
                // The work table is shared by the blocks and has to be emptied first, or results
                // of the previous block would count again. Unlike the printed list, this copy has
                // no filter on resultatber, so results of 0 are included.
                conn.execute(
                    QStringLiteral("INSERT INTO resultat_auswertung (zufall, uebungID, userID, gewehrID, resultat,"
                                   " resultatber, faktorP, progewehr, kategorie, streich, sektionadd, kranz, karte,"
                                   " faktorkranz, oldwert) SELECT rb.zufall, rb.uebungID, rb.userID, rb.gewehrID,"
                                   " rb.resultat, rb.resultatber, rb.faktorP, rb.progewehr, rb.kategorie, rb.streich,"
                                   " rb.sektionadd, rb.kranz, rb.karte, rb.faktorkranz, rb.oldwert"
                                   // The section's shooters first, then their rows: a section is a small part.
                                   " FROM schuetzen sc CROSS JOIN resultat_bschiessen rb ON rb.subWettID = ?"
                                   "  AND rb.userID = sc.UserID"
                                   " WHERE sc.sektionID = ? AND rb.uebungID = ? ORDER BY rb.rowid"),
                    {b.subWettID, s.sektionID, b.uebungID});
                // For strength classes outside field shooting, durchschnitt receives the number of
                // the section's results above 0, not an average: 14 such results store 14.
                if (options.sk && !ctx.fieldShooting)
                    conn.execute(QStringLiteral("UPDATE sektion SET durchschnitt = ? WHERE sektionID = ?"),
                                 {b.rows, s.sektionID});
                // A computation that stops leaves zero figures, never the last section's.
                evaluation::ResetSektionsdurchschnitt(conn, int(b.uebungID));
                // The same exercise can return for another section or evaluation, so its flag is
                // set back to 0 before each calculation.
                conn.execute(QStringLiteral("UPDATE uebungen SET sk = 0 WHERE uebungID = ?"), {b.uebungID});
                // The switches come from this block's own evaluation. WriteSectionReportAverage is
                // later passed the connection and ids but no figures, so calculation and output of
                // a block must stay together, ahead of the next block's reset.
                evaluation::SectionAverageCall call;
                call.Auswerten = true;
                call.uebungID = int(b.uebungID);
                call.effektiv = options.effektiv;
                call.flagSport = options.flagSport;
                call.sumFlag = options.sumFlag;
                call.divmin = options.divmin;
                call.sKlasse = options.sk;
                call.bSekundaer = options.auswSekundar;
                evaluation::CreateSektionsdurchschnitt(conn, ctx, protocol, call);
            }
            // If the evaluation is not among those of this competition either, the map lookup
            // yields 0 decimals.
            const qint64 stellen = options.found ? options.stellen : stellenOf[b.subWettID];
            // Set anew for each block, since one section file can hold evaluations with different
            // numbers of decimals. It formats both the points and the group sums below.
            ctx.sFormat = evaluation::formatForDecimals(stellen);

            // Saves the sum query when nobody has a group in the exercise. The null pointer is not
            // followed then, because the row loop uses it only after finding a membership.
            const std::map<qint64, db::Value>* groupSums = memberships.ofUser.empty() ? nullptr
                                                                                       : &sums(b.uebungID, b.subWettID);
            RowColours colour(kRowWhite);
            // Counts the lines of this block and is not the rank in the evaluation: shooters
            // ranked 2, 9 and 9 are shown as 1, 2 and 3.
            int position = 0;
            // Taken for every block, even one that turns out to have no rows; otherwise all later
            // blocks would look for the wrong place.
            const size_t here = place++;
            // Passes over rows without a place and any row that belongs before this block. A row
            // of a later block stops the loop and stays pending, so a block without rows prints
            // only its heads.
            while (pending && (pendingPlace == kNoPlace || pendingPlace < here))
                advance();
            for (; pending && pendingPlace == here; advance()) {
                const db::Row& r = *pending;
                // A shooter without a group still gets an empty cell, which keeps the prize in its
                // column.
                QString group = QStringLiteral("<td class=\"Normal\" width=\"140\"></td>");
                const auto m = memberships.ofUser.find(r.at(14).toInt());
                if (m != memberships.ofUser.end()) {
                    const auto sum = groupSums->find(m->second.first);
                    group = QStringLiteral("<td class=\"Normal\" width=\"140\">") + Html(m->second.second)
                            + QStringLiteral(" (") + (sum == groupSums->end() ? QString() : Fmt(sum->second, ctx.sFormat))
                            + QStringLiteral(")</td>");
                }
                // What he was paid: the prize of the result (by points) and, on his first row of the
                // evaluation, the prize of his rank.
                double prize = r.at(13).isNullOrEmpty() ? 0 : r.at(13).toDouble();
                // The emplace stands first so that the shooter is recorded even when his rank
                // prize is empty. With 5 for the result and 20 for the rank, his first row shows
                // 25.00 and a later row of the same evaluation with a result prize of 5 shows
                // 5.00.
                if (rankPrizeShown.emplace(r.at(14).toInt(), b.subWettID).second && !r.at(15).isNullOrEmpty())
                    prize += r.at(15).toDouble();
                // A total of 0 prints as a blank cell rather than 0.00.
                const bool paid = prize != 0;
                file.lines({
                    QStringLiteral("<tr bgcolor=\"") + colour.current() + QStringLiteral("\">"),
                    QStringLiteral("<td class=\"Normal\" width=\"30\">") + QString::number(++position)
                        + QStringLiteral("</td>"),
                    QStringLiteral("<td class=\"Normal\" width=\"120\">")
                        + ShortHtml(r.at(3).toString() + QLatin1Char(' ') + r.at(4).toString(), 18)
                        + QStringLiteral("</td>"),
                    centredCell("40", Fmt(r.at(5), ctx.sFormat)),
                    centredCell("40", Year(r.at(6))),
                    centredCell("40", Html(r.at(7).toString())),
                    centredCell("50", Html(r.at(8).toString())),
                    centredCell("50", AwardMarks(IsTrue(r.at(9)), IsTrue(r.at(10)), IsTrue(r.at(11)))),
                    QStringLiteral("<td class=\"Normal\" width=\"130\"><div align=\"left\">")
                        + ShortHtml(r.at(12).toString(), 18) + QStringLiteral("</div></td>"),
                    group,
                    QStringLiteral("<td class=\"Normal\" width=\"40\"><div align=\"right\">")
                        + (paid ? Fmt(db::Value(prize), QStringLiteral("0.00")) : QStringLiteral("&nbsp;"))
                        + QStringLiteral("</div></td>"),
                    QStringLiteral("</tr>"),
                });
                colour.next();
            }
            // Closes the block's inner table and the page row around it, so that the average and
            // the spacer follow as rows of the page table.
            file.lines({QStringLiteral("</table>"), QStringLiteral("</td>"), QStringLiteral("</tr>")});

            if (average) {
                const std::pair<qint64, bool> noteKey{b.uebungID, options.sk};
                if (!notes.count(noteKey))
                    notes[noteKey] = calculationNote(conn, wettkampfID, b.uebungID, options.sk);
                // The league name follows the same option as the calculation: the secondary league
                // when auswSekundar is set, otherwise the primary one.
                WriteSectionReportAverage(file, conn, s.sektionID, b.uebungID, options.sk,
                                          options.auswSekundar ? s.ligaSek : s.liga,
                                          QStringLiteral("&nbsp;").repeated(27) + Html(notes[noteKey]));
            }
            file.lines({QStringLiteral("<tr>"), QStringLiteral("<td height=\"25\" class=\"NormalFett\">&nbsp;</td>"),
                        QStringLiteral("</tr>")});
        }
        file.lines({QStringLiteral("</table>"), QStringLiteral("</body>"), QStringLiteral("</html>")});
        // Saved before the path is noted, so last names a file that has been written.
        file.save();
        last = file.path();
    }
    // Comes before events are processed, so handlers that run there do not find this transaction
    // still open.
    tx.commit();

    ui::Ui().processEvents();
    // The path is set once per section, so it is still empty when the section list was empty.
    if (last.isEmpty()) {
        ShowNoReport();
        return false;
    }
    // Opens the report of the last section in the list; the other sections' files are saved but
    // not opened here.
    ShowReport(last, true);
    return true;
}

} // namespace reports
