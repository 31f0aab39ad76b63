/*
 * Works on sections and their registration rows: fills in the rows for a new section, tests club
 * numbers, deletes a section and checks and stores a typed count. Deleting relies on the same
 * refusal test that can be asked beforehand, run again inside the transaction. A typed count is
 * parsed first; only a result that holds a value is fit to be stored.
 */
#include "services/SectionServices.h"

#include "app/Converters.h"
#include "app/Numbers.h"

#include <cmath>

namespace {

} // namespace

int addSectionRegistrations(db::Connection& conn, qint64 sektionID)
{
    // The row count comes from the exercise table itself: with 12 exercises a section gets 12
    // rows, and anzahl is not set.
    return conn.execute(
        QStringLiteral("INSERT INTO meldungen (uebungID, sektionID) SELECT uebungID, ? FROM uebungen ORDER BY uebungID"),
        {sektionID});
}

bool clubNumberTaken(db::Connection& conn, const QString& verein, qint64 ownID)
{
    return exists(conn, QStringLiteral("SELECT sektionID FROM sektion WHERE verein = ? AND sektionID <> ? LIMIT 1"),
                  {verein, ownID});
}

QString sectionDeleteRefusal(db::Connection& conn, qint64 sektionID, const QString& name)
{
    // Each reason repeats this headline, so a section with two kinds of link yields two complete
    // blocks in one text.
    const QString refused = name + QStringLiteral(": Ne peut pas être supprimé!") + kCrLf;
    QString text;
    // Each test walks the section's shooters by their index and stops at the first link.
    if (exists(conn,
               QStringLiteral("SELECT 1 WHERE EXISTS (SELECT 1 FROM schuetzen INNER JOIN punkte ON schuetzen.UserID = "
                              "punkte.userID WHERE schuetzen.sektionID = ?)"),
               {sektionID}))
        text += refused + QStringLiteral("En liaison avec les tireurs et les résultats!") + kCrLf;
    if (exists(conn,
               QStringLiteral("SELECT 1 WHERE EXISTS (SELECT 1 FROM schuetzen INNER JOIN gruppendefinition ON "
                              "schuetzen.UserID = gruppendefinition.userid WHERE schuetzen.sektionID = ?)"),
               {sektionID}))
        text += refused + QStringLiteral("En liaison avec tireurs et groupes!") + kCrLf;
    // Shooters without results yet: without a section they would fall out of every ranking.
    if (text.isEmpty() && exists(conn, QStringLiteral("SELECT 1 FROM schuetzen WHERE sektionID = ? LIMIT 1"), {sektionID}))
        text += refused + QStringLiteral("En liaison avec des tireurs!") + kCrLf;
    if (exists(conn, QStringLiteral("SELECT sektionID FROM auswertung WHERE sektionID = ? LIMIT 1"), {sektionID}))
        text += refused + QStringLiteral("En liaison avec profils d'évaluation!");
    return text;
}

QString deleteSection(db::Connection& conn, qint64 sektionID, const QString& name)
{
    // The transaction opens before the test so that the test and both deletes belong together.
    db::Transaction tx(conn);
    const QString refusal = sectionDeleteRefusal(conn, sektionID, name);
    if (!refusal.isEmpty()) {
        tx.rollback();
        return refusal;
    }
    // The registrations go before the section row they refer to.
    conn.execute(QStringLiteral("DELETE FROM meldungen WHERE sektionID = ?"), {sektionID});
    conn.execute(QStringLiteral("DELETE FROM sektion WHERE sektionID = ?"), {sektionID});
    tx.commit();
    return QString();
}

RegistrationCount parseRegistrationCount(const QString& text)
{
    if (!IsNumeric(text))
        return {std::nullopt, kMeldungNotNumeric};
    // Text can pass IsNumeric and still make ParseNumber throw; both cases end in the same
    // message.
    double n = 0;
    try {
        n = ParseNumber(text);
    } catch (const ConversionError&) {
        return {std::nullopt, kMeldungNotNumeric};
    }
    // The sign is tested before the fraction, so -0.5 is refused as negative, while 2.5 and
    // 2147483648 get the not-numeric message.
    if (n < 0)
        return {std::nullopt, kMeldungNegative};
    // A count of shooters is a whole number; the column holds at most what a Long holds.
    if (n != std::floor(n) || n > 2147483647.0)
        return {std::nullopt, kMeldungNotNumeric};
    return {qint64(n), QString()};
}

bool setRegistrationCount(db::Connection& conn, qint64 meldeID, qint64 count)
{
    return conn.execute(QStringLiteral("UPDATE meldungen SET anzahl = ? WHERE meldeID = ?"), {count, meldeID}) > 0;
}
