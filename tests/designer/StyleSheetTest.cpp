// The style sheet: its rules, their re-basing, and its stream byte for byte, loaded back, copied,
// and refused whole when damaged.
#include "PngFixtures.h"
#include "StyleFixtures.h"
#include "designer/framework/CHeapStream.h"
#include "designer/stylesheet/CStyleSheet.h"
#include "designer/stylesheet/StyleStream.h"
#include "support/TestEnv.h"

#include <QFile>
#include <QtEndian>

#include <gtest/gtest.h>

#include <cstring>
#include <vector>

namespace sarvik2 {

namespace {

// The path is relative to the test source directory: golden() puts VANTREL_TEST_SOURCE_DIR in
// front of it, while testenv::expectGolden is handed it as it stands.
const QString kGolden = QStringLiteral("designer/golden/stylesheet_two_rules.bin");

// Little-endian fields, as the stream lays them out.
struct Bytes {
    QByteArray b;
    // Low byte first, and higher bits are dropped, so a negative count comes out in two's
    // complement: -4 gives FC FF.
    Bytes& i16(int v)
    {
        b.append(char(v & 0xFF)).append(char((v >> 8) & 0xFF));
        return *this;
    }
    // The parameter is 64 bits wide so that -1 and an unsigned bit pattern from f32 both fit; the
    // low four bytes are what gets written. -1 gives FF FF FF FF.
    Bytes& i32(qint64 v)
    {
        for (int i = 0; i < 4; ++i)
            b.append(char((v >> (8 * i)) & 0xFF));
        return *this;
    }
    Bytes& f32(float v)
    {
        // Copying the bits keeps the exact float pattern, where a conversion would round to an
        // integer. 10.0f is 0x41200000 and is written as 00 00 20 41.
        quint32 bits;
        std::memcpy(&bits, &v, 4);
        return i32(bits);
    }
    Bytes& raw(const QByteArray& bytes)
    {
        b.append(bytes);
        return *this;
    }
    // The count is in bytes and includes the closing zero: "A" becomes 4, 'A', 0, six bytes
    // together. A missing text is a different thing, a bare count of 0 with nothing behind it, so
    // tests write i16(0) for it and not an empty string through this helper.
    Bytes& text16(const char16_t* s)
    {
        const QString t = QString::fromUtf16(s);
        i16(2 * (int(t.size()) + 1));
        for (QChar c : t)
            i16(c.unicode());
        return i16(0);
    }
    // Eight bytes, the kind and then its payload. For kind 10, an 8-bit string, the second field
    // is the byte count with the closing zero included, and the characters follow: i32(10),
    // i32(8), then "kapitel" and its zero.
    Bytes& cell(int kind, qint64 payload = 0) { return i32(kind).i32(payload); }
    // An inherit cell is kind 2 with a payload of 0, so it still takes eight bytes. A group that
    // is present writes its unset cells this way, to keep later cells in their places.
    Bytes& inherit(int n = 1)
    {
        for (int i = 0; i < n; ++i)
            cell(2);
        return *this;
    }
    // A missing group, box or list is a single 32-bit zero, where one that is present starts with
    // 1. A rule has 15 group positions, so a rule without styles is absent(15), 60 bytes.
    Bytes& absent(int n = 1)
    {
        for (int i = 0; i < n; ++i)
            i32(0);
        return *this;
    }
};

// A failed open is recorded but does not stop the test, and the result is then empty.
// TheGoldenSheet therefore checks the size before it cuts the array.
QByteArray golden()
{
    QFile f(QStringLiteral(VANTREL_TEST_SOURCE_DIR) + QLatin1Char('/') + kGolden);
    EXPECT_TRUE(f.open(QIODevice::ReadOnly));
    return f.readAll();
}

ComPtr<CHeapStream> streamWith(const QByteArray& bytes)
{
    auto s = ComPtr<CHeapStream>::attach(new CHeapStream);
    s->Write(bytes.constData(), ULONG(bytes.size()), nullptr);
    // Writing leaves the position at the end, so without this step a load would find nothing to
    // read. It also makes 0 the position that a refused load has to return to.
    s->Seek(makeLargeInteger(0), STREAM_SEEK_SET, nullptr);
    return s;
}

using pngfixtures::contentOf;

// A seek by zero from the current position moves nothing and reports where the stream stands.
ULONGLONG positionOf(IStream* s)
{
    ULARGE_INTEGER at{};
    s->Seek(makeLargeInteger(0), STREAM_SEEK_CUR, &at);
    return at.QuadPart;
}

// Returns the whole stream of a sheet, which lets the tests compare two sheets as bytes.
QByteArray saved(const CStyleSheet& sheet)
{
    auto s = ComPtr<CHeapStream>::attach(new CHeapStream);
    // Persist serves both directions and is not const, hence the cast. For a sheet, -1 saves and 0
    // loads; other modes such as 1 are refused.
    EXPECT_EQ(const_cast<CStyleSheet&>(sheet).Persist(s.get(), -1), S_OK);
    return contentOf(s.get());
}

// Returns the result instead of checking it, so that a caller can assert on it and stop its own
// test.
HRESULT load(CStyleSheet& sheet, const QByteArray& bytes)
{
    auto s = streamWith(bytes);
    return sheet.Persist(s.get(), 0);
}

// The index counts from 0 and is a position in the sheet, not the identifier, which starts at 1.
// On failure the result is null and the caller goes on.
Rule* ruleAt(const CStyleSheet& sheet, int i)
{
    Rule* r = nullptr;
    EXPECT_EQ(sheet.GetRule(i, &r), S_OK);
    return r;
}

// Lists the property identifiers in the order in which the declaration recorded them as set. A
// declaration that has no order list gives an empty vector.
std::vector<int> orderOf(Rule* r)
{
    StyleDeclaration* d = nullptr;
    r->GetDeclaration(&d);
    std::vector<int> ids;
    if (const FPtrArray* list = d->orderList())
        for (int i = 0; i < list->GetSize(); ++i)
            ids.push_back(int(list->GetAt(i)));
    return ids;
}

// The golden sheet built through the rule interface.
void buildTwoRules(CStyleSheet& sheet)
{
    // The ASSERT macros return from the function they stand in, so this helper has to be void, and
    // a failure here ends the helper but not the calling test.
    Rule* basis = nullptr;
    Rule* titel = nullptr;
    ASSERT_EQ(sheet.AddRule(u"Basis", &basis), S_OK);
    ASSERT_EQ(sheet.AddRule(u"Titel", &titel), S_OK);
    BStr arial(QStringLiteral("Arial"));
    ASSERT_EQ(basis->SetFontFamily(arial.get()), S_OK);
    ASSERT_EQ(basis->SetFontSize(10), S_OK);
    ASSERT_EQ(basis->SetColor(0x800000), S_OK);
    ASSERT_EQ(basis->SetMarginTop(2.5f), S_OK);
    ASSERT_EQ(basis->SetMarginLeft(5), S_OK);
    ASSERT_EQ(titel->SetFontWeight(2), S_OK);
    ASSERT_EQ(titel->SetFontSize(14), S_OK);
    ASSERT_EQ(titel->SetBackgroundColor(0xC0C0C0), S_OK);
    ASSERT_EQ(titel->SetMarginBottom(3), S_OK);
    ASSERT_EQ(titel->SetBase(basis), S_OK);
}

// The part of a stream after the rules: text counter, count and texts.
constexpr int kGoldenTextPart = 4 + 4 + (4 + 2 + 10) + (4 + 2 + 8);

}  // namespace

TEST(StyleSheetStream, FixedLayouts)
{
    CStyleSheet empty;
    // Fourteen zero bytes: a 16-bit last identifier, then the 32-bit rule count, text counter and
    // text count, 2 + 4 + 4 + 4.
    EXPECT_EQ(saved(empty), QByteArray(14, '\0'));

    CStyleSheet bare;
    Rule* r = nullptr;
    ASSERT_EQ(bare.AddRule(u"A", &r), S_OK);
    // In order: last identifier 1, one rule, its name, 15 missing groups, its identifier 1, base
    // -1 for none, then the text counter and the text count. That is 2 + 4 + 6 + 60 + 8 + 8 = 88
    // bytes.
    EXPECT_EQ(saved(bare), Bytes().i16(1).i32(1).text16(u"A").absent(15).i32(1).i32(-1).i32(0).i32(0).b);

    // A font size alone: the font group with six inherit cells around it.
    ASSERT_EQ(r->SetFontSize(10), S_OK);
    // The font group has seven cells and the size is the fifth, which puts four inherit cells
    // before it and two after. Its kind is 300 and its payload the bits of the float; the other 14
    // groups stay missing.
    EXPECT_EQ(saved(bare), Bytes()
                               .i16(1)
                               .i32(1)
                               .text16(u"A")
                               .i32(1)
                               .inherit(4)
                               .i32(300)
                               .f32(10)
                               .inherit(2)
                               .absent(14)
                               .i32(1)
                               .i32(-1)
                               .i32(0)
                               .i32(0)
                               .b);

    // A position group without its offsets box, a nameless rule, an empty string cell.
    CStyleSheet position;
    ASSERT_EQ(position.AddRule(nullptr, &r), S_OK);
    StyleDeclaration* d = nullptr;
    r->GetDeclaration(&d);
    StyleValue z;
    z.setIntegerOrKeyword(3, kind::Integer);
    ASSERT_EQ(d->SetValue(prop::ZIndex, z), S_OK);
    // An empty string is a value of its own and must not turn into a null value on the way through
    // the stream. The checks after the load look for exactly that difference.
    StyleValue empty8;
    empty8.setText(QString(), kind::String);
    ASSERT_EQ(d->SetValue(prop::ZkoCharSet, empty8), S_OK);
    // The groups add up to 15 again: four missing, the position group, nine missing, and the group
    // that holds the string. The two zero counts differ in effect: the 16-bit one loads as a null
    // name, the 32-bit one in a cell of kind 10 as an empty text that is not null.
    const QByteArray bytes = Bytes()
                                 .i16(1)
                                 .i32(1)
                                 .i16(0)
                                 .absent(4)
                                 .i32(1)
                                 .inherit(8)
                                 .cell(50, 3)
                                 .absent(1)  // the offsets box
                                 .absent(9)
                                 .i32(1)
                                 .inherit(2)
                                 .i32(10)
                                 .i32(0)  // the empty text: count 0, nothing after it
                                 .i32(1)
                                 .i32(-1)
                                 .i32(0)
                                 .i32(0)
                                 .b;
    EXPECT_EQ(saved(position), bytes);

    CStyleSheet back;
    ASSERT_EQ(load(back, bytes), S_OK);
    Rule* loaded = ruleAt(back, 0);
    StyleDeclaration* ld = nullptr;
    loaded->GetDeclaration(&ld);
    ASSERT_NE(ld->group<CSSPosition>(), nullptr);
    EXPECT_EQ(ld->group<CSSPosition>()->offsets, nullptr);
    StyleValue charSet;
    ld->GetValue(prop::ZkoCharSet, &charSet);
    EXPECT_EQ(charSet.kind(), kind::String);
    EXPECT_TRUE(charSet.text().isEmpty() && !charSet.text().isNull());
    // A non-null start value shows that GetName itself writes null for a nameless rule; starting
    // from null, a call that left the pointer alone would pass as well.
    BSTR name = reinterpret_cast<BSTR>(1);
    ASSERT_EQ(loaded->GetName(&name), S_OK);
    EXPECT_EQ(name, nullptr);
    EXPECT_EQ(saved(back), bytes);
}

TEST(StyleSheetStream, TheGoldenSheet)
{
    CStyleSheet built;
    buildTwoRules(built);
    const QByteArray fromSetters = saved(built);
    const QByteArray want = golden();
    // The text part is 38 bytes: counter and count 8, "Kopf" 4 + 2 + 10, "Fuß" 4 + 2 + 8. The
    // comparison below cuts it off and puts eight zero bytes in its place, a counter and a count
    // of 0.
    ASSERT_GT(want.size(), kGoldenTextPart);
    // Built through the interface it has no texts: the same bytes up to the text table.
    EXPECT_EQ(fromSetters, want.left(want.size() - kGoldenTextPart) + QByteArray(8, '\0'));

    CStyleSheet sheet;
    ASSERT_EQ(load(sheet, want), S_OK);
    testenv::expectGolden(saved(sheet), kGolden);
    EXPECT_EQ(sheet.LastId(), 2);
    // The counter is stored for itself and not worked out from the keys: here it is 7 although the
    // table holds a key 16.
    EXPECT_EQ(sheet.TextCounter(), 7);
    ASSERT_EQ(sheet.TextCount(), 2);
    EXPECT_EQ(bstrToQString(sheet.Text(5)), QStringLiteral("Kopf"));
    EXPECT_EQ(bstrToQString(sheet.Text(16)), QStringLiteral("Fu\u00df"));
    SHORT count = 0;
    ASSERT_EQ(sheet.GetCount(&count), S_OK);
    ASSERT_EQ(count, 2);

    Rule* basis = ruleAt(sheet, 0);
    Rule* titel = ruleAt(sheet, 1);
    // The stream carries the base as an identifier; the load has to turn it into a pointer to the
    // rule of the same sheet.
    EXPECT_EQ(titel->Base(), basis);
    EXPECT_EQ(titel->BaseId(), 1);
    float size = 0;
    ASSERT_EQ(titel->GetFontSize(&size), S_OK);
    EXPECT_EQ(size, 14.0f);
    // Titel sets no font family, colour or left margin, so these come from Basis through the link.
    // Its size of 14 and bottom margin of 3 are its own, and the size wins over the 10 in Basis.
    BSTR family = nullptr;
    ASSERT_EQ(titel->GetFontFamily(&family), S_OK);
    EXPECT_EQ(bstrToQString(family), QStringLiteral("Arial"));
    SysFreeString(family);
    COLORREF c = 0;
    ASSERT_EQ(titel->GetColor(&c), S_OK);
    EXPECT_EQ(c, 0x800000u);
    float margin = 0;
    ASSERT_EQ(titel->GetMarginLeft(&margin), S_OK);
    EXPECT_EQ(margin, 5.0f);
    ASSERT_EQ(titel->GetMarginBottom(&margin), S_OK);
    EXPECT_EQ(margin, 3.0f);

    // A load records every cell read as set, in stream order, boxes top, bottom, left, right.
    EXPECT_EQ(orderOf(basis),
              std::vector<int>({prop::FontFamily, prop::FontStyle, prop::FontVariant, prop::FontWeight,
                                prop::FontSize, prop::FontSizeAdjust, prop::FontStretch, prop::Color,
                                prop::BackgroundColor, prop::BackgroundImage, prop::BackgroundRepeat,
                                prop::BackgroundAttachment, prop::BackgroundXPosition, prop::BackgroundYPosition,
                                prop::Opacity, prop::OutlineWidth, prop::OutlineColor, prop::OutlineStyle,
                                prop::FloatEdge, prop::MarginTop, prop::MarginBottom, prop::MarginLeft,
                                prop::MarginRight}));
}

TEST(StyleSheetStream, ListsAndOrderAfterALoad)
{
    // Content group: marker-offset, then content, counters and quotes; each list its first entry only.
    const QByteArray bytes = Bytes()
                                 .i16(1)
                                 .i32(1)
                                 .text16(u"L")
                                 .absent(10)
                                 .i32(1)
                                 .cell(0)  // marker-offset null: not recorded
                                 .i32(1)
                                 .cell(51, 0)  // content open-quote
                                 .i32(0)  // no counter-increment
                                 .i32(1)
                                 .i32(10)
                                 .i32(8)
                                 .raw(QByteArray("kapitel", 8))
                                 .cell(50, 2)  // counter-reset kapitel 2
                                 .i32(1)
                                 .i32(10)
                                 .i32(2)
                                 .raw(QByteArray("<", 2))
                                 .cell(0)  // quotes: open "<", close null
                                 .i32(1)
                                 .inherit(6)
                                 .i32(1)
                                 .cell(10, 0)  // user interface, key-equivalent an empty string
                                 .absent(3)
                                 .i32(3)
                                 .i32(-1)
                                 .i32(0)
                                 .i32(0)
                                 .b;
    CStyleSheet sheet;
    ASSERT_EQ(load(sheet, bytes), S_OK);
    Rule* r = ruleAt(sheet, 0);
    // Null cells leave no entry: marker-offset and the closing quote are missing from the list, as
    // is counter-increment, whose list is not there. Inherit cells do leave one, which is why six
    // user interface properties appear without a value of their own.
    EXPECT_EQ(orderOf(r), std::vector<int>({prop::Content, prop::CounterReset, prop::QuotesOpen, prop::UserInput,
                                            prop::UserModify, prop::UserSelect, prop::UserFocus, prop::Resizer,
                                            prop::Behavior, prop::KeyEquivalent}));
    BSTR text = nullptr;
    ASSERT_EQ(r->GetStyleText(&text), S_OK);
    // The first 51 characters end inside the word "quotes", so the test fixes the order and form
    // of the first two declarations and leaves the rest of the text open.
    EXPECT_EQ(bstrToQString(text).left(51), QStringLiteral("content: open-quote; counter-reset: kapitel 2; quot"));
    SysFreeString(text);
    EXPECT_EQ(saved(sheet), bytes);
}

TEST(StyleSheetStream, ARuleRecordAlone)
{
    CStyleSheet sheet;
    Rule* r = nullptr;
    ASSERT_EQ(sheet.AddRule(u"Zwölf", &r), S_OK);
    ASSERT_EQ(r->SetTextAlign(3), S_OK);
    ASSERT_EQ(r->SetCanGrow(-1), S_OK);
    // A rule cannot be its own base. The refusal must leave the rule without a base, which the
    // BaseId check on the loaded record relies on.
    ASSERT_EQ(r->SetBase(r), E_INVALIDARG);
    auto s = ComPtr<CHeapStream>::attach(new CHeapStream);
    ASSERT_EQ(r->Persist(s.get(), 1), S_OK);
    const QByteArray bytes = contentOf(s.get());
    // A name of n characters takes 2 + 2n + 2 bytes.
    EXPECT_EQ(bytes.left(14), Bytes().text16(u"Zwölf").b);
    // The count leaves out its own two bytes: five characters and the zero are 12 bytes, and with
    // the count in front the name takes 14.
    EXPECT_EQ(qFromLittleEndian<qint16>(bytes.constData()), 12);

    CStyleSheet other;
    Rule* copy = nullptr;
    ASSERT_EQ(other.AddRule(u"x", &copy), S_OK);
    // This size is set so that the load has something to clear: if the record were merged into the
    // rule instead of replacing its declaration, GetFontSize would still find 8.
    ASSERT_EQ(copy->SetFontSize(8), S_OK);
    s->Seek(makeLargeInteger(0), STREAM_SEEK_SET, nullptr);
    ASSERT_EQ(copy->Persist(s.get(), 0), S_OK);
    // The load must stop exactly at the end of its record, since in a sheet the next rule begins
    // there.
    EXPECT_EQ(positionOf(s.get()), ULONGLONG(bytes.size()));
    BSTR name = nullptr;
    ASSERT_EQ(copy->GetName(&name), S_OK);
    EXPECT_EQ(bstrToQString(name), QStringLiteral("Zwölf"));
    SysFreeString(name);
    LONG align = 0;
    SHORT grow = 0;
    float size = 0;
    EXPECT_EQ(copy->GetTextAlign(&align), S_OK);
    EXPECT_EQ(align, 3);
    EXPECT_EQ(copy->GetCanGrow(&grow), S_OK);
    EXPECT_EQ(grow, -1);
    EXPECT_EQ(copy->GetFontSize(&size), E_FAIL);  // the whole declaration was replaced
    EXPECT_EQ(copy->Id(), 1);
    EXPECT_EQ(copy->BaseId(), -1);

    // A record cut short changes nothing and puts the stream back.
    auto cut = streamWith(bytes.left(bytes.size() - 1));
    EXPECT_EQ(copy->Persist(cut.get(), 0), E_STYLE_STREAM);
    EXPECT_EQ(positionOf(cut.get()), 0u);
    EXPECT_EQ(copy->GetTextAlign(&align), S_OK);
    EXPECT_EQ(align, 3);
}

TEST(StyleSheetStream, LoadThenSaveAndCopyGiveTheSameSheet)
{
    CStyleSheet built;
    buildTwoRules(built);
    Rule* extra = nullptr;
    ASSERT_EQ(built.AddRule(u"Liste", &extra), S_OK);
    BStr text(QStringLiteral("background-image: url(x.png); pitch: 2kHz; azimuth: left behind; "
                             "border-top:\tthin\tsolid\tred; top: 1em; page-break-after: always"));
    ASSERT_EQ(extra->SetStyleText(text.get()), S_OK);
    // Lists of more than one entry, which style text cannot make.
    StyleDeclaration* lists = nullptr;
    extra->GetDeclaration(&lists);
    // SetValue comes first because it creates the lists; the content and cursor pointers used a
    // few lines down would otherwise be null. The second entries are then hung on by hand.
    StyleValue first;
    first.setIntegerOrKeyword(0, kind::Keyword);
    ASSERT_EQ(lists->SetValue(prop::Content, first), S_OK);
    ASSERT_EQ(lists->SetValue(prop::Cursor, first), S_OK);
    lists->group<CSSContent>()->content->next = std::make_unique<StyleValueList>();
    lists->group<CSSColor>()->cursor->next = std::make_unique<StyleValueList>();
    StyleValue shadow;
    shadow.setFloat(2, kind::Pixel);
    ASSERT_EQ(lists->SetValue(prop::TextShadowX, shadow), S_OK);
    StyleValue style;
    style.setIntegerOrKeyword(3, kind::Keyword);
    ASSERT_EQ(lists->SetValue(prop::ZkoLineStyle, style), S_OK);
    ASSERT_EQ(lists->SetValue(prop::ClipLeft, shadow), S_OK);
    ASSERT_EQ(extra->SetBase(ruleAt(built, 1)), S_OK);

    CStyleSheet copy;
    Rule* gone = nullptr;
    // The target starts with a rule of its own to show that a copy replaces and does not append:
    // the count afterwards is 3, not 4.
    ASSERT_EQ(copy.AddRule(u"wird ersetzt", &gone), S_OK);
    ASSERT_EQ(copy.CopyFrom(&built), S_OK);
    EXPECT_EQ(saved(copy), saved(built));
    SHORT count = 0;
    copy.GetCount(&count);
    ASSERT_EQ(count, 3);
    EXPECT_EQ(copy.LastId(), 3);
    // The bases must point at rules of the copy. A pointer into the source sheet would save the
    // same identifier, so comparing bytes could not tell the two apart.
    EXPECT_EQ(ruleAt(copy, 2)->Base(), ruleAt(copy, 1));
    EXPECT_EQ(ruleAt(copy, 1)->Base(), ruleAt(copy, 0));

    // Only first list entries travel; cursor and text-shadow not at all.
    StyleDeclaration* from = nullptr;
    StyleDeclaration* to = nullptr;
    extra->GetDeclaration(&from);
    ruleAt(copy, 2)->GetDeclaration(&to);
    ASSERT_NE(from->group<CSSContent>()->content->next, nullptr);
    EXPECT_EQ(to->group<CSSContent>()->content->next, nullptr);
    EXPECT_EQ(to->group<CSSContent>()->content->value, from->group<CSSContent>()->content->value);
    EXPECT_NE(from->group<CSSColor>()->cursor, nullptr);
    EXPECT_EQ(to->group<CSSColor>()->cursor, nullptr);
    EXPECT_NE(from->group<CSSText>()->textShadow, nullptr);
    EXPECT_EQ(to->group<CSSText>()->textShadow, nullptr);
    for (int property : {int(prop::BackgroundImage), int(prop::Pitch), int(prop::Azimuth), int(prop::ClipLeft),
                         int(prop::BorderTopStyle), int(prop::BorderTopColor), int(prop::Top),
                         int(prop::PageBreakAfter), int(prop::ZkoLineStyle)}) {
        StyleValue a, b;
        from->GetValue(property, &a);
        to->GetValue(property, &b);
        EXPECT_EQ(a, b) << PropertyName(property).toStdString();
        // Two null values would compare equal, so this makes sure that the style text and the
        // setters really gave the source a value for the property.
        EXPECT_FALSE(a.isNull()) << PropertyName(property).toStdString();
    }

    // Copying a sheet onto itself keeps it.
    const QByteArray before = saved(copy);
    // The source is also the target here, so its rules have to be taken over before the old ones
    // are dropped; clearing first would leave an empty sheet.
    ASSERT_EQ(copy.CopyFrom(&copy), S_OK);
    EXPECT_EQ(saved(copy), before);
    EXPECT_EQ(copy.CopyFrom(nullptr), E_POINTER);
}

TEST(StyleSheetStream, TheTextTableSavesInTheOrderOfItsKeysAtEveryRound)
{
    // Read as 16, 288, -3, 5, 16 again: the later 16 replaces the earlier; 16 and 288 share a
    // bucket, whose order a load turns round. A save writes the keys in their order, the same bytes
    // at every round.
    const QByteArray bytes = Bytes()
                                 .i16(0)
                                 .i32(0)
                                 .i32(-3)
                                 .i32(5)
                                 .i32(16)
                                 .text16(u"erst")
                                 .i32(288)
                                 .text16(u"zwei")
                                 .i32(-3)
                                 .text16(u"neg")
                                 .i32(5)
                                 .i16(0)  // no text
                                 .i32(16)
                                 .text16(u"dann")
                                 .b;
    const QByteArray inKeyOrder = Bytes()
                                      .i16(0)
                                      .i32(0)
                                      .i32(-3)
                                      .i32(4)
                                      .i32(-3)
                                      .text16(u"neg")
                                      .i32(5)
                                      .i16(0)
                                      .i32(16)
                                      .text16(u"dann")
                                      .i32(288)
                                      .text16(u"zwei")
                                      .b;
    CStyleSheet sheet;
    ASSERT_EQ(load(sheet, bytes), S_OK);
    // Five entries were read but key 16 came twice, so four remain. The entry of key 5, which has
    // no text, still counts and is saved with its zero length.
    EXPECT_EQ(sheet.TextCount(), 4);
    EXPECT_EQ(saved(sheet), inKeyOrder);
    // The two sheets load from each other in turn, so an order that flipped at one load and
    // flipped back at the next would show in one of the rounds.
    for (int round = 0; round < 2; ++round) {
        CStyleSheet again;
        ASSERT_EQ(load(again, saved(sheet)), S_OK);
        EXPECT_EQ(saved(again), inKeyOrder) << "round " << round;
        ASSERT_EQ(load(sheet, saved(again)), S_OK);
    }
    // Removing the rules leaves the texts and the last identifier.
    Rule* r = nullptr;
    // The stream gave a last identifier of 0, so R gets 1. Removing the rules does not take the
    // number back, and S gets 2: identifiers are not used again.
    ASSERT_EQ(sheet.AddRule(u"R", &r), S_OK);
    sheet.RemoveAllRules();
    EXPECT_EQ(sheet.LastId(), 1);
    EXPECT_EQ(sheet.TextCount(), 4);
    ASSERT_EQ(sheet.AddRule(u"S", &r), S_OK);
    EXPECT_EQ(r->Id(), 2);
}

// A table that repeats a key (key 0 eighteen times, among 20 empty texts) loads as the table of
// its keys: saved, loaded and saved again it gives the bytes of its first save.
TEST(StyleSheetStream, ATableThatRepeatsAKeySavesAsItsKeys)
{
    Bytes repeated;
    repeated.i16(0).i32(0).i32(20).i32(20);
    for (int i = 0; i < 18; ++i)
        repeated.i32(0).i16(0);
    repeated.i32(0x31010000).i16(0).i32(0x3f000000).i16(0);
    // The head takes 2 + 4 + 4 + 4 = 14 bytes and the 20 entries 6 bytes apiece, a key and a zero
    // length: 14 + 120 = 134.
    ASSERT_EQ(repeated.b.size(), 134);
    Bytes distinct;
    distinct.i16(0).i32(0).i32(20).i32(3).i32(0).i16(0).i32(0x31010000).i16(0).i32(0x3f000000).i16(0);
    for (const QByteArray& bytes : {repeated.b, distinct.b}) {
        CStyleSheet sheet;
        ASSERT_EQ(load(sheet, bytes), S_OK);
        EXPECT_EQ(sheet.TextCount(), 3);
        const QByteArray once = saved(sheet);
        CStyleSheet again;
        ASSERT_EQ(load(again, once), S_OK);
        // The first load may have read 20 entries and the second reads 3, yet both must end with
        // the same number of buckets. The number therefore has to depend on the keys that are
        // left, not on the count in the stream.
        EXPECT_EQ(again.TextBuckets(), sheet.TextBuckets());
        EXPECT_EQ(saved(again), once);
    }
}

TEST(StyleSheetStream, ALongTextTableGetsBucketsForItsTexts)
{
    // 100,000 texts: the table is sized from what was read, so that no bucket grows long.
    constexpr int kTexts = 100000;
    Bytes b;
    // The count announces 100,001 entries because key 7 is written a second time at the end; the
    // table holds 100,000 afterwards.
    b.i16(0).i32(0).i32(0).i32(kTexts + 1);
    for (int i = 0; i < kTexts; ++i)
        b.i32(i).text16(u"t");
    b.i32(7).text16(u"again");  // a later entry of a key replaces the earlier one
    CStyleSheet sheet;
    ASSERT_EQ(load(sheet, b.b), S_OK);
    ASSERT_EQ(sheet.TextCount(), kTexts);
    // With at least as many buckets as texts, the average bucket holds one text or fewer, which
    // keeps a lookup short.
    EXPECT_GE(sheet.TextBuckets(), UINT(kTexts));
    EXPECT_EQ(bstrToQString(sheet.Text(7)), QStringLiteral("again"));
    EXPECT_EQ(bstrToQString(sheet.Text(kTexts - 1)), QStringLiteral("t"));
}

TEST(StyleSheet, DeletingARuleRebasesItsDependants)
{
    CStyleSheet sheet;
    Rule *z, *x, *y, *w;
    ASSERT_EQ(sheet.AddRule(u"Z", &z), S_OK);
    ASSERT_EQ(sheet.AddRule(u"X", &x), S_OK);
    ASSERT_EQ(sheet.AddRule(u"Y", &y), S_OK);
    ASSERT_EQ(sheet.AddRule(u"W", &w), S_OK);
    ASSERT_EQ(z->SetFontSize(9), S_OK);
    ASSERT_EQ(x->SetBase(z), S_OK);
    ASSERT_EQ(y->SetBase(x), S_OK);
    ASSERT_EQ(w->SetBase(x), S_OK);

    // X based on Z: Y and W are based on Z afterwards.
    ASSERT_EQ(sheet.DeleteRule(1), S_OK);
    EXPECT_EQ(y->Base(), z);
    // Pointer and identifier have to change together: the getters follow the pointer, while the
    // stream carries the identifier.
    EXPECT_EQ(y->BaseId(), z->Id());
    EXPECT_EQ(w->Base(), z);
    float size = 0;
    ASSERT_EQ(y->GetFontSize(&size), S_OK);
    EXPECT_EQ(size, 9.0f);

    // Z without a base: its dependants have none.
    ASSERT_EQ(sheet.DeleteRule(0), S_OK);
    EXPECT_EQ(y->Base(), nullptr);
    EXPECT_EQ(y->BaseId(), -1);
    EXPECT_EQ(w->BaseId(), -1);
    // The 9 points belonged to Z. With Z gone and no base left, nothing in the chain has a size
    // and the getter fails.
    EXPECT_EQ(y->GetFontSize(&size), E_FAIL);

    // Y and W are left at positions 0 and 1, so 2 is the first position past the end.
    EXPECT_EQ(sheet.DeleteRule(2), E_FAIL);
    EXPECT_EQ(sheet.DeleteRule(-1), E_FAIL);
    Rule* none = nullptr;
    EXPECT_EQ(sheet.GetRule(2, &none), E_FAIL);
    EXPECT_EQ(none, nullptr);
    SHORT count = 0;
    sheet.GetCount(&count);
    EXPECT_EQ(count, 2);
}

TEST(StyleSheet, BaseIdentifiersAfterALoad)
{
    // Rule 1 names 9 (no such rule); 2 names 3 and 3 names 2 (a cycle: the second link is not
    // made); 4 names itself; 5 names 3.
    Bytes b;
    b.i16(5).i32(5);
    // Rule 2 names rule 3, which stands after it in the stream, so links can be made only once the
    // rules have been read. Taken in order, 2 to 3 is linked first, and 3 to 2 is the link that
    // would close the circle.
    const std::pair<int, int> links[] = {{1, 9}, {2, 3}, {3, 2}, {4, 4}, {5, 3}};
    for (auto [id, base] : links) {
        b.text16(u"R").i32(1).inherit(4).cell(300, 0x41000000).inherit(2).absent(14).i32(id).i32(base);
    }
    b.i32(0).i32(0);
    CStyleSheet sheet;
    ASSERT_EQ(load(sheet, b.b), S_OK);
    Rule* r[5];
    for (int i = 0; i < 5; ++i)
        r[i] = ruleAt(sheet, i);
    EXPECT_EQ(r[0]->Base(), nullptr);
    // An identifier that leads to no link stays as it was read, so Base() can be null while
    // BaseId() is not -1. The byte comparison further down depends on this.
    EXPECT_EQ(r[0]->BaseId(), 9);
    EXPECT_EQ(r[1]->Base(), r[2]);
    EXPECT_EQ(r[2]->Base(), nullptr);
    EXPECT_EQ(r[2]->BaseId(), 2);
    EXPECT_EQ(r[3]->Base(), nullptr);
    EXPECT_EQ(r[3]->BaseId(), 4);
    EXPECT_EQ(r[4]->Base(), r[2]);
    // Every getter ends: the font size of 8pt is inherit nowhere, the text indent asks up the chain.
    float v = 0;
    // The text indent of rule 5 is looked for in 5 and then in 3, where the chain ends without a
    // value. With the circle closed, the search from 2 to 3 and back would not end.
    for (Rule* rule : r) {
        EXPECT_EQ(rule->GetFontSize(&v), S_OK);
        EXPECT_EQ(rule->GetTextIndent(&v), E_FAIL);
    }
    // The identifiers are kept as read.
    EXPECT_EQ(saved(sheet), b.b);

    // Deleting 2 (based on 3) gives 3, which named 2, itself as base: the link is not made.
    ASSERT_EQ(sheet.DeleteRule(1), S_OK);
    EXPECT_EQ(r[2]->Base(), nullptr);
    EXPECT_EQ(r[2]->BaseId(), 3);
    EXPECT_EQ(r[4]->Base(), r[2]);
}

TEST(StyleSheet, DamagedStreamsAreRefusedWhole)
{
    const QByteArray good = golden();
    CStyleSheet sheet;
    buildTwoRules(sheet);
    Rule* third = nullptr;
    // The third rule makes the sheet differ from the golden one, so a load that took over part of
    // the stream before failing would change the saved bytes.
    ASSERT_EQ(sheet.AddRule(u"Drei", &third), S_OK);
    const QByteArray before = saved(sheet);

    // Checks three things on a fresh stream: the error, the position back at 0, and the sheet
    // unchanged down to its bytes. The text in what names the failing case.
    const auto refused = [&](const QByteArray& bytes, const std::string& what) {
        auto s = streamWith(bytes);
        EXPECT_EQ(sheet.Persist(s.get(), 0), E_STYLE_STREAM) << what;
        EXPECT_EQ(positionOf(s.get()), 0u) << what;
        EXPECT_EQ(saved(sheet), before) << what;
    };
    // Covers the proper prefixes of the golden stream from the empty one up to one byte short, so
    // a cut falls inside each field once.
    for (int n = 0; n < good.size(); ++n)
        refused(good.left(n), "cut at " + std::to_string(n));

    // Head and tail are well formed, so a case built between them has a single thing wrong with
    // it, and the refusal can be put down to that.
    const QByteArray ruleHead = Bytes().i16(1).i32(1).b;
    const QByteArray tail = Bytes().absent(15).i32(1).i32(-1).i32(0).i32(0).b;
    // The counts that are too large have next to nothing behind them, so they must be refused
    // without first reserving room for that many entries.
    refused(Bytes().i16(1).i32(0x7FFFFFFF).b, "huge rule count");
    refused(Bytes().i16(1).i32(-1).i32(0).i32(0).b, "negative rule count");
    refused(Bytes().i16(0).i32(0).i32(0).i32(0x7FFFFFFF).i32(1).text16(u"a").b, "huge text count");
    refused(Bytes().i16(0).i32(0).i32(0).i32(-2).b, "negative text count");
    // The three bytes are really there and the tail would follow on correctly, so nothing but the
    // odd count gives a reason to refuse.
    refused(Bytes().raw(ruleHead).i16(3).raw("abc").raw(tail).b, "odd name length");
    refused(Bytes().raw(ruleHead).i16(-4).raw(tail).b, "negative name length");
    // The count of 4 matches the two characters that follow; what is missing is that the last of
    // them be zero.
    refused(Bytes().raw(ruleHead).i16(4).i16('a').i16('b').raw(tail).b, "name without its zero");
    // 0x7FFE is even and positive, so the count passes for a length by itself. It has to be held
    // against the bytes left in the stream, of which there are 12.
    refused(Bytes().raw(ruleHead).i16(0x7FFE).text16(u"kurz").b, "name longer than the stream");
    refused(Bytes().raw(ruleHead).i16(0).i32(1).i32(10).i32(5).raw("Arial").inherit(6).absent(14).i32(1).i32(-1)
                .i32(0)
                .i32(0)
                .b,
            "8-bit text without its zero");
    refused(Bytes().raw(ruleHead).i16(0).i32(1).i32(10).i32(0x7FFFFFF0).raw("Arial").b, "huge 8-bit text");
    refused(Bytes().raw(ruleHead).i16(0).i32(1).cell(77, 0).inherit(6).absent(14).i32(1).i32(-1).i32(0).i32(0).b,
            "unknown kind");
    refused(Bytes().raw(ruleHead).i16(0).i32(1).cell(5000, 0).inherit(6).absent(14).i32(1).i32(-1).i32(0).i32(0).b,
            "unknown unit");
    refused(Bytes().i16(0).i32(0).i32(0).i32(1).i32(7).i16(5).raw("xyzzy").b, "odd text in the table");

    EXPECT_EQ(sheet.Persist(nullptr, 0), E_POINTER);
    auto s = streamWith(good);
    // The stream is good, so it is the mode that is refused. A single rule does take 1 as a save,
    // as ARuleRecordAlone shows.
    EXPECT_EQ(sheet.Persist(s.get(), 1), E_INVALIDARG);
    EXPECT_EQ(saved(sheet), before);
}

TEST(StyleSheet, ASaveWhoseCountsWouldWrapWritesNothing)
{
    CStyleSheet sheet;
    Rule* r = nullptr;
    // 16382 characters and the zero make 32766 bytes: the longest name a 16-bit count holds.
    const QString longest(16382, QLatin1Char('n'));
    ASSERT_EQ(sheet.AddRule(reinterpret_cast<const OLECHAR*>(longest.utf16()), &r), S_OK);
    const QByteArray bytes = saved(sheet);
    // The name's count stands at offset 6, behind the 16-bit last identifier and the 32-bit rule
    // count.
    EXPECT_EQ(qFromLittleEndian<qint16>(bytes.constData() + 6), 32766);
    CStyleSheet back;
    ASSERT_EQ(load(back, bytes), S_OK);
    EXPECT_EQ(saved(back), bytes);

    const QString tooLong(16383, QLatin1Char('n'));
    // SetName takes the longer name; the limit belongs to the stream. With its zero the name needs
    // 16384 * 2 = 32768 bytes, one more than a signed 16-bit count can hold, and would be written
    // as -32768.
    ASSERT_EQ(r->SetName(reinterpret_cast<const OLECHAR*>(tooLong.utf16())), S_OK);
    auto s = ComPtr<CHeapStream>::attach(new CHeapStream);
    EXPECT_EQ(sheet.Persist(s.get(), -1), E_INVALIDARG);
    // A size of 0 shows that the lengths are checked before the first byte goes out, so a refused
    // save leaves no half-written stream.
    EXPECT_EQ(s->Size(), 0u);
    EXPECT_EQ(r->Persist(s.get(), -1), E_INVALIDARG);
    EXPECT_EQ(s->Size(), 0u);
    CStyleSheet copy;
    // A copy meets the same limit and gives the same error as a save, although no stream is passed
    // in.
    EXPECT_EQ(copy.CopyFrom(&sheet), E_INVALIDARG);
}

} // namespace sarvik2
