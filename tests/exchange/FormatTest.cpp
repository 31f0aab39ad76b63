/*
 * Checks the fixed-width text records that sections, shooters, exercises and results are exchanged
 * in. A record is its tag, such as "12+", followed by the fields of that tag's layout with no
 * separator, so a field one column too wide or too narrow shifts all that follow it. The tests go
 * from single fields through whole records to reading back, including shorter and older forms of a
 * record. The last part writes records straight from a database statement and compares them with
 * those written from the queried rows. Values a record cannot carry must end in an ExchangeError,
 * and decimals dropped to fit are noted.
 */
#include "exchange/ExchangeFormat.h"
#include "platform/db/Connection.h"
#include "platform/shell/TextFile.h"
#include "support/TestEnv.h"

#include <QDate>
#include <gtest/gtest.h>

using exchange::ExchangeError;

namespace {

// Formats one value as the named field of the record, found by a search through the layout. The
// tag must be one that has a layout, since the pointer is used unchecked.
QString field(int tag, const QString& name, const db::Value& v)
{
    const exchange::Layout* l = exchange::layoutOf(tag);
    for (const exchange::Field& f : l->fields)
        if (f.name == name)
            return exchange::formatField(*l, f, v);
    // A misspelt field name has to fail by itself: the empty text returned below would otherwise
    // pass for a case that expects an empty field.
    ADD_FAILURE() << "no field " << name.toStdString();
    return {};
}

QString blanks(int n)
{
    return QString(n, QLatin1Char(' '));
}

// One null for each field of the layout, so that a test sets only the positions it is about; index
// i is field i of the layout.
std::vector<db::Value> nulls(int tag)
{
    return std::vector<db::Value>(exchange::layoutOf(tag)->fields.size());
}

} // namespace

// Text is set to the right behind blanks and numbers are filled with zeros behind their sign. A
// null becomes blanks in some number fields and zeros in others: durchschnitt gives twelve blanks,
// sektionID twelve zeros.
TEST(ExchangeFormat, FieldsTakeTheirFormsAndWidths)
{
    struct Case {
        int tag;
        const char* field;
        db::Value value;
        QString expected;
    };
    // Fourteen characters in a column of 60 leave 46 blanks in front.
    const QString name14 = QStringLiteral("Tir de Zürich!");
    // Longer than the column: a description keeps its first 60 characters, where other text fields
    // refuse what is too long.
    const QString name75(75, QLatin1Char('x'));
    // Twelve columns leave 1/3 ten decimals behind "0.", and -2/3 only nine because of the sign,
    // the last one rounded up to 7. The sum 0.1 + 0.2 must come out as 0.3, without the tail of
    // its binary form. A kaliber stored as the text "7.50" is written like the number 7.5, while
    // "7,5 mm" stays as it is. In the description of tag 22 the last sign is two QChars but takes
    // one column, so six characters follow 34 blanks.
    const std::vector<Case> cases = {
        {10, "description", name14, blanks(46) + name14},
        {10, "description", name75, name75.left(60)},
        {12, "adresse", {}, blanks(30)},
        {12, "adresse", QString(), blanks(30)},
        {12, "mann", -1, QStringLiteral("  Ja")},
        {12, "mann", 0, QStringLiteral("Nein")},
        {11, "faktor", 100, QStringLiteral("00100")},
        {10, "sektionID", 7, QStringLiteral("000000000007")},
        // A fraction in a decimal field is written with its decimals; a missing value is blanks.
        {24, "sektion", 91.5, QStringLiteral("0000000091.5")},
        {25, "punkte", 90.5, QStringLiteral("0000000090.5")},
        {10, "durchschnitt", 87.25, QStringLiteral("000000087.25")},
        {11, "faktor", 12.5, QStringLiteral("012.5")},
        {25, "oldwert", 4.0, QStringLiteral("000000000004")},
        {25, "tiefschuss", 0.1 + 0.2, QStringLiteral("0000000000.3")},
        // No room for every decimal: as many as fit.
        {11, "faktor", 100.0 / 3, QStringLiteral("33.33")},
        {25, "punkte", 1.0 / 3, QStringLiteral("0.3333333333")},
        {25, "punkte", -2.0 / 3, QStringLiteral("-0.666666667")},
        {24, "fremdUebungID", -1, QStringLiteral("-000000000001")},
        {24, "fremdprogID", 5, QStringLiteral("0000000000005")},
        {10, "durchschnitt", {}, blanks(12)},
        {26, "anzahl", {}, blanks(12)},
        {10, "sektionID", {}, QStringLiteral("000000000000")},
        {25, "punkte", -5, QStringLiteral("-00000000005")},
        {25, "punkte", -0.4, QStringLiteral("-000000000.4")},
        {12, "geb", {}, blanks(10)},
        {12, "geb", QDate(1970, 3, 5), QStringLiteral("05.03.1970")},
        {23, "kriterum_Schuss", {}, blanks(12)},
        {23, "kriterum_Schuss", 3, QStringLiteral("000000000003")},
        {13, "kaliber", 7.5, blanks(9) + QStringLiteral("7.5")},
        {13, "kaliber", QStringLiteral("7.50"), blanks(9) + QStringLiteral("7.5")},
        {13, "kaliber", QStringLiteral("7,5 mm"), blanks(6) + QStringLiteral("7,5 mm")},
        {13, "preis", 0.45, blanks(8) + QStringLiteral("0.45")},
        {13, "preis", 12, blanks(10) + QStringLiteral("12")},
        {13, "preis", {}, blanks(12)},
        {13, "description", QStringLiteral("Munition GP 11"), blanks(16) + QStringLiteral("Munition GP 11")},
        {13, "description", QString(30, QLatin1Char('m')), QString(30, QLatin1Char('m'))},
        {13, "description", QString(30, QLatin1Char('m')) + QLatin1Char('n'), QString(30, QLatin1Char('m'))},
        // One character one column, also for what windows-1252 cannot hold.
        {22, "description", QStringLiteral("Łódź \U0001F3AF"), blanks(34) + QStringLiteral("?ód? ?")},
        {27, "Feldname", QStringLiteral("Feld A"), QStringLiteral("Feld A")},
        {29, "gruppenname", {}, QString()},
    };
    for (const Case& c : cases)
        EXPECT_EQ(field(c.tag, QString::fromLatin1(c.field), c.value), c.expected)
            << c.tag << "+ " << c.field << " " << c.value.toString().toStdString();
}

