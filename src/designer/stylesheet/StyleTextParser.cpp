/*
 * Reads the text of style declarations and sets the values found on a StyleDeclaration. Control
 * runs from the block loop to one declaration, then by property id to a shorthand, list or
 * single-value method; these rest on parseOneValue and parseValue, which are steered by a bit mask
 * of accepted forms. The methods share the current token and one step of pushback: a refused token
 * is normally handed back, so that the next candidate can try it. Values are gathered in local
 * cells and set only once the token after them can end a value, so a malformed value changes
 * nothing. A refused declaration is skipped and reading goes on behind it.
 */
#include "designer/stylesheet/StyleTextParser.h"

#include "designer/stylesheet/NameTree.h"
#include "designer/stylesheet/StyleDeclaration.h"
#include "designer/stylesheet/StyleValue.h"

#include <QStringList>

#include <algorithm>
#include <cctype>
#include <cmath>
#include <optional>
#include <vector>

namespace sarvik2 {

// What parseValue may accept: an OR of Form bits, and the table that turns a keyword id into the
// property's own code. The table is consulted only under FKeyword, so grammars without that bit
// pass nullptr.
struct StyleGrammar {
    unsigned forms;
    const KeywordPair* keywords;
};

namespace {

// Auto, inherit, none and normal have bits of their own because they are stored as value kinds,
// not as codes from the property's keyword table.
enum Form : unsigned {
    FKeyword = 1u << 0,
    FLength = 1u << 1,
    FPercent = 1u << 2,
    FColor = 1u << 3,
    FUrl = 1u << 4,
    FNumber = 1u << 5,
    FInteger = 1u << 6,
    FAngle = 1u << 7,
    FFrequency = 1u << 8,
    FTime = 1u << 9,
    FString = 1u << 10,
    FIdent = 1u << 11,
    FAuto = 1u << 12,
    FInherit = 1u << 13,
    FNone = 1u << 14,
    FNormal = 1u << 15,
    // A restriction rather than a form: with it, numbers, percentages and lengths below zero are
    // refused.
    FNonNegative = 1u << 16,
    FFamily = 1u << 17,  // a list of font or voice families
};

// The forms an identifier can satisfy as a keyword; without one of them parseValue skips the
// keyword lookup.
constexpr unsigned kAnyKeyword = FKeyword | FAuto | FInherit | FNone | FNormal;
// The forms that carry a unit. They also decide whether a bare 0 is read as a quantity with a unit
// instead of a plain number.
constexpr unsigned kAnyUnit = FLength | FAngle | FFrequency | FTime;

// What one property accepts as a single value; the keyword table is the property's own.
unsigned formsOf(int property)
{
    using namespace prop;
    switch (property) {
    case MozBorderRadiusTopLeft: case MozBorderRadiusTopRight: case MozBorderRadiusBottomLeft:
    case MozBorderRadiusBottomRight: case MozOutlineRadiusTopLeft: case MozOutlineRadiusTopRight:
    case MozOutlineRadiusBottomLeft: case MozOutlineRadiusBottomRight: case MinHeight: case MinWidth:
    case TextIndent:
        return FInherit | FLength | FPercent;
    case PaddingTop: case PaddingRight: case PaddingBottom: case PaddingLeft:
        return FInherit | FLength | FPercent | FNonNegative;
    case Azimuth: case Elevation:
        return FInherit | FAngle | FKeyword;
    case BackgroundAttachment: case BackgroundRepeat: case BorderCollapse: case BoxSizing: case CaptionSide:
    case Direction: case EmptyCells: case FloatEdge: case ListStylePosition: case Position: case SpeakHeader:
    case SpeakNumeral: case SpeakPunctuation: case UserModify: case Visibility:
        return FInherit | FKeyword;
    case BackgroundColor: case BorderTopColor: case BorderRightColor: case BorderBottomColor:
    case BorderLeftColor: case OutlineColor:
        return FInherit | FColor | FKeyword;
    case Color:
        return FInherit | FColor;
    case BackgroundImage: case Behavior: case CueAfter: case CueBefore: case ListStyleImage:
        return FInherit | FNone | FUrl;
    case BorderTopStyle: case BorderRightStyle: case BorderBottomStyle: case BorderLeftStyle: case OutlineStyle:
    case Clear: case Float: case ListStyleType: case TextTransform: case UserSelect: case Display: case Marks:
    case TextDecoration:
        return FInherit | FNone | FKeyword;
    case BorderTopWidth: case BorderRightWidth: case BorderBottomWidth: case BorderLeftWidth: case OutlineWidth:
        return FInherit | FLength | FKeyword;
    case Top: case Right: case Bottom: case Left: case MarginTop: case MarginRight: case MarginBottom:
    case MarginLeft:
        return FAuto | FInherit | FLength | FPercent;
    case Height: case Width:
        return FAuto | FInherit | FLength | FPercent | FNonNegative;
    case MaxHeight: case MaxWidth:
        return FNone | FInherit | FLength | FPercent;
    case Pitch:
        return FInherit | FFrequency | FKeyword;
    case PauseAfter: case PauseBefore:
        return FInherit | FTime | FPercent;
    case FontFamily: case VoiceFamily:
        // FFamily stands alone because parseOneValue tests it first and hands over to
        // parseFamilyList, which recognises inherit itself.
        return FFamily;
    case FontSize:
        // A plain number is accepted here and turned into points by parseOneValue.
        return FInherit | FInteger | FNumber | FPercent | FLength | FKeyword | FNonNegative;
    case FontSizeAdjust:
        return FInherit | FNone | FNumber;
    case FontStretch: case FontStyle: case FontVariant: case UnicodeBidi: case WhiteSpace:
        return FNormal | FInherit | FKeyword;
    case FontWeight:
        return FNormal | FInherit | FKeyword | FInteger;
    case KeyEquivalent:
        return FInherit | FNone;
    case LetterSpacing: case WordSpacing:
        return FNormal | FInherit | FLength;
    case LineHeight:
        return FNormal | FInherit | FNumber | FPercent | FLength | FNonNegative;
    case MarkerOffset:
        return FAuto | FInherit | FLength;
    case Opacity:
        return FInherit | FNumber | FPercent;
    case Orphans: case Widows:
        return FInherit | FInteger;
    case Overflow: case PageBreakAfter: case PageBreakBefore: case PageBreakInside: case TableLayout:
        return FAuto | FInherit | FKeyword;
    case Page:
        // Without FInherit the word inherit is an ordinary page name here and is stored as text.
        return FAuto | FIdent;
    case PitchRange: case Richness: case Stress:
        return FInherit | FNumber;
    case Resizer: case UserInput:
        return FAuto | FInherit | FNone | FKeyword;
    case Speak: case UserFocus:
        return FNormal | FNone | FInherit | FKeyword;
    case SpeechRate:
        return FInherit | FNumber | FKeyword;
    case TextAlign:
        // FString takes number tokens as well as strings; both are stored as text.
        return FInherit | FString | FKeyword;
    case VerticalAlign:
        return FInherit | FPercent | FLength | FKeyword;
    case Volume:
        return FInherit | FNumber | FPercent | FKeyword;
    case ZIndex:
        return FAuto | FInherit | FInteger;
    case ZkoCharSet:
        return FInherit | FNone | FString;
    // Parts that only their shorthands set, and the single values the list properties can store.
    case BackgroundXPosition: case BackgroundYPosition:
        // The keywords arrive as position codes (kPosLeft and the like); the callers convert them
        // to 0, 50 or 100 before storing.
        return FInherit | FLength | FPercent | FKeyword;
    case BorderXSpacing: case BorderYSpacing:
        return FInherit | FLength;
    case ClipTop: case ClipRight: case ClipBottom: case ClipLeft:
        return FAuto | FInherit | FLength;
    case SizeWidth: case SizeHeight:
        return FAuto | FInherit | FLength | FKeyword;
    case PlayDuring:
        return FAuto | FInherit | FNone | FUrl;
    case PlayDuringFlags:
        return FKeyword;
    case Content:
        return FInherit;
    case CounterIncrement: case CounterReset:
        return FInherit | FNone;
    // The single values of quotes and text-shadow, by their own names.
    case QuotesOpen: case QuotesClose:
        return FInherit | FNone | FString;
    case TextShadowX: case TextShadowY: case TextShadowRadius:
        return FInherit | FNone | FLength;
    case TextShadowColor:
        return FInherit | FNone | FColor;
    case Cursor:
        return FAuto | FInherit | FKeyword;
    // The designer's own settings, which its styles and the writer carry in text too.
    case ZkoLineColor:
        return FInherit | FColor;
    case ZkoLineWeight: case ZkoMultiLine: case ZkoCanGrow: case ZkoCanShrink:
        return FInherit | FInteger;
    case ZkoLineStyle:
        return FInherit | FKeyword;
    default:
        // No form at all: parseValue refuses whatever token comes, so a declaration of such a
        // property is skipped.
        return 0;
    }
}

// Ties a unit's keyword id to the value kind it is stored as and to the form a grammar must have
// to accept it.
struct Unit {
    int keyword;
    int kind;
    unsigned form;
};

constexpr Unit kUnits[] = {
    {kw::Ch, kind::CharWidth, FLength}, {kw::Cm, kind::Centimetre, FLength}, {kw::Deg, kind::Degree, FAngle},
    {kw::Em, kind::Em, FLength},        {kw::Ex, kind::Ex, FLength},         {kw::Grad, kind::Grad, FAngle},
    {kw::Hz, kind::Hertz, FFrequency},  {kw::In, kind::Inch, FLength},       {kw::Khz, kind::Kilohertz, FFrequency},
    {kw::Mm, kind::Millimetre, FLength}, {kw::Ms, kind::Millisecond, FTime}, {kw::Pc, kind::Pica, FLength},
    {kw::Pt, kind::Point, FLength},     {kw::Px, kind::Pixel, FLength},      {kw::Rad, kind::Radian, FAngle},
    {kw::S, kind::Second, FTime},
};

// Lengths the writer writes whose units are no keywords of the tables: read by their unit texts.
constexpr int kMoreLengths[] = {kind::Foot,       kind::Mile,   kind::Metre, kind::Kilometre,
                                kind::DidotPoint, kind::Cicero, kind::En,    kind::CapHeight};

// Keyword codes of the background positions as parsed, and as stored (percent of the room).
constexpr int kPosCenter = 1, kPosTop = 2, kPosBottom = 4, kPosLeft = 8, kPosRight = 16;

// Expects a single code: left and top give 0, right and bottom 100, and everything else 50. A mask
// of several codes would therefore end up as 50, which is why parseBackgroundPosition tests its
// mask itself.
int positionPercent(int code)
{
    return (code == kPosLeft || code == kPosTop) ? 0 : (code == kPosRight || code == kPosBottom) ? 100 : 50;
}

// Also wraps the 0, 50 and 100 of converted positions, which are stored as keyword values and not
// as percentages.
StyleValue keywordValue(int code)
{
    StyleValue v;
    v.setIntegerOrKeyword(code, kind::Keyword);
    return v;
}

// Takes a fraction, as percentage tokens do: 0.5 stands for 50%.
StyleValue percentValue(float fraction)
{
    StyleValue v;
    v.setPercent(fraction);
    return v;
}

// Whether a value of the grammar may be that keyword.
bool takesKeyword(const StyleGrammar& grammar, int id)
{
    // A negative id means that the text is no keyword.
    if (id < 0)
        return false;
    const unsigned forms = grammar.forms;
    return (id == kw::Auto && (forms & FAuto)) || (id == kw::Inherit && (forms & FInherit))
        || (id == kw::None && (forms & FNone)) || (id == kw::Normal && (forms & FNormal))
        || ((forms & FKeyword) && KeywordCode(id, grammar.keywords).has_value());
}

// Compares without regard to letter case, so URL( and !IMPORTANT are recognised too.
bool sameText(const QString& a, const char16_t* b)
{
    return compareNamesNoCase(a, QStringView(b)) == 0;
}

}  // namespace

StyleTextParser::StyleTextParser() = default;

StyleTextParser::~StyleTextParser() = default;

// Returns true once the text is used up, even if declarations were skipped on the way; the caller
// cannot tell from the result whether everything was understood.
bool StyleTextParser::Parse(const QString& text, StyleDeclaration& declaration)
{
    // Only a pointer is kept, and setIfChanged works through it, so the declaration must live
    // until the call returns.
    m_declaration = &declaration;
    m_scanner.SetInput(text);
    // The pushback state and the held-back words may stem from an earlier text and must not leak
    // into this one.
    m_reuse = false;
    m_haveToken = false;
    m_rest.reset();
    for (;;) {
        if (!GetToken(true))
            return true;
        if (m_token.type == StyleToken::CommentDelimiter)
            continue;
        // The block must see this token as its first one.
        UngetToken();
        parseDeclarationBlock(false);
    }
}

// Delivers the next token into m_token from the first source that has one: the pushed-back token,
// the words held back by splitWords, then the scanner. The order matters, since a pushed-back
// first word comes before the rest of its identifier. Returns false at the end of the input.
bool StyleTextParser::GetToken(bool skipWhitespace)
{
    if (m_reuse) {
        m_reuse = false;
        // A pushed-back end of input is still the end.
        if (!m_haveToken)
            return false;
        // If a pushed-back blank is not wanted, it is dropped and reading goes on below.
        if (!(skipWhitespace && m_token.type == StyleToken::Whitespace))
            return true;
    }
    // No whitespace test is needed here, because splitWords holds back identifiers only.
    if (m_rest) {
        m_token = std::move(*m_rest);
        m_rest.reset();
        m_haveToken = true;
        return true;
    }
    for (;;) {
        m_haveToken = m_scanner.Next(m_token);
        if (!m_haveToken)
            return false;
        if (!(skipWhitespace && m_token.type == StyleToken::Whitespace))
            return true;
    }
}

// Merely raises a flag, so m_token stays readable after the call, and a second call without a
// GetToken between does not go back further. A token shortened by splitWords comes back as its
// first word alone.
void StyleTextParser::UngetToken()
{
    m_reuse = true;
}

// Cuts an identifier of several words at its first blank: m_token keeps the first word and the
// remainder waits in m_rest for the next GetToken. From "underline overline blink" come
// "underline" and "overline blink". Returns false, with nothing changed, if there is only one
// word; a blank at the end does not count as a second.
bool StyleTextParser::splitWords()
{
    if (m_token.type != StyleToken::Identifier)
        return false;
    const QString text = m_token.text.toQString();
    const qsizetype blank = text.indexOf(QLatin1Char(' '));
    if (blank < 0)
        return false;
    const QString rest = text.mid(blank).trimmed();
    if (rest.isEmpty())
        return false;
    StyleToken next;
    next.type = StyleToken::Identifier;
    next.text = FWString(reinterpret_cast<const OLECHAR*>(rest.utf16()), int(rest.size()));
    // A blank after the last word stays with it, as the scanner gave it.
    if (text.endsWith(QLatin1Char(' ')))
        next.text.AppendChar(u' ');
    // Only the text is replaced; type and position in the token order stay, so the shortened token
    // can be pushed back as usual.
    m_token.text = FWString(reinterpret_cast<const OLECHAR*>(text.utf16()), int(blank));
    m_rest = std::move(next);
    return true;
}

// Consumes the symbol if it comes next and otherwise hands the token back, so callers can also use
// it to probe for an optional part such as the "/" in font. With skipWhitespace false the symbol
// must follow directly, as "(" must after a function name.
bool StyleTextParser::ExpectSymbol(char16_t symbol, bool skipWhitespace)
{
    if (!GetToken(skipWhitespace))
        return false;
    if (m_token.type == StyleToken::Symbol && m_token.symbol == symbol)
        return true;
    UngetToken();
    return false;
}

// Looks at the next token without consuming it. The end of the text ends a value as well, so the
// last declaration needs no ";". A "}" is accepted whether or not the block has braces;
// parseDeclaration makes that distinction.
bool StyleTextParser::ExpectEndProperty()
{
    if (!GetToken(true))
        return true;
    UngetToken();
    return m_token.type == StyleToken::Symbol
        && (m_token.symbol == u'!' || m_token.symbol == u';' || m_token.symbol == u'}');
}

// Recovers after a refused declaration by dropping tokens up to and including the next ";" outside
// brackets. Returns false when the text ends first, which tells parseDeclarationBlock to stop.
bool StyleTextParser::SkipDeclaration(bool braces)
{
    for (;;) {
        if (!GetToken(true))
            return false;
        if (m_token.type != StyleToken::Symbol)
            continue;
        const char16_t s = m_token.symbol;
        if (s == u';')
            return true;
        // The closing brace belongs to the block, so it is left for parseDeclarationBlock to
        // consume.
        if (braces && s == u'}') {
            UngetToken();
            return true;
        }
        // Bracketed groups are passed over whole, so that a ";" inside them does not end the skip
        // too early: in "x: {a;b}; color: red" reading resumes at color.
        if ((s == u'{' && !SkipUntil(u'}')) || (s == u'(' && !SkipUntil(u')')) || (s == u'[' && !SkipUntil(u']')))
            return false;
    }
}

// Skips to the matching closer; nested brackets are skipped whole. False at the end of the input.
bool StyleTextParser::SkipUntil(char16_t close)
{
    // The closers still awaited, innermost last. Only the innermost one is matched and another
    // closer is ignored: after "(", the text "a[b)c])" ends at its last ")".
    std::vector<char16_t> closers{close};
    while (!closers.empty()) {
        if (!GetToken(true))
            return false;
        if (m_token.type != StyleToken::Symbol)
            continue;
        const char16_t s = m_token.symbol;
        if (s == closers.back())
            closers.pop_back();
        else if (s == u'{')
            closers.push_back(u'}');
        else if (s == u'(')
            closers.push_back(u')');
        else if (s == u'[')
            closers.push_back(u']');
    }
    return true;
}

// Reads declarations until the closing brace or, without braces, the end of the text. The ";"
// after a good declaration is left unread, and the next parseDeclaration passes over it.
void StyleTextParser::parseDeclarationBlock(bool braces)
{
    if (braces && !ExpectSymbol(u'{'))
        return;
    for (;;) {
        // A refused declaration only costs itself: the loop ends here only if the skip also runs
        // into the end of the text.
        if (!parseDeclaration(braces) && !SkipDeclaration(braces))
            return;
        if (braces && ExpectSymbol(u'}'))
            return;
    }
}

// Reads a name, a colon, a value and an optional "!important". True means that the declaration is
// followed by the end of the text or by a separator, which is left unread; false asks the caller
// to skip ahead.
bool StyleTextParser::parseDeclaration(bool braces)
{
    // Passes over the ";" left by the previous declaration and over empty declarations as in
    // "a:b;;c:d".
    do {
        if (!GetToken(true))
            return false;
    } while (m_token.type == StyleToken::Symbol && m_token.symbol == u';');
    if (m_token.type != StyleToken::Identifier) {
        // Handed back so that SkipDeclaration sees it: it may be a "{" whose group must be
        // skipped, or the "}" that ends the block.
        UngetToken();
        return false;
    }
    const QString name = m_token.text.toQString();
    if (!ExpectSymbol(u':'))
        return false;
    const int property = PropertyId(name);
    // An unknown name gives a negative id and is refused like a bad value.
    if (property < 0 || !parsePropertyValue(property))
        return false;
    // The mark is checked for its spelling and then passed over; nothing of it is kept in the
    // declaration.
    if (ExpectSymbol(u'!')) {
        if (!GetToken(true) || m_token.type != StyleToken::Identifier
            || !sameText(m_token.text.toQString(), u"important"))
            return false;
    }
    // The text may end without a final ";".
    if (!GetToken(true))
        return true;
    if (m_token.type == StyleToken::Symbol && (m_token.symbol == u';' || (braces && m_token.symbol == u'}'))) {
        UngetToken();
        return true;
    }
    return false;
}

// Calls SetValue only if the value differs from the one the declaration holds; an equal value
// counts as success. A failing HRESULT becomes false.
bool StyleTextParser::setIfChanged(int property, const StyleValue& value)
{
    StyleValue current;
    m_declaration->GetValue(property, &current);
    if (current == value)
        return true;
    return SUCCEEDED(m_declaration->SetValue(property, value));
}

// Chooses the method for the property. Shorthands hand over the parts they set, lists go to
// parseListProperty, and the rest, unknown ids included, goes to parseSingleProperty.
bool StyleTextParser::parsePropertyValue(int property)
{
    using namespace prop;
    // The four sides must run top, right, bottom, left, since parseBox fills in missing values by
    // position.
    static constexpr int kMargins[] = {MarginTop, MarginRight, MarginBottom, MarginLeft};
    static constexpr int kPaddings[] = {PaddingTop, PaddingRight, PaddingBottom, PaddingLeft};
    static constexpr int kBorderWidths[] = {BorderTopWidth, BorderRightWidth, BorderBottomWidth, BorderLeftWidth};
    static constexpr int kBorderStyles[] = {BorderTopStyle, BorderRightStyle, BorderBottomStyle, BorderLeftStyle};
    static constexpr int kBorderColors[] = {BorderTopColor, BorderRightColor, BorderBottomColor, BorderLeftColor};
    // Clockwise from the top left, so that the corners two places apart are opposite ones, as
    // parseBox expects of sides.
    static constexpr int kBorderRadius[] = {MozBorderRadiusTopLeft, MozBorderRadiusTopRight,
                                            MozBorderRadiusBottomRight, MozBorderRadiusBottomLeft};
    static constexpr int kOutlineRadius[] = {MozOutlineRadiusTopLeft, MozOutlineRadiusTopRight,
                                             MozOutlineRadiusBottomRight, MozOutlineRadiusBottomLeft};
    switch (property) {
    case Margin: return parseBox(kMargins);
    case Padding: return parseBox(kPaddings);
    case BorderWidth: return parseBox(kBorderWidths);
    case BorderStyle: return parseBox(kBorderStyles);
    case BorderColor: return parseBox(kBorderColors);
    case MozBorderRadius: return parseBox(kBorderRadius);
    case MozOutlineRadius: return parseBox(kOutlineRadius);
    // The number is the row of parseBorder's table; a negative one means all four sides.
    case BorderTop: return parseBorder(0);
    case BorderRight: return parseBorder(1);
    case BorderBottom: return parseBorder(2);
    case BorderLeft: return parseBorder(3);
    case Border: return parseBorder(-1);
    case Outline: return parseOutline();
    case ListStyle: return parseListStyle();
    case Background: return parseBackground();
    case BackgroundPosition: return parseBackgroundPosition();
    case BorderSpacing: return parseBorderSpacing();
    case Size: return parseSize();
    case Cue: return parseCue();
    case Pause: return parsePause();
    case PlayDuring: return parsePlayDuring();
    case Clip: return parseClip();
    case Font: return parseFont();
    case Content: case CounterIncrement: case CounterReset: case Cursor: case Quotes: case TextShadow:
        return parseListProperty(property);
    default:
        return parseSingleProperty(property);
    }
}

// Reads one value, lets the properties with combinable keywords take further words, and stores the
// result only if the value ends there.
bool StyleTextParser::parseSingleProperty(int property)
{
    StyleValue value;
    if (!parseOneValue(property, &value))
        return false;
    if (value.kind() == kind::Keyword) {
        switch (property) {
        case prop::Azimuth:
        case prop::Marks:
        case prop::PlayDuringFlags:
            if (!parseFollowingKeywords(property, 1, &value))
                return false;
            break;
        case prop::BackgroundXPosition:
        case prop::BackgroundYPosition: {
            // Stored as the share of the room, as the background shorthands store it.
            const int code = value.integer();
            // Each axis refuses the other's keywords: top and bottom for the horizontal position,
            // left and right for the vertical one. Center suits both. Right, code 16, is stored as
            // 100 on the horizontal axis.
            const bool across = property == prop::BackgroundXPosition;
            if (code == (across ? kPosTop : kPosLeft) || code == (across ? kPosBottom : kPosRight))
                return false;
            value = keywordValue(positionPercent(code));
            break;
        }
        case prop::TextDecoration:
            // Up to four keywords in all, joined into one code.
            if (!parseFollowingKeywords(property, 3, &value))
                return false;
            break;
        default:
            break;
        }
    }
    return ExpectEndProperty() && setIfChanged(property, value);
}

// Further keywords whose codes combine with the first: azimuth's side and "behind", the marks, the
// text decorations.
bool StyleTextParser::parseFollowingKeywords(int property, int maxMore, StyleValue* value)
{
    // The codes act as bits, so joining them with OR gives one value and a repeated keyword
    // changes nothing.
    const KeywordPair* table = KeywordTable(property);
    int code = value->integer();
    // Only azimuth codes up to 8 and the code 128 can combine. After another code nothing more is
    // read, and ExpectEndProperty refuses a word that follows.
    if (property == prop::Azimuth && !(code <= 8 || code == 128))
        return true;
    for (int i = 0; i < maxMore; ++i) {
        if (!GetToken(true))
            break;
        if (m_token.type != StyleToken::Identifier) {
            // Anything but a word ends the list and is handed back for ExpectEndProperty to judge.
            UngetToken();
            break;
        }
        // The words after the first may still sit together in one identifier, so each round cuts
        // one off: "overline blink" gives "overline" now and "blink" in the next round.
        splitWords();
        const std::optional<int> more = KeywordCode(KeywordId(m_token.text.toQString()), table);
        // An unknown word refuses the whole value instead of ending the list.
        if (!more)
            return false;
        // Azimuth needs one side and "behind" (128), in either order; two sides or "behind" twice
        // are refused.
        if (property == prop::Azimuth) {
            const bool sideThenBehind = code != 128 && *more == 128;
            const bool behindThenSide = code == 128 && *more <= 8;
            if (!sideThenBehind && !behindThenSide)
                return false;
        }
        code |= *more;
    }
    value->setIntegerOrKeyword(code, kind::Keyword);
    return true;
}

// Reads one value by the property's own forms and adds the checks that the form bits cannot
// express. On refusal *value may already hold what was refused, so callers must go by the result
// and not by the cell.
bool StyleTextParser::parseOneValue(int property, StyleValue* value)
{
    const unsigned forms = formsOf(property);
    if (forms & FFamily)
        return parseFamilyList(value);
    if (!parseValue(StyleGrammar{forms, KeywordTable(property)}, value))
        return false;
    const int k = value->kind();
    const int code = value->integer();
    switch (property) {
    case prop::Display:
        // These display kinds are not offered in style text.
        if (k == kind::Keyword && (code == 5 || code == 6 || code == 7 || code == 9)) {
            // The token goes back as if the grammar had refused it, so a shorthand can offer it to
            // another part.
            UngetToken();
            return false;
        }
        break;
    case prop::FontWeight:
        // Only whole hundreds from 100 to 900 are weights; 450 and 1000 are refused.
        if (k == kind::Integer && (code < 100 || code > 900 || code % 100 != 0)) {
            UngetToken();
            return false;
        }
        break;
    case prop::FontSize:
        // A size without a unit counts as points: "font-size: 12" is stored as 12pt. A bare 0 has
        // already become 0 points in parseUnit.
        if (k == kind::Number)
            value->setFloat(value->number(), kind::Point);
        break;
    default:
        break;
    }
    return true;
}

// Tries the next token against the accepted forms in a fixed order: keywords, quantities with
// units, percentages, numbers, integers, addresses, colours, strings, names. *value is written
// only on success. A token that fits no form is handed back, but a url or rgb that breaks off
// inside its brackets has used up its tokens.
bool StyleTextParser::parseValue(const StyleGrammar& grammar, StyleValue* value)
{
    const unsigned forms = grammar.forms;
    if (!GetToken(true))
        return false;
    // A reference, not a copy: after splitWords it shows the shortened text, and the next GetToken
    // would change it.
    const StyleToken& t = m_token;
    if (t.type == StyleToken::Identifier && (forms & kAnyKeyword)) {
        // Several keywords in one identifier ("underline line-through", "crop cross"): the first
        // is this value, the others follow it. A name of several words that is no keyword (a
        // page's name) stays whole.
        const QString whole = t.text.toQString();
        if (!takesKeyword(grammar, KeywordId(whole)) && takesKeyword(grammar, KeywordId(whole.section(QLatin1Char(' '), 0, 0))))
            splitWords();
        // Looked up again, because splitWords may just have cut the text to its first word.
        const int id = KeywordId(t.text.toQString());
        if (id == kw::Auto && (forms & FAuto)) {
            value->setAuto();
            return true;
        }
        if (id == kw::Inherit && (forms & FInherit)) {
            value->setInherit();
            return true;
        }
        if (id == kw::None && (forms & FNone)) {
            value->setNone();
            return true;
        }
        if (id == kw::Normal && (forms & FNormal)) {
            value->setNormal();
            return true;
        }
        if (forms & FKeyword) {
            if (const std::optional<int> code = KeywordCode(id, grammar.keywords)) {
                value->setIntegerOrKeyword(*code, kind::Keyword);
                return true;
            }
        }
    }
    // A number too large for its float (seventy digits) has no text to write back.
    const bool numeric = t.type == StyleToken::Number || t.type == StyleToken::Percentage
        || t.type == StyleToken::Dimension;
    if (numeric && !std::isfinite(t.number)) {
        UngetToken();
        return false;
    }
    const bool nonNegative = forms & FNonNegative;
    // Comes before the plain number, so a bare 0 takes a unit wherever one is allowed:
    // "line-height: 0" is stored as 0 points, "line-height: 2" as the number 2.
    if ((forms & kAnyUnit)
        && (t.type == StyleToken::Dimension || (t.type == StyleToken::Number && t.number == 0)))
        return parseUnit(grammar, value);
    if (t.type == StyleToken::Percentage && (forms & FPercent)) {
        if (nonNegative && t.number < 0) {
            UngetToken();
            return false;
        }
        value->setPercent(t.number);
        return true;
    }
    // Comes before the integer form, so a property that accepts both stores a number.
    if (t.type == StyleToken::Number && (forms & FNumber)) {
        if (nonNegative && t.number < 0) {
            UngetToken();
            return false;
        }
        value->setFloat(t.number, kind::Number);
        return true;
    }
    if (t.type == StyleToken::Number && t.hasInteger && (forms & FInteger)) {
        value->setIntegerOrKeyword(t.integer, kind::Integer);
        return true;
    }
    if (t.type == StyleToken::Function && (forms & FUrl) && sameText(t.text.toQString(), u"url"))
        return parseUrl(value);
    if ((forms & FColor)
        && (t.type == StyleToken::Identifier || t.type == StyleToken::Hash
            || (t.type == StyleToken::Function && sameText(t.text.toQString(), u"rgb")))) {
        // parseColor fetches the token itself.
        UngetToken();
        return parseColor(value);
    }
    if (forms & FString) {
        if (t.type == StyleToken::String) {
            const QString text = t.text.toQString();
            // For a quoted string the token's symbol holds the quote character. It is put back
            // around the text, because the stored form keeps its quotes.
            const bool quoted = t.symbol == u'"' || t.symbol == u'\'';
            value->setText(quoted ? QChar(t.symbol) + text + QChar(t.symbol) : text, kind::String);
            return true;
        }
        if (t.type == StyleToken::Number) {
            // A whole number becomes "3"; any other gets six decimals, so 1.5 becomes "1.500000".
            const bool whole = t.hasInteger && float(t.integer) == t.number;
            value->setText(whole ? QString::asprintf("%d", t.integer) : QString::asprintf("%f", double(t.number)),
                           kind::String);
            return true;
        }
    }
    // Comes last, so auto is recognised as a keyword before a word is taken as a name.
    if ((forms & FIdent) && t.type == StyleToken::Identifier) {
        value->setText(t.text.toQString(), kind::String);
        return true;
    }
    UngetToken();
    return false;
}

// Expects m_token to be a dimension, whose text is its unit, or the number 0. Finds the kind that
// the value is stored as and refuses units whose form the grammar lacks.
bool StyleTextParser::parseUnit(const StyleGrammar& grammar, StyleValue* value)
{
    const unsigned forms = grammar.forms;
    int unitKind = kind::Null;
    unsigned unitForm = 0;
    if (m_token.type == StyleToken::Number) {
        // A bare 0 needs no unit.
        for (const auto& [form, k] : {std::pair{FLength, int(kind::Point)}, std::pair{FAngle, int(kind::Degree)},
                                      std::pair{FFrequency, int(kind::Hertz)}, std::pair{FTime, int(kind::Second)}}) {
            // The first accepted form in this order decides the unit: 0 becomes 0 points where
            // lengths are allowed, 0 degrees for azimuth and 0 seconds for a pause.
            if (forms & form) {
                unitKind = k;
                unitForm = form;
                break;
            }
        }
    } else {
        const QString text = m_token.text.toQString();
        const int id = KeywordId(text);
        for (const Unit& unit : kUnits) {
            if (unit.keyword == id) {
                unitKind = unit.kind;
                unitForm = unit.form;
            }
        }
        for (const int k : kMoreLengths) {
            // The unit texts are compared only while no keyword has matched; kind::Null marks that
            // state.
            if (unitKind == kind::Null && text.compare(UnitText(k), Qt::CaseInsensitive) == 0) {
                unitKind = k;
                unitForm = FLength;
            }
        }
    }
    const bool negativeLength = (forms & FNonNegative) && unitForm == FLength && m_token.number < 0;
    // An unknown unit leaves unitForm at 0, so this one test refuses it along with known units
    // that the property does not take, as in "width: 5deg".
    if (!(forms & unitForm) || negativeLength) {
        UngetToken();
        return false;
    }
    value->setFloat(m_token.number, unitKind);
    return true;
}

// Called with the function name "url" as the current token. On failure the tokens read so far are
// gone, and SkipDeclaration has to find the end of the declaration.
bool StyleTextParser::parseUrl(StyleValue* value)
{
    if (!ExpectSymbol(u'(', false))
        return false;
    // Blanks before a quoted address are allowed as around any value.
    do {
        // An unquoted address does not follow the ordinary token rules, so the scanner is asked
        // directly. This bypasses the pushback and the held-back words, which is possible because
        // the "(" just consumed leaves neither pending.
        m_haveToken = m_scanner.NextUrl(m_token);
        if (!m_haveToken)
            return false;
    } while (m_token.type == StyleToken::Whitespace);
    if (m_token.type != StyleToken::String && m_token.type != StyleToken::Url)
        return false;
    // Taken out before ExpectSymbol overwrites m_token. Unlike a string, an address is stored
    // without its quotes.
    const QString text = m_token.text.toQString();
    if (!ExpectSymbol(u')'))
        return false;
    value->setText(text, kind::Url);
    return true;
}

// Accepts a colour name, a system colour, a hash with three or six digits, or rgb(). Colours are
// stored with red in the lowest byte, then green, then blue.
bool StyleTextParser::parseColor(StyleValue* value)
{
    if (!GetToken(true))
        return false;
    if (m_token.type == StyleToken::Identifier) {
        const QString name = m_token.text.toQString();
        std::uint32_t colour = 0;
        if (ColorFromName(name, &colour)) {
            value->setColor(colour);
            return true;
        }
        // System colours keep their code; only the system knows their colour.
        if (const std::optional<int> code = KeywordCode(KeywordId(name), SystemColorTable())) {
            value->setIntegerOrKeyword(*code, kind::Integer);
            return true;
        }
    } else if (m_token.type == StyleToken::Hash) {
        const QString digits = m_token.text.toQString();
        bool ok = digits.size() == 3 || digits.size() == 6;
        std::uint32_t rgb = ok ? digits.toUInt(&ok, 16) : 0;
        // toUInt alone is too lenient: in base 16 it also takes a prefix, so "0x1" would pass as
        // three digits. Each character is therefore checked; those outside ASCII are replaced by
        // 0, which keeps the argument of isxdigit in its range.
        for (QChar c : digits)
            ok = ok && std::isxdigit(c.unicode() < 128 ? int(c.unicode()) : 0);
        if (ok) {
            // Each digit of the short form is doubled: "f80" becomes 0xFF8800.
            if (digits.size() == 3)
                rgb = ((rgb >> 8) & 0xF) * 0x110000 + ((rgb >> 4) & 0xF) * 0x1100 + (rgb & 0xF) * 0x11;
            // The text has red first and the stored form has it in the lowest byte, so red and
            // blue trade places: 0xFF8800 becomes 0x0088FF.
            value->setColor(((rgb >> 16) & 0xFF) | (rgb & 0xFF00) | ((rgb & 0xFF) << 16));
            return true;
        }
    } else if (m_token.type == StyleToken::Function && sameText(m_token.text.toQString(), u"rgb")) {
        std::uint32_t colour = 0;
        // No pushback here: several tokens may have been read, and only one could be returned.
        if (!parseRgb(&colour))
            return false;
        value->setColor(colour);
        return true;
    }
    UngetToken();
    return false;
}

// Reads "(", three components with commas between them, and ")". *colour is written only if all of
// this is present.
bool StyleTextParser::parseRgb(std::uint32_t* colour)
{
    if (!ExpectSymbol(u'(', false))
        return false;
    std::uint32_t result = 0;
    for (int i = 0; i < 3; ++i) {
        if (i > 0 && !ExpectSymbol(u','))
            return false;
        if (!GetToken(true))
            return false;
        float component = 0;
        if (m_token.type == StyleToken::Number)
            component = m_token.number;
        else if (m_token.type == StyleToken::Percentage)
            component = m_token.number * 255;
        else
            return false;
        // Out-of-range components are cut to the nearest limit, so each fits its byte: 300 gives
        // 255 and -5 gives 0. The conversion below drops the fraction, so 50% is 127.5 and becomes
        // 127.
        component = std::clamp(component, 0.0f, 255.0f);
        result |= std::uint32_t(component) << (8 * i);
    }
    if (!ExpectSymbol(u')'))
        return false;
    *colour = result;
    return true;
}

// Families joined by ","; quoted families keep their quotes, except that a list starting with a
// single-quoted family drops its outer quotes. One single-quoted string alone is the family text
// as it stands: the writer's form, which keeps a family that ends in a quote or a space whole.
bool StyleTextParser::parseFamilyList(StyleValue* value)
{
    QString text;
    bool first = true;
    // Whether the last token was an unquoted word; only then does a following word need a space
    // before it.
    bool afterName = false;
    int tokens = 0;
    // Whether the first token was a single-quoted string; it counts below only if no other token
    // followed.
    bool loneQuoted = false;
    while (GetToken(true)) {
        const StyleToken& t = m_token;
        if (t.type == StyleToken::Identifier || t.type == StyleToken::String) {
            const QString part = t.text.toQString();
            // Inherit is recognised only as the first word; what follows it is left to the
            // caller's end check. The text is trimmed because an identifier can carry a blank at
            // its end.
            if (first && sameText(part.trimmed(), u"inherit")) {
                value->setInherit();
                return true;
            }
            if (t.type == StyleToken::Identifier) {
                // Words of one name are joined by one space, whatever blanks stood between them.
                const QString name = part.simplified();
                if (afterName)
                    text += QLatin1Char(' ');
                text += name;
                afterName = true;
            } else {
                const bool quoted = t.symbol == u'"' || t.symbol == u'\'';
                text += quoted ? QChar(t.symbol) + part + QChar(t.symbol) : part;
                afterName = false;
                loneQuoted = first && t.symbol == u'\'';
            }
        } else if (t.type == StyleToken::Symbol && t.symbol == u',') {
            text += QLatin1Char(',');
            afterName = false;
        } else {
            // Whatever cannot belong to a family list ends it and is handed back, such as the ";".
            UngetToken();
            break;
        }
        first = false;
        ++tokens;
    }
    // Tested before quotes are dropped, so the value '' still passes and is stored as an empty
    // text.
    if (text.isEmpty())
        return false;
    if (tokens == 1 && loneQuoted) {
        text = text.mid(1, text.size() - 2);
    } else if (text.startsWith(QLatin1Char('\''))) {
        // Trailing quotes and blanks go together with the leading quote, while inner ones stay:
        // 'Arial','Courier New' becomes Arial','Courier New. The lower bound of 1 keeps the length
        // passed to mid from becoming negative.
        qsizetype end = text.size();
        while (end > 1 && (text[end - 1] == QLatin1Char('\'') || text[end - 1] == QLatin1Char(' ')))
            --end;
        text = text.mid(1, end - 1);
    }
    value->setText(text, kind::String);
    return true;
}

// Reads parts in any order, each at most once, and returns a mask with bit i set for
// properties[i]. For a border "1px solid" gives 1 | 2 = 3. The result is 0 if nothing fits and -1
// if inherit stands beside other parts.
int StyleTextParser::parseChoice(const int* properties, int count, StyleValue* cells)
{
    // Parts start unset, so that only an inherit actually given is refused beside other parts.
    for (int i = 0; i < count; ++i)
        cells[i].reset();
    int found = 0;
    // Each pass gives the next value to the first part still free that accepts it, so the order of
    // properties decides who gets a word that several parts know.
    for (int pass = 0; pass < count; ++pass) {
        bool any = false;
        for (int i = 0; i < count && !any; ++i) {
            if (!(found & (1 << i)) && parseOneValue(properties[i], &cells[i])) {
                found |= 1 << i;
                any = true;
            }
        }
        if (!any)
            break;
    }
    if (found == 0)
        return 0;
    if (found == 1) {
        // Inherit is accepted by the first part, so a lone inherit is always found in cell 0. It
        // then applies to all parts, and the full mask keeps callers from filling in defaults.
        if (cells[0].kind() == kind::Inherit) {
            for (int i = 1; i < count; ++i)
                cells[i].setInherit();
            found = (1 << count) - 1;
        }
        return found;
    }
    for (int i = 0; i < count; ++i) {
        if (cells[i].kind() == kind::Inherit)
            return -1;
    }
    return found;
}

// Reads one to four values and spreads them over four sides. A fifth value is left unread and
// makes the end check fail.
bool StyleTextParser::parseBox(const int* sides)
{
    StyleValue cells[4];
    int count = 0;
    while (count < 4 && parseOneValue(sides[count], &cells[count]))
        ++count;
    if (count == 0 || !ExpectEndProperty())
        return false;
    // The cases fall through, so each missing side copies its opposite or, for a single value, the
    // first: "1px 2px" gives top 1, right 2, bottom 1, left 2, and with three values the left side
    // copies the right.
    switch (count) {
    case 1:
        cells[1] = cells[0];
        [[fallthrough]];
    case 2:
        cells[2] = cells[0];
        [[fallthrough]];
    case 3:
        cells[3] = cells[1];
        break;
    default:
        break;
    }
    // Inherit may stand alone for all sides but not be mixed with other values.
    if (count > 1) {
        for (const StyleValue& cell : cells) {
            if (cell.kind() == kind::Inherit)
                return false;
        }
    }
    return setAll(sides, cells, 4);
}

// A shorthand whose parts come in any order; the parts not given take their defaults.
bool StyleTextParser::parseChoiceWithDefaults(const int* parts, const StyleValue* defaults, int count,
                                              StyleValue* cells)
{
    // Both 0 (nothing found) and -1 (inherit among other parts) are refused.
    const int found = parseChoice(parts, count, cells);
    if (found <= 0 || !ExpectEndProperty())
        return false;
    for (int i = 0; i < count; ++i) {
        if (!(found & (1 << i)))
            cells[i] = defaults[i];
    }
    return true;
}

// Stops at the first value the declaration refuses; those set before it stay.
bool StyleTextParser::setAll(const int* parts, const StyleValue* cells, int count)
{
    for (int i = 0; i < count; ++i) {
        if (!setIfChanged(parts[i], cells[i]))
            return false;
    }
    return true;
}

// Takes 0 to 3 for top, right, bottom or left, or a negative number for all four sides.
bool StyleTextParser::parseBorder(int side)
{
    using namespace prop;
    static constexpr int kParts[4][3] = {
        {BorderTopWidth, BorderTopStyle, BorderTopColor},
        {BorderRightWidth, BorderRightStyle, BorderRightColor},
        {BorderBottomWidth, BorderBottomStyle, BorderBottomColor},
        {BorderLeftWidth, BorderLeftStyle, BorderLeftColor},
    };
    // Medium, no style, and no colour: a colour set before is removed.
    const StyleValue defaults[] = {keywordValue(1), StyleValue(kind::None), StyleValue()};
    StyleValue cells[3];
    // The value is read only once. For all sides the top row serves as the pattern, which works
    // because formsOf treats the four sides alike.
    if (!parseChoiceWithDefaults(kParts[side < 0 ? 0 : side], defaults, 3, cells))
        return false;
    for (int s = 0; s < 4; ++s) {
        if ((side < 0 || s == side) && !setAll(kParts[s], cells, 3))
            return false;
    }
    return true;
}

// Follows the same path as one border side, except that a missing colour is replaced by a keyword,
// not by the unset value.
bool StyleTextParser::parseOutline()
{
    static constexpr int kParts[] = {prop::OutlineWidth, prop::OutlineStyle, prop::OutlineColor};
    // Medium, no style, invert.
    const StyleValue defaults[] = {keywordValue(1), StyleValue(kind::None), keywordValue(1)};
    StyleValue cells[3];
    return parseChoiceWithDefaults(kParts, defaults, 3, cells) && setAll(kParts, cells, 3);
}

// The word none goes to the type, the first part that takes it; a second none goes to the image.
// With "list-style: none" the image is none by default anyway.
bool StyleTextParser::parseListStyle()
{
    static constexpr int kParts[] = {prop::ListStyleType, prop::ListStylePosition, prop::ListStyleImage};
    // Disc, outside, no image.
    const StyleValue defaults[] = {keywordValue(1), keywordValue(1), StyleValue(kind::None)};
    StyleValue cells[3];
    return parseChoiceWithDefaults(kParts, defaults, 3, cells) && setAll(kParts, cells, 3);
}

// Does not use parseChoiceWithDefaults, because the two positions depend on each other: what a
// missing or swapped one becomes can be decided only when both are known.
bool StyleTextParser::parseBackground()
{
    using namespace prop;
    // The order fixes the bits tested below: image 1, colour 2, repeat 4, attachment 8, positions
    // 0x10 and 0x20. The horizontal position stands first, so it receives the first position in
    // the text.
    static constexpr int kParts[] = {BackgroundImage,      BackgroundColor,     BackgroundRepeat,
                                     BackgroundAttachment, BackgroundXPosition, BackgroundYPosition};
    StyleValue cells[6];
    const int found = parseChoice(kParts, 6, cells);
    if (found <= 0 || !ExpectEndProperty())
        return false;
    // After a lone inherit all six bits are set, so none of these defaults overwrites it.
    if (!(found & 1))
        cells[0].setNone();
    if (!(found & 2))
        cells[1] = keywordValue(1);  // transparent
    if (!(found & 4))
        cells[2] = keywordValue(3);  // repeat
    if (!(found & 8))
        cells[3] = keywordValue(0);  // scroll
    StyleValue& x = cells[4];
    StyleValue& y = cells[5];
    if ((found & 0x30) == 0x30) {
        if (x.kind() == kind::Keyword) {
            // A keyword may not be followed by a length or percentage: "left 10px" is refused.
            if (y.kind() != kind::Keyword)
                return false;
            // "left top" gives 0 and 0. "top right" is swapped and gives 100 and 0, while "left
            // right" and "top bottom" are refused.
            int xCode = x.integer();
            int yCode = y.integer();
            const bool yHorizontal = yCode == kPosLeft || yCode == kPosRight;
            if (xCode == kPosCenter || xCode == kPosLeft || xCode == kPosRight) {
                if (yHorizontal)
                    return false;
            } else {
                // A vertical keyword first: the two trade places, and the first may not be vertical too.
                std::swap(xCode, yCode);
                if (xCode == kPosTop || xCode == kPosBottom)
                    return false;
            }
            x = keywordValue(positionPercent(xCode));
            y = keywordValue(positionPercent(yCode));
        } else if (y.kind() == kind::Keyword) {
            y = keywordValue(positionPercent(y.integer()));
        }
    } else if (found & 0x10) {
        if (x.kind() == kind::Keyword) {
            // One keyword sets its own axis and centres the other: "bottom" gives 50 and 100,
            // "right" gives 100 and 50.
            const int code = x.integer();
            const bool vertical = code == kPosTop || code == kPosBottom;
            x = keywordValue(vertical ? 50 : positionPercent(code));
            y = keywordValue(vertical ? positionPercent(code) : 50);
        } else if (x.kind() == kind::Inherit) {
            y.setInherit();
        } else {
            // A single length or percentage is the horizontal position; the vertical one is the
            // middle.
            y = percentValue(0.5f);
        }
    } else {
        // Without a position the image starts at the top left corner.
        x = percentValue(0);
        y = percentValue(0);
    }
    return setAll(kParts, cells, 6);
}

// Accepts either one or two keywords in any order, or one or two lengths and percentages, but no
// mixture of the two groups.
bool StyleTextParser::parseBackgroundPosition()
{
    StyleValue x, y;
    if (!parseOneValue(prop::BackgroundXPosition, &x))
        return false;
    if (x.kind() == kind::Inherit) {
        y.setInherit();
    } else if (x.kind() == kind::Keyword) {
        // The codes are distinct bits, so two keywords can be collected without regard to their
        // order.
        int mask = x.integer();
        StyleValue second;
        if (parseValue(StyleGrammar{FKeyword, KeywordTable(prop::BackgroundXPosition)}, &second)) {
            const int code = second.integer();
            // The same keyword twice is refused, except for "center center".
            if ((mask & code) && code != kPosCenter)
                return false;
            mask |= code;
        }
        // Two opposite keywords contradict each other on one axis.
        if ((mask & (kPosTop | kPosBottom)) == (kPosTop | kPosBottom)
            || (mask & (kPosLeft | kPosRight)) == (kPosLeft | kPosRight))
            return false;
        // An axis without a keyword of its own is centred: "top" alone gives 50 and 0, "top left"
        // gives 0 and 0.
        x = keywordValue((mask & kPosLeft) ? 0 : (mask & kPosRight) ? 100 : 50);
        y = keywordValue((mask & kPosTop) ? 0 : (mask & kPosBottom) ? 100 : 50);
    } else if (!parseValue(StyleGrammar{FLength | FPercent, nullptr}, &y)) {
        // Also reached when a keyword follows a length, as in "10px top"; that word was handed
        // back, and the end check below refuses it.
        y = percentValue(0.5f);
    }
    return ExpectEndProperty() && setIfChanged(prop::BackgroundXPosition, x)
        && setIfChanged(prop::BackgroundYPosition, y);
}

bool StyleTextParser::parseBorderSpacing()
{
    StyleValue x, y;
    if (!parseOneValue(prop::BorderXSpacing, &x))
        return false;
    // The second value defaults to the first. parseValue leaves its target alone when it fails and
    // hands the token back, so its result can be ignored here, as it is in the similar shorthands
    // below.
    y = x;
    if (x.kind() != kind::Inherit)
        parseValue(StyleGrammar{FLength, nullptr}, &y);
    return ExpectEndProperty() && setIfChanged(prop::BorderXSpacing, x) && setIfChanged(prop::BorderYSpacing, y);
}

bool StyleTextParser::parseSize()
{
    StyleValue width, height;
    if (!parseOneValue(prop::SizeWidth, &width))
        return false;
    height = width;
    // Only a length can be followed by a second one; auto, inherit or a keyword covers both
    // dimensions.
    if (isFloatKind(width.kind()))
        parseValue(StyleGrammar{FLength, nullptr}, &height);
    return ExpectEndProperty() && setIfChanged(prop::SizeWidth, width) && setIfChanged(prop::SizeHeight, height);
}

bool StyleTextParser::parseCue()
{
    StyleValue before, after;
    if (!parseOneValue(prop::CueBefore, &before))
        return false;
    after = before;
    // Only an address can be followed by a second cue, which is an address or none; a first none
    // or inherit applies to both.
    if (before.kind() == kind::Url)
        parseValue(StyleGrammar{FNone | FUrl, nullptr}, &after);
    return ExpectEndProperty() && setIfChanged(prop::CueBefore, before) && setIfChanged(prop::CueAfter, after);
}

bool StyleTextParser::parsePause()
{
    StyleValue before, after;
    if (!parseOneValue(prop::PauseBefore, &before))
        return false;
    after = before;
    // Inherit stands for both pauses and takes no second value.
    if (before.kind() != kind::Inherit)
        parseValue(StyleGrammar{FTime | FPercent, nullptr}, &after);
    return ExpectEndProperty() && setIfChanged(prop::PauseBefore, before) && setIfChanged(prop::PauseAfter, after);
}

bool StyleTextParser::parsePlayDuring()
{
    // The flags count as inherited unless keywords after an address say otherwise.
    StyleValue sound, flags(kind::Inherit);
    if (!parseOneValue(prop::PlayDuring, &sound))
        return false;
    if (sound.kind() == kind::Url) {
        int mask = 0;
        StyleValue next;
        // Up to two keywords, whose codes are joined as bits.
        for (int i = 0; i < 2 && parseOneValue(prop::PlayDuringFlags, &next); ++i)
            mask |= next.integer();
        if (mask)
            flags = keywordValue(mask);
    }
    return ExpectEndProperty() && setIfChanged(prop::PlayDuring, sound)
        && setIfChanged(prop::PlayDuringFlags, flags);
}

// Takes auto or inherit for all four sides, or rect() with four sides in the order top, right,
// bottom, left.
bool StyleTextParser::parseClip()
{
    static constexpr int kSides[] = {prop::ClipTop, prop::ClipRight, prop::ClipBottom, prop::ClipLeft};
    StyleValue cells[4];
    if (!GetToken(true))
        return false;
    if (m_token.type == StyleToken::Identifier) {
        const int id = KeywordId(m_token.text.toQString());
        if (id != kw::Auto && id != kw::Inherit) {
            UngetToken();
            return false;
        }
        for (StyleValue& cell : cells) {
            if (id == kw::Auto)
                cell.setAuto();
            else
                cell.setInherit();
        }
    } else if (m_token.type == StyleToken::Function && sameText(m_token.text.toQString(), u"rect")) {
        if (!ExpectSymbol(u'(', false))
            return false;
        for (int i = 0; i < 4; ++i) {
            // The result is ignored on purpose of the grammar: commas between the sides are
            // optional, so both "1px, 2px" and "1px 2px" are read.
            if (i > 0)
                ExpectSymbol(u',');
            // Inside rect() a side is auto or a length.
            if (!parseValue(StyleGrammar{FAuto | FLength, nullptr}, &cells[i]))
                return false;
        }
        if (!ExpectSymbol(u')'))
            return false;
    } else {
        UngetToken();
        return false;
    }
    if (!ExpectEndProperty())
        return false;
    return setAll(kSides, cells, 4);
}

// Takes either one word for the whole font (inherit or a system font), or style, variant and
// weight in any order, then size, an optional "/" with the line height, and the families. In both
// cases all eight parts are set.
bool StyleTextParser::parseFont()
{
    using namespace prop;
    // The eight parts in the order they are stored.
    static constexpr int kParts[] = {FontFamily, FontStyle, FontVariant, FontWeight,
                                     FontSize,   LineHeight, FontStretch, FontSizeAdjust};
    StyleValue cells[8];
    if (!GetToken(true))
        return false;
    bool whole = false;
    if (m_token.type == StyleToken::Identifier) {
        const int id = KeywordId(m_token.text.toQString());
        // System fonts are the keywords in the font family's table.
        const std::optional<int> systemFont = KeywordCode(id, KeywordTable(FontFamily));
        if (id == kw::Inherit || systemFont) {
            for (StyleValue& cell : cells)
                cell.setInherit();
            // The system font's code is kept in the family cell, and the other seven parts
            // inherit.
            if (systemFont)
                cells[0] = keywordValue(*systemFont);
            whole = true;
        }
    }
    if (!whole) {
        // The first token was only inspected; the parts below must read it again.
        UngetToken();
        static constexpr int kChoice[] = {FontStyle, FontVariant, FontWeight};
        StyleValue choice[3];
        const int found = parseChoice(kChoice, 3, choice);
        // A mask of 0 is fine, since style, variant and weight may all be missing; only misplaced
        // inherits fail.
        if (found < 0)
            return false;
        for (int i = 0; i < 3; ++i) {
            if (!(found & (1 << i)))
                choice[i].setNormal();
            // Inherit is allowed for the whole shorthand only, not for its parts.
            if (choice[i].kind() == kind::Inherit)
                return false;
            // The choices follow the order of kParts from its second entry on.
            cells[1 + i] = choice[i];
        }
        // Plain numbers are not accepted as a size here, unlike in font-size: "font: 700 12pt
        // Arial" has weight 700 and size 12pt, while "font: 12 Arial" is refused.
        if (!parseValue(StyleGrammar{FKeyword | FLength | FPercent | FNonNegative, KeywordTable(FontSize)}, &cells[4]))
            return false;
        if (ExpectSymbol(u'/')) {
            if (!parseValue(StyleGrammar{FNormal | FNumber | FPercent | FLength | FNonNegative, nullptr}, &cells[5]))
                return false;
        } else {
            cells[5].setNormal();
        }
        // The family is required and comes last, because its list takes in all the words that
        // follow.
        if (!parseFamilyList(&cells[0]) || cells[0].kind() == kind::Inherit)
            return false;
        // Stretch and size adjustment cannot be given in this shorthand, so they go back to normal
        // and none.
        cells[6].setNormal();
        cells[7].setNone();
    }
    if (!ExpectEndProperty())
        return false;
    return setAll(kParts, cells, 8);
}

// A list of items cannot be stored: only the single values below are.
bool StyleTextParser::parseListProperty(int property)
{
    // Quotes and text-shadow have no cell of their own here; their single value is kept in the
    // first of their parts.
    int target = property;
    if (property == prop::Quotes)
        target = prop::QuotesOpen;
    else if (property == prop::TextShadow)
        target = prop::TextShadowX;
    StyleValue value;
    // A list of quotes or shadows stores only none or inherit.
    const bool listOfPairs = target != property;
    // The narrower grammar is needed because the part's own forms also accept a string or a
    // length, which would let half a pair through.
    if (!(listOfPairs ? parseValue(StyleGrammar{FInherit | FNone, nullptr}, &value) : parseOneValue(target, &value))
        || !ExpectEndProperty())
        return false;
    return setIfChanged(target, value);
}

}  // namespace sarvik2
