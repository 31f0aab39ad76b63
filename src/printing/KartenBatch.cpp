/*
 * Prints a batch of award cards of one kind. A start transaction refreshes the shot flags and
 * reads shooters and exercises into memory. For each shooter with an age category the exercises
 * are then checked through entry::CheckAuszeichnung, and the global counters read afterwards
 * become ticked boxes that decide whether a card is due. A card printed at once is marked at once,
 * while cards of layout 3 gather in the run's own list for a joint printout after the loop.
 */
#include "printing/KartenBatch.h"

#include "app/Converters.h"
#include "app/FieldShooting.h"
#include "app/Numbers.h"
#include "entry/Auszeichnung.h"
#include "entry/EntryState.h"
#include "evaluation/competition/AwardThreshold.h"
#include "mainwindow/MainState.h"
#include "platform/ui/UiServices.h"
#include "printing/Karten.h"
#include "reportengine/Printers.h"

namespace printing {

namespace {

// Holds one placeholder when a section is chosen and none otherwise, so the caller must bind
// sektionId under the same condition. The test on geschossen relies on the flags having just been
// refreshed from punkte.
QString shooterSelection(const BatchChoice& choice)
{
    QString sql = QStringLiteral(
        "SELECT schuetzen.UserID, schuetzen.alterskatid, schuetzen.printkarte, sektion.description, sektion.sektionID,"
        " schuetzen.namen, schuetzen.vorname, schuetzen.geb, schuetzen.geschossen"
        " FROM sektion INNER JOIN schuetzen ON sektion.sektionID = schuetzen.sektionID WHERE schuetzen.geschossen <> 0");
    // The run sets printkarte to -1 after printing, which drops the shooter here next time. The
    // flag is kept per shooter and does not tell card kinds apart.
    if (choice.nurNichtGedruckte)
        sql += QStringLiteral(" AND schuetzen.printkarte = 0");
    if (choice.sektionId != 0)
        sql += QStringLiteral(" AND sektion.sektionID = ?");
    // By section name; the shooter id keeps the order of one section fixed.
    return sql + QStringLiteral(" ORDER BY sektion.description COLLATE VANTREL_SORT, schuetzen.UserID");
}

} // namespace

// The two crown boxes belong to no card kind, so a crown alone gets no card from the batch.
bool DistinctionBoxes::card(CardKind kind) const
{
    switch (kind) {
    case CardSimple:
        return karteEinfach;
    case CardTriple:
        return karteDreifach;
    case CardSpecial:
        return anEinfach;
    case CardSpecialTriple:
        return anDreifach;
    }
    return false;
}

DistinctionBoxes distinctionBoxes(qint32 kranz, qint32 karte, qint32 akarte, qint32 threshold)
{
    // With a threshold of 3, a count of 2 is simple, 3 is multiple and 0 is neither, so at most
    // one box of each pair is ticked. With a threshold of 1 the count 1 is already multiple.
    auto simple = [threshold](qint32 n) { return n > 0 && n < threshold; };
    auto multiple = [threshold](qint32 n) { return n > 0 && n >= threshold; };
    DistinctionBoxes b;
    b.kranzEinfach = simple(kranz);
    b.kranzDreifach = multiple(kranz);
    b.karteEinfach = simple(karte);
    b.karteDreifach = multiple(karte);
    b.anEinfach = simple(akarte);
    b.anDreifach = multiple(akarte);
    return b;
}

QString cardResultText(const QString& results, qint32 karte, qint32 kranz)
{
    // Special cards do not count here: karte 1 with kranz 1 gets the star, karte 2 with kranz 0
    // does not.
    return karte >= 1 && kranz >= 1 ? results + QStringLiteral("*") : results;
}

QString typedDistanceNote(db::Connection& conn)
{
    // Filters and sorts uebungen just as the run does when it loads its exercises; a change to one
    // query needs the same change in the other, or the note names the wrong exercises.
    QStringList unnamed;
    for (const db::Row& e : conn.query(QStringLiteral("SELECT description FROM uebungen WHERE mfach <> 0"
                                                      " ORDER BY description COLLATE VANTREL_SORT, uebungID")))
        if (!fieldshooting::distanceOf(NullToText(e[0])))
            unnamed << NullToText(e[0]);
    if (unnamed.isEmpty())
        return QStringLiteral("Distance saisie: aucune carte ne la prend, chaque programme de tir nomme la sienne.");
    return QStringLiteral("Distance saisie: pour les cartes dont aucun programme de tir ne nomme de distance (")
         + unnamed.join(QStringLiteral("; "))
         + QStringLiteral("). Les autres portent celle de leurs programmes, aucune s'ils en nomment plusieurs.");
}

BatchOutcome runKartenBatch(db::Connection& conn, const BatchChoice& choice, const BatchTexts& texts,
                            evaluation::RunHost& host, const std::function<void(const BatchShooterShown&)>& show)
{
    BatchOutcome outcome;
    // Checked before anything is written: a card type and a margin that are whole numbers.
    const std::optional<CardSettings> settings = readCardSettings(choice.kind);
    if (!settings) {
        ui::Ui().msgBox(QStringLiteral("Veuillez réexaminer des réglages!"), ui::Icon::Information);
        return outcome;
    }
    outcome.started = true;

    qint32 threshold = 3;
    std::vector<db::Row> shooters;
    std::vector<db::Row> exercises;
    {
        db::Transaction tx(conn);
        threshold = evaluation::competition::multipleAwardThreshold(conn);
        conn.execute(QStringLiteral("DELETE FROM batchkarte"));
        // Cleared before being set anew, so that a shooter whose rows in punkte are gone loses the
        // flag. The selection below reads the flag and must follow both updates.
        conn.execute(QStringLiteral("UPDATE schuetzen SET geschossen = 0 WHERE geschossen <> 0"));
        conn.execute(QStringLiteral("UPDATE schuetzen SET geschossen = -1 WHERE UserID IN (SELECT userID FROM punkte)"));
        db::Params params;
        if (choice.sektionId != 0)
            params.push_back(choice.sektionId);
        // Read in full before the loop, so marks set during the run do not change who is visited.
        shooters = conn.query(shooterSelection(choice), params);
        exercises = conn.query(QStringLiteral("SELECT uebungID FROM uebungen WHERE mfach <> 0"
                                              " ORDER BY description COLLATE VANTREL_SORT, uebungID"));
        tx.commit();
    }

    host.clearProtocol();
    host.setHourglass();
    ui::Ui().processEvents();

    db::Statement mark = conn.prepare(QStringLiteral("UPDATE schuetzen SET printkarte = -1 WHERE UserID = ?"));
    // The cards of layout 3, this run's own until their joint printout.
    std::vector<BatchCard> recorded;
    for (const db::Row& s : shooters) {
        const qint64 userId = s.value(u"UserID").toInt();
        const QString namen = NullToText(s.value(u"namen"));
        const QString vorname = NullToText(s.value(u"vorname"));
        const QString sektion = NullToText(s.value(u"description"));
        // These globals are read again after the exercise checks. Without the reset, counts left
        // by the previous shooter could give this one a card.
        gAnzKranz = 0;
        gAnzKarte = 0;
        gAnzAKarte = 0;
        gAuszeichnungResultat.clear();
        gUserID = long(userId);

        const db::Value age = s.value(u"alterskatid");
        // A stored 0 means no age category: the shooter goes to the protocol and is skipped before
        // his exercises are checked. A Null is not treated this way and goes on to the checks.
        if (!age.isNull() && age.toInt() == 0) {
            host.addProtocolLine(QStringLiteral("Schütze ") + namen + QStringLiteral(" ") + vorname
                                 + QStringLiteral(" Geburtsdatum ") + FormatDate(s.value(u"geb"), QStringLiteral("dd.mm.yyyy"))
                                 + QStringLiteral(" Sektion: ") + sektion + QStringLiteral(", hat keine Alterkategorie!"));
            ++outcome.protocolLines;
            ui::Ui().processEvents();
            continue;
        }

        try {
            entry::CardDistance distance;
            for (const db::Row& e : exercises)
                distance.add(entry::CheckAuszeichnung(conn, e[0].toInt(), userId, true));
            if (gAnzKranz == 0 && gAnzKarte == 0 && gAnzAKarte == 0)
                continue;

            BatchShooterShown shown;
            shown.boxes = distinctionBoxes(gAnzKranz, gAnzKarte, gAnzAKarte, threshold);
            shown.schuetze = namen + QStringLiteral(" ") + vorname;
            shown.jahrgang = FormatDate(s.value(u"geb"), QStringLiteral("yyyy"));
            shown.resultat = cardResultText(gAuszeichnungResultat, gAnzKarte, gAnzKranz);
            // Shown before the kind is tested, so the dialog also sees shooters whose distinctions
            // are of another kind. With threshold 3, kind CardTriple and karte 2, the simple box
            // is shown ticked and the next test skips him.
            if (show)
                show(shown);
            if (!shown.boxes.card(choice.kind))
                continue;

            KartenRequest r;
            r.kartenTyp = settings->kartenTyp;
            r.drucker = settings->drucker;
            r.rand = settings->rand;
            r.batch = true;
            r.schuetze = shown.schuetze;
            r.jahrgang = shown.jahrgang;
            r.sektion = sektion;
            // His own exercises' distance, the one typed where they name none; never the one of
            // the shooter before him.
            r.distanz = distance.text(texts.distanz);
            r.ausgabe = texts.ausgabe;
            r.resultat = shown.resultat;
            r.userId = qint32(userId);
            // A card printed at once is marked at once; a recorded one once its printout succeeded.
            if (PrintKarten(conn, r, &recorded) == CardOutcome::Printed)
                mark.execute({userId});
            ++outcome.cards;
        } catch (const std::exception& e) {
            // The shooter stays unmarked; those before him keep their cards and marks.
            ui::Ui().msgBox(cardFailureText(e), ui::Icon::Critical);
            outcome.failed = true;
            // Leaves the shooter loop but not the function: the joint printout and the protocol
            // message below still follow.
            break;
        }
    }

    // The collected cards of layout 3 in one printout (also after a failing card: those before it
    // were recorded), and their shooters marked only once it went through.
    if (settings->kartenTyp == 3) {
        try {
            if (printBatchKarten(recorded, settings->drucker, QString::number(settings->rand)))
                storeBatchKarten(conn, recorded);
        } catch (const std::exception& e) {
            ui::Ui().msgBox(cardFailureText(e), ui::Icon::Critical);
            outcome.failed = true;
        }
    }

    if (outcome.protocolLines > 0) {
        ui::Ui().msgBox(QStringLiteral("Toutes les cartes ne pouvaient pas être réexaminées, puisqu'aucune catégorie"
                                       " d'âges ne pouvait être assignée!"),
                        ui::Icon::Information);
        host.showEvaluationPage();
    }
    return outcome;
}

} // namespace printing