// Each value written with fewer decimals than it has is noted with what its field holds; a value
// that fits is not, and a whole number is never a fraction.
TEST(ExchangeFormat, ValuesRoundedToFitTheirFieldAreNoted)
{
    const exchange::Layout& l = *exchange::layoutOf(25);
    exchange::RoundedValues rounded;
    // Positions follow the layout of tag 25; the names beside them are those of the fields.
    std::vector<db::Value> v = nulls(25);
    v[5] = 1.0 / 3;  // punkte
    v[11] = 85.5;    // tiefschuss: fits
    // 100000000000 fills the twelve columns exactly. With a minus sign it would need thirteen and
    // be refused.
    v[13] = 1e11;    // oldwert: a whole number of twelve digits
    const QString line = exchange::writeRecord(25, v, &rounded);
    ASSERT_EQ(rounded.size(), 1u);
    EXPECT_EQ(rounded[0].tag, 25);
    EXPECT_EQ(rounded[0].field, QStringLiteral("punkte"));
    EXPECT_DOUBLE_EQ(rounded[0].value, 1.0 / 3);
    EXPECT_EQ(rounded[0].written, QStringLiteral("0.3333333333"));
    // The tag and the five fields before punkte take 71 columns, so the noted text must be the one
    // that stands in the line.
    EXPECT_EQ(line.mid(71, 12), QStringLiteral("0.3333333333"));
    EXPECT_EQ(line.size(), l.length());
    // What the statement road writes, it notes alike.
    db::Connection c(testenv::freshDir(QStringLiteral("rounded")) + QStringLiteral("/t.db"),
                     db::Connection::Mode::ReadWriteCreate);
    // The columns carry the field names of tag 11. Of the three factors only 100.0 / 3 loses
    // decimals in five columns: 12.5 becomes 012.5, and NULL has nothing to round.
    c.executeScript(QStringLiteral("CREATE TABLE w (gewehrID, kategorieID, faktor, description, munID);"
                                   "INSERT INTO w VALUES (1, 1, 12.5, 'A', 1), (2, 1, 100.0 / 3, 'B', 1), (3, 1, NULL, 'C', 1);"));
    shell::EncodedLines out;
    db::Statement st(c, QStringLiteral("SELECT * FROM w ORDER BY gewehrID"));
    exchange::RoundedValues weapons;
    exchange::writeRecords(11, st, out, &weapons);
    ASSERT_EQ(weapons.size(), 1u);
    EXPECT_EQ(weapons[0].written, QStringLiteral("33.33"));
    EXPECT_TRUE(out.bytes().contains("012.5")) << out.bytes().toStdString();
}

