// Style text writer: declarations against their text, and the text read back: every form the
// writer writes of a value text can give comes back from the parser as the same cell.
#include "StyleFixtures.h"
#include "designer/stylesheet/StyleDeclaration.h"
#include "designer/stylesheet/StyleTextParser.h"

#include <gtest/gtest.h>

#include <set>
#include <string>

namespace sarvik2 {

namespace {

// Each declaration is written with "; " after it, the last one included, so every non-empty text
// the tests expect ends in a space.
std::string toText(const StyleDeclaration& d)
{
    FWString text;
    d.ToText(&text);
    return text.toQString().toStdString();
}

// Makes a cell through the setter that belongs to its kind, so that the tables below can list
// cells as plain rows. Only the argument the kind needs is used: number for float kinds and
// percent, integer for integers, keywords and colours, text for the text kinds. A percent is given
// as its fraction, so 0.5 is 50%, and a colour has red in its low byte, so 0xFF is pure red. Kinds
// without a value, such as Inherit, should be made with StyleValue(kind) itself.
StyleValue cell(int k, float number = 0, int integer = 0, const QString& text = QString())
{
    // For a kind that needs a value, such as String, the constructor leaves the cell null, and it
    // is the setter below that gives the cell its kind. Percent has a branch of its own because
    // setFloat does not take that kind and would leave the cell null.
    StyleValue v(k);
    if (isTextKind(k))
        v.setText(text, k);
    else if (k == kind::Integer || k == kind::Keyword)
        v.setIntegerOrKeyword(integer, k);
    else if (k == kind::Color)
        v.setColor(std::uint32_t(integer));
    else if (k == kind::Percent)
        v.setPercent(number);
    else if (isFloatKind(k))
        v.setFloat(number, k);
    return v;
}

// One property with the single cell it is given, the input of one round trip.
struct Form {
    int property;
    StyleValue value;
};

// The text the writer makes of one cell, and the cell the parser makes of that text.
struct Trip {
    // The text is kept for the failure messages, and read tells whether the parser entered the
    // property in its order list. Without read, a declaration the parser dropped could not be told
    // from one it read as another value.
    std::string text;
    StyleValue back;
    bool read;
};

// Sets the cell in an empty declaration, writes it, and parses the text into a second empty
// declaration, so whatever comes back can only have come through the text. The two declarations
// share nothing.
Trip roundTrip(const Form& f)
{
    StyleDeclaration written;
    EXPECT_EQ(written.SetValue(f.property, f.value), S_OK);
    FWString text;
    written.ToText(&text);
    StyleDeclaration read;
    StyleTextParser parser;
    parser.Parse(text.toQString(), read);
    StyleValue back;
    read.GetValue(f.property, &back);
    // The order list may be null when the parser stored nothing, so it is tested before Find. Find
    // gives an index, and 0 is a hit, hence the comparison with >= 0.
    const bool inOrder = read.orderList() && read.orderList()->Find(FPtrArray::Slot(f.property)) >= 0;
    return {text.toQString().toStdString(), back, inOrder};
}

}  // namespace

// Each case stands in a declaration of its own, so the expected text is the whole output for that
// one cell.
TEST(StyleTextWriter, OneValueEach)
{
    struct Case {
        int property;
        StyleValue value;
        std::string text;
    };
    // The property decides as much as the kind does: integer 16 is a system colour's name under
    // color but plain 16 under orphans, and weight 700 as a keyword is bold while 600 as an
    // integer stays a number. Colour 0x7F00FF has red 0xFF, green 0 and blue 0x7F, which gives
    // rgb(255,0,127). Decoration 5 is 1 for underline plus 4 for line-through, so two words are
    // written. A code with no keyword, as 9 for clear, leaves nothing between the colon and the
    // semicolon.
    const Case cases[] = {
        {prop::FontSize, cell(kind::Point, 10), "font-size: 10pt; "},
        {prop::FontSize, cell(kind::Point, 10.5f), "font-size: 10.5pt; "},
        {prop::FontSize, cell(kind::Point, 10.25f), "font-size: 10.25pt; "},
        {prop::Color, cell(kind::Color, 0, 0xFF), "color: rgb(255,0,0); "},
        {prop::Color, cell(kind::Color, 0, 0x7F00FF), "color: rgb(255,0,127); "},
        {prop::FontFamily, cell(kind::String, 0, 0, "Arial"), "font-family: 'Arial'; "},
        {prop::FontFamily, cell(kind::String, 0, 0, "\"Times\",serif"), "font-family: '\"Times\",serif'; "},
        {prop::TextDecoration, cell(kind::Keyword, 0, 5), "text-decoration: underline line-through; "},
        {prop::Marks, cell(kind::Keyword, 0, 3), "marks: crop cross; "},
        {prop::Azimuth, cell(kind::Keyword, 0, 130), "azimuth: left behind; "},
        {prop::FontWeight, cell(kind::Keyword, 0, 700), "font-weight: bold; "},
        {prop::FontWeight, cell(kind::Integer, 0, 600), "font-weight: 600; "},
        {prop::BackgroundXPosition, cell(kind::Keyword, 0, 100), "background-x-position: right; "},
        {prop::Color, cell(kind::Integer, 0, 16), "color: buttonface; "},
        {prop::Orphans, cell(kind::Integer, 0, 16), "orphans: 16; "},
        {prop::Opacity, cell(kind::Percent, 0.5f), "opacity: 50%; "},
        {prop::Opacity, cell(kind::Percent, 0.125f), "opacity: 12.5%; "},
        {prop::Opacity, cell(kind::Percent, 0.1234f), "opacity: 12.34%; "},
        {prop::Opacity, cell(kind::Number, 0.5f), "opacity: 0.5; "},
        {prop::PitchRange, cell(kind::Number, 0.1f), "pitch-range: 0.10; "},
        {prop::Pitch, cell(kind::Kilohertz, 2), "pitch: 2kHz; "},
        {prop::BackgroundImage, cell(kind::Url, 0, 0, "a.png"), "background-image: url(a.png); "},
        {prop::TextAlign, cell(kind::String, 0, 0, "'x'"), "text-align: 'x'; "},
        {prop::FontSize, StyleValue(kind::Inherit), "font-size: inherit; "},
        {prop::Width, StyleValue(kind::Auto), "width: auto; "},
        {prop::Clear, cell(kind::Keyword, 0, 9), "clear: ; "},
    };
    for (const Case& c : cases) {
        StyleDeclaration d;
        // A refused value would leave the declaration empty, so the case stops here rather than
        // failing on the text.
        ASSERT_EQ(d.SetValue(c.property, c.value), S_OK);
        EXPECT_EQ(toText(d), c.text) << c.text;
    }
}

// Declarations are written in the order they were first set, and an empty declaration writes an
// empty text.
TEST(StyleTextWriter, WholeDeclarations)
{
    StyleDeclaration d;
    EXPECT_EQ(toText(d), "");
    d.SetValue(prop::FontFamily, cell(kind::String, 0, 0, "Arial"));
    d.SetValue(prop::FontSize, cell(kind::Point, 10));
    d.SetValue(prop::Color, cell(kind::Color, 0, 0xFF));
    EXPECT_EQ(toText(d), "font-family: 'Arial'; font-size: 10pt; color: rgb(255,0,0); ");
    // Setting a null cell takes the property out: the size disappears from the middle while the
    // family and the colour keep their places.
    d.SetValue(prop::FontSize, StyleValue());
    EXPECT_EQ(toText(d), "font-family: 'Arial'; color: rgb(255,0,0); ");
    d.Clear();
    EXPECT_EQ(toText(d), "");

    // Lists write every entry; counters add their number when they have one.
    StyleDeclaration lists;
    lists.SetValue(prop::CounterReset, cell(kind::String, 0, 0, "chapter"));
    // The group and its counterReset are used without a test for null, which relies on the
    // SetValue just before having made them. The number goes in the second cell of the entry,
    // beside the name in the first.
    lists.group<CSSContent>()->counterReset->second = cell(kind::Integer, 0, 2);
    auto next = std::make_unique<StylePairList>();
    next->first = cell(kind::String, 0, 0, "page");
    // A null second cell means no number, so this entry is written as "page" alone, next to
    // "chapter 2".
    next->second.reset();
    // The list owns its following entry, so next is empty after this and must not be used again.
    lists.group<CSSContent>()->counterReset->next = std::move(next);
    lists.SetValue(prop::PlayDuring, cell(kind::Url, 0, 0, "a.wav"));
    // The flags show up twice in the text: after the address inside play-during, and once more as
    // a declaration of their own. The value 3 gives both words, mix and repeat.
    lists.SetValue(prop::PlayDuringFlags, cell(kind::Keyword, 0, 3));
    EXPECT_EQ(toText(lists), "counter-reset: chapter 2 page; play-during: url(a.wav) mix repeat; "
                             "play-during-flags: mix repeat; ");
}

// What the writer writes, the parser reads back to the same cells, for the single-value forms.
TEST(StyleTextWriter, TextReadsBackToTheSameCells)
{
    // These texts are deliberately not all in the writer's own form: red, #336699 and double
    // quotes are read but written otherwise. For that reason nothing below compares the output
    // with the input, only the first written text with the second, and the cells with each other.
    const char* const texts[] = {
        "font-family: 'Arial'; font-size: 10pt; color: red",
        "font-family: Times New Roman; font-weight: 600",
        "font-family: \"Times\"; font-style: italic; font-variant: small-caps; font-stretch: condensed",
        "margin-left: 1.5in; padding-top: 20%; width: auto; height: 2.25cm; text-indent: 3em",
        "color: #336699; background-color: buttonface; border-left-color: transparent",
        "background-image: url(a.png); background-repeat: repeat-x; list-style-type: lower-roman",
        "line-height: 1.5; opacity: 0.25; z-index: 3; orphans: 2; vertical-align: -10%",
        "azimuth: 30deg; pitch: 2khz; pause-after: 20ms; elevation: above; volume: loud",
        "display: table-cell; position: absolute; text-align: 'x'; content: inherit; cursor: pointer",
        "text-decoration: underline; word-spacing: normal; max-width: none; font-size: x-small",
    };
    for (const char* text : texts) {
        StyleDeclaration first;
        StyleTextParser parser;
        parser.Parse(QString::fromUtf8(text), first);
        // The order list is dereferenced further down, so a text that yields nothing must end the
        // test here.
        ASSERT_NE(first.orderList(), nullptr) << text;
        FWString written;
        first.ToText(&written);
        StyleDeclaration second;
        parser.Parse(written.toQString(), second);
        FWString again;
        second.ToText(&again);
        // After one pass the text has reached the writer's form, and a second pass must not change
        // it.
        EXPECT_EQ(again.toQString().toStdString(), written.toQString().toStdString()) << text;
        ASSERT_NE(second.orderList(), nullptr);
        // The loop below walks the first declaration's properties only. A property that appeared
        // in the second one alone would go unseen without this comparison of the sizes.
        ASSERT_EQ(second.orderList()->GetSize(), first.orderList()->GetSize()) << written.toQString().toStdString();
        for (int i = 0; i < first.orderList()->GetSize(); ++i) {
            const int property = int(first.orderList()->GetAt(i));
            StyleValue a, b;
            first.GetValue(property, &a);
            second.GetValue(property, &b);
            EXPECT_EQ(a, b) << written.toQString().toStdString() << " " << PropertyName(property).toStdString();
        }
    }
}

// A family holding a quote, a backslash or a line end is escaped inside its quotes, so that it
// reads back whole and does not swallow the declarations after it.
TEST(StyleTextWriter, AFamilyIsEscapedInsideItsQuotes)
{
    // The family as it is held in the cell, and the whole text expected, with the font size that
    // follows it.
    struct Case {
        QString family;
        std::string written;
    };
    // The C++ literals double each backslash. In the text itself a single quote becomes \' and a
    // backslash becomes \\, while a line feed becomes "\a " and a carriage return "\d ", with the
    // space ending the hexadecimal escape. Double quotes stay as they are, since the family is
    // enclosed in single ones. The last family looks like declarations of its own and would set a
    // colour if its first quote were not escaped.
    const Case cases[] = {
        {QStringLiteral("O'Brien Sans"), "font-family: 'O\\'Brien Sans'; font-size: 10pt; "},
        {QStringLiteral("\"O'Brien\",serif"), "font-family: '\"O\\'Brien\",serif'; font-size: 10pt; "},
        {QStringLiteral("C:\\fonts\\a'b"), "font-family: 'C:\\\\fonts\\\\a\\'b'; font-size: 10pt; "},
        {QStringLiteral("two\nlines\r"), "font-family: 'two\\a lines\\d '; font-size: 10pt; "},
        {QStringLiteral("'; color: red; x: 'y"), "font-family: '\\'; color: red; x: \\'y'; font-size: 10pt; "},
    };
    for (const Case& c : cases) {
        StyleDeclaration d;
        d.SetValue(prop::FontFamily, cell(kind::String, 0, 0, c.family));
        // The size comes after the family on purpose: a family whose closing quote is lost would
        // take this declaration with it.
        d.SetValue(prop::FontSize, cell(kind::Point, 10));
        const std::string text = toText(d);
        EXPECT_EQ(text, c.written);
        StyleDeclaration back;
        StyleTextParser parser;
        parser.Parse(QString::fromStdString(text), back);
        ASSERT_NE(back.orderList(), nullptr) << text;
        // Exactly two declarations, so the family has neither swallowed the size nor broken up
        // into further ones.
        EXPECT_EQ(back.orderList()->GetSize(), 2) << text;
        StyleValue family, size, colour;
        back.GetValue(prop::FontFamily, &family);
        back.GetValue(prop::FontSize, &size);
        back.GetValue(prop::Color, &colour);
        // Cells compare their text without regard to case, so this does not notice a change of
        // capitals; the next test compares the strings themselves.
        EXPECT_EQ(family, cell(kind::String, 0, 0, c.family)) << text;
        EXPECT_EQ(size, cell(kind::Point, 10)) << text;
        // No colour may come out of the family that contains "color: red".
        EXPECT_TRUE(colour.isNull()) << text;
    }
}

// A family text comes back as it was, to the character, from any number of writes and reads:
// one that ends in a quote or a space too, which the quotes around it once took along.
TEST(StyleTextWriter, EveryFamilyTextSurvivesItsRounds)
{
    // Edge cases for the quoting: a lone quote, a pair of quotes, text that is itself quoted,
    // spaces at the end, nothing at all, and "x\", whose escaped backslash stands directly before
    // the closing quote. ARIAL is there for its capitals, and U+FFFF to show that this code unit
    // passes as ordinary text.
    const QString families[] = {
        QStringLiteral("Arial,'Times'"), QStringLiteral("'Times'"), QStringLiteral("Arial "),
        QStringLiteral("'"),             QStringLiteral("''"),      QStringLiteral(" "),
        QStringLiteral("a' "),           QStringLiteral("x\\"),     QStringLiteral("'A','B'"),
        QStringLiteral("\"Times\",serif"), QStringLiteral(""),     QStringLiteral("two\nlines\r"),
        QStringLiteral("A\uFFFFB"),      QStringLiteral("ARIAL"),   QStringLiteral("'; color: red"),
    };
    for (const QString& family : families) {
        StyleDeclaration d;
        d.SetValue(prop::FontFamily, cell(kind::String, 0, 0, family));
        FWString first;
        d.ToText(&first);
        // Each round parses what the round before it wrote, starting from the first text.
        FWString text = first;
        for (int round = 1; round <= 3; ++round) {
            StyleDeclaration back;
            StyleTextParser().Parse(text.toQString(), back);
            StyleValue read;
            back.GetValue(prop::FontFamily, &read);
            // An empty family has to come back as a string cell with empty text, not as a null
            // cell.
            ASSERT_EQ(read.kind(), kind::String) << text.toQString().toStdString();
            // The strings are compared rather than the cells, because cell equality ignores case
            // and would accept "arial" for "ARIAL".
            EXPECT_EQ(read.text(), family) << "round " << round << ": " << text.toQString().toStdString();
            text = FWString();
            back.ToText(&text);
            // Compared with the first text and not with the previous round's, so that small
            // changes cannot add up unnoticed.
            EXPECT_EQ(text.toQString(), first.toQString()) << "round " << round;
        }
    }
}

TEST(StyleRoundTrip, EveryFormComesBack)
{
    // Single-value forms across the kinds: valueless ones, strings, addresses, integers, keywords,
    // colours, percents, plain numbers and the units. Percents are fractions here, so 0.125f
    // travels as 12.5% and -0.1f as -10%.
    const Form forms[] = {
        {prop::Width, StyleValue(kind::Auto)},
        {prop::FontSize, StyleValue(kind::Inherit)},
        {prop::MaxWidth, StyleValue(kind::None)},
        {prop::WordSpacing, StyleValue(kind::Normal)},
        {prop::FontFamily, cell(kind::String, 0, 0, QStringLiteral("Arial"))},
        {prop::FontFamily, cell(kind::String, 0, 0, QStringLiteral("Times New Roman"))},
        {prop::FontFamily, cell(kind::String, 0, 0, QStringLiteral("\"Times\",serif"))},
        {prop::BackgroundImage, cell(kind::Url, 0, 0, QStringLiteral("bilder/a.png"))},
        {prop::ZIndex, cell(kind::Integer, 0, -3)},
        {prop::Orphans, cell(kind::Integer, 0, 2)},
        {prop::FontWeight, cell(kind::Integer, 0, 600)},
        {prop::Color, cell(kind::Integer, 0, 15)},  // a system colour, written by its name
        {prop::FontWeight, keyword(700)},
        {prop::Display, keyword(16)},
        {prop::ListStyleType, keyword(6)},
        {prop::TextDecoration, keyword(4)},
        {prop::Azimuth, keyword(3)},
        {prop::Color, cell(kind::Color, 0, 0x7F00FF)},
        {prop::PaddingTop, cell(kind::Percent, 0.2f)},
        {prop::PaddingTop, cell(kind::Percent, 0.125f)},
        {prop::VerticalAlign, cell(kind::Percent, -0.1f)},
        {prop::LineHeight, cell(kind::Number, 1.5f)},
        {prop::LineHeight, cell(kind::Number, 1.25f)},
        {prop::MarginLeft, cell(kind::Inch, 1.5f)},
        {prop::MarginLeft, cell(kind::Millimetre, 12)},
        {prop::MarginLeft, cell(kind::Centimetre, 2.25f)},
        {prop::FontSize, cell(kind::Point, 10.5f)},
        {prop::MarginLeft, cell(kind::Pica, 2)},
        {prop::TextIndent, cell(kind::Em, 3)},
        {prop::TextIndent, cell(kind::Ex, 0.5f)},
        {prop::LetterSpacing, cell(kind::CharWidth, 2)},
        {prop::Width, cell(kind::Pixel, 640)},
        {prop::Azimuth, cell(kind::Degree, 30)},
        {prop::Elevation, cell(kind::Grad, 10)},
        {prop::Elevation, cell(kind::Radian, 1.5f)},
        {prop::Pitch, cell(kind::Hertz, 120)},
        {prop::Pitch, cell(kind::Kilohertz, 2)},
        {prop::PauseAfter, cell(kind::Second, 1)},
        {prop::PauseAfter, cell(kind::Millisecond, 20)},
        {prop::Cursor, keyword(4)},
    };
    for (const Form& f : forms) {
        const Trip t = roundTrip(f);
        // Checked apart from the value, so a failure tells a declaration that was not read from
        // one that was read as something else. The message of the second check adds the kind that
        // came back.
        EXPECT_TRUE(t.read) << t.text;
        EXPECT_EQ(t.back, f.value) << t.text << " came back as kind " << t.back.kind();
    }
}

// The forms that once did not come back: several keywords in one value, the designer's own
// settings and the parts of shorthands by their own names, and the units the scanner has no
// keyword for.
TEST(StyleRoundTrip, SeveralKeywordsSettingsAndPartsComeBack)
{
    // Decoration keywords are bits: 5 is 1 + 4 for two words, 15 is 1 + 2 + 4 + 8 for all of them.
    // The zero of ZkoCanShrink must come back as a set integer and not count as missing. The
    // strings of QuotesOpen and ZkoCharSet hold their quotes as part of the cell's text, unlike a
    // font family, whose quotes the writer adds.
    const Form forms[] = {
        {prop::TextDecoration, keyword(5)},   // underline line-through
        {prop::TextDecoration, keyword(15)},  // all four
        {prop::Azimuth, keyword(130)},        // left behind
        {prop::Marks, keyword(3)},            // crop cross
        {prop::PlayDuringFlags, keyword(3)},  // mix repeat
        {prop::ZkoLineColor, cell(kind::Color, 0, 0xFF)},
        {prop::ZkoLineWeight, cell(kind::Integer, 0, 2)},
        {prop::ZkoMultiLine, cell(kind::Integer, 0, 1)},
        {prop::ZkoCanGrow, cell(kind::Integer, 0, 1)},
        {prop::ZkoCanShrink, cell(kind::Integer, 0, 0)},
        {prop::BackgroundXPosition, keyword(100)},
        {prop::BackgroundYPosition, keyword(50)},
        {prop::BackgroundYPosition, cell(kind::Percent, 0.25f)},
        {prop::BorderXSpacing, cell(kind::Pixel, 2)},
        {prop::BorderYSpacing, cell(kind::Pixel, 3)},
        {prop::ClipTop, cell(kind::Pixel, 1)},
        {prop::SizeWidth, cell(kind::Centimetre, 21)},
        {prop::SizeHeight, keyword(1)},
        {prop::TextShadowX, cell(kind::Pixel, 1)},
        {prop::QuotesOpen, cell(kind::String, 0, 0, QStringLiteral("'<'"))},
        {prop::ZkoCharSet, cell(kind::String, 0, 0, QStringLiteral("'ANSI'"))},
        {prop::MarginLeft, cell(kind::Foot, 1)},
        {prop::MarginLeft, cell(kind::Mile, 1)},
        {prop::MarginLeft, cell(kind::Metre, 1)},
        {prop::MarginLeft, cell(kind::Kilometre, 1)},
        {prop::MarginLeft, cell(kind::DidotPoint, 1)},
        {prop::MarginLeft, cell(kind::Cicero, 1)},
        {prop::MarginLeft, cell(kind::En, 1)},
        {prop::MarginLeft, cell(kind::CapHeight, 1)},
    };
    for (const Form& f : forms) {
        const Trip t = roundTrip(f);
        EXPECT_TRUE(t.read) << t.text;
        EXPECT_EQ(t.back, f.value) << t.text << " came back as kind " << t.back.kind();
    }
}

// Kept as they are: cells that no style text makes (only a stream or the program can), which the
// writer writes in a form text has no value for.
TEST(StyleRoundTrip, FormsThatDoNotComeBack)
{
    // The strings without quotes are the counterparts of '<' and 'ANSI' in the test before: there
    // the quotes are in the cell and the same properties do come back.
    const Form forms[] = {
        {prop::BorderTopStyle, keyword(7)},  // a code without a keyword: nothing after the colon
        {prop::ZkoLineStyle, keyword(1)},    // the line styles have no keywords either
        {prop::QuotesOpen, cell(kind::String, 0, 0, QStringLiteral("<"))},  // a string without its quotes
        {prop::ZkoCharSet, cell(kind::String, 0, 0, QStringLiteral("ANSI"))},
        // attr(), counter() and counters(): style text has no such values.
        {prop::Content, cell(kind::Attr, 0, 0, QStringLiteral("title"))},
        {prop::Content, cell(kind::Counter, 0, 0, QStringLiteral("kapitel"))},
        {prop::Content, cell(kind::Counters, 0, 0, QStringLiteral("punkt"))},
        // A counter is written with its number (0 for a number not given), which a single value is not.
        {prop::CounterReset, cell(kind::String, 0, 0, QStringLiteral("kapitel"))},
        {prop::Content, cell(kind::String, 0, 0, QStringLiteral("Seite"))},
    };
    for (const Form& f : forms) {
        const Trip t = roundTrip(f);
        // It is enough that either the property is not read or its value differs. A row that
        // begins to come back fails here, and then belongs in one of the tables of forms that do.
        EXPECT_FALSE(t.read && t.back == f.value) << t.text << " comes back";
    }
}

// Every property, every value its text can give: each form of the keyword table (alone and two
// together), the plain keywords, and numbers, lengths, colours, addresses and strings. What the
// parser stores, the writer writes, and that text reads back to the same cells.
TEST(StyleRoundTrip, EveryValueOfEveryPropertyReadsBackFromItsText)
{
    // Every value is tried on every property, whether it suits it or not. Values with several
    // parts, such as "1px solid red" or "rect(1px, auto, 2px, 3px)", are there for the properties
    // that take more than one.
    const QStringList general = {
        "inherit", "auto", "none", "normal", "0", "7", "-3", "1.5", "25%", "10.5pt", "3px", "2cm", "1.25in",
        "2ft", "1cap", "#336699", "rgb(1,2,3)", "red", "buttonface", "url(a.png)", "'x'", "\"y z\"", "30deg",
        "2khz", "20ms", "Arial", "Times New Roman", "my page", "rect(1px, auto, 2px, 3px)", "url(a.wav) mix repeat",
        "2px 3px", "1px solid red", "italic bold 12pt/1.5 'Arial'", "left top"};
    const NameTableHold names;
    std::set<int> covered;
    int read = 0;
    for (int property = 0; property < kPropertyCount; ++property) {
        const QString name = PropertyName(property);
        QStringList values = general;
        QStringList words;
        // The table ends at a pair with a negative keyword, and a property without keywords has a
        // null table; both conditions are needed to stop the loop.
        for (const KeywordPair* pair = KeywordTable(property); pair && pair->keyword >= 0; ++pair)
            words << KeywordName(pair->keyword);
        values << words;
        // Pairs are taken in both orders, and a word is never paired with itself, so n words add n
        // * (n - 1) values: four words add twelve.
        for (const QString& first : words)
            for (const QString& second : words)
                if (first != second)
                    values << first + " " + second;
        for (const QString& value : values) {
            const QString text = name + ": " + value;
            StyleDeclaration first;
            StyleTextParser().Parse(text, first);
            const FPtrArray* order = first.orderList();
            // The parser stored nothing, so this value does not suit this property. That is no
            // failure, only nothing to compare.
            if (!order || order->GetSize() == 0)
                continue;
            ++read;
            FWString written;
            first.ToText(&written);
            StyleDeclaration second;
            StyleTextParser().Parse(written.toQString(), second);
            ASSERT_NE(second.orderList(), nullptr) << text.toStdString() << " -> " << written.toQString().toStdString();
            EXPECT_EQ(second.orderList()->GetSize(), order->GetSize())
                << text.toStdString() << " -> " << written.toQString().toStdString();
            for (int i = 0; i < order->GetSize(); ++i) {
                // One text can fill several properties, as a shorthand does, so the parts actually
                // stored are compared and recorded as covered, not the property named in the text.
                const int part = int(order->GetAt(i));
                covered.insert(part);
                StyleValue a, b;
                first.GetValue(part, &a);
                second.GetValue(part, &b);
                EXPECT_EQ(a, b) << text.toStdString() << " -> " << written.toQString().toStdString() << " ("
                                << PropertyName(part).toStdString() << ")";
            }
        }
    }
    // Refused values are skipped silently above, so without a lower bound a parser that refused
    // everything would pass the loop.
    EXPECT_GT(read, 1000);
    // Every property that holds a value was reached from text.
    for (int property = 0; property < kPropertyCount; ++property) {
        // A property counts as holding a value when a fresh declaration accepts inherit for it and
        // then lists something in its order. Properties that fail either condition are not
        // required to have been reached.
        StyleDeclaration d;
        if (SUCCEEDED(d.SetValue(property, StyleValue(kind::Inherit))) && d.orderList() && d.orderList()->GetSize() > 0) {
            EXPECT_TRUE(covered.count(property)) << PropertyName(property).toStdString();
        }
    }
}

} // namespace sarvik2
