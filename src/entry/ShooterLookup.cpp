/*
 * Turns what a person types or scans into shooter ids, by queries that bind the typed text as a
 * parameter. The section list and the name search share one ORDER BY, so their hits come in the
 * same sequence. Licence number and barcode go through one helper that gives a single id or a
 * message instead, and text that cannot be a valid key is refused before the database is asked.
 */
#include "entry/ShooterLookup.h"

#include "platform/db/Functions.h"

namespace entry {

namespace {

// The section is bound twice: the first mark switches the filter off when it is 0, the second does
// the comparison.
const QString kNavigation = QStringLiteral(
    "SELECT schuetzen.UserID FROM sektion INNER JOIN schuetzen ON sektion.sektionID = schuetzen.sektionID"
    " WHERE (? = 0 OR schuetzen.sektionID = ?)");
// UserID comes last so that people with the same name and birth date keep a fixed order from one
// call to the next.
const QString kNavigationOrder = QStringLiteral(
    " ORDER BY schuetzen.namen COLLATE VANTREL_SORT, schuetzen.vorname COLLATE VANTREL_SORT, schuetzen.geb,"
    " schuetzen.UserID");

// Several hits: the lowest id.
Lookup firstOf(db::Connection& conn, const QString& condition, const db::Params& params)
{
    // Min over no rows still gives one row, holding null, so null here means that nobody matched.
    const db::Value id = conn.scalar(QStringLiteral("SELECT Min(UserID) FROM schuetzen WHERE ") + condition, params);
    if (id.isNull())
        return {0, kShooterNotFound};
    return {id.toInt(), QString()};
}

} // namespace

std::vector<qint64> navigationSet(db::Connection& conn, qint64 section)
{
    std::vector<qint64> ids;
    for (const db::Row& r : conn.query(kNavigation + kNavigationOrder, {section, section}))
        ids.push_back(r[0].toInt());
    return ids;
}

Lookup findByLicence(db::Connection& conn, qint64 section, const QString& text)
{
    // An empty text would otherwise match a shooter stored with an empty licence number.
    if (text.isEmpty())
        return {0, QStringLiteral("Ne pas entrer de numéro de license!")};
    return firstOf(conn, QStringLiteral("lizenzNo = ? AND (? = 0 OR sektionID = ?)"), {text, section, section});
}

std::vector<db::Row> findRowsByName(db::Connection& conn, qint64 section, const QString& text)
{
    // The star added to the typed text makes this a search by beginning. The marks are bound in
    // the order section, section, pattern.
    return conn.query(QStringLiteral("SELECT schuetzen.UserID, schuetzen.namen, schuetzen.vorname, schuetzen.Ort,"
                                     " schuetzen.geb, schuetzen.lizenz, schuetzen.lizenzNo, sektion.description AS sektion"
                                     " FROM sektion INNER JOIN schuetzen ON sektion.sektionID = schuetzen.sektionID"
                                     " WHERE (? = 0 OR schuetzen.sektionID = ?)"
                                     " AND (schuetzen.namen || ' ' || schuetzen.vorname) LIKE ? ESCAPE '\\'")
                          + kNavigationOrder,
                      {section, section, db::likePatternFromTyped(text + QLatin1Char('*'))});
}

std::vector<qint64> findByName(db::Connection& conn, qint64 section, const QString& text)
{
    std::vector<qint64> ids;
    for (const db::Row& r : findRowsByName(conn, section, text))
        ids.push_back(r[0].toInt());
    return ids;
}

std::optional<qint64> barcodeValue(const QString& code, bool checkDigits)
{
    const QString text = code.trimmed();
    // At most ten digits also keeps toLongLong within its range.
    if (text.isEmpty() || text.size() > 10)
        return std::nullopt;
    // isDigit accepts digits of other scripts too; the comparison with '9' leaves just 0 to 9.
    for (QChar c : text)
        if (!c.isDigit() || c.unicode() > '9')
            return std::nullopt;
    if (!checkDigits)
        return text.toLongLong();
    // The last two digits make the whole number divisible by 97: 1012345641 is 97 × 10436553, so
    // it passes and its value is 123456.
    if (text.size() != 10 || !text.startsWith(QLatin1String("10")) || text.toLongLong() % 97 != 0)
        return std::nullopt;
    return text.mid(2, 6).toLongLong();
}

Lookup findByBarcode(db::Connection& conn, qint64 section, const QString& code, bool checkDigits)
{
    // A malformed code gets its own message; a well-formed one that belongs to nobody gets the
    // message of firstOf.
    const std::optional<qint64> value = barcodeValue(code, checkDigits);
    if (!value)
        return {0, kBadBarcode};
    return firstOf(conn, QStringLiteral("barcode = ? AND (? = 0 OR sektionID = ?)"), {*value, section, section});
}

bool barcodeCheckDigits(db::Connection& conn)
{
    // The lowest kartentyp from 1010 up answers. Blanks around the stored text do not count, and a
    // text other than "1" means no check digits.
    return conn.scalar(QStringLiteral("SELECT verein FROM print WHERE kartentyp >= 1010 ORDER BY kartentyp LIMIT 1"))
               .toString()
               .trimmed()
           == QLatin1String("1");
}

} // namespace entry
