/*
 * Checks the wide string class: building text by appending and formatting, reading it back as
 * characters, numbers and BSTRs, and storing it in a stream. A string without text is a state of
 * its own beside one of length 0, and many checks turn on which of the two comes out. The stream
 * tests write records to a heap stream, rewind it and load them into strings that already hold
 * "old", so a load that leaves its target alone is noticed. They also check where the stream
 * stands afterwards, because records are read one after another.
 */
#include "designer/framework/CHeapStream.h"
#include "designer/framework/FWString.h"
#include "support/TestEnv.h"

#include <cmath>
#include <vector>

namespace sarvik2 {

namespace {

// A fresh heap stream, released at the end of the test.
struct Heap {
    Heap() : s(ComPtr<CHeapStream>::attach(new CHeapStream)) {}
    // Reads the whole stream from its start and leaves it at the start again, so a load can follow
    // directly.
    QByteArray bytes() const
    {
        LARGE_INTEGER zero{};
        s->Seek(zero, STREAM_SEEK_SET, nullptr);
        QByteArray out(int(s->Size()), '\0');
        ULONG got = 0;
        s->Read(out.data(), ULONG(out.size()), &got);
        s->Seek(zero, STREAM_SEEK_SET, nullptr);
        return out;
    }
    void put(const QByteArray& b)
    {
        s->Write(b.constData(), ULONG(b.size()), nullptr);
        LARGE_INTEGER zero{};
        // Without the rewind a load would begin behind the bytes just written.
        s->Seek(zero, STREAM_SEEK_SET, nullptr);
    }
    ComPtr<CHeapStream> s;
};

// Keeps a string without text apart from an empty one, which comes out as "".
QString stringText(const FWString& s)
{
    return s.hasText() ? s.toQString() : QStringLiteral("<none>");
}

} // namespace

TEST(FWString, AppendFloatChoosesTheShortestOfItsThreeForms)
{
    struct Case {
        const char16_t* start;
        float value;
        const char* expected;
    };
    // The short forms are for a string that holds nothing yet: 7 gives "7" there but "x7.00" after
    // "x". 3e9 is beyond a 32-bit integer and must still come out whole.
    const Case cases[] = {
        {nullptr, 7.0f, "7"},   {nullptr, 3.0f, "3"},       {nullptr, 2.5f, "2.5"}, {nullptr, 0.5f, "0.5"},
        {nullptr, 1.25f, "1.25"}, {nullptr, 0.1f, "0.10"},  {nullptr, -4.0f, "-4"}, {u"x", 7.0f, "x7.00"},
        {nullptr, 3e9f, "3000000000"},
    };
    for (const Case& c : cases) {
        FWString s(c.start);
        s.AppendFloat(c.value);
        EXPECT_EQ(stringText(s), QString::fromLatin1(c.expected)) << c.value;
    }
}

TEST(FWString, AppendsBuildTheText)
{
    FWString s;
    s.AppendInt(12);
    EXPECT_EQ(stringText(s), QStringLiteral("12"));
    s.AppendChar(u'é');
    s.Append(u" Stück");
    // Appending null leaves the text as it is.
    s.Append(nullptr);
    s.AppendInt(-3);
    EXPECT_EQ(stringText(s), QStringLiteral("12é Stück-3"));
    FWString one;
    one.AppendChar(u'A');
    EXPECT_EQ(stringText(one), QStringLiteral("A"));
    // A number appended to text outside windows-1252 leaves that text whole.
    FWString greek(u"Ω");
    greek.AppendInt(1);
    EXPECT_EQ(stringText(greek), QStringLiteral("Ω1"));
    // The string already has text, so 2.5 is written as "2.50"; after "Ω1" that reads "Ω12.50".
    greek.AppendFloat(2.5f);
    EXPECT_EQ(stringText(greek), QStringLiteral("Ω12.50"));
}

TEST(FWString, CharAtAndLength)
{
    const FWString s(u"abc");
    const FWString none;
    struct Case {
        const FWString* s;
        int index;
        OLECHAR expected;
    };
    // An index equal to the length is already outside: "abc" ends at 2, and 3 gives 0xFFFF just as
    // -1 does.
    const Case cases[] = {{&s, 0, u'a'}, {&s, 2, u'c'}, {&s, 3, 0xFFFF}, {&s, -1, 0xFFFF}, {&none, 0, 0xFFFF}};
    for (const Case& c : cases)
        EXPECT_EQ(c.s->CharAt(c.index), c.expected) << c.index;
    // An empty literal, or a count of 0, makes a string without text, not one of length 0.
    EXPECT_FALSE(FWString(u"").hasText());
    EXPECT_FALSE(FWString(u"abc", 0).hasText());
    EXPECT_EQ(stringText(FWString(u"abcdef", 2)), QStringLiteral("ab"));
}

TEST(FWString, FormatHasNoSizeLimit)
{
    FWString s;
    const std::string longText(5000, 'x');
    // %s takes narrow text and %S wide text. 2.25 and 0.125 are exact in binary, so both are true
    // ties and go to the even digit, 2.2 and 0.12.
    ASSERT_TRUE(s.Format("%s|%S|%d|%i|%.1f|%.2f|%5s|%%", longText.c_str(), u"Größe", -5, 42, 2.25, 0.125, "ab"));
    EXPECT_EQ(s.toQString(), QString::fromStdString(longText) + QStringLiteral("|Größe|-5|42|2.2|0.12|   ab|%"));
    // An unknown conversion fails and also drops the long text held before.
    EXPECT_FALSE(s.Format("%q", 1));
    EXPECT_FALSE(s.hasText());
}

TEST(FWString, SetLengthReplaceToIntAndBstr)
{
    FWString s(u"a-b-c");
    s.Replace(u'-', u'+');
    EXPECT_EQ(stringText(s), QStringLiteral("a+b+c"));
    BStr b = BStr::attach(s.AllocBSTR());
    EXPECT_EQ(b.toQString(), QStringLiteral("a+b+c"));
    EXPECT_EQ(FWString().AllocBSTR(), nullptr);

    // The first call takes the text away; the same call on a string without text then gives it one
    // of length 0.
    s.SetLength(0);
    EXPECT_FALSE(s.hasText());
    s.SetLength(0);
    EXPECT_TRUE(s.hasText());
    EXPECT_EQ(s.length(), 0);

    int value = 0;
    // Leading blanks are skipped and reading stops at the first character that is no digit.
    EXPECT_EQ(FWString(u"  42px").ToInt(&value), 42);
    EXPECT_EQ(value, 42);
    EXPECT_EQ(FWString().ToInt(&value), 0);
    // Too large a number stops at the largest int, and the out pointer may be null.
    EXPECT_EQ(FWString(u"99999999999").ToInt(nullptr), 2147483647);
}

TEST(FWString, PersistWritesTheAnsiRecord)
{
    struct Case {
        const char16_t* text;
        QByteArray bytes;
    };
    // A record is a four-byte count, low byte first, then the windows-1252 bytes with a closing
    // zero that the count includes: "ab" has count 3. Null and empty text both write just a count
    // of 0.
    const Case cases[] = {
        {nullptr, QByteArray::fromHex("00000000")},
        {u"", QByteArray::fromHex("00000000")},
        {u"ab", QByteArray::fromHex("03000000616200")},
        {u"Zürich", QByteArray::fromHex("070000005afc7269636800")},
    };
    for (const Case& c : cases) {
        Heap h;
        FWString s(c.text);
        // -1 writes the record and 0, below, reads it.
        EXPECT_EQ(s.Persist(h.s.get(), -1), S_OK);
        // bytes() also rewinds the stream, which the load below depends on.
        EXPECT_EQ(h.bytes(), c.bytes) << c.bytes.toHex().constData();
        FWString back(u"old");
        EXPECT_EQ(back.Persist(h.s.get(), 0), S_OK);
        ULARGE_INTEGER at{};
        // Moving by zero from the current place only reports the position.
        h.s->Seek(LARGE_INTEGER{}, STREAM_SEEK_CUR, &at);
        EXPECT_EQ(at.QuadPart, ULONGLONG(c.bytes.size())) << "the stream stands after the record";
        if (c.text && *c.text)
            EXPECT_EQ(stringText(back), QString::fromUtf16(c.text));
        else
            EXPECT_FALSE(back.hasText());
    }
}

TEST(FWString, RecordsFollowingAnEmptyOneReadInTurn)
{
    Heap h;
    // An empty record is four bytes long, so its load must advance by exactly four for "Bern" to
    // be found at offset 4.
    for (const char16_t* t : {u"", u"Bern", u"", u"Thun"})
        ASSERT_EQ(FWString(t).Persist(h.s.get(), -1), S_OK);
    h.s->Seek(LARGE_INTEGER{}, STREAM_SEEK_SET, nullptr);
    QStringList read;
    for (int i = 0; i < 4; ++i) {
        FWString s(u"old");
        ASSERT_EQ(s.Persist(h.s.get(), 0), S_OK);
        read << stringText(s);
    }
    EXPECT_EQ(read, (QStringList{"<none>", "Bern", "<none>", "Thun"}));
}

TEST(FWString, AShortRecordLoadsNothing)
{
    struct Case {
        const char* hex;
    };
    // A count larger than the bytes that follow (also a huge one), a count cut short.
    const Case cases[] = {{"0500000061"}, {"ffffff7f6162"}, {"0300"}};
    for (const Case& c : cases) {
        Heap h;
        h.put(QByteArray::fromHex(c.hex));
        FWString s(u"old");
        EXPECT_EQ(s.Persist(h.s.get(), 0), E_FAIL) << c.hex;
        // A failed load does not keep the old text.
        EXPECT_FALSE(s.hasText());
        ULARGE_INTEGER at{};
        h.s->Seek(LARGE_INTEGER{}, STREAM_SEEK_CUR, &at);
        // The stream is put back to where the record began, even when the count itself had been
        // read.
        EXPECT_EQ(at.QuadPart, 0u) << c.hex;
    }
}

} // namespace sarvik2
