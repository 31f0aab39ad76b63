#include "evaluation/ShooterFilter.h"

#include "evaluation/Room.h"
#include "platform/db/Functions.h"

#include <algorithm>
#include <tuple>
#include <unordered_map>

namespace evaluation {

namespace {

// The date of a stored "yyyy-MM-dd HH:mm:ss" text, read without the cost of a full date-time.
QDate storedDate(const QString& text)
{
    if (text.size() < 10)
        return {};
    return QDate(text.left(4).toInt(), text.mid(5, 2).toInt(), text.mid(8, 2).toInt());
}

const QString kSelect = QStringLiteral(
    "SELECT s.UserID, s.namen, s.vorname, s.jung, s.geb, s.mann, s.frau, s.lizenz, s.club, s.Edit,"
    " g.description, s.Ort, s.sektionID, s.alterskatid, s.geschossen, s.typ, s.gruppenEt,"
    " sek.verein, sek.auswerten, a.sortabsolut, s.gewehrID, CAST(s.geb AS TEXT) AS gebText"
    " FROM schuetzen s"
    " INNER JOIN sektion sek ON sek.sektionID = s.sektionID"
    " INNER JOIN gewehr g ON g.gewehrID = s.gewehrID"
    " INNER JOIN altersstufen a ON a.alterID = s.alterskatid");
const QString kWithRows = QStringLiteral(" WHERE EXISTS (SELECT 1 FROM punkte p WHERE p.userID = s.UserID)");

// Marks the sections whose club number carries the profile's canton (characters 3-4) with its
// sector (characters 8-9) or its region (character 6). Other combinations mark none.
void markRegion(db::Connection& conn, const AuswertungContext& ctx)
{
    const bool k = !ctx.auswKanton.isEmpty();
    const bool a = !ctx.auswAmt.isEmpty();
    const bool b = !ctx.auswBezirk.isEmpty();
    const QString head = QStringLiteral(
        "UPDATE sektion SET auswerten = -1 WHERE substr(verein, 3, 2) = ? COLLATE BINARY");
    if (k && a && !b)
        conn.execute(head + QStringLiteral(" AND substr(verein, 8, 2) = ? COLLATE BINARY"),
                     {ctx.auswKanton, ctx.auswAmt});
    else if (k && !a && !b)
        conn.execute(head, {ctx.auswKanton});
    else if (k && !a && b)
        conn.execute(head + QStringLiteral(" AND substr(verein, 6, 1) = ? COLLATE BINARY"),
                     {ctx.auswKanton, ctx.auswBezirk});
}

// Null before every text; texts compared as the database's comparison does.
int compareText(bool aNull, const QString& a, bool bNull, const QString& b)
{
    if (aNull || bNull)
        return aNull == bNull ? 0 : (aNull ? -1 : 1);
    // Letters of plain ASCII compared on the spot, lower case, as the comparison folds them;
    // anything else before the first difference is left to the comparison.
    const qsizetype n = std::min(a.size(), b.size());
    for (qsizetype i = 0; i < n; ++i) {
        char16_t x = a[i].unicode();
        char16_t y = b[i].unicode();
        if (x >= 0x80 || y >= 0x80)
            return db::compareNoCase(a, b);
        if (x >= 'A' && x <= 'Z')
            x = char16_t(x + ('a' - 'A'));
        if (y >= 'A' && y <= 'Z')
            y = char16_t(y + ('a' - 'A'));
        if (x != y)
            return x < y ? -1 : 1;
    }
    return a.size() == b.size() ? 0 : (a.size() < b.size() ? -1 : 1);
}

// The place of each shooter's text among the distinct texts of the column: 0 for Null, then 1, 2, ...
// in the order of compareText, texts it finds equal in one place.
std::vector<quint32> textRanks(const std::vector<RunShooter>& shooters, QString RunShooter::*column,
                               const std::vector<quint8>& nulls, quint8 nullBit)
{
    std::unordered_map<QString, quint32> ids;
    std::vector<const QString*> distinct;
    std::vector<quint32> idOf(shooters.size(), 0);
    for (size_t i = 0; i < shooters.size(); ++i) {
        if (nulls[i] & nullBit)
            continue;
        const QString& text = shooters[i].*column;
        const auto [it, added] = ids.try_emplace(text, quint32(distinct.size()));
        if (added)
            distinct.push_back(&text);
        idOf[i] = it->second;
    }
    std::vector<quint32> order(distinct.size());
    for (size_t k = 0; k < order.size(); ++k)
        order[k] = quint32(k);
    std::sort(order.begin(), order.end(), [&distinct](quint32 a, quint32 b) {
        return compareText(false, *distinct[a], false, *distinct[b]) < 0;
    });
    std::vector<quint32> place(distinct.size(), 0);
    quint32 at = 0;
    for (size_t k = 0; k < order.size(); ++k) {
        if (k == 0 || compareText(false, *distinct[order[k - 1]], false, *distinct[order[k]]) != 0)
            ++at;
        place[order[k]] = at;
    }
    std::vector<quint32> ranks(shooters.size(), 0);
    for (size_t i = 0; i < shooters.size(); ++i)
        if (!(nulls[i] & nullBit))
            ranks[i] = place[idOf[i]];
    return ranks;
}

} // namespace

ShooterQuery GetSchuetzenFilter(db::Connection& conn, const AuswertungContext& ctx, bool shotMarksExact)
{
    ShooterQuery q;
    QString where;
    auto add = [&where](const QString& condition) { where += QStringLiteral(" AND ") + condition; };

    if (ctx.auswSchuetzen == QStringLiteral("Jeunes tireurs"))
        add(QStringLiteral("s.jung <> 0"));
    else if (ctx.auswSchuetzen == QStringLiteral("Tireurs licenciés"))
        add(QStringLiteral("s.lizenz <> 0"));
    else if (ctx.auswSchuetzen == QStringLiteral("Tireurs non licenciés"))
        add(QStringLiteral("s.lizenz = 0"));
    else if (ctx.auswSchuetzen == QStringLiteral("Tireurs hors société"))
        add(QStringLiteral("s.club = 0"));
    else if (ctx.auswSchuetzen == QStringLiteral("Membres de sociétés"))
        add(QStringLiteral("s.club <> 0"));
    if (ctx.auswSektion != -1) {
        add(QStringLiteral("s.sektionID = ?"));
        q.params.emplace_back(ctx.auswSektion);
    }
    if (ctx.auswWeiblich)
        add(QStringLiteral("s.frau <> 0"));
    if (ctx.auswMaennlich)
        add(QStringLiteral("s.mann <> 0"));
    add(QStringLiteral("s.geschossen <> 0"));
    // An empty type or place filter counts as the neutral choice.
    if (!ctx.auswStyp.isEmpty() && ctx.auswStyp != kUndefined) {
        add(QStringLiteral("s.typ = ?"));
        q.params.emplace_back(ctx.auswStyp);
    }
    if (!ctx.auswSplatz.isEmpty() && ctx.auswSplatz != kAllPlaces) {
        add(QStringLiteral("s.gruppenEt = ?"));
        q.params.emplace_back(ctx.auswSplatz);
    }

    conn.execute(QStringLiteral("UPDATE sektion SET auswerten = 0"));
    if (!ctx.auswKanton.isEmpty() || !ctx.auswAmt.isEmpty() || !ctx.auswBezirk.isEmpty()) {
        markRegion(conn, ctx);
        add(QStringLiteral("sek.auswerten <> 0"));
    }

    if (ctx.auswAlterID != 0 && ctx.auswAlterIDund != 0) {
        add(QStringLiteral("(s.alterskatid = ? OR s.alterskatid = ?)"));
        q.params.emplace_back(ctx.auswAlterID);
        q.params.emplace_back(ctx.auswAlterIDund);
    } else if (ctx.auswAlterID != 0) {
        add(QStringLiteral("s.alterskatid = ?"));
        q.params.emplace_back(ctx.auswAlterID);
    }

    // Where every marked shooter has a result row, looking one up for each shooter is redundant.
    q.sql = kSelect + (shotMarksExact ? QStringLiteral(" WHERE 1") : kWithRows) + where;
    q.byName = true;
    return q;
}

std::vector<RunShooter> loadShooters(db::Connection& conn, const ShooterQuery& query)
{
    std::vector<RunShooter> out;
    // Room for every shooter at once: a list that grows while it is read moves its shooters again
    // and again and touches twice the memory.
    reserveRoom(out, size_t(conn.scalar(QStringLiteral("SELECT Count(*) FROM schuetzen")).toInt()));
    // Whether the name and first name are Null (they sort first), by row.
    std::vector<quint8> nulls;
    nulls.reserve(out.capacity());
    db::Statement st = conn.prepare(query.sql);
    st.bindAll(query.params);
    while (st.step()) {
        if (query.byName) {
            const db::Statement::ColumnType namen = st.stored(1).type;
            const db::Statement::ColumnType vorname = st.stored(2).type;
            if (namen == db::Statement::ColumnType::Blob || vorname == db::Statement::ColumnType::Blob) {
                // A value the text comparison does not order: the database sorts.
                ShooterQuery sorted = query;
                sorted.sql += QStringLiteral(" ORDER BY s.namen, s.vorname, s.UserID");
                sorted.byName = false;
                return loadShooters(conn, sorted);
            }
            nulls.push_back(quint8((namen == db::Statement::ColumnType::Null ? 1 : 0)
                                   | (vorname == db::Statement::ColumnType::Null ? 2 : 0)));
        }
        RunShooter s;
        s.userID = int(st.column(0).toInt());
        s.namen = st.column(1).toString();
        s.vorname = st.column(2).toString();
        s.jung = st.column(3).toBool();
        s.geb = storedDate(st.column(21).toString());
        s.mann = st.column(5).toBool();
        s.frau = st.column(6).toBool();
        s.sektionID = int(st.column(12).toInt());
        s.alterskatid = int(st.column(13).toInt());
        s.typ = st.column(15).toString();
        s.sortabsolut = st.column(19);
        s.gewehrID = int(st.column(20).toInt());
        out.push_back(std::move(s));
    }
    if (!query.byName)
        return out;
    // Null before every text, texts as the database's comparison orders them, the id last. Each
    // distinct name and first name is put in its place once; the shooters are then ordered on those
    // places, whole numbers side by side, instead of on their texts spread over memory.
    const std::vector<quint32> names = textRanks(out, &RunShooter::namen, nulls, 1);
    const std::vector<quint32> firstNames = textRanks(out, &RunShooter::vorname, nulls, 2);
    struct Key {
        quint32 name;
        quint32 firstName;
        int userID;
        quint32 row;
    };
    std::vector<Key> keys;
    keys.reserve(out.size());
    for (size_t i = 0; i < out.size(); ++i)
        keys.push_back({names[i], firstNames[i], out[i].userID, quint32(i)});
    std::sort(keys.begin(), keys.end(), [](const Key& a, const Key& b) {
        return std::tie(a.name, a.firstName, a.userID, a.row) < std::tie(b.name, b.firstName, b.userID, b.row);
    });
    std::vector<quint32> order(out.size());
    for (size_t i = 0; i < order.size(); ++i)
        order[i] = keys[i].row;
    // Each shooter moved to his place along the cycles of the order, in the same room.
    std::vector<bool> placed(out.size(), false);
    for (size_t start = 0; start < out.size(); ++start) {
        if (placed[start])
            continue;
        RunShooter first = std::move(out[start]);
        size_t at = start;
        while (true) {
            placed[at] = true;
            const size_t from = order[at];
            if (from == start) {
                out[at] = std::move(first);
                break;
            }
            out[at] = std::move(out[from]);
            at = from;
        }
    }
    return out;
}

} // namespace evaluation
