/*
 * Checks the small converters between database values, screen texts, flags, numbers, file names,
 * CSV lines and dates. They need no fixture, database or window: inputs and expected results stand
 * in tables that are run through in loops. Most of the cases sit on edges, such as null against
 * empty text, exact spelling, rounding and the limits of 32 bits. CsvField is the exception to
 * plain input and output, since it also changes the line passed to it.
 */
#include "app/Converters.h"
#include "app/Numbers.h"

#include <gtest/gtest.h>

using db::Value;

TEST(Converters, NullToTextAndNullToSpace)
{
    // Null, the empty value and an empty text read alike, and NullToSpace turns each into one
    // blank. Numbers are shown with fewer digits than a double holds, so 0.1 + 0.2 gives "0.3" and
    // not 0.30000000000000004. A date without a time shows none.
    struct Case {
        Value in;
        const char* text;
        const char* space;
    } cases[] = {
        {Value(), "", " "},
        {Value::empty(), "", " "},
        {Value(""), "", " "},
        {Value("Meier"), "Meier", "Meier"},
        {Value(" "), " ", " "},
        {Value(2.5), "2.5", "2.5"},
        {Value(-17), "-17", "-17"},
        {Value(0.1 + 0.2), "0.3", "0.3"},
        {Value(QDate(2024, 3, 9)), "09.03.2024", "09.03.2024"},
        {Value(QDateTime(QDate(2024, 3, 9), QTime(14, 5, 7))), "09.03.2024 14:05:07", "09.03.2024 14:05:07"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(NullToText(c.in), QString::fromUtf8(c.text)) << c.text;
        EXPECT_EQ(NullToSpace(c.in), QString::fromUtf8(c.space)) << c.text;
    }
}

TEST(Converters, TextToNullUndefinedToNullZeroToNull)
{
    EXPECT_TRUE(TextToNull(QString()).isNull());
    // A blank is not an empty text and is kept as a value.
    EXPECT_EQ(TextToNull(QStringLiteral(" ")), Value(" "));
    EXPECT_TRUE(UndefinedToNull(QString()).isNull());
    EXPECT_TRUE(UndefinedToNull(QStringLiteral("(Pas défini)")).isNull());
    // The placeholder is compared with its case, so a small p makes it an ordinary text that is
    // stored.
    EXPECT_EQ(UndefinedToNull(QStringLiteral("(pas défini)")), Value("(pas défini)"));
    EXPECT_EQ(UndefinedToNull(QStringLiteral("Bern")), Value("Bern"));
    EXPECT_TRUE(ZeroToNull(0).isNull());
    EXPECT_EQ(ZeroToNull(-1), Value(-1));
    EXPECT_EQ(ZeroToNull(42), Value(42));
}

TEST(Converters, TextToLong)
{
    // Halves go to the even neighbour: 2.5 becomes 2 but 3.5 becomes 4. Blanks around the number
    // are allowed and an empty text is 0. The largest 32 bit value passes, and one more throws, as
    // do a decimal comma and trailing letters.
    struct Case {
        const char* in;
        qint32 out;
    } cases[] = {{"", 0}, {"12", 12}, {"2.5", 2}, {"3.5", 4}, {"-7", -7}, {" 8 ", 8}, {"2147483647", 2147483647}};
    for (const Case& c : cases)
        EXPECT_EQ(TextToLong(QString::fromLatin1(c.in)), c.out) << c.in;
    for (const char* bad : {"abc", "12abc", "1,5", "2147483648", "-2147483649"})
        EXPECT_THROW(TextToLong(QString::fromLatin1(bad)), ConversionError) << bad;
    // EXPECT_THROW does not hand over the exception, so the message is checked in a catch of its
    // own.
    try {
        TextToLong(QStringLiteral("zwölf"));
        FAIL();
    } catch (const ConversionError& e) {
        EXPECT_EQ(e.message(), QStringLiteral("Incompatibilité de type"));
    }
}

TEST(Converters, FlagsAndCheckBoxes)
{
    // Two conventions for true meet here, -1 and 1. OneToBool turns exactly 1 into -1, and
    // BoolToOne turns exactly -1 into 1. The yes and no texts likewise accept -1 alone, so 1 reads
    // as "Nein", while FlagToB takes every value here but 0 as set.
    struct Case {
        int in;
        int oneToBool;
        int boolToOne;
        const char* trueText;
        const char* jaNein;
        const char* ouiNon;
        const char* b;
    } cases[] = {
        {-1, 0, 1, "", "Ja", "Oui", "B"},
        {0, 0, 0, "False", "Nein", "Non", ""},
        {1, -1, 0, "True", "Nein", "Non", "B"},
        {2, 0, 0, "", "Nein", "Non", "B"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(OneToBool(c.in), c.oneToBool) << c.in;
        EXPECT_EQ(BoolToOne(c.in), c.boolToOne) << c.in;
        EXPECT_EQ(OneToTrueText(c.in), QString::fromLatin1(c.trueText)) << c.in;
        EXPECT_EQ(BoolToJaNein(c.in), QString::fromLatin1(c.jaNein)) << c.in;
        EXPECT_EQ(BoolToOuiNon(c.in), QString::fromLatin1(c.ouiNon)) << c.in;
        EXPECT_EQ(FlagToB(c.in), QString::fromLatin1(c.b)) << c.in;
        // A Yes/No field read from the database converts alike.
        EXPECT_EQ(BoolToOne(Value(c.in)), c.boolToOne) << c.in;
        EXPECT_EQ(BoolToJaNein(Value(c.in)), QString::fromLatin1(c.jaNein)) << c.in;
        EXPECT_EQ(BoolToOuiNon(Value(c.in)), QString::fromLatin1(c.ouiNon)) << c.in;
        EXPECT_EQ(FlagToB(Value(c.in)), QString::fromLatin1(c.b)) << c.in;
    }
    // A null field counts as not set.
    EXPECT_EQ(BoolToOuiNon(Value()), QStringLiteral("Non"));
    EXPECT_EQ(FlagToB(Value()), QString());
}

TEST(Converters, JaToBoolAndJaOrEmptyToBool)
{
    // Only the exact spelling "Ja" is true; case and blanks matter. JaOrEmptyToBool also takes an
    // empty text as true, but not null, so the two must not be merged on the way here.
    struct Case {
        Value in;
        int ja;
        int jaOrEmpty;
    } cases[] = {
        {Value("Ja"), -1, -1},  {Value("ja"), 0, 0},    {Value(" Ja"), 0, 0},     {Value("Ja "), 0, 0},
        {Value("JA"), 0, 0},    {Value("Nein"), 0, 0},  {Value(""), 0, -1},       {Value("Oui"), 0, 0},
        {Value(), 0, 0},        {Value::empty(), 0, -1},
    };
    for (const Case& c : cases) {
        // JaToBool takes a string, so values that are not text are put to the other function
        // alone.
        if (c.in.isText()) {
            EXPECT_EQ(JaToBool(c.in.toString()), c.ja) << c.in.toString().toStdString();
        }
        EXPECT_EQ(JaOrEmptyToBool(c.in), c.jaOrEmpty) << c.in.toString().toStdString();
    }
}

TEST(Converters, ShortText)
{
    // The limit covers the kept characters and not the three dots, so a cut text can be longer
    // than the limit. A negative limit acts like 0, and an empty text gets no dots even then.
    struct Case {
        const char* in;
        int limit;
        const char* out;
    } cases[] = {{"Zürich", 6, "Zürich"}, {"Zürichs", 6, "Zürich..."}, {"abc", 0, "..."}, {"", 0, ""},
                 {"abc", -2, "..."},      {"ab", 5, "ab"}};
    for (const Case& c : cases)
        EXPECT_EQ(ShortText(QString::fromUtf8(c.in), c.limit), QString::fromUtf8(c.out)) << c.in << c.limit;
    // Six letters and three dots make 9 characters; counted in UTF-8 bytes it would be 10 because
    // of the ü.
    EXPECT_EQ(ShortText(QStringLiteral("Zürichs"), 6).size(), 9);
}

TEST(Converters, ScanningConverters)
{
    // Positions start at 1, which leaves 0 free to mean that there is no colon.
    EXPECT_EQ(ColonPos(QStringLiteral("12:30")), 3);
    EXPECT_EQ(ColonPos(QStringLiteral(":")), 1);
    EXPECT_EQ(ColonPos(QString()), 0);
    EXPECT_EQ(ColonPos(QStringLiteral("1230")), 0);

    // StripDigits also trims the ends, so "Gruppe 3" loses the blank before the number, while the
    // blank inside "+ ()" stays. DigitsOnly drops signs and points as well: "-10.5-20" becomes
    // "10520".
    struct Case {
        const char* in;
        const char* digits;
        const char* stripped;
    } cases[] = {
        {"-10.5-20", "10520", "-.-"},
        {"  Bern 12 ", "12", "Bern"},
        {"Gruppe 3", "3", "Gruppe"},
        {"+41 (0)79", "41079", "+ ()"},
        {"١٢ x", "", "١٢ x"}, // digits of other scripts are not 0 to 9
        {"", "", ""},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(DigitsOnly(QString::fromUtf8(c.in)), QString::fromUtf8(c.digits)) << c.in;
        EXPECT_EQ(StripDigits(QString::fromUtf8(c.in)), QString::fromUtf8(c.stripped)) << c.in;
    }
}

TEST(Converters, CleanFileNameAndCleanImportName)
{
    // Both drop the characters that Windows forbids in file names, and the comma. Beyond that they
    // differ: the file name loses blanks and dots but keeps brackets, and the import name does the
    // reverse. A file name can come out empty, as ". /" shows.
    struct Case {
        const char* in;
        const char* file;
        const char* import;
    } cases[] = {
        {"Rangliste 300m: Feld A/B. 2024", "Rangliste300mFeldAB2024", "Rangliste 300m Feld AB. 2024"},
        {"SV Muster (Gruppe 2)", "SVMuster(Gruppe2)", "SV Muster Gruppe 2"},
        {"a\\b,c?d*e\"f>g<h|i", "abcdefghi", "abcdefghi"},
        {"Zürich-Höngg", "Zürich-Höngg", "Zürich-Höngg"},
        {". /", "", ". "},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(CleanFileName(QString::fromUtf8(c.in)), QString::fromUtf8(c.file)) << c.in;
        EXPECT_EQ(CleanImportName(QString::fromUtf8(c.in)), QString::fromUtf8(c.import)) << c.in;
    }
}

TEST(Converters, CsvFieldReadsFieldsAndLengthensTheLine)
{
    QString line = QStringLiteral("Meier;Hans;Bern");
    EXPECT_EQ(CsvField(line, 2), QStringLiteral("Hans"));
    // The line is passed by reference and each call adds a semicolon to it, so a caller that reads
    // several fields works on a line that grows.
    EXPECT_EQ(line, QStringLiteral("Meier;Hans;Bern;"));

    QString empty = QStringLiteral("a;;c");
    EXPECT_EQ(CsvField(empty, 2), QString());
    QString nothing;
    EXPECT_EQ(CsvField(nothing, 1), QString());
    QString quoted = QStringLiteral("\"a;b\"; x ");
    EXPECT_EQ(CsvField(quoted, 2), QStringLiteral("b\"")); // no quoting
    QString blanks = QStringLiteral("\"a;b\"; x ");
    EXPECT_EQ(CsvField(blanks, 3), QStringLiteral(" x "));

    QString one = QStringLiteral("Meier");
    EXPECT_EQ(CsvField(one, 1), QStringLiteral("Meier"));
    EXPECT_EQ(CsvField(one, 2), QString()); // the first call closed field 1
    QString fresh = QStringLiteral("Meier");
    // A lone semicolon reports a field that is not there, while an empty text is a field without
    // content. Here the line has one field when field 2 is asked for; above, an earlier call had
    // already added the second.
    EXPECT_EQ(CsvField(fresh, 2), QStringLiteral(";"));
    QString zero = QStringLiteral("a;b");
    // Numbers below 1 are answered like those past the end.
    EXPECT_EQ(CsvField(zero, 0), QStringLiteral(";"));
    EXPECT_EQ(CsvField(zero, -1), QStringLiteral(";"));

    // The c-th call on a line of k fields gives ";" exactly when n > k + c - 1.
    for (int k = 1; k <= 3; ++k) {
        for (int n = 1; n <= 6; ++n) {
            for (int c = 1; c <= 3; ++c) {
                QString l = QStringList(QList<QString>(k, QStringLiteral("f"))).join(QLatin1Char(';'));
                QString r;
                // The earlier calls only lengthen the line; the last one asks for field n. With k
                // = 1 and n = 2 the first call gives ";" as 2 > 1, but a second call gives an
                // empty text, as 2 > 2 is false.
                for (int call = 1; call <= c; ++call)
                    r = CsvField(l, call == c ? n : 1);
                EXPECT_EQ(r == QLatin1String(";"), n > k + c - 1) << "k=" << k << " n=" << n << " c=" << c;
            }
        }
    }
}

TEST(Converters, DatesAndTimes)
{
    const QDateTime dt(QDate(2024, 3, 9), QTime(7, 5, 3));
    // mm is the month unless it follows the hours, so "hhmmss" gives 070503 and "ddmmyy" gives
    // 090324; nn is always the minute. A slash stands for the date separator and comes out as a
    // dot. Month and day names are French, and capitals work like small letters.
    struct Case {
        const char* pattern;
        const char* out;
    } cases[] = {
        {"dd.mm.yyyy", "09.03.2024"}, {"DD.MM.YYYY", "09.03.2024"}, {"yyyy", "2024"},  {"YYYY", "2024"},
        {"hh:mm:ss", "07:05:03"},     {"hhmmss", "070503"},         {"ddmmyy", "090324"}, {"dd/mm/yyyy", "09.03.2024"},
        {"dd. mmmm yyyy", "09. mars 2024"}, {"d.m.yy h:nn", "9.3.24 7:05"}, {"dddd", "samedi"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(FormatDate(dt, QString::fromUtf8(c.pattern)), QString::fromUtf8(c.out)) << c.pattern;
    EXPECT_EQ(FormatDate(Value(), QStringLiteral("dd.mm.yyyy")), QString());
    // A date held as text is parsed before it is formatted, and its midnight time does not get in
    // the way.
    EXPECT_EQ(FormatDate(Value(QStringLiteral("2024-12-24 00:00:00")), QStringLiteral("dd.mm.yyyy")),
              QStringLiteral("24.12.2024"));
    EXPECT_EQ(ShortDate(QDate(2001, 1, 2)), QStringLiteral("02.01.2001"));
    EXPECT_EQ(LongTime(QTime(23, 0, 9)), QStringLiteral("23:00:09"));
}