// Only decimals of zero-filled numbers and the end of a description may be lost. Digits before the
// point, a sign or the end of another text may not, because the reader would take the shortened
// value for the real one.
TEST(ExchangeFormat, ValuesTheRecordCannotCarryAreRefusedNamingRecordAndField)
{
    struct Case {
        int tag;
        const char* field;
        db::Value value;
    };
    // Each value is too wide for its field: 21 characters for the 20 of lizenzNo, thirteen digits
    // for durchschnitt, a sign and twelve digits for punkte, six digits for the five of faktor.
    // The price would fit with one decimal, 1234567890.1, but preis is refused and not rounded as
    // punkte is.
    const std::vector<Case> cases = {
        {12, "lizenzNo", QString(21, QLatin1Char('1'))},
        {12, "typ", QStringLiteral("Vétéran ABC")},
        {23, "kriterium_typ", QString(41, QLatin1Char('k'))},
        {24, "verfahren", QString(31, QLatin1Char('v'))},
        {13, "preis", 1234567890.125},
        {13, "kaliber", QStringLiteral("calibre 7,5 mm")},
        {10, "durchschnitt", 1e12},
        {25, "punkte", -1e11},
        {11, "faktor", 100000},
    };
    for (const Case& c : cases) {
        try {
            field(c.tag, QString::fromLatin1(c.field), c.value);
            // Reached only when nothing was thrown, so a value that is written after all fails the
            // test.
            ADD_FAILURE() << c.tag << "+ " << c.field << " was not refused";
        } catch (const ExchangeError& e) {
            EXPECT_TRUE(e.message().contains(QStringLiteral("%1+").arg(c.tag))) << e.message().toStdString();
            EXPECT_TRUE(e.message().contains(QString::fromLatin1(c.field))) << e.message().toStdString();
        }
    }
}

// Lengths count the three characters of the tag. They are fixed here as numbers because the cuts
// at fixed columns in the tests below, and files already written, depend on them.
TEST(ExchangeFormat, FullRecordsHaveTheirLengths)
{
    const std::map<int, int> lengths = {{10, 171}, {11, 84}, {12, 368}, {13, 69}, {21, 109}, {22, 79}, {23, 187},
                                        {24, 265}, {25, 253}, {26, 117}, {27, 32},  {28, 39},  {29, 57},  {30, 137}};
    // With equal counts and every tag below having a layout, a record type added to the format
    // without a length here fails.
    ASSERT_EQ(exchange::allTags().size(), lengths.size());
    for (const auto& [tag, length] : lengths) {
        std::vector<db::Value> values = nulls(tag);
        if (tag == 24) // an exercise without a foreign link
            values[5] = values[6] = -1;
        const QString line = exchange::writeRecord(tag, values);
        EXPECT_EQ(line.size(), length) << tag;
        EXPECT_EQ(line.left(3), QStringLiteral("%1+").arg(tag));
        // The length the layout states and the length of the line really written are checked
        // apart, as a field could be formatted wider than declared.
        EXPECT_EQ(exchange::layoutOf(tag)->length(), length) << tag;
    }
}

