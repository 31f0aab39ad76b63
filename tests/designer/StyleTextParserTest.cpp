// Style text parser: texts against the cells they store and the order they record.
#include "designer/stylesheet/StyleDeclaration.h"
#include "designer/stylesheet/StyleTextParser.h"

#include <gtest/gtest.h>

#include <QStringList>

#include <random>
#include <set>

namespace sarvik2 {

namespace {

// A cell as "kind:payload" ("300:10", "80:0000FF", "10:'x'"), the four plain kinds by name.
QString describe(const StyleValue& v)
{
    // The kind decides which accessor is read, so the payload is fetched only through the getter
    // that fits it. Null has a name of its own, so a property recorded without a value shows up as
    // "null" in a failed comparison instead of vanishing.
    switch (v.kind()) {
    case kind::Null: return "null";
    case kind::Auto: return "auto";
    case kind::Inherit: return "inherit";
    case kind::None: return "none";
    case kind::Normal: return "normal";
    // Both kinds carry an integer, and the printed kind is what keeps them apart: "font-weight:
    // 600" gives 50:600, a plain number, while "font-weight: bold" gives 51:700, a keyword.
    case kind::Integer:
    case kind::Keyword: return QString("%1:%2").arg(v.kind()).arg(v.integer());
    // Red sits in the lowest byte, so the hex digits read blue, green, red: "#123456" is expected
    // as 563412 and "blue" as FF0000. Padding to six digits keeps leading zeros, so red prints as
    // 0000FF and not as FF.
    case kind::Color: return QString("80:%1").arg(v.color(), 6, 16, QChar('0')).toUpper();
    default:
        // Text is printed exactly as stored. Quotes in an expected cell therefore belong to the
        // stored text: "text-align: 'x'" keeps them, while "font-family: 'Arial'" is stored
        // without them. The text goes in with the last arg() call, so a percent sign inside it
        // cannot be taken for a placeholder.
        if (isTextKind(v.kind()))
            return QString("%1:%2").arg(v.kind()).arg(v.text());
        // What remains is a number with a unit or a percentage. The default format drops needless
        // decimals, so 10px prints as 900:10, and a percentage appears as a fraction of one, 120%
        // as 90:1.2.
        return QString("%1:%2").arg(v.kind()).arg(v.number());
    }
}

// The properties in the order list, each with its stored cell.
QStringList stored(const StyleDeclaration& d)
{
    QStringList out;
    // A null order list means that nothing was recorded. The result is then empty, which is what a
    // case with {} expects.
    if (const FPtrArray* order = d.orderList()) {
        for (int i = 0; i < order->GetSize(); ++i) {
            // The entries are property numbers, not cells, so each value has to be fetched from
            // the declaration. Going through the list in its own order lets the cases check when a
            // property was recorded as well as what it holds.
            const int property = int(order->GetAt(i));
            StyleValue cell;
            d.GetValue(property, &cell);
            out << PropertyName(property) + "=" + describe(cell);
        }
    }
    return out;
}

// Each text gets a new declaration and a new parser, so no case can see cells left by the one
// before it. Where a test needs earlier cells, as in "color: red; background: inherit", they are
// set in the same text.
QStringList parse(const QString& text)
{
    StyleDeclaration d;
    StyleTextParser parser;
    // Parse is expected to return true even when it drops every declaration in the text. A
    // rejected value shows as a missing cell, not as a failed call. EXPECT rather than ASSERT is
    // needed here because a fatal gtest assertion cannot be used in a function that returns a
    // value.
    EXPECT_TRUE(parser.Parse(text, d));
    return stored(d);
}

// One row of a table: a style text and what must be in the declaration after parsing it alone.
struct Case {
    QString text;
    // Cells as stored() prints them, "name=cell", in the order of recording. An empty list says
    // that the text must store nothing.
    QStringList cells;
};

void expectCases(const std::vector<Case>& cases)
{
    // Joining the lists compares count, order and content in one step, and a failure prints both
    // lists whole. The text is added to the message because the reported line is the same for
    // every row. A failed row does not stop the rows after it.
    for (const Case& c : cases)
        EXPECT_EQ(parse(c.text).join(" | ").toStdString(), c.cells.join(" | ").toStdString()) << c.text.toStdString();
}

}  // namespace

// One property at a time, with {} for values the property must refuse. Ranges belong to the
// property: "margin-left: -1px" is stored while "width: -1px" is not, and a font weight of 600
// passes while 650 and 1000 fail. The same word can also have a different number per property:
// transparent is 51:1 for background-color, 51:0 for border-left-color and nothing for color.
TEST(StyleTextParser, SingleValues)
{
    // A bare number takes a unit from its property: "font-size: 10" becomes 300:10, as 10pt does,
    // and "pitch: 0" becomes 2000:0. Colour parts are clamped and cut down: rgb(300,-5,16) gives
    // FF, 00 and 10, printed 1000FF, and 50% of 255 is 127.5, stored as 7F. Combined keywords are
    // added up as bits: underline 1, line-through 4 and blink 8 make 13.
    expectCases({
        {"font-size: 10", {"font-size=300:10"}},
        {"font-size: 10px", {"font-size=900:10"}},
        {"font-size: -1pt", {}},
        {"font-size: x-small", {"font-size=51:1"}},
        {"font-size: 120%", {"font-size=90:1.2"}},
        {"font-weight: 650", {}},
        {"font-weight: 600", {"font-weight=50:600"}},
        {"font-weight: bold", {"font-weight=51:700"}},
        {"font-weight: 1000", {}},
        {"color: #F0a", {"color=80:AA00FF"}},
        {"color: #12345", {}},
        {"color: #123456", {"color=80:563412"}},
        {"color: #12x", {}},
        {"color: rgb(100%, 0%, 50%)", {"color=80:7F00FF"}},
        {"color: rgb(300,-5,16)", {"color=80:1000FF"}},
        {"color: rgb (1,2,3)", {}},
        {"color: rgb(1,2)", {}},
        {"color: Red", {"color=80:0000FF"}},
        {"color: grey", {"color=80:808080"}},
        {"color: nosuch", {}},
        {"color: transparent", {}},
        {"display: run-in", {}},
        {"display: inline-table", {}},
        {"display: table-cell", {"display=51:16"}},
        {"display: none", {"display=none"}},
        {"text-decoration: none", {"text-decoration=none"}},
        {"text-decoration: underline", {"text-decoration=51:1"}},
        {"text-decoration:\tunderline\tline-through\tblink", {"text-decoration=51:13"}},
        {"text-decoration: underline line-through", {"text-decoration=51:5"}},
        {"text-decoration: underline overline line-through blink", {"text-decoration=51:15"}},
        {"text-decoration: underline bold", {}},
        {"marks: crop cross", {"marks=51:3"}},
        {"azimuth: left behind", {"azimuth=51:130"}},
        {"azimuth: left right", {}},
        {"marks:\tcrop\tcross", {"marks=51:3"}},
        {"azimuth:\tleft\tbehind", {"azimuth=51:130"}},
        {"azimuth:\tbehind\tfar-right", {"azimuth=51:135"}},
        {"azimuth:\tleft\tright", {}},
        {"azimuth:\tleftwards", {"azimuth=51:16"}},
        {"azimuth: 30deg", {"azimuth=1000:30"}},
        {"azimuth: 30pt", {}},
        {"elevation: 0", {"elevation=1000:0"}},
        {"pitch: 0", {"pitch=2000:0"}},
        {"pitch: 2khz", {"pitch=2001:2"}},
        {"pause-after: 0", {"pause-after=3000:0"}},
        {"width: -1px", {}},
        {"width: 0", {"width=300:0"}},
        {"width: auto", {"width=auto"}},
        {"margin-left: -1px", {"margin-left=900:-1"}},
        {"padding-top: -5%", {}},
        {"max-width: none", {"max-width=none"}},
        {"min-width: none", {}},
        {"line-height: 1.5", {"line-height=91:1.5"}},
        {"line-height: 0", {"line-height=300:0"}},
        // Beyond what a float holds: no value, as nothing could be written back for it.
        {"line-height: 1000000000000000000000000000000000000000000000000000", {}},
        {"width: 1000000000000000000000000000000000000000000000000000px", {}},
        {"opacity: 1000000000000000000000000000000000000000000000000000%", {}},
        {"z-index: 3", {"z-index=50:3"}},
        {"z-index: 3.5", {}},
        {"orphans: 2", {"orphans=50:2"}},
        {"opacity: 0.5", {"opacity=91:0.5"}},
        {"text-align: center", {"text-align=51:3"}},
        {"text-align: 'x'", {"text-align=10:'x'"}},
        {"text-align: 5", {"text-align=10:5"}},
        {"text-align: 2.5", {"text-align=10:2.500000"}},
        {"page: auto", {"page=auto"}},
        {"page: landscape", {"page=10:landscape"}},
        {"zko-char-set: \"x\"", {"zko-char-set=10:\"x\""}},
        // The writer's forms of the designer's own settings and of the parts of shorthands.
        {"zko-can-grow: 1", {"zko-can-grow=50:1"}},
        {"zko-line-color: rgb(0,0,255)", {"zko-line-color=80:FF0000"}},
        {"background-x-position: 10px", {"background-x-position=900:10"}},
        {"background-x-position: right", {"background-x-position=51:100"}},
        {"background-y-position: center", {"background-y-position=51:50"}},
        {"background-x-position: top", {}},
        {"size-width: 10px", {"size-width=900:10"}},
        {"play-during-flags: mix repeat", {"play-during-flags=51:3"}},
        {"text-shadow-x: 2px", {"text-shadow-x=900:2"}},
        {"text-shadow: 2px", {}},
        {"margin-left: 2ft", {"margin-left=101:2"}},
        {"page: my page", {"page=10:my page"}},
        {"background-image: url(a.png)", {"background-image=11:a.png"}},
        {"background-image: url( 'a b.png' )", {"background-image=11:a b.png"}},
        {"background-image: url(a b)", {}},
        {"background-image: url()", {}},
        {"background-image: none", {"background-image=none"}},
        {"background-color: transparent", {"background-color=51:1"}},
        {"border-left-color: transparent", {"border-left-color=51:0"}},
        {"outline-color: invert", {"outline-color=51:1"}},
        {"color: buttonface", {"color=50:16"}},
        {"background-color: Background", {"background-color=50:15"}},
        {"outline-color: windowtext", {"outline-color=50:39"}},
        {"font-family: 'Arial'", {"font-family=10:Arial"}},
        {"font-family: \"Arial\"", {"font-family=10:\"Arial\""}},
        {"font-family: Arial, 'Times New Roman'", {"font-family=10:Arial,'Times New Roman'"}},
        {"font-family: 'A', 'B'", {"font-family=10:A','B"}},
        {"font-family: Times  New Roman ;", {"font-family=10:Times New Roman"}},
        {"font-family:\tTimes\n\tNew", {"font-family=10:Times New"}},
        {"font-family: inherit", {"font-family=inherit"}},
        {"font-family: 12", {}},
        {"voice-family: male", {"voice-family=10:male"}},
        {"key-equivalent: none", {"key-equivalent=none"}},
    });
}

// How a text is split and how declarations affect each other. A bad declaration is dropped alone:
// the ones beside it survive, and in "color: blue; color: nosuch" the earlier blue stays.
// Semicolons inside brackets or braces do not end a declaration, so "a: (b; c); color: blue" still
// stores blue.
TEST(StyleTextParser, Declarations)
{
    // Setting a property again with the same value keeps its place in the order, while a different
    // value moves it to the end: red, 1pt, blue leaves font-size first and color second. An
    // inherit that changes nothing is not recorded. After "font-style: italic" the font group
    // already holds inherit cells, so "font-size: inherit" adds no entry, but with the two swapped
    // both are recorded.
    expectCases({
        {"nosuch: 1; color: red", {"color=80:0000FF"}},
        {"font-size: 10pt!important", {"font-size=300:10"}},
        {"font-size: 10pt! IMPORTANT", {"font-size=300:10"}},
        {"font-size: 10pt !important", {}},
        {"font-size: 10pt!urgent; color: red", {"font-size=300:10", "color=80:0000FF"}},
        {"font-size: 10pt 11pt; color: red", {"color=80:0000FF"}},
        {"color: red; font-size: 2pt", {"color=80:0000FF", "font-size=300:2"}},
        {";; color: red ;;;font-size: 2pt;", {"font-size=300:2"}},
        {";; color: red;;;font-size: 2pt;", {"color=80:0000FF", "font-size=300:2"}},
        {"color : red", {}},
        {"COLOR: red", {"color=80:0000FF"}},
        {"color: blue; color: nosuch; font-size: 1", {"color=80:FF0000", "font-size=300:1"}},
        {"color: red; font-size: 1pt; color: red", {"color=80:0000FF", "font-size=300:1"}},
        {"color: red; font-size: 1pt; color: blue", {"font-size=300:1", "color=80:FF0000"}},
        {"font-style: italic; font-size: inherit", {"font-style=51:1"}},
        {"font-size: inherit; font-style: italic", {"font-size=inherit", "font-style=51:1"}},
        {"x { color: red } ; color: blue", {"color=80:FF0000"}},
        {"a: (b; c); color: blue", {"color=80:FF0000"}},
        {"a: [b; {c;}]; color: blue", {"color=80:FF0000"}},
        {"<!--color: red;-->", {"color=80:0000FF"}},
        {"12: 3; color: red", {"color=80:0000FF"}},
        {"color: red/* why */ ; font-size: 1", {"color=80:0000FF", "font-size=300:1"}},
        {"color: red /* why */; font-size: 1", {"font-size=300:1"}},
        {"", {}},
    });
}

// Properties whose full syntax is a list. The single keywords in these rows are stored, while real
// lists such as "counter-reset: chapter" or "quotes: '<' '>'" store nothing. For quotes and
// text-shadow the keyword lands in the first part, quotes-open or text-shadow-x.
TEST(StyleTextParser, ListProperties)
{
    expectCases({
        {"content: inherit", {"content=inherit"}},
        {"content: 'x'", {}},
        {"content: open-quote", {}},
        {"counter-increment: none", {"counter-increment=none"}},
        {"counter-reset: inherit", {"counter-reset=inherit"}},
        {"counter-reset: chapter", {}},
        {"cursor: pointer", {"cursor=51:4"}},
        {"cursor: auto", {"cursor=auto"}},
        {"cursor: url(a.cur), pointer", {}},
        {"quotes: none", {"quotes-open=none"}},
        {"quotes: '<' '>'", {}},
        {"text-shadow: none", {"text-shadow-x=none"}},
        {"text-shadow: 1px 1px red", {}},
    });
}

// One to four values fill the sides in the order top, right, bottom, left. A missing bottom copies
// top and a missing left copies right, so 1px, 2px, 3px gives left 2px. The radius shorthand goes
// round the corners from topLeft in the same way.
TEST(StyleTextParser, BoxShorthands)
{
    // The parts are separated by tabs: "margin: 1px 2px" with a space stores nothing. Shorthands
    // are all or nothing, so in "padding: 1px -2px" the refused second part also discards the
    // valid first one.
    expectCases({
        {"margin: 1in",
         {"margin-top=100:1", "margin-right=100:1", "margin-bottom=100:1", "margin-left=100:1"}},
        {"margin:\t1px\t2px",
         {"margin-top=900:1", "margin-right=900:2", "margin-bottom=900:1", "margin-left=900:2"}},
        {"margin:\t1px\t2px\t3px",
         {"margin-top=900:1", "margin-right=900:2", "margin-bottom=900:3", "margin-left=900:2"}},
        {"margin:\t1px\t2px\t3px\t4px",
         {"margin-top=900:1", "margin-right=900:2", "margin-bottom=900:3", "margin-left=900:4"}},
        {"margin:\t1px\tinherit", {}},
        {"margin:\t1px\t2px\t3px\t4px\t5px", {}},
        {"margin: 1px 2px", {}},
        // A cell that already holds the value is not set again: the first part made the box of inherit cells.
        {"padding: inherit", {"padding-top=inherit"}},
        {"padding:\t1px\t-2px", {}},
        {"border-style: solid",
         {"border-top-style=51:5", "border-right-style=51:5", "border-bottom-style=51:5", "border-left-style=51:5"}},
        {"border-color:\tred\ttransparent",
         {"border-top-color=80:0000FF", "border-right-color=51:0", "border-bottom-color=80:0000FF",
          "border-left-color=51:0"}},
        {"-moz-border-radius:\t1px\t2px\t3px\t4px",
         {"-moz-border-radius-topLeft=900:1", "-moz-border-radius-topRight=900:2",
          "-moz-border-radius-bottomRight=900:3", "-moz-border-radius-bottomLeft=900:4"}},
    });
}

// Width, style and colour may come in any order, since each part is recognised by its value, but
// giving one of them twice drops the declaration. Here inherit must stand alone.
TEST(StyleTextParser, BorderOutlineAndListStyle)
{
    // Parts left out are reset: a border's width to 51:1 and its style to none, so "border-top:
    // thin" ends with style none. A missing border colour leaves no cell, while outline gets 51:1,
    // the value of invert. The border shorthand repeats this for top, right, bottom and left. In
    // "list-style: none" the word applies to both type and image.
    expectCases({
        {"border-top: thin", {"border-top-width=51:0", "border-top-style=none"}},
        {"border-top:\tsolid\tred", {"border-top-width=51:1", "border-top-style=51:5", "border-top-color=80:0000FF"}},
        {"border-top:\tred\t2px", {"border-top-width=900:2", "border-top-style=none", "border-top-color=80:0000FF"}},
        {"border-top: inherit", {"border-top-width=inherit", "border-top-style=inherit", "border-top-color=inherit"}},
        {"border-top:\tthin\tinherit", {}},
        {"border-top:\tthin\tthick", {}},
        {"border-top: nosuch", {}},
        {"border-left:\tdotted", {"border-left-width=51:1", "border-left-style=51:3"}},
        {"border: 2px",
         {"border-top-width=900:2", "border-top-style=none", "border-right-width=900:2", "border-right-style=none",
          "border-bottom-width=900:2", "border-bottom-style=none", "border-left-width=900:2",
          "border-left-style=none"}},
        {"outline: thick", {"outline-width=51:2", "outline-style=none", "outline-color=51:1"}},
        {"outline:\tgreen\tdashed", {"outline-width=51:1", "outline-style=51:4", "outline-color=80:008000"}},
        {"list-style: square", {"list-style-type=51:3", "list-style-position=51:1", "list-style-image=none"}},
        {"list-style:\tinside\turl(a.png)",
         {"list-style-type=51:1", "list-style-position=51:0", "list-style-image=11:a.png"}},
        {"list-style: none", {"list-style-type=none", "list-style-position=51:1", "list-style-image=none"}},
    });
    // A border without a colour removes one set before.
    EXPECT_EQ(parse("border-top-color: red; border-top: thin").join(" | ").toStdString(),
              "border-top-width=51:0 | border-top-style=none");
}

// The background shorthand writes image, colour, repeat, attachment and then both positions,
// whatever order the text uses. The background-position rows check the same axis rules, though not
// every pair is accepted in both: "10px top" works in background but not in background-position.
TEST(StyleTextParser, Background)
{
    // What the shorthand stores for parts the text leaves out, in recording order. The colour 51:1
    // is transparent. The index passed to the helper below counts in this list, so the order here
    // must not change without it: 1 is the colour.
    const QStringList defaults{"background-image=none", "background-color=51:1", "background-repeat=51:3",
                               "background-attachment=51:0"};
    // Builds an expected list from the defaults with at most one of them replaced. An index of -1
    // keeps them all, for texts that give only a position.
    const auto with = [&](int index, const QString& cell, const QStringList& position) {
        // A copy, so that a replaced cell does not carry over into the rows built later.
        QStringList cells = defaults;
        if (index >= 0)
            cells[index] = cell;
        // The position cells go last because the shorthand records them after the other four.
        return cells + position;
    };
    // Keywords map to 0 for left and top, 50 for center, 100 for right and bottom. A lone keyword
    // centres the other axis, so "bottom" gives x 50 and y 100. A lone length sets x and leaves y
    // at 50%, printed 90:0.5. With no position at all both are 90:0. Two keywords may come in
    // either order, but two for the same axis are refused.
    expectCases({
        {"background: red",
         with(1, "background-color=80:0000FF", {"background-x-position=90:0", "background-y-position=90:0"})},
        {"background:\turl(a.png)\tno-repeat\ttop",
         QStringList{"background-image=11:a.png", "background-color=51:1", "background-repeat=51:0",
                     "background-attachment=51:0", "background-x-position=51:50", "background-y-position=51:0"}},
        {"background: 10px", with(-1, "", {"background-x-position=900:10", "background-y-position=90:0.5"})},
        {"background: left", with(-1, "", {"background-x-position=51:0", "background-y-position=51:50"})},
        {"background: bottom", with(-1, "", {"background-x-position=51:50", "background-y-position=51:100"})},
        {"background:\tbottom\tleft", with(-1, "", {"background-x-position=51:0", "background-y-position=51:100"})},
        {"background:\tright\tcenter", with(-1, "", {"background-x-position=51:100", "background-y-position=51:50"})},
        {"background:\tcenter\ttop", with(-1, "", {"background-x-position=51:50", "background-y-position=51:0"})},
        {"background:\t10px\ttop", with(-1, "", {"background-x-position=900:10", "background-y-position=51:0"})},
        {"background:\t10px\t20%", with(-1, "", {"background-x-position=900:10", "background-y-position=90:0.2"})},
        {"background:\tleft\tright", {}},
        {"background:\ttop\tbottom", {}},
        {"background:\tcenter\t20%", {}},
        {"background:\tfixed\tred",
         QStringList{"background-image=none", "background-color=80:0000FF", "background-repeat=51:3",
                     "background-attachment=51:1", "background-x-position=90:0", "background-y-position=90:0"}},
        {"background: inherit", {"background-image=inherit"}},
        // The colour group already holds inherit cells beside the colour: nothing changes.
        {"color: red; background: inherit", {"color=80:0000FF"}},
        {"background:\tred\tinherit", {}},
        {"background-position: 20%", {"background-x-position=90:0.2", "background-y-position=90:0.5"}},
        {"background-position:\t10px\t20px", {"background-x-position=900:10", "background-y-position=900:20"}},
        {"background-position: right", {"background-x-position=51:100", "background-y-position=51:50"}},
        {"background-position:\ttop\tcenter", {"background-x-position=51:50", "background-y-position=51:0"}},
        {"background-position:\tcenter\tcenter", {"background-x-position=51:50", "background-y-position=51:50"}},
        {"background-position:\tbottom\tright", {"background-x-position=51:100", "background-y-position=51:100"}},
        {"background-position:\tleft\tleft", {}},
        {"background-position:\tleft\tright", {}},
        {"background-position:\ttop\tbottom", {}},
        {"background-position:\t10px\ttop", {}},
        {"background-position: inherit", {"background-x-position=inherit"}},
    });
}

// Shorthands for pairs mostly use a single value twice: "pause: 1s" sets before and after. Words
// that stand for the whole, such as none, inherit or portrait, cannot be mixed with a second
// value.
TEST(StyleTextParser, OtherShorthands)
{
    // The flags of play-during add up, mix 1 and repeat 2 making 3, and auto puts flags set
    // earlier back to inherit. The rect() of clip needs four sides, top, right, bottom, left,
    // split by commas or tabs, with the bracket directly after the name.
    expectCases({
        {"border-spacing: 2px", {"border-x-spacing=900:2", "border-y-spacing=900:2"}},
        {"border-spacing:\t1px\t3px", {"border-x-spacing=900:1", "border-y-spacing=900:3"}},
        {"border-spacing: inherit", {"border-x-spacing=inherit"}},
        {"border-spacing: 2%", {}},
        {"size: landscape", {"size-width=51:2", "size-height=51:2"}},
        {"size:\t10cm\t20cm", {"size-width=208:10", "size-height=208:20"}},
        {"size: auto", {"size-width=auto", "size-height=auto"}},
        {"size:\tportrait\t10cm", {}},
        {"cue: url(a.wav)", {"cue-before=11:a.wav", "cue-after=11:a.wav"}},
        {"cue:\turl(a.wav)\turl(b.wav)", {"cue-before=11:a.wav", "cue-after=11:b.wav"}},
        {"cue: none", {"cue-before=none", "cue-after=none"}},
        {"cue:\tnone\turl(b.wav)", {}},
        {"pause: 1s", {"pause-before=3000:1", "pause-after=3000:1"}},
        {"pause:\t1s\t20ms", {"pause-before=3000:1", "pause-after=3001:20"}},
        {"pause: inherit", {"pause-before=inherit"}},
        {"pause:\tinherit\t1s", {}},
        {"play-during:\turl(a.wav)\tmix\trepeat", {"play-during=11:a.wav", "play-during-flags=51:3"}},
        {"play-during:\turl(a.wav)\trepeat", {"play-during=11:a.wav", "play-during-flags=51:2"}},
        {"play-during: url(a.wav)", {"play-during=11:a.wav"}},
        {"play-during: auto", {"play-during=auto"}},
        {"play-during-flags: mix; play-during: auto", {"play-during=auto", "play-during-flags=inherit"}},
        {"play-during:\tauto\tmix", {}},
        {"clip: rect(1px, 2px, auto, 4px)",
         {"clip-top=900:1", "clip-right=900:2", "clip-bottom=auto", "clip-left=900:4"}},
        {"clip: rect(1px,\t2px\t3px,4px)", {"clip-top=900:1", "clip-right=900:2", "clip-bottom=900:3", "clip-left=900:4"}},
        {"clip: auto", {"clip-top=auto", "clip-right=auto", "clip-bottom=auto", "clip-left=auto"}},
        {"clip: inherit", {"clip-top=inherit"}},
        {"clip: rect(1px, 2px, 3px)", {}},
        {"clip: rect (1px, 2px, 3px, 4px)", {}},
    });
}

// In the long form a size and a family are both required, and text after the size belongs to the
// family, spaces included. Optional parts left out become normal, and font-size-adjust becomes
// none. The family is recorded first although it is written last. The size needs a unit here: "12
// Arial" is refused although "font-size: 12" alone would be taken as points.
TEST(StyleTextParser, Font)
{
    // The family makes the font group of inherit cells, so only line-height, in the text group, is set too.
    expectCases({
        {"font: caption", {"font-family=51:1", "line-height=inherit"}},
        {"font: status-bar", {"font-family=51:6", "line-height=inherit"}},
        {"font: inherit", {"font-family=inherit", "line-height=inherit"}},
        {"font-weight: bold; font: caption", {"font-family=51:1", "font-weight=inherit", "line-height=inherit"}},
        {"font:\titalic\tbold\t12pt/1.5\t'Arial'",
         {"font-family=10:Arial", "font-style=51:1", "font-variant=normal", "font-weight=51:700",
          "font-size=300:12", "line-height=91:1.5", "font-stretch=normal", "font-size-adjust=none"}},
        {"font:\t12pt\tTimes New Roman, serif",
         {"font-family=10:Times New Roman,serif", "font-style=normal", "font-variant=normal", "font-weight=normal",
          "font-size=300:12", "line-height=normal", "font-stretch=normal", "font-size-adjust=none"}},
        {"font:\tsmall-caps\t600\tlarge/120%\tArial",
         {"font-family=10:Arial", "font-style=normal", "font-variant=51:1", "font-weight=50:600",
          "font-size=51:4", "line-height=90:1.2", "font-stretch=normal", "font-size-adjust=none"}},
        {"font:\titalic\tinherit\t12pt\tArial", {}},
        {"font:\t12pt", {}},
        {"font:\t12pt\tinherit", {}},
        {"font:\t12\tArial", {}},
        {"font:\tbold\t12pt/\tArial", {}},
        {"font: bold 12pt Arial", {}},
    });
}

// Feeds the parser random sequences of fragments. The exact result is not predicted. Parse must
// return, report success and leave a consistent declaration. There is no time limit, so an endless
// loop in the parser would show as a hanging test.
TEST(StyleTextParser, MalformedTextsEndWithoutHarm)
{
    // Chosen to hit the tokenizer's edges: functions, quotes, brackets and comments that may never
    // be closed, lone backslashes, half operators and line ends. The pieces with \x escapes are
    // UTF-8 bytes that each decode to one character outside ASCII, the last being U+FFFF.
    static const char* const kPieces[] = {
        "color", "font", "margin", "background", "border-top", "clip", "content", "cursor", "font-family",
        "play-during", "url(", "rgb(", "rect(", "counter(", "attr(", ":", ";", ",", "(", ")", "{", "}", "[",
        "]", "!", "important", "'", "\"", "\\", "\\41", "/*", "*/", "<!--", "-->", "#", "#fff", "@", "@x",
        "10", "1.5", "-2", "+.5", "50%", "pt", "px", "em", "inherit", "none", "auto", "red", " ", "\t",
        "\n", "\r\n", "\xc3\xa9", "\xe4\xb8\xad", "\xef\xbf\xbf", "/", "*", "-", "+", ".", "~=", "|=",
    };
    // A fixed seed makes a failure repeatable with the same standard library. The distributions
    // may produce other numbers in another library, so the text printed with a failure is the
    // reliable way to reproduce it.
    std::mt19937 random(20261213);
    // Both bounds are inclusive, hence the minus one: the highest draw is the last valid index.
    std::uniform_int_distribution<int> piece(0, int(std::size(kPieces)) - 1);
    // Zero is allowed, so the empty text is among the inputs.
    std::uniform_int_distribution<int> length(0, 40);
    for (int i = 0; i < 3000; ++i) {
        QString text;
        // The length is drawn once, in the loop's start. Pieces are joined without separators so
        // that they can merge into new tokens: "10" followed by "px" reads as 10px, and "/"
        // followed by "*" opens a comment.
        for (int n = length(random); n > 0; --n)
            text += QString::fromUtf8(kPieces[piece(random)]);
        StyleDeclaration d;
        StyleTextParser parser;
        // Fatal, unlike the check in parse(), so the first failing text ends the test at once. The
        // text is printed because it exists nowhere else.
        ASSERT_TRUE(parser.Parse(text, d)) << text.toStdString();
        // Whatever was stored is a whole value, recorded once.
        std::set<int> seen;
        if (const FPtrArray* order = d.orderList()) {
            for (int k = 0; k < order->GetSize(); ++k) {
                const int property = int(order->GetAt(k));
                // The second member of insert's result is false when the property was already
                // there, so a duplicate entry in the order list fails here.
                EXPECT_TRUE(seen.insert(property).second) << text.toStdString();
                StyleValue cell;
                // Fatal because the kind checked next would mean nothing if the cell could not be
                // read.
                ASSERT_EQ(d.GetValue(property, &cell), S_OK);
                // A property in the order list must hold a value, so a Null cell would mean that
                // it was recorded without one being stored.
                EXPECT_NE(cell.kind(), kind::Null) << text.toStdString();
            }
        }
    }
}

} // namespace sarvik2
