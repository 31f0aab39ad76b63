/*
 * Works out the cash prizes of one shooter and prints a receipt for each. cmdSofort_Click() saves
 * the open sheet, asks shooterPayouts() for the prizes in the database, and fills a new report
 * from makeAuszahlung() for each of them. shooterPayouts() goes through the exercises, takes the
 * shooter's results in each and looks up a prize by one of three rules that the exercise's prize
 * table selects. Amounts are whole cents from the lookup on, and centsText() turns them into text
 * only for display.
 */
#include "entry/Auszahlung.h"

#include "app/AppState.h"
#include "app/Converters.h"
#include "app/Numbers.h"
#include "entry/Auszeichnung.h"
#include "entry/ShooterResult.h"
#include "entry/frmMStandblatt.h"
#include "evaluation/competition/Payout.h"
#include "mainwindow/MainState.h"
#include "platform/ui/UiServices.h"

namespace entry {

namespace {

// The prize row a result takes among the table's rows that the condition keeps (bound after the
// table), by the competition's rule.
std::optional<db::Row> pointPrize(db::Connection& conn, const QString& condition, const db::Params& params, double points)
{
    // The parameters are bound in the order of the question marks: the table's id first, then
    // those of the condition.
    std::vector<db::Row> rows = conn.query(QStringLiteral("SELECT preis, punktwID, punkte, bis FROM subpunktweise"
                                                          " WHERE bargabenID = ? AND ")
                                               + condition + QStringLiteral(" ORDER BY punktwID"),
                                           params);
    std::vector<evaluation::competition::PointPrize> ranges;
    // The id is the row's index in `rows`, not its punktwID, so the range found leads straight
    // back to its row: id 2 is the third row. Columns 2 and 3 are punkte and bis.
    for (size_t i = 0; i < rows.size(); ++i)
        ranges.push_back({qint64(i), rows[i][2].toDouble(), rows[i][3].toDouble()});
    const evaluation::competition::PointPrize* found = evaluation::competition::pointPrizeFor(ranges, points);
    return found ? std::optional(std::move(rows[size_t(found->id)])) : std::nullopt;
}

} // namespace

std::vector<Payout> shooterPayouts(db::Connection& conn, qint64 userId)
{
    std::vector<Payout> out;
    // A shooter without a section has no result here.
    const std::optional<db::Row> shooter = conn.queryOne(
        QStringLiteral("SELECT schuetzen.mann, schuetzen.alterskatid FROM schuetzen INNER JOIN sektion"
                       " ON sektion.sektionID = schuetzen.sektionID WHERE schuetzen.UserID = ?"),
        {userId});
    if (!shooter)
        return out;
    const bool mann = (*shooter)[0].toBool();
    const db::Value ageCategory = (*shooter)[1];
    // The filter leaves out exercises without multiple entry or without a prize table. The
    // uebungID at the end of the order keeps exercises with equal descriptions in a fixed
    // sequence.
    const auto exercises = conn.query(QStringLiteral(
        "SELECT uebungID, description, Datum, vTabelle, progID FROM uebungen WHERE mfach <> 0 AND vTabelle <> 0"
        " ORDER BY description COLLATE VANTREL_SORT, uebungID"));
    // Paid as the competition's point-wise payout pays: each of his results as the ranking counts
    // it, one per weapon.
    for (const db::Row& e : exercises) {
        const qint64 exercise = e[0].toInt();
        const std::vector<ShooterResult> results = shooterResults(conn, exercise, userId);
        if (results.empty())
            continue;
        // e[3] is vTabelle, the id of the prize table. If no such table exists, the exercise pays
        // nothing and the next one is tried.
        const std::optional<db::Row> table =
            conn.queryOne(QStringLiteral("SELECT punktweise, akarte FROM bargaben WHERE bargabenID = ?"), {e[3]});
        if (!table)
            continue;
        for (const ShooterResult& result : results) {
            const double points = result.resultat;
            std::optional<db::Row> prize;
            // punktweise is tested first and so wins where both flags are set. With neither flag,
            // the prize goes by age category and sex.
            if ((*table)[0].toBool()) {
                prize = pointPrize(conn, QStringLiteral("gewehrID = ?"), {e[3], result.gewehrID}, points);
            } else if ((*table)[1].toBool()) {
                // Paid, as the competition pays it, for a result that reaches the special-card limit
                // of the ranking's limits row without earning the card: he did not wish it.
                if (!result.specialCardCash)
                    continue;
                // A flat prize: the first row of the table by punktwID, whatever the points are.
                prize = conn.queryOne(QStringLiteral("SELECT preis FROM subpunktweise WHERE bargabenID = ?"
                                                     " ORDER BY punktwID LIMIT 1"),
                                      {e[3]});
            } else {
                // In this kind of table the gewehrID column is compared with the shooter's age
                // category, not with a weapon. A Null age category equals no row in SQL, so it
                // finds no prize.
                prize = pointPrize(conn,
                                   QStringLiteral("gewehrID = ? AND ")
                                       + (mann ? QStringLiteral("mann <> 0") : QStringLiteral("frau <> 0")),
                                   {e[3], ageCategory}, points);
            }
            // Points outside the table's ranges are no error: the result just adds no entry to the
            // list.
            if (!prize)
                continue;
            Payout p;
            p.uebungID = exercise;
            p.uebung = NullToText(e[1]);
            p.datum = e[2];
            p.punkte = points;
            p.waffe = result.description;
            // preis is column 0 in both prize queries, so this holds for each of the three rules.
            // Whole cents can be summed without rounding errors.
            p.cents = Cents((*prize)[0].toDouble());
            out.push_back(p);
        }
    }
    return out;
}

// Returns the bare number; callers put "Fr. " before it.
QString centsText(qint64 cents)
{
    // The sign is taken off first and written separately, because -5 / 100 is 0 and would lose it:
    // -5 gives "-0.05". The cents are padded to two digits, so 1205 gives "12.05".
    const qint64 a = cents < 0 ? -cents : cents;
    return (cents < 0 ? QStringLiteral("-") : QString()) + QString::number(a / 100) + QLatin1Char('.')
        + QStringLiteral("%1").arg(a % 100, 2, 10, QLatin1Char('0'));
}

// cmdSofort_Click() finds lblUebung, lblSchuetze, lblPunkte, lblWaffe, lblBetrag and lblErhalten
// by these names and replaces their captions, so a name changed here must be changed there too.
// The other labels print as they are set here.
std::unique_ptr<reportengine::Report> makeAuszahlung()
{
    using namespace reportengine;
    auto report = std::make_unique<Report>(QStringLiteral("Vantrel Paiement direct"));
    report->ReportWidth = 9090;
    Section& d = report->addSection(Section::Kind::Detail, QStringLiteral("Detail"), 4995);
    Label& uebung = d.addLabel(QStringLiteral("lblUebung"), QStringLiteral("Paiement"), 0, 0, 9045, 990);
    uebung.font.size = 16;
    uebung.font.bold = true;
    d.addLabel(QStringLiteral("lblSchuetze"), QString(), 0, 1980, 4320, 2880).font.size = 12;
    Label& titel = d.addLabel(QStringLiteral("lblTitel"), QStringLiteral("Tireur:"), 0, 1350, 4320, 315);
    titel.font.size = 12;
    titel.font.bold = true;
    d.addLabel(QStringLiteral("lblErhalten"), QStringLiteral("Montant reçu:"), 4545, 3690, 4545, 315).font.size = 12;
    Label& punkte = d.addLabel(QStringLiteral("lblPunkte"), QStringLiteral("Points atteints:"), 4545, 1350, 4545, 315);
    punkte.font.size = 12;
    punkte.font.bold = true;
    d.addLabel(QStringLiteral("lblBetrag"), QStringLiteral("Fr. 0.00.--"), 4545, 2340, 4545, 945).font.size = 28;
    d.addLabel(QStringLiteral("Label5"), QStringLiteral("Signature du tireur:"), 4545, 4005, 4500, 315).font.size = 12;
    d.addLine(QStringLiteral("Line1"), 4545, 4950, 9045, 4950);
    d.addLine(QStringLiteral("Line2"), 0, 1035, 9045, 1035);
    d.addLabel(QStringLiteral("lblWaffe"), QString(), 4545, 1665, 4545, 315).font.size = 12;
    report->initialize();
    return report;
}

void cmdSofort_Click(frmMStandblatt& w)
{
    // The prizes are read from the database, so the sheet must be stored first. If saving fails,
    // nothing is paid or printed.
    w.SaveStandblatt();
    if (!w.bSaveOK)
        return;
    w.LoadStandblatt();
    const qint64 userId = qint64(gUserID);
    qint64 total = 0;
    bool printed = false;
    try {
        // The LEFT JOIN also finds a shooter without a section. shooterPayouts() then gives him no
        // prizes, and he gets the message that no payment was reached rather than the one that he
        // was not found.
        const std::optional<db::Row> s = gConnection->queryOne(
            QStringLiteral("SELECT schuetzen.namen, schuetzen.vorname, schuetzen.adresse, schuetzen.Ort, schuetzen.lizenzNo,"
                           " sektion.description FROM schuetzen LEFT JOIN sektion ON sektion.sektionID = schuetzen.sektionID"
                           " WHERE schuetzen.UserID = ?"),
            {userId});
        if (!s) {
            ui::Ui().msgBox(QStringLiteral("Le tireur n'a pas été trouvé: aucun justificatif n'est imprimé."),
                            ui::Icon::Information);
            return;
        }
        const QString crlf = QStringLiteral("\r\n");
        const QString address = NullToText((*s)[0]) + QStringLiteral(" ") + NullToText((*s)[1]) + crlf + NullToText((*s)[2])
            + crlf + NullToText((*s)[3]) + crlf + crlf + QStringLiteral("Section: ") + NullToText((*s)[5]) + crlf
            + QStringLiteral("License: ") + NullToText((*s)[4]);
        for (const Payout& p : shooterPayouts(*gConnection, userId)) {
            total += p.cents;
            // A fresh receipt each time: nothing of one reaches the next.
            std::unique_ptr<reportengine::Report> report = makeAuszahlung();
            // Returns a reference to the caption inside this round's report, so assigning to the
            // result sets the text on the receipt.
            auto label = [&report](const char* name) -> QString& {
                return report->control<reportengine::Label>(QString::fromLatin1(name)).Caption;
            };
            label("lblUebung") = QStringLiteral("Paiement ") + p.uebung + QStringLiteral(" de ")
                + FormatDate(p.datum, QStringLiteral("dd.mm.yyyy"));
            label("lblSchuetze") = address;
            // The result it is paid by, as the ranking and the cards print it: 89.5, not 90.
            label("lblPunkte") = QStringLiteral("Points obtenus: ") + numberText(db::Value(p.punkte));
            label("lblWaffe") = QStringLiteral("Arme: ") + p.waffe;
            label("lblBetrag") = QStringLiteral("Fr. ") + centsText(p.cents);
            label("lblErhalten") = QStringLiteral("Montant reçu le ") + FormatDate(ui::Ui().now(), QStringLiteral("dd. mmmm yyyy"));
            // The dialog comes up once per receipt. Cancelling it skips this receipt only, and the
            // loop goes on with the next prize.
            if (report->OutputPrinter.ShowPrinterDialog(&w)) {
                report->PrintOut(false);
                printed = true;
            }
        }
    } catch (const db::DbError& e) {
        // An error ends the command without the closing messages. Receipts printed before it stay
        // printed.
        ui::Ui().msgBox(e.message(), ui::Icon::Critical);
        return;
    } catch (const reportengine::EngineError& e) {
        ui::Ui().msgBox(e.message(), ui::Icon::Critical);
        return;
    }
    // Also shown when prizes were found but add up to zero.
    if (total == 0)
        ui::Ui().msgBox(QStringLiteral("Pas de paiement atteint!"), ui::Icon::Information);
    if (printed)
        ui::Ui().msgBox(QStringLiteral("Ce sont Fr. ") + centsText(total) + QStringLiteral(" payé!"), ui::Icon::Information);
}

} // namespace entry