TEST(ExchangeFormat, EveryRecordReadsBackAsWritten)
{
    // Flags are stored as -1 for yes and 0 for no, and appear in the record as "Ja" and "Nein".
    const db::Value J = -1, N = 0;
    // Values stand in layout order. The examples mix nulls, fractions, negative numbers, umlauts
    // and an ampersand, so that padding, signs and characters all have to survive the way back.
    const std::map<int, std::vector<db::Value>> records = {
        {10, {3, 1, "Müller & Söhne", "1.23.4567", J, 87.25, 20.5, {}, 19, 2}},
        {11, {7, 4, 12.5, "Fass 90", 2}},
        {12, {"123456", "Muster", "Hans", "Bahnhofstr. 1", "Zürich", QDate(1970, 3, 5), J, N, J, N, J, J, N, 7, 3,
              "1.23.4567", J, N, "Vétéran", {}, {}, {}, {}, "Zug 3", "Wm", J, N, J, N, J, N, J, N, J, J, "756", "1234",
              "5678", "97"}},
        {13, {2, 7.5, 0.45, "GP 11"}},
        {21, {1, "Cible A10", 10.9, "A10", 9}},
        {22, {4, "Tir en campagne", 50, 2}},
        {23, {5, 4, 1, N, 0, J, 6.5, N, J, J, {}, "Meilleurs coups", "Coups 1-6", 0}},
        {24, {9, QDate(2024, 5, 12), 4, J, N, -1, -1, {}, "Tir en campagne", 91.5, 14, 8, 700, 6, 210.75, 30, "Stand Ost"}},
        {25, {9, 5, "123456", 7, 1, 9.7, N, J, J, "1.23.4567", "Müller & Söhne", {}, N, -0.25, "Stand Ost"}},
        {26, {9, "1.23.4567", {}, "Müller & Söhne"}},
        {27, {1, 9, 3, "Feld A"}},
        {28, {1, 1, 7}},
        {29, {6, 1, "ZH", "Die Drei"}},
        {30, {2, 6, "123456", "1.23.4567", "Müller & Söhne"}},
    };
    for (const auto& [tag, values] : records) {
        const QString line = exchange::writeRecord(tag, values);
        const std::vector<db::Value> back = exchange::readRecord(line);
        // Must hold before the loop, which reads both lists by the same index.
        ASSERT_EQ(back.size(), values.size()) << tag;
        for (size_t i = 0; i < values.size(); ++i) {
            const db::Value& want = values[i];
            // The record holds only day, month and year, so only the date is compared and not a
            // time of day.
            if (want.isDateTime())
                EXPECT_EQ(back[i].toDateTime().date(), want.toDateTime().date()) << tag << " field " << i;
            else if (want.isNumber())
                EXPECT_EQ(back[i].toDouble(), want.toDouble()) << tag << " field " << i;
            else if (want.isNull())
                EXPECT_TRUE(back[i].isNull()) << tag << " field " << i << ": " << back[i].toString().toStdString();
            else
                EXPECT_EQ(back[i].toString(), want.toString()) << tag << " field " << i;
        }
    }
}

// Records may end early, as files with fewer fields do. A field beyond the end reads as null or as
// its default, and the fields before it keep their values.
TEST(ExchangeFormat, ShortSectionAndShooterRecordsAndTheTwoAhvPlaces)
{
    // The last four fields are twelve columns each: 171 characters are the whole record, 159 lack
    // ligaSekID and 123 end before JahrA.
    const QString full = exchange::writeRecord(10, std::vector<db::Value>{3, 1, "S", "V", -1, 18, 20, 21, 19, 2});
    auto section = [](const QString& line, const char* name) {
        return exchange::fieldValue(10, exchange::readRecord(line), QString::fromLatin1(name));
    };
    EXPECT_EQ(section(full, "ligaSekID").toInt(), 2);
    EXPECT_EQ(section(full.left(159), "JahrC").toInt(), 19);
    // A record without ligaSekID gives 5, not null, whereas JahrA below is null when it is absent.
    EXPECT_EQ(section(full.left(159), "ligaSekID").toInt(), 5);
    EXPECT_TRUE(section(full.left(123), "JahrA").isNull());
    EXPECT_EQ(section(full.left(123), "durchschnitt").toInt(), 18);

    std::vector<db::Value> v = nulls(12);
    v[0] = "1";
    // Sets a field by name, because the shooter record has too many fields to count positions
    // reliably. A name the layout lacks changes nothing.
    auto set = [&v](const char* name, const db::Value& value) {
        const auto& fields = exchange::layoutOf(12)->fields;
        for (size_t i = 0; i < fields.size(); ++i)
            if (fields[i].name == QLatin1String(name))
                v[i] = value;
    };
    set("einteilung", "Zug 3");
    set("offen", -1);
    set("AHVA", "756");
    set("AHVB", "1234");
    QString line = exchange::writeRecord(12, v);
    auto shooter = [](const QString& l, const char* name) {
        return exchange::fieldValue(12, exchange::readRecord(l), QString::fromLatin1(name));
    };
    EXPECT_EQ(shooter(line, "einteilung").toString(), "Zug 3");
    EXPECT_EQ(shooter(line, "AHVB").toString(), "1234");
    EXPECT_TRUE(shooter(line.left(254), "einteilung").isNull());
    EXPECT_EQ(shooter(line.left(354), "offen").toInt(), -1);
    // Three characters fewer than above cut into offen, and a field that is not there completely
    // reads as null instead of being guessed from its rest.
    EXPECT_TRUE(shooter(line.left(351), "offen").isNull());
    // An older file: the AHV number only in the older places (3, 2, 3, 3 characters).
    QString older = line.left(253) + QStringLiteral("75612345678") + line.mid(264, 354 - 264);
    EXPECT_EQ(shooter(older, "AHVA").toString(), "756");
    EXPECT_EQ(shooter(older, "AHVB").toString(), "12");
    EXPECT_EQ(shooter(older, "AHVD").toString(), "678");
    // Both places: the later ones win.
    QString both = older + line.mid(354);
    EXPECT_EQ(shooter(both, "AHVB").toString(), "1234");
}

