/*
 * Keeps the stand-sheet options in table `print`, works out how a dialog looks for a sheet type
 * and which margins it shows, and turns a shooter row into printed text. loadPrintOptions and
 * savePrintOptions are mirror images over the same rows, so a new option needs a row number and a
 * line in both. The functions share no state: options, rows and texts come in as arguments, and
 * only marginTexts reads the program settings itself. marginTwips yields nothing for an unusable
 * text, and the print run relies on that to refuse a bad margin.
 */
#include "printing/StandblattOptions.h"

#include "app/Numbers.h"
#include "platform/settings/Settings.h"

#include <cmath>
#include <limits>

namespace printing {

namespace {

// Goes into `distanz` only when a row is inserted; an update leaves that column alone.
const QString kDistanz = QStringLiteral("Für Standblattdruck");

QString flag(bool b)
{
    return b ? QStringLiteral("1") : QStringLiteral("0");
}

// The stored value as a whole number; what is not a number reads as 0.
qint64 optionWholeNumber(const db::Value& v)
{
    const QString s = v.toString().trimmed();
    if (!IsNumeric(s))
        return 0;
    // CLng throws when the number does not fit 32 bits; such a value also counts as 0, so one bad
    // row cannot stop the loading.
    try {
        return qint64(CLng(ParseNumber(s)));
    } catch (const std::exception&) {
        return 0;
    }
}

} // namespace

// The rows may come in any order, since each one is matched by its `kartentyp`.
void loadPrintOptions(db::Connection& conn, StandblattOptions& o)
{
    const auto rows = conn.query(QStringLiteral("SELECT kartentyp, verein FROM print WHERE kartentyp BETWEEN ? AND ?"),
                                 {row::Titel, row::Checksumme});
    for (const db::Row& r : rows) {
        const int kartentyp = int(r.value(u"kartentyp").toInt());
        const db::Value v = r.value(u"verein");
        if (kartentyp == row::Titel)
            o.title = v.toString();
        // The position in Druck is the tick box index, not the row order: row 1002 sets druck[0]
        // (name), row 1001 sets druck[5] (title).
        for (int i = 0; i < 6; ++i)
            if (kartentyp == row::Druck[size_t(i)])
                o.druck[size_t(i)] = optionWholeNumber(v) != 0;
        if (kartentyp == row::Fusszeile)
            o.fusszeile = optionWholeNumber(v) != 0;
        if (kartentyp == row::Standblatt) {
            // The range is tested before the value is narrowed to int. A stored 4 gives Tec300; 7
            // or the saved -1 gives NoSheet; a text that is not a number reads as 0 and so gives
            // Blank297.
            const qint64 t = optionWholeNumber(v);
            o.sheetType = t >= Blank297 && t <= Rances ? int(t) : NoSheet;
        }
        if (kartentyp == row::Uebung)
            o.uebungId = int(optionWholeNumber(v));
        if (kartentyp == row::Checksumme)
            o.checksumme = optionWholeNumber(v) != 0;
    }
}

void savePrintOptions(db::Connection& conn, const StandblattOptions& o)
{
    std::vector<std::pair<int, QString>> values = {{row::Titel, o.title}};
    // Searching Druck for each number lists the rows in ascending `kartentyp`: 1001 (title tick)
    // first, then 1002 to 1006.
    for (int k = 1001; k <= 1006; ++k)
        for (int i = 0; i < 6; ++i)
            if (row::Druck[size_t(i)] == k)
                values.emplace_back(k, flag(o.druck[size_t(i)]));
    values.emplace_back(row::Fusszeile, flag(o.fusszeile));
    values.emplace_back(row::Standblatt, QString::number(o.sheetType));
    values.emplace_back(row::Uebung, QString::number(o.uebungId));
    values.emplace_back(row::Checksumme, flag(o.checksumme));
    // All rows are written or none. runStandblatt calls this inside its own transaction, so this
    // one must work nested as well as alone.
    db::Transaction tx(conn);
    for (const auto& [kartentyp, value] : values) {
        // An update count of 0 means the row does not exist yet, and only then is it inserted.
        if (conn.execute(QStringLiteral("UPDATE print SET verein = ? WHERE kartentyp = ?"), {value, kartentyp}) == 0)
            conn.execute(QStringLiteral("INSERT INTO print (kartentyp, verein, distanz) VALUES (?, ?, ?)"),
                         {kartentyp, value, kDistanz});
    }
    tx.commit();
}

QString previewText(const std::array<bool, 6>& druck, const QString& title)
{
    const QString crlf = QStringLiteral("\r\n");
    QString s;
    if (druck[LineName])
        s += QStringLiteral("Modèle Jean") + crlf;
    if (druck[LineLicence])
        s += QStringLiteral("Section modèle") + crlf + QStringLiteral("Lisence: 129233") + crlf;
    if (druck[LineBirth])
        s += QStringLiteral("1958    A") + crlf;
    if (druck[LineGroup])
        s += QStringLiteral("Grp: Groupe modèle") + crlf;
    // The line break comes before the weapon, which leaves a blank line above it when other lines
    // are ticked.
    if (druck[LineWeapon])
        s += crlf + QStringLiteral("Fusil d'assaut 90");
    // The title has the highest index but stands on top, so it is put in front after the other
    // lines are built.
    if (druck[LineTitle])
        s = title + crlf + s;
    return s;
}

SheetTypeView sheetTypeView(int sheetType, bool fieldShooting, bool batch)
{
    SheetTypeView v;
    v.windowHeight = batch ? 7860 : 7110;
    v.buttonTop = batch ? 7050 : 6300;
    // The three TEC types are consecutive, so the subtraction gives the index into the settings
    // keys: Tec50 is 3 - 2 = 1. Rances (5) lies outside and keeps the tall window.
    if (sheetType >= Tec25 && sheetType <= Tec300) {
        v.compact = true;
        v.windowHeight = batch ? 3500 : 2800;
        v.buttonTop = batch ? 2700 : 2000;
        v.disableMargins = fieldShooting;
        v.tecIndex = sheetType - Tec25;
    }
    return v;
}

std::pair<QString, QString> marginTexts(int sheetType, const std::pair<QString, QString>& current)
{
    std::pair<QString, QString> out = current;
    const QString left = settings::get(key::SeitenrandStandblatt);
    const QString top = settings::get(key::SeitenrandStandblattOben);
    if (IsNumeric(left))
        out.first = left;
    if (IsNumeric(top))
        out.second = top;
    // Only tecIndex is used here, and it does not depend on the two flags. A TEC sheet replaces
    // both texts set above, even when its own settings are empty.
    const int tec = sheetTypeView(sheetType, false, false).tecIndex;
    if (tec >= 0) {
        const QString tecLeft = settings::get(key::StandblattRand[size_t(tec)]);
        const QString tecTop = settings::get(key::StandblattRandOben[size_t(tec)]);
        out.first = tecLeft.isEmpty() ? QStringLiteral("0") : tecLeft;
        out.second = tecTop.isEmpty() ? QStringLiteral("0") : tecTop;
    }
    return out;
}

std::optional<float> marginTwips(const QString& millimetres)
{
    if (!IsNumeric(millimetres))
        return std::nullopt;
    try {
        const qint32 mm = CLng(ParseNumber(millimetres));
        // 567 twips are one centimetre, hence the division by 10: "15" gives 1.5 * 567 = 850.5
        // twips, and "2.5" is first rounded to 2 and gives 113.4.
        return float(mm) / 10.0f * 567.0f;
    } catch (const std::exception&) {
        return std::nullopt;
    }
}

// A ticked line with no data still adds its entry, so the lines below it keep their place. The
// licence entry holds two printed lines, section and number, joined by their own CR.
QString sPrint(const StandblattOptions& o, const db::Row& r)
{
    auto text = [&](const char16_t* name) { return r.value(QStringView(name)).toString(); };
    QStringList lines;
    if (o.druck[LineTitle])
        lines << o.title;
    if (o.druck[LineName])
        lines << text(u"namen") + QLatin1Char(' ') + text(u"vorname");
    if (o.druck[LineLicence])
        lines << text(u"sektion.description") + QLatin1Char('\r') + QStringLiteral("Liz.Nr: ") + text(u"lizenzNo");
    if (o.druck[LineBirth]) {
        const db::Value geb = r.value(u"geb");
        // Without a birth date the year stays empty, but the spaces and the age category code are
        // still printed.
        const QString year = geb.isNullOrEmpty() ? QString() : QString::number(geb.toDateTime().date().year());
        lines << year + QStringLiteral("        ") + text(u"kurz");
    }
    if (o.druck[LineGroup])
        lines << QStringLiteral("Grp: ") + text(u"gruppenEt");
    if (o.druck[LineWeapon])
        lines << text(u"gewehr.description");
    return lines.join(QLatin1Char('\r'));
}

QString AHVNR(const db::Row& r)
{
    QString s;
    // A Null part drops out together with its dot: parts 1, Null, 3 and 4 give "1.3.4". An empty
    // text that is not Null still adds a dot.
    for (const char16_t* part : {u"AHVA", u"AHVB", u"AHVC"}) {
        const db::Value v = r.value(QStringView(part));
        if (!v.isNull())
            s += v.toString() + QLatin1Char('.');
    }
    const db::Value d = r.value(u"AHVD");
    if (!d.isNull())
        s += d.toString();
    return s;
}

} // namespace printing
