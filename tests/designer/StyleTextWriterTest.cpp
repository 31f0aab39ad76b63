// Style text writer: declarations against their text, and the text read back.
#include "designer/stylesheet/StyleDeclaration.h"
#include "designer/stylesheet/StyleTextParser.h"

#include <gtest/gtest.h>

using namespace sarvik2;

namespace {

std::string toText(const StyleDeclaration& d)
{
    FWString text;
    d.ToText(&text);
    return text.toQString().toStdString();
}

StyleValue cell(int k, float number = 0, int integer = 0, const QString& text = QString())
{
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

}  // namespace

TEST(StyleTextWriter, OneValueEach)
{
    struct Case {
        int property;
        StyleValue value;
        std::string text;
    };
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
        ASSERT_EQ(d.SetValue(c.property, c.value), S_OK);
        EXPECT_EQ(toText(d), c.text) << c.text;
    }
}

TEST(StyleTextWriter, WholeDeclarations)
{
    StyleDeclaration d;
    EXPECT_EQ(toText(d), "");
    d.SetValue(prop::FontFamily, cell(kind::String, 0, 0, "Arial"));
    d.SetValue(prop::FontSize, cell(kind::Point, 10));
    d.SetValue(prop::Color, cell(kind::Color, 0, 0xFF));
    EXPECT_EQ(toText(d), "font-family: 'Arial'; font-size: 10pt; color: rgb(255,0,0); ");
    d.SetValue(prop::FontSize, StyleValue());
    EXPECT_EQ(toText(d), "font-family: 'Arial'; color: rgb(255,0,0); ");
    d.Clear();
    EXPECT_EQ(toText(d), "");

    // Lists write every entry; counters add their number when they have one.
    StyleDeclaration lists;
    lists.SetValue(prop::CounterReset, cell(kind::String, 0, 0, "chapter"));
    lists.group<CSSContent>()->counterReset->second = cell(kind::Integer, 0, 2);
    auto next = std::make_unique<StylePairList>();
    next->first = cell(kind::String, 0, 0, "page");
    next->second.reset();
    lists.group<CSSContent>()->counterReset->next = std::move(next);
    lists.SetValue(prop::PlayDuring, cell(kind::Url, 0, 0, "a.wav"));
    lists.SetValue(prop::PlayDuringFlags, cell(kind::Keyword, 0, 3));
    EXPECT_EQ(toText(lists), "counter-reset: chapter 2 page; play-during: url(a.wav) mix repeat; "
                             "play-during-flags: mix repeat; ");
}

// What the writer writes, the parser reads back to the same cells, for the single-value forms.
TEST(StyleTextWriter, TextReadsBackToTheSameCells)
{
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
        ASSERT_NE(first.orderList(), nullptr) << text;
        FWString written;
        first.ToText(&written);
        StyleDeclaration second;
        parser.Parse(written.toQString(), second);
        FWString again;
        second.ToText(&again);
        EXPECT_EQ(again.toQString().toStdString(), written.toQString().toStdString()) << text;
        ASSERT_NE(second.orderList(), nullptr);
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