// The two ids start at column 45, counted from 0, and take 13 columns each as written now, 12 each
// or 13 and 12 in older lines. The reader has to work out the widths from the line itself, as all
// later fields move by one or two columns with them.
TEST(ExchangeFormat, TheExerciseReaderFindsTheWidthsOfTheForeignIds)
{
    std::vector<db::Value> v = nulls(24);
    v[5] = -1;
    v[6] = 8;
    v[8] = "Tir";
    v[16] = "Stand";
    const QString ours = exchange::writeRecord(24, v);
    ASSERT_EQ(ours.size(), 265);
    auto read = [](const QString& line) { return exchange::readRecord(line); };
    EXPECT_EQ(read(ours)[5].toInt(), -1);
    EXPECT_EQ(read(ours)[6].toInt(), 8);
    EXPECT_EQ(read(ours)[16].toString(), "Stand");
    // The older forms: a non-negative id in 12 columns.
    const QString both12 = ours.left(45) + QStringLiteral("000000000004000000000008") + ours.mid(71);
    ASSERT_EQ(both12.size(), 263);
    EXPECT_EQ(read(both12)[5].toInt(), 4);
    EXPECT_EQ(read(both12)[8].toString(), "Tir");
    // The sign makes the first id 13 wide and the second keeps 12, hence 264. Field 16 near the
    // end of the record shows that the shift of one column was applied throughout.
    const QString mixed = ours.left(45) + QStringLiteral("-000000000001000000000008") + ours.mid(71);
    ASSERT_EQ(mixed.size(), 264);
    EXPECT_EQ(read(mixed)[5].toInt(), -1);
    EXPECT_EQ(read(mixed)[6].toInt(), 8);
    EXPECT_EQ(read(mixed)[16].toString(), "Stand");
}

TEST(ExchangeFormat, AnUnreadableFieldNamesTagColumnAndText)
{
    std::vector<db::Value> v = nulls(12);
    QString line = exchange::writeRecord(12, v);
    // The birth date starts at index 143. February has no 31st day, so the text has the right form
    // but is no date.
    line.replace(143, 10, QStringLiteral("31.02.1970"));
    try {
        exchange::readRecord(line);
        FAIL() << "read";
    } catch (const ExchangeError& e) {
        EXPECT_TRUE(e.message().contains("12+")) << e.message().toStdString();
        // The message counts columns from 1, so index 143 is reported as 144.
        EXPECT_TRUE(e.message().contains("144")) << e.message().toStdString();
        EXPECT_TRUE(e.message().contains("31.02.1970")) << e.message().toStdString();
    }
    // A well-formed tag without a layout is an error for the reader, while tagOf merely answers -1
    // for a line that does not start with a tag.
    EXPECT_THROW(exchange::readRecord(QStringLiteral("99+abc")), ExchangeError);
    EXPECT_EQ(exchange::tagOf(QStringLiteral("x1+")), -1);
}

// Lines formatted as the statement steps (columns read as stored) are the lines formatted from the
// rows' values, for every form a column may hold.
TEST(ExchangeFormat, LinesFromAStatementEqualLinesFromItsRows)
{
    db::Connection c(testenv::freshDir(QStringLiteral("format")) + QStringLiteral("/t.db"),
                     db::Connection::Mode::ReadWriteCreate);
    // Columns without a type keep what is stored in them; geb is a date column, read as a date by rows.
    c.executeScript(QStringLiteral("CREATE TABLE s (id INTEGER PRIMARY KEY, lizenzNo, namen, Ort, geb DATETIME, mann,"
                                   " gewehrID, sektionID, typ, AHVA);"
                                   "CREATE TABLE m (id INTEGER PRIMARY KEY, munID, kaliber, preis, description);"));
    // The rows cover nulls, empty texts, numbers in text columns and texts in number columns,
    // dates with a blank, with a T, without a time and with blanks around them, a line break, a
    // byte order mark and text that breaks off inside a UTF-8 sequence. zeroblob(20) in hex is 40
    // zeros, which replace turns into a name of 40 letters. 1e11 and -1e10 need twelve characters
    // each.
    const char* const shooters[] = {
        "1, '100001', 'Muster', 'Bern', '1970-03-05 00:00:00', -1, 3, 12, 'A', '756'",
        "2, 'Z\u00fcrich', 'M\u00fcller & S\u00f6hne \u20ac', '\u0141\u00f3d\u017a \U0001F3AF', '2001-12-31T23:59:59', 5, -5,"
        " 0, '', ' 7'",
        "3, NULL, NULL, NULL, NULL, NULL, NULL, NULL, NULL, NULL",
        "4, '', '', '', '', '', '', '', '', ''",
        "5, 12, 'a' || char(10) || 'b', char(65279) || 'x', '1970-03-05', 0.5, 91.5, 7.0, 'x', 12",
        "6, 'y', CAST(x'41c3' AS TEXT), CAST(x'efbbbf41' AS TEXT), ' 1999-01-02 03:04:05 ', 'x', '12', '-3', 'B', NULL",
        "7, 'z', replace(hex(zeroblob(20)), '0', 'n'), 'Gen\u00e8ve', '2024-02-29 00:00:00', -0.0, 1e11, -1e10, 'C', 'D'",
    };
    for (const char* row : shooters)
        c.execute(QStringLiteral("INSERT INTO s VALUES (%1)").arg(QString::fromUtf8(row)));
    // In the third row 15 zero bytes become 30 letters behind "Munition de ", 42 characters for a
    // description of 30, so both roads must cut at the same place.
    const char* const ammunition[] = {
        "1, 1, 7.5, 0.45, 'GP 11'",
        "2, 2, 12, '0.45', NULL",
        "3, NULL, NULL, '', 'Munition de ' || replace(hex(zeroblob(15)), '0', 'm')",
        "4, 4.0, -0.5, 'abc', 5",
    };
    for (const char* row : ammunition)
        c.execute(QStringLiteral("INSERT INTO m VALUES (%1)").arg(QString::fromUtf8(row)));

    for (const auto& [tag, sql] : {std::pair{12, "SELECT * FROM s ORDER BY id"}, std::pair{13, "SELECT * FROM m ORDER BY id"}}) {
        shell::EncodedLines fromStatement, fromRows;
        // Columns are matched to fields by name: id belongs to no field, and the many shooter
        // fields the table lacks do not disturb the record.
        db::Statement st(c, QString::fromLatin1(sql));
        EXPECT_EQ(exchange::writeRecords(tag, st, fromStatement), tag == 12 ? 7 : 4);
        fromRows << exchange::writeRecords(tag, c.query(QString::fromLatin1(sql)));
        EXPECT_EQ(fromStatement.bytes(), fromRows.bytes()) << tag;
        EXPECT_EQ(fromStatement.count(), fromRows.count()) << tag;
    }
    // Equal lines could still be wrong in the same way on both roads, so one shooter is also
    // checked against bytes written out here.
    const QByteArray lines = [&c] {
        shell::EncodedLines out;
        db::Statement st(c, QStringLiteral("SELECT * FROM s WHERE id = 2"));
        exchange::writeRecords(12, st, out);
        return out.bytes();
    }();
    // lizenzNo is 20 wide: 14 blanks and the six characters of the name, with one windows-1252
    // byte for the umlaut.
    EXPECT_TRUE(lines.startsWith("12+" + QByteArray(14, ' ') + "Z\xFCrich")) << lines.toStdString();
    EXPECT_TRUE(lines.contains("M\xFCller & S\xF6hne \x80")) << lines.toStdString();
    // The literal is split after \xF3 because the d that follows is itself a hex digit and would
    // be taken into the escape. The date directly behind the place also shows that the column was
    // not widened by characters replaced with a question mark.
    EXPECT_TRUE(lines.contains("?\xF3" "d? ?31.12.2001")) << lines.toStdString();

    // A value the record cannot carry is refused on both roads.
    c.execute(QStringLiteral("INSERT INTO s (id, lizenzNo) VALUES (8, '123456789012345678901')"));
    // The licence number has 21 characters, one more than its field. The statement road has to
    // refuse it while stepping, and the second check reads the row anew for the other road.
    shell::EncodedLines out;
    db::Statement st(c, QStringLiteral("SELECT * FROM s WHERE id = 8"));
    EXPECT_THROW(exchange::writeRecords(12, st, out), ExchangeError);
    EXPECT_THROW(exchange::writeRecords(12, c.query(QStringLiteral("SELECT * FROM s WHERE id = 8"))), ExchangeError);
}
