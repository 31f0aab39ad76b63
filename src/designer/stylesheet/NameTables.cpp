/*
 * Translates between the names used in style text and the numbers used for them in code, for
 * properties, keywords and colours. Three constant name lists are turned on demand into search
 * trees, each shared by counted holders: AcquireNameTables builds a tree for its first holder and
 * ReleaseNameTables frees it after the last, so name lookups must fall between the two. A second
 * group of constant tables gives each keyword a code that depends on the property, and
 * KeywordTable picks the right one. Parsing goes from text to keyword identifier to code; writing
 * runs the same tables backwards, from code to text.
 */
#include "designer/stylesheet/NameTables.h"

#include "designer/server/LibraryLock.h"
#include "designer/stylesheet/NameTree.h"

#include <array>

namespace sarvik2 {

namespace {

// One named colour. The byte order is that of a COLORREF, the reverse of the usual web notation:
// orange is stored as 0x00A5FF, which is red 0xFF, green 0xA5 and blue 0x00.
struct ColorName {
    const char* name;
    std::uint32_t colour;  // red in the low byte
};

// Names are kept as they are stored, with "_" where they are shown with "-".
const char* const kPropertyNames[kPropertyCount] = {
    "_moz_border_radius",
    "_moz_border_radius_topLeft",
    "_moz_border_radius_topRight",
    "_moz_border_radius_bottomLeft",
    "_moz_border_radius_bottomRight",
    "_moz_outline_radius",
    "_moz_outline_radius_topLeft",
    "_moz_outline_radius_topRight",
    "_moz_outline_radius_bottomLeft",
    "_moz_outline_radius_bottomRight",
    "azimuth",
    "background",
    "background_attachment",
    "background_color",
    "background_image",
    "background_position",
    "background_repeat",
    "background_x_position",
    "background_y_position",
    "behavior",
    "border",
    "border_bottom",
    "border_bottom_color",
    "border_bottom_style",
    "border_bottom_width",
    "border_collapse",
    "border_color",
    "border_left",
    "border_left_color",
    "border_left_style",
    "border_left_width",
    "border_right",
    "border_right_color",
    "border_right_style",
    "border_right_width",
    "border_spacing",
    "border_style",
    "border_top",
    "border_top_color",
    "border_top_style",
    "border_top_width",
    "border_width",
    "border_x_spacing",
    "border_y_spacing",
    "bottom",
    "box_sizing",
    "caption_side",
    "clear",
    "clip",
    "clip_bottom",
    "clip_left",
    "clip_right",
    "clip_top",
    "color",
    "content",
    "counter_increment",
    "counter_reset",
    "cue",
    "cue_after",
    "cue_before",
    "cursor",
    "direction",
    "display",
    "elevation",
    "empty_cells",
    "float",
    "float_edge",
    "font",
    "font_family",
    "font_size",
    "font_size_adjust",
    "font_stretch",
    "font_style",
    "font_variant",
    "font_weight",
    "height",
    "key_equivalent",
    "left",
    "letter_spacing",
    "line_height",
    "list_style",
    "list_style_image",
    "list_style_position",
    "list_style_type",
    "margin",
    "margin_bottom",
    "margin_left",
    "margin_right",
    "margin_top",
    "marker_offset",
    "marks",
    "max_height",
    "max_width",
    "min_height",
    "min_width",
    "opacity",
    "orphans",
    "outline",
    "outline_color",
    "outline_style",
    "outline_width",
    "overflow",
    "padding",
    "padding_bottom",
    "padding_left",
    "padding_right",
    "padding_top",
    "page",
    "page_break_after",
    "page_break_before",
    "page_break_inside",
    "pause",
    "pause_after",
    "pause_before",
    "pitch",
    "pitch_range",
    "play_during",
    "play_during_flags",
    "position",
    "quotes",
    "quotes_close",
    "quotes_open",
    "resizer",
    "richness",
    "right",
    "size",
    "size_height",
    "size_width",
    "speak",
    "speak_header",
    "speak_numeral",
    "speak_punctuation",
    "speech_rate",
    "stress",
    "table_layout",
    "text_align",
    "text_decoration",
    "text_indent",
    "text_shadow",
    "text_shadow_color",
    "text_shadow_radius",
    "text_shadow_x",
    "text_shadow_y",
    "text_transform",
    "top",
    "unicode_bidi",
    "user_focus",
    "user_input",
    "user_modify",
    "user_select",
    "vertical_align",
    "visibility",
    "voice_family",
    "volume",
    "white_space",
    "widows",
    "width",
    "word_spacing",
    "z_index",
    "zko_line_color",
    "zko_line_weight",
    "zko_line_style",
    "zko_multi_line",
    "zko_can_grow",
    "zko_can_shrink",
    "zko_char_set",
};

// The position in this array is the keyword identifier: the keyword member of each KeywordPair
// indexes it directly in KeywordForCode. Adding, removing or moving a name therefore means
// changing the keyword constants with it. Alphabetical order is not needed, since searches go
// through the tree; select_before, for one, stands ahead of select_after. A list that is too short
// still compiles and leaves null pointers at its end.
const char* const kKeywordNames[kKeywordCount] = {
    "_moz_bg_inset",
    "_moz_bg_outset",
    "_moz_center",
    "_moz_right",
    "_moz_pre_wrap",
    "_moz_scrollbars_none",
    "_moz_scrollbars_horizontal",
    "_moz_scrollbars_vertical",
    "above",
    "absolute",
    "activeborder",
    "activecaption",
    "alias",
    "all",
    "always",
    "appworkspace",
    "arabic_indic",
    "armenian",
    "auto",
    "avoid",
    "background",
    "baseline",
    "behind",
    "below",
    "bengali",
    "bidi_override",
    "blink",
    "block",
    "bold",
    "bolder",
    "border_box",
    "both",
    "bottom",
    "button",
    "buttonface",
    "buttonhighlight",
    "buttonshadow",
    "buttontext",
    "capitalize",
    "caption",
    "captiontext",
    "cell",
    "center",
    "center_left",
    "center_right",
    "ch",
    "circle",
    "cjk_earthly_branch",
    "cjk_heavenly_stem",
    "cjk_ideographic",
    "close_quote",
    "cm",
    "code",
    "collapse",
    "compact",
    "condensed",
    "content_box",
    "context_menu",
    "continuous",
    "copy",
    "count_down",
    "count_up",
    "count_up_down",
    "crop",
    "cross",
    "crosshair",
    "dashed",
    "decimal",
    "decimal_leading_zero",
    "default",
    "deg",
    "desktop",
    "devanagari",
    "dialog",
    "digits",
    "disabled",
    "disc",
    "document",
    "dotted",
    "double",
    "e_resize",
    "element",
    "elements",
    "em",
    "embed",
    "enabled",
    "ex",
    "expanded",
    "extra_condensed",
    "extra_expanded",
    "far_left",
    "far_right",
    "fast",
    "faster",
    "field",
    "fixed",
    "georgian",
    "grab",
    "grabbing",
    "grad",
    "graytext",
    "groove",
    "gujarati",
    "gurmukhi",
    "hebrew",
    "help",
    "hidden",
    "hide",
    "high",
    "higher",
    "highlight",
    "highlighttext",
    "hiragana",
    "hiragana_iroha",
    "horizontal",
    "hz",
    "icon",
    "ignore",
    "in",
    "inactiveborder",
    "inactivecaption",
    "inactivecaptiontext",
    "info",
    "infobackground",
    "infotext",
    "inherit",
    "inline",
    "inline_block",
    "inline_table",
    "inset",
    "inside",
    "invert",
    "italic",
    "japanese_formal",
    "japanese_informal",
    "justify",
    "kannada",
    "katakana",
    "katakana_iroha",
    "khmer",
    "khz",
    "landscape",
    "lao",
    "large",
    "larger",
    "left",
    "left_side",
    "leftwards",
    "level",
    "lighter",
    "line_through",
    "list",
    "list_item",
    "loud",
    "low",
    "lower",
    "lower_alpha",
    "lower_greek",
    "lower_latin",
    "lower_roman",
    "lowercase",
    "ltr",
    "malayalam",
    "margin_box",
    "marker",
    "medium",
    "menu",
    "menutext",
    "message_box",
    "middle",
    "mix",
    "mm",
    "move",
    "ms",
    "myanmar",
    "n_resize",
    "narrower",
    "ne_resize",
    "no_close_quote",
    "no_open_quote",
    "no_repeat",
    "none",
    "normal",
    "noshade",
    "nowrap",
    "nw_resize",
    "oblique",
    "once",
    "open_quote",
    "oriya",
    "outset",
    "outside",
    "overline",
    "padding_box",
    "paragraph",
    "pc",
    "persian",
    "pointer",
    "portrait",
    "pre",
    "pt",
    "pull_down_menu",
    "px",
    "rad",
    "read_only",
    "read_write",
    "relative",
    "repeat",
    "repeat_x",
    "repeat_y",
    "ridge",
    "right",
    "right_side",
    "rightwards",
    "rtl",
    "run_in",
    "s",
    "s_resize",
    "scroll",
    "scrollbar",
    "se_resize",
    "select_all",
    "select_before",
    "select_after",
    "select_same",
    "select_menu",
    "semi_condensed",
    "semi_expanded",
    "separate",
    "show",
    "silent",
    "simp_chinese_formal",
    "simp_chinese_informal",
    "slow",
    "slower",
    "small",
    "small_caps",
    "small_caption",
    "smaller",
    "soft",
    "solid",
    "spell_out",
    "spinning",
    "square",
    "static",
    "status_bar",
    "sub",
    "super",
    "sw_resize",
    "table",
    "table_caption",
    "table_cell",
    "table_column",
    "table_column_group",
    "table_footer_group",
    "table_header_group",
    "table_row",
    "table_row_group",
    "tamil",
    "telugu",
    "text",
    "text_bottom",
    "text_top",
    "thai",
    "thick",
    "thin",
    "threeddarkshadow",
    "threedface",
    "threedhighlight",
    "threedlightshadow",
    "threedshadow",
    "toggle",
    "top",
    "trad_chinese_formal",
    "trad_chinese_informal",
    "transparent",
    "tri_state",
    "ultra_condensed",
    "ultra_expanded",
    "underline",
    "upper_alpha",
    "upper_latin",
    "upper_roman",
    "uppercase",
    "urdu",
    "vertical",
    "visible",
    "w_resize",
    "wait",
    "wider",
    "window",
    "windowframe",
    "windowtext",
    "workspace",
    "write_only",
    "x_fast",
    "x_high",
    "x_large",
    "x_loud",
    "x_low",
    "x_slow",
    "x_small",
    "x_soft",
    "xx_large",
    "xx_small",
};

// The extended colour keywords, in their alphabetical order.
const ColorName kColorNames[kColorCount] = {
    {"aliceblue", 0xFFF8F0},
    {"antiquewhite", 0xD7EBFA},
    {"aqua", 0xFFFF00},
    {"aquamarine", 0xD4FF7F},
    {"azure", 0xFFFFF0},
    {"beige", 0xDCF5F5},
    {"bisque", 0xC4E4FF},
    {"black", 0x000000},
    {"blanchedalmond", 0xCDEBFF},
    {"blue", 0xFF0000},
    {"blueviolet", 0xE22B8A},
    {"brown", 0x2A2AA5},
    {"burlywood", 0x87B8DE},
    {"cadetblue", 0xA09E5F},
    {"chartreuse", 0x00FF7F},
    {"chocolate", 0x1E69D2},
    {"coral", 0x507FFF},
    {"cornflowerblue", 0xED9564},
    {"cornsilk", 0xDCF8FF},
    {"crimson", 0x3C14DC},
    {"cyan", 0xFFFF00},
    {"darkblue", 0x8B0000},
    {"darkcyan", 0x8B8B00},
    {"darkgoldenrod", 0x0B86B8},
    {"darkgray", 0xA9A9A9},
    {"darkgreen", 0x006400},
    {"darkgrey", 0xA9A9A9},
    {"darkkhaki", 0x6BB7BD},
    {"darkmagenta", 0x8B008B},
    {"darkolivegreen", 0x2F6B55},
    {"darkorange", 0x008CFF},
    {"darkorchid", 0xCC3299},
    {"darkred", 0x00008B},
    {"darksalmon", 0x7A96E9},
    {"darkseagreen", 0x8FBC8F},
    {"darkslateblue", 0x8B3D48},
    {"darkslategray", 0x4F4F2F},
    {"darkslategrey", 0x4F4F2F},
    {"darkturquoise", 0xD1CE00},
    {"darkviolet", 0xD30094},
    {"deeppink", 0x9314FF},
    {"deepskyblue", 0xFFBF00},
    {"dimgray", 0x696969},
    {"dimgrey", 0x696969},
    {"dodgerblue", 0xFF901E},
    {"firebrick", 0x2222B2},
    {"floralwhite", 0xF0FAFF},
    {"forestgreen", 0x228B22},
    {"fuchsia", 0xFF00FF},
    {"gainsboro", 0xDCDCDC},
    {"ghostwhite", 0xFFF8F8},
    {"gold", 0x00D7FF},
    {"goldenrod", 0x20A5DA},
    {"gray", 0x808080},
    {"green", 0x008000},
    {"greenyellow", 0x2FFFAD},
    {"grey", 0x808080},
    {"honeydew", 0xF0FFF0},
    {"hotpink", 0xB469FF},
    {"indianred", 0x5C5CCD},
    {"indigo", 0x82004B},
    {"ivory", 0xF0FFFF},
    {"khaki", 0x8CE6F0},
    {"lavender", 0xFAE6E6},
    {"lavenderblush", 0xF5F0FF},
    {"lawngreen", 0x00FC7C},
    {"lemonchiffon", 0xCDFAFF},
    {"lightblue", 0xE6D8AD},
    {"lightcoral", 0x8080F0},
    {"lightcyan", 0xFFFFE0},
    {"lightgoldenrodyellow", 0xD2FAFA},
    {"lightgray", 0xD3D3D3},
    {"lightgreen", 0x90EE90},
    {"lightgrey", 0xD3D3D3},
    {"lightpink", 0xC1B6FF},
    {"lightsalmon", 0x7AA0FF},
    {"lightseagreen", 0xAAB220},
    {"lightskyblue", 0xFACE87},
    {"lightslategray", 0x998877},
    {"lightslategrey", 0x998877},
    {"lightsteelblue", 0xDEC4B0},
    {"lightyellow", 0xE0FFFF},
    {"lime", 0x00FF00},
    {"limegreen", 0x32CD32},
    {"linen", 0xE6F0FA},
    {"magenta", 0xFF00FF},
    {"maroon", 0x000080},
    {"mediumaquamarine", 0xAACD66},
    {"mediumblue", 0xCD0000},
    {"mediumorchid", 0xD355BA},
    {"mediumpurple", 0xDB7093},
    {"mediumseagreen", 0x71B33C},
    {"mediumslateblue", 0xEE687B},
    {"mediumspringgreen", 0x9AFA00},
    {"mediumturquoise", 0xCCD148},
    {"mediumvioletred", 0x8515C7},
    {"midnightblue", 0x701919},
    {"mintcream", 0xFAFFF5},
    {"mistyrose", 0xE1E4FF},
    {"moccasin", 0xB5E4FF},
    {"navajowhite", 0xADDEFF},
    {"navy", 0x800000},
    {"oldlace", 0xE6F5FD},
    {"olive", 0x008080},
    {"olivedrab", 0x238E6B},
    {"orange", 0x00A5FF},
    {"orangered", 0x0045FF},
    {"orchid", 0xD670DA},
    {"palegoldenrod", 0xAAE8EE},
    {"palegreen", 0x98FB98},
    {"paleturquoise", 0xEEEEAF},
    {"palevioletred", 0x9370DB},
    {"papayawhip", 0xD5EFFF},
    {"peachpuff", 0xB9DAFF},
    {"peru", 0x3F85CD},
    {"pink", 0xCBC0FF},
    {"plum", 0xDDA0DD},
    {"powderblue", 0xE6E0B0},
    {"purple", 0x800080},
    {"red", 0x0000FF},
    {"rosybrown", 0x8F8FBC},
    {"royalblue", 0xE16941},
    {"saddlebrown", 0x13458B},
    {"salmon", 0x7280FA},
    {"sandybrown", 0x60A4F4},
    {"seagreen", 0x578B2E},
    {"seashell", 0xEEF5FF},
    {"sienna", 0x2D52A0},
    {"silver", 0xC0C0C0},
    {"skyblue", 0xEBCE87},
    {"slateblue", 0xCD5A6A},
    {"slategray", 0x908070},
    {"slategrey", 0x908070},
    {"snow", 0xFAFAFF},
    {"springgreen", 0x7FFF00},
    {"steelblue", 0xB48246},
    {"tan", 0x8CB4D2},
    {"teal", 0x808000},
    {"thistle", 0xD8BFD8},
    {"tomato", 0x4763FF},
    {"turquoise", 0xD0E040},
    {"violet", 0xEE82EE},
    {"wheat", 0xB3DEF5},
    {"white", 0xFFFFFF},
    {"whitesmoke", 0xF5F5F5},
    {"yellow", 0x00FFFF},
    {"yellowgreen", 0x32CD9A},
};

// Shared by the colour properties instead of belonging to one of them. As in every pair table
// here, the entry with keyword -1 ends the list, and the loops rely on it because no length is
// passed along. The codes run from 12 to 39 without repeats, so a code leads back to a single
// name.
constexpr KeywordPair kSystemColors[] = {
    {kw::Activeborder, 12}, {kw::Activecaption, 13}, {kw::Appworkspace, 14}, {kw::Background, 15},
    {kw::Buttonface, 16}, {kw::Buttonhighlight, 17}, {kw::Buttonshadow, 18}, {kw::Buttontext, 19},
    {kw::Captiontext, 20}, {kw::Graytext, 21}, {kw::Highlight, 22}, {kw::Highlighttext, 23},
    {kw::Inactiveborder, 24}, {kw::Inactivecaption, 25}, {kw::Inactivecaptiontext, 26},
    {kw::Infobackground, 27}, {kw::Infotext, 28}, {kw::Menu, 29}, {kw::Menutext, 30}, {kw::Scrollbar, 31},
    {kw::Threeddarkshadow, 32}, {kw::Threedface, 33}, {kw::Threedhighlight, 34},
    {kw::Threedlightshadow, 35}, {kw::Threedshadow, 36}, {kw::Window, 37}, {kw::Windowframe, 38},
    {kw::Windowtext, 39}, {-1, 0},
};

// Keyword tables by property.
constexpr KeywordPair kAzimuth[] = {
    {kw::LeftSide, 0}, {kw::FarLeft, 1}, {kw::Left, 2}, {kw::CenterLeft, 3}, {kw::Center, 4},
    {kw::CenterRight, 5}, {kw::Right, 6}, {kw::FarRight, 7}, {kw::RightSide, 8}, {kw::Behind, 128},
    {kw::Leftwards, 16}, {kw::Rightwards, 32}, {-1, 0},
};
// Codes have meaning only within their own table: fixed is 1 here but 3 in kPosition.
constexpr KeywordPair kBackgroundAttachment[] = {
    {kw::Fixed, 1}, {kw::Scroll, 0}, {-1, 0},
};
// Holds just the word that is not a colour. Named and system colours are found through
// ColorFromName and kSystemColors.
constexpr KeywordPair kBackgroundColor[] = {
    {kw::Transparent, 1}, {-1, 0},
};
// The codes work as two bits, 1 for repeat-x and 2 for repeat-y, so repeat is 1 + 2 = 3 and
// no-repeat is 0.
constexpr KeywordPair kBackgroundRepeat[] = {
    {kw::NoRepeat, 0}, {kw::Repeat, 3}, {kw::RepeatX, 1}, {kw::RepeatY, 2}, {-1, 0},
};
// Serves both axes when parsing. Each word has a bit of its own, so a pair of words can be held in
// one number without ambiguity: left with top is 8 + 2 = 10.
constexpr KeywordPair kBackgroundPosition[] = {
    {kw::Center, 1}, {kw::Top, 2}, {kw::Bottom, 4}, {kw::Left, 8}, {kw::Right, 16}, {-1, 0},
};
// Used for writing only, where the code is a percentage and not one of the bits above: center is 1
// in kBackgroundPosition but 50 here. A percentage such as 25 has no entry, so KeywordForCode
// returns an empty string for it.
constexpr KeywordPair kBackgroundXPositionOut[] = {
    {kw::Left, 0}, {kw::Center, 50}, {kw::Right, 100}, {-1, 0},
};
// The same three percentages as for the horizontal axis but with the vertical words, which is why
// the two axes cannot share one table for writing.
constexpr KeywordPair kBackgroundYPositionOut[] = {
    {kw::Top, 0}, {kw::Center, 50}, {kw::Bottom, 100}, {-1, 0},
};
// Transparent is 0 here but 1 in kBackgroundColor, so a code must not be carried from one of these
// properties to the other.
constexpr KeywordPair kBorderColor[] = {
    {kw::Transparent, 0}, {-1, 0},
};
// Shared by the four border sides and the outline. The value 7 is unassigned and gives no name
// when written, and the word none has no entry, so KeywordCode returns nullopt for it.
constexpr KeywordPair kBorderStyle[] = {
    {kw::Hidden, 10}, {kw::Dotted, 3}, {kw::Dashed, 4}, {kw::Solid, 5}, {kw::Double, 6},
    {kw::Groove, 1}, {kw::Ridge, 2}, {kw::Inset, 8}, {kw::Outset, 9}, {kw::MozBgInset, 11},
    {kw::MozBgOutset, 12}, {-1, 0},
};
// Zero means thin, not a width of zero. The outline width uses this table as well.
constexpr KeywordPair kBorderWidth[] = {
    {kw::Thin, 0}, {kw::Medium, 1}, {kw::Thick, 2}, {-1, 0},
};
constexpr KeywordPair kBorderCollapse[] = {
    {kw::Collapse, 0}, {kw::Separate, 1}, {-1, 0},
};
// The codes grow outwards from the content: content 0, padding 1, border 2. kFloatEdge uses the
// same numbers and adds the margin as 3.
constexpr KeywordPair kBoxSizing[] = {
    {kw::ContentBox, 0}, {kw::BorderBox, 2}, {kw::PaddingBox, 1}, {-1, 0},
};
// The sides are numbered clockwise from the top.
constexpr KeywordPair kCaptionSide[] = {
    {kw::Top, 0}, {kw::Right, 1}, {kw::Bottom, 2}, {kw::Left, 3}, {-1, 0},
};
// Both is the sum of left and right, 1 + 2 = 3. The word none has no entry and yields nullopt.
constexpr KeywordPair kClear[] = {
    {kw::Left, 1}, {kw::Right, 2}, {kw::Both, 3}, {-1, 0},
};
// Only the quote words have codes here; zero is a real value, open-quote, so it cannot serve as a
// sign that nothing was found.
constexpr KeywordPair kContent[] = {
    {kw::OpenQuote, 0}, {kw::CloseQuote, 1}, {kw::NoOpenQuote, 2}, {kw::NoCloseQuote, 3}, {-1, 0},
};
// Numbering starts at 2, so codes 0 and 1 have no name and KeywordForCode returns an empty string
// for them.
constexpr KeywordPair kCursor[] = {
    {kw::Crosshair, 2}, {kw::Default, 3}, {kw::Pointer, 4}, {kw::Move, 5}, {kw::EResize, 6},
    {kw::NeResize, 7}, {kw::NwResize, 8}, {kw::NResize, 9}, {kw::SeResize, 10}, {kw::SwResize, 11},
    {kw::SResize, 12}, {kw::WResize, 13}, {kw::Text, 14}, {kw::Wait, 15}, {kw::Help, 16},
    {kw::Copy, 17}, {kw::Alias, 18}, {kw::ContextMenu, 19}, {kw::Cell, 20}, {kw::Grab, 21},
    {kw::Grabbing, 22}, {kw::Spinning, 23}, {kw::CountUp, 24}, {kw::CountDown, 25},
    {kw::CountUpDown, 26}, {-1, 0},
};
constexpr KeywordPair kDirection[] = {
    {kw::Ltr, 0}, {kw::Rtl, 1}, {-1, 0},
};
// The codes fill 1 to 18 but do not follow the order of the list: table-column is 11 and
// table-row-group is 10, while table-row is 15. Take a number from its pair, not from its place.
constexpr KeywordPair kDisplay[] = {
    {kw::Inline, 2}, {kw::Block, 1}, {kw::InlineBlock, 3}, {kw::ListItem, 4}, {kw::RunIn, 6},
    {kw::Compact, 7}, {kw::Marker, 5}, {kw::Table, 8}, {kw::InlineTable, 9}, {kw::TableRowGroup, 10},
    {kw::TableHeaderGroup, 13}, {kw::TableFooterGroup, 14}, {kw::TableRow, 15},
    {kw::TableColumnGroup, 12}, {kw::TableColumn, 11}, {kw::TableCell, 16}, {kw::TableCaption, 17},
    {kw::Menu, 18}, {-1, 0},
};
// The first three words name a fixed elevation; higher and lower are steps relative to the
// inherited one in CSS.
constexpr KeywordPair kElevation[] = {
    {kw::Below, 1}, {kw::Level, 2}, {kw::Above, 3}, {kw::Higher, 4}, {kw::Lower, 5}, {-1, 0},
};
// Hide is the zero value, so a cleared number reads as hide and not as show.
constexpr KeywordPair kEmptyCells[] = {
    {kw::Show, 1}, {kw::Hide, 0}, {-1, 0},
};
constexpr KeywordPair kFloat[] = {
    {kw::Left, 1}, {kw::Right, 2}, {-1, 0},
};
// Keep the first three codes in step with kBoxSizing if the two are to stay comparable.
constexpr KeywordPair kFloatEdge[] = {
    {kw::ContentBox, 0}, {kw::BorderBox, 2}, {kw::PaddingBox, 1}, {kw::MarginBox, 3}, {-1, 0},
};
// These are the system font words, not family names, which have no entry. The same keyword may
// have other codes elsewhere: menu is 3 here, 18 in kDisplay and 29 in kSystemColors.
constexpr KeywordPair kFontFamily[] = {
    {kw::Caption, 1}, {kw::Icon, 2}, {kw::Menu, 3}, {kw::MessageBox, 4}, {kw::SmallCaption, 5},
    {kw::StatusBar, 6}, {kw::Window, 7}, {kw::Document, 8}, {kw::Workspace, 9}, {kw::Desktop, 10},
    {kw::Info, 11}, {kw::Dialog, 12}, {kw::Button, 13}, {kw::PullDownMenu, 14}, {kw::List, 15},
    {kw::Field, 16}, {-1, 0},
};
// Codes 0 to 6 rise with the absolute size from xx-small to xx-large. Larger and smaller, 7 and 8,
// are relative to the parent size in CSS and do not continue that scale.
constexpr KeywordPair kFontSize[] = {
    {kw::XxSmall, 0}, {kw::XSmall, 1}, {kw::Small, 2}, {kw::Medium, 3}, {kw::Large, 4}, {kw::XLarge, 5},
    {kw::XxLarge, 6}, {kw::Larger, 7}, {kw::Smaller, 8}, {-1, 0},
};
// The widths form a signed scale from -4 to 4 around a middle of 0, which has no entry. The
// relative words wider and narrower sit apart at 10 and -10. Since codes may be negative, the end
// of a table has to be recognised by its keyword and never by its code.
constexpr KeywordPair kFontStretch[] = {
    {kw::Wider, 10}, {kw::Narrower, -10}, {kw::UltraCondensed, -4}, {kw::ExtraCondensed, -3},
    {kw::Condensed, -2}, {kw::SemiCondensed, -1}, {kw::SemiExpanded, 1}, {kw::Expanded, 2},
    {kw::ExtraExpanded, 3}, {kw::UltraExpanded, 4}, {-1, 0},
};
constexpr KeywordPair kFontStyle[] = {
    {kw::Italic, 1}, {kw::Oblique, 2}, {-1, 0},
};
constexpr KeywordPair kFontVariant[] = {
    {kw::SmallCaps, 1}, {-1, 0},
};
// Bold is the weight itself, 700, while bolder and lighter are the signed steps 1 and -1. Other
// numeric weights have no word: KeywordForCode finds bold for 700 but returns an empty string for
// 400, which has to be written as a number.
constexpr KeywordPair kFontWeight[] = {
    {kw::Bold, 700}, {kw::Bolder, 1}, {kw::Lighter, -1}, {-1, 0},
};
// Has no words at all. KeywordTable still returns a non-null pointer for this property, so a null
// test alone does not show whether there are keywords.
constexpr KeywordPair kKeyEquivalent[] = {
    {-1, 0},
};
constexpr KeywordPair kListStylePosition[] = {
    {kw::Inside, 0}, {kw::Outside, 1}, {-1, 0},
};
// Two codes have two spellings each: lower-alpha and lower-latin are both 9, upper-alpha and
// upper-latin both 10. Writing takes the first match, so lower-latin comes back as lower-alpha;
// swapping the pairs would change the written text. Codes 19 to 23 are unassigned.
constexpr KeywordPair kListStyleType[] = {
    {kw::Disc, 1}, {kw::Circle, 2}, {kw::Square, 3}, {kw::Decimal, 4}, {kw::DecimalLeadingZero, 5},
    {kw::LowerRoman, 6}, {kw::UpperRoman, 7}, {kw::LowerGreek, 8}, {kw::LowerAlpha, 9},
    {kw::LowerLatin, 9}, {kw::UpperAlpha, 10}, {kw::UpperLatin, 10}, {kw::Hebrew, 11},
    {kw::Armenian, 12}, {kw::Georgian, 13}, {kw::CjkIdeographic, 14}, {kw::Hiragana, 15},
    {kw::Katakana, 16}, {kw::HiraganaIroha, 17}, {kw::KatakanaIroha, 18}, {kw::CjkHeavenlyStem, 24},
    {kw::CjkEarthlyBranch, 25}, {kw::TradChineseInformal, 26}, {kw::TradChineseFormal, 27},
    {kw::SimpChineseInformal, 28}, {kw::SimpChineseFormal, 29}, {kw::JapaneseInformal, 30},
    {kw::JapaneseFormal, 31}, {kw::ArabicIndic, 32}, {kw::Persian, 33}, {kw::Urdu, 34},
    {kw::Devanagari, 35}, {kw::Gurmukhi, 36}, {kw::Gujarati, 37}, {kw::Oriya, 38}, {kw::Kannada, 39},
    {kw::Malayalam, 40}, {kw::Bengali, 41}, {kw::Tamil, 42}, {kw::Telugu, 43}, {kw::Thai, 44},
    {kw::Lao, 45}, {kw::Myanmar, 46}, {kw::Khmer, 47}, {-1, 0},
};
// Separate bits, so crop and cross together make 3. That sum has no entry of its own and cannot be
// turned into text by a single KeywordForCode call.
constexpr KeywordPair kMarks[] = {
    {kw::Crop, 1}, {kw::Cross, 2}, {-1, 0},
};
constexpr KeywordPair kOutlineColor[] = {
    {kw::Invert, 1}, {-1, 0},
};
// Visible is 0 and hidden 1, the opposite of kVisibility. The value 3 is unassigned.
constexpr KeywordPair kOverflow[] = {
    {kw::Visible, 0}, {kw::Hidden, 1}, {kw::Scroll, 2}, {kw::MozScrollbarsNone, 4},
    {kw::MozScrollbarsHorizontal, 5}, {kw::MozScrollbarsVertical, 6}, {-1, 0},
};
// Used for breaks both before and after an element.
constexpr KeywordPair kPageBreak[] = {
    {kw::Always, 1}, {kw::Avoid, 2}, {kw::Left, 3}, {kw::Right, 4}, {-1, 0},
};
// Accepts avoid only, with the same code 2 that it has in kPageBreak.
constexpr KeywordPair kPageBreakInside[] = {
    {kw::Avoid, 2}, {-1, 0},
};
constexpr KeywordPair kPitch[] = {
    {kw::XLow, 1}, {kw::Low, 2}, {kw::Medium, 3}, {kw::High, 4}, {kw::XHigh, 5}, {-1, 0},
};
// Flags and not alternatives: mix and repeat together make 3, which has to be split into 1 and 2
// before each is looked up for writing.
constexpr KeywordPair kPlayDuringFlags[] = {
    {kw::Mix, 1}, {kw::Repeat, 2}, {-1, 0},
};
constexpr KeywordPair kPosition[] = {
    {kw::Static, 0}, {kw::Relative, 1}, {kw::Absolute, 2}, {kw::Fixed, 3}, {-1, 0},
};
// Both combines the two directions, 1 + 2 = 3.
constexpr KeywordPair kResizer[] = {
    {kw::Both, 3}, {kw::Horizontal, 1}, {kw::Vertical, 2}, {-1, 0},
};
// Height and width share this table, so an orientation word gives the same code whichever of the
// two is being parsed.
constexpr KeywordPair kSize[] = {
    {kw::Landscape, 2}, {kw::Portrait, 1}, {-1, 0},
};
// Only spell-out is listed, with code 2; any other word gives nullopt.
constexpr KeywordPair kSpeak[] = {
    {kw::SpellOut, 2}, {-1, 0},
};
constexpr KeywordPair kSpeakHeader[] = {
    {kw::Once, 0}, {kw::Always, 1}, {-1, 0},
};
constexpr KeywordPair kSpeakNumeral[] = {
    {kw::Digits, 0}, {kw::Continuous, 1}, {-1, 0},
};
constexpr KeywordPair kSpeakPunctuation[] = {
    {kw::Code, 1}, {-1, 0},
};
// Codes 0 to 4 rise with the speed. Faster and slower are relative words and are kept clear of
// that scale at 10 and 11.
constexpr KeywordPair kSpeechRate[] = {
    {kw::XSlow, 0}, {kw::Slow, 1}, {kw::Medium, 2}, {kw::Fast, 3}, {kw::XFast, 4}, {kw::Faster, 10},
    {kw::Slower, 11}, {-1, 0},
};
constexpr KeywordPair kTableLayout[] = {
    {kw::Fixed, 1}, {-1, 0},
};
// The value 5 is unassigned. The last two words are stored with a leading underscore and are read
// and written as -moz-center and -moz-right.
constexpr KeywordPair kTextAlign[] = {
    {kw::Left, 1}, {kw::Right, 2}, {kw::Center, 3}, {kw::Justify, 4}, {kw::MozCenter, 6},
    {kw::MozRight, 7}, {-1, 0},
};
// One bit for each line, since CSS allows several at once. Underline with overline is 1 + 2 = 3,
// and KeywordForCode compares whole codes, so it finds nothing for 3; a writer has to ask for one
// bit at a time.
constexpr KeywordPair kTextDecoration[] = {
    {kw::Underline, 1}, {kw::Overline, 2}, {kw::LineThrough, 4}, {kw::Blink, 8}, {-1, 0},
};
constexpr KeywordPair kTextTransform[] = {
    {kw::Capitalize, 1}, {kw::Lowercase, 2}, {kw::Uppercase, 3}, {-1, 0},
};
constexpr KeywordPair kUnicodeBidi[] = {
    {kw::Embed, 1}, {kw::BidiOverride, 2}, {-1, 0},
};
// The value 2 is unassigned, so the codes are not a continuous range.
constexpr KeywordPair kUserFocus[] = {
    {kw::Ignore, 1}, {kw::SelectAll, 3}, {kw::SelectBefore, 4}, {kw::SelectAfter, 5},
    {kw::SelectSame, 6}, {kw::SelectMenu, 7}, {-1, 0},
};
constexpr KeywordPair kUserInput[] = {
    {kw::Enabled, 1}, {kw::Disabled, 2}, {-1, 0},
};
constexpr KeywordPair kUserModify[] = {
    {kw::ReadOnly, 0}, {kw::ReadWrite, 1}, {kw::WriteOnly, 2}, {-1, 0},
};
constexpr KeywordPair kUserSelect[] = {
    {kw::Text, 1}, {kw::Element, 2}, {kw::Elements, 3}, {kw::All, 4}, {kw::Toggle, 5},
    {kw::TriState, 6}, {-1, 0},
};
// Codes begin at 10 and do not quite follow the list: text-bottom is 16 and bottom is 17.
constexpr KeywordPair kVerticalAlign[] = {
    {kw::Baseline, 10}, {kw::Sub, 11}, {kw::Super, 12}, {kw::Top, 13}, {kw::TextTop, 14},
    {kw::Middle, 15}, {kw::Bottom, 17}, {kw::TextBottom, 16}, {-1, 0},
};
// Hidden is the zero value here, so a cleared number means hidden and not visible.
constexpr KeywordPair kVisibility[] = {
    {kw::Visible, 1}, {kw::Hidden, 0}, {kw::Collapse, 2}, {-1, 0},
};
// Silent is 0, a valid volume, followed by five levels that rise to x-loud.
constexpr KeywordPair kVolume[] = {
    {kw::Silent, 0}, {kw::XSoft, 1}, {kw::Soft, 2}, {kw::Medium, 3}, {kw::Loud, 4}, {kw::XLoud, 5},
    {-1, 0},
};
// The word normal has no entry, so KeywordCode returns nullopt for it.
constexpr KeywordPair kWhiteSpace[] = {
    {kw::Pre, 1}, {kw::Nowrap, 2}, {kw::MozPreWrap, 3}, {-1, 0},
};

// Picks the table for reading a property's value. Both background axes get the bit table here;
// KeywordTable replaces it when writing. The tables are constants, so a returned pointer stays
// valid whether or not any name table is held.
const KeywordPair* parsingTableOf(int property)
{
    switch (property) {
    case prop::Azimuth: return kAzimuth;
    case prop::BackgroundAttachment: return kBackgroundAttachment;
    case prop::BackgroundColor: return kBackgroundColor;
    case prop::BackgroundRepeat: return kBackgroundRepeat;
    case prop::BackgroundXPosition: return kBackgroundPosition;
    case prop::BackgroundYPosition: return kBackgroundPosition;
    case prop::BorderBottomColor: return kBorderColor;
    case prop::BorderBottomStyle: return kBorderStyle;
    case prop::BorderBottomWidth: return kBorderWidth;
    case prop::BorderCollapse: return kBorderCollapse;
    case prop::BorderLeftColor: return kBorderColor;
    case prop::BorderLeftStyle: return kBorderStyle;
    case prop::BorderLeftWidth: return kBorderWidth;
    case prop::BorderRightColor: return kBorderColor;
    case prop::BorderRightStyle: return kBorderStyle;
    case prop::BorderRightWidth: return kBorderWidth;
    case prop::BorderTopColor: return kBorderColor;
    case prop::BorderTopStyle: return kBorderStyle;
    case prop::BorderTopWidth: return kBorderWidth;
    case prop::BoxSizing: return kBoxSizing;
    case prop::CaptionSide: return kCaptionSide;
    case prop::Clear: return kClear;
    case prop::Content: return kContent;
    case prop::Cursor: return kCursor;
    case prop::Direction: return kDirection;
    case prop::Display: return kDisplay;
    case prop::Elevation: return kElevation;
    case prop::EmptyCells: return kEmptyCells;
    case prop::Float: return kFloat;
    case prop::FloatEdge: return kFloatEdge;
    case prop::FontFamily: return kFontFamily;
    case prop::FontSize: return kFontSize;
    case prop::FontStretch: return kFontStretch;
    case prop::FontStyle: return kFontStyle;
    case prop::FontVariant: return kFontVariant;
    case prop::FontWeight: return kFontWeight;
    case prop::KeyEquivalent: return kKeyEquivalent;
    case prop::ListStylePosition: return kListStylePosition;
    case prop::ListStyleType: return kListStyleType;
    case prop::Marks: return kMarks;
    case prop::OutlineColor: return kOutlineColor;
    case prop::OutlineStyle: return kBorderStyle;
    case prop::OutlineWidth: return kBorderWidth;
    case prop::Overflow: return kOverflow;
    case prop::PageBreakAfter: return kPageBreak;
    case prop::PageBreakBefore: return kPageBreak;
    case prop::PageBreakInside: return kPageBreakInside;
    case prop::Pitch: return kPitch;
    case prop::PlayDuringFlags: return kPlayDuringFlags;
    case prop::Position: return kPosition;
    case prop::Resizer: return kResizer;
    case prop::SizeHeight: return kSize;
    case prop::SizeWidth: return kSize;
    case prop::Speak: return kSpeak;
    case prop::SpeakHeader: return kSpeakHeader;
    case prop::SpeakNumeral: return kSpeakNumeral;
    case prop::SpeakPunctuation: return kSpeakPunctuation;
    case prop::SpeechRate: return kSpeechRate;
    case prop::TableLayout: return kTableLayout;
    case prop::TextAlign: return kTextAlign;
    case prop::TextDecoration: return kTextDecoration;
    case prop::TextTransform: return kTextTransform;
    case prop::UnicodeBidi: return kUnicodeBidi;
    case prop::UserFocus: return kUserFocus;
    case prop::UserInput: return kUserInput;
    case prop::UserModify: return kUserModify;
    case prop::UserSelect: return kUserSelect;
    case prop::VerticalAlign: return kVerticalAlign;
    case prop::Visibility: return kVisibility;
    case prop::Volume: return kVolume;
    case prop::WhiteSpace: return kWhiteSpace;
    // Properties without keywords of their own, such as the border shorthand, end here.
    // KeywordCode and KeywordForCode both accept the null pointer and treat it as a table without
    // a match.
    default: return nullptr;
    }
}

// One built table: entries, their tree and the empty entry handed out for unknown identifiers.
struct BuiltTable {
    // Fixed in size once built, because the tree keeps pointers to the elements and a reallocation
    // would leave them dangling.
    std::unique_ptr<NameEntry[]> entries;
    // Declared after the entries so that it is destroyed before them, while the elements it points
    // to still exist.
    std::unique_ptr<NameTree> tree;
    NameEntry empty;
};

// A table with its count of holders. The table is built when the count leaves 0 and freed when it
// returns to 0, so the count has to be changed through acquire and release only.
struct TableSlot {
    int holders = 0;
    std::unique_ptr<BuiltTable> table;
};

// The slots are independent: holding the keyword table, for example, does not make property or
// colour lookups work.
TableSlot gProperties;
TableSlot gKeywords;
TableSlot gColors;

// Fills one table from a constant list. The list may hold plain strings or structures, so nameOf
// extracts the text of an element and the comparitor decides how the tree orders it. The result
// owns everything it needs apart from the constant list.
template <typename Name>
std::unique_ptr<BuiltTable> buildTable(const Name* names, int count, std::unique_ptr<AVLNodeComparitor> comparitor,
                                       bool hyphenate, const char* (*nameOf)(const Name&))
{
    auto built = std::make_unique<BuiltTable>();
    built->entries = std::make_unique<NameEntry[]>(count);
    built->tree = std::make_unique<NameTree>(std::move(comparitor));
    for (int i = 0; i < count; ++i) {
        NameEntry& entry = built->entries[i];
        entry.name = QString::fromLatin1(nameOf(names[i]));
        // Done before the insertion, since the entry takes its place in the tree by its text. The
        // stored border_top_color becomes border-top-color, the spelling that style text uses.
        if (hyphenate)
            entry.name.replace(QLatin1Char('_'), QLatin1Char('-'));
        // The position in the source list becomes the identifier that lookups return, and nameAt
        // uses it to go straight back to the entry without searching.
        entry.index = i;
        built->tree->insert(&entry);
    }
    return built;
}

// Takes a reference to a pointer only to fit the nameOf parameter of buildTable when the element
// type is a plain string.
const char* plainName(const char* const& name)
{
    return name;
}

const char* colourName(const ColorName& colour)
{
    return colour.name;
}

// The old count is tested, so only the step from 0 to 1 builds; later holders share the existing
// table.
void acquire(TableSlot& slot, std::unique_ptr<BuiltTable> (*build)())
{
    if (slot.holders++ == 0)
        slot.table = build();
}

void release(TableSlot& slot)
{
    // The first test keeps a surplus release at 0 from driving the count negative, which would
    // stop the next acquire from building the table.
    if (slot.holders > 0 && --slot.holders == 0)
        slot.table.reset();
}

std::unique_ptr<BuiltTable> buildProperties()
{
    return buildTable(kPropertyNames, kPropertyCount, std::make_unique<PropertyComparitor>(), true, plainName);
}

std::unique_ptr<BuiltTable> buildKeywords()
{
    return buildTable(kKeywordNames, kKeywordCount, std::make_unique<KeywordComparitor>(), true, plainName);
}

// Colour names contain no underscores, so they are stored unchanged. The index found in this tree
// is a position in kColorNames, from which ColorFromName reads the value.
std::unique_ptr<BuiltTable> buildColors()
{
    return buildTable(kColorNames, kColorCount, std::make_unique<ColorComparitor>(), false, colourName);
}

// Returns -1 both for an unknown name and for a table that nobody holds, so a caller that forgets
// to acquire sees every name as unknown.
int findIndex(const TableSlot& slot, QStringView name)
{
    if (!slot.table)
        return -1;
    const NameEntry* entry = slot.table->tree->find(name);
    return entry ? entry->index : -1;
}

// The length comes from the caller because the built table does not record it. Results are
// returned by value; a QString shares its data by reference count, so the text remains usable
// after the table is freed.
QString nameAt(const TableSlot& slot, int id, int count)
{
    if (!slot.table)
        return QString();
    return (id >= 0 && id < count) ? slot.table->entries[id].name : slot.table->empty.name;
}

}  // namespace

// The argument is a bit mask, so several tables can be taken in one call under a single lock. Each
// bit set adds one holder to its slot, even if the same caller already holds that table.
void AcquireNameTables(unsigned tables)
{
    std::lock_guard guard(libraryLock());
    if (tables & PropertyNames)
        acquire(gProperties, buildProperties);
    if (tables & KeywordNames)
        acquire(gKeywords, buildKeywords);
    if (tables & ColorNames)
        acquire(gColors, buildColors);
}

// Pass the same mask that was acquired. Releasing a table that was not taken uses up another
// holder's count and may free the table while that holder still needs it.
void ReleaseNameTables(unsigned tables)
{
    std::lock_guard guard(libraryLock());
    if (tables & PropertyNames)
        release(gProperties);
    if (tables & KeywordNames)
        release(gKeywords);
    if (tables & ColorNames)
        release(gColors);
}

// PropertyNames must be held for the whole call. The result is the position in kPropertyNames, so
// border-top-color, stored there with underscores, gives the same number that PropertyName turns
// back into that text.
int PropertyId(QStringView name)
{
    return findIndex(gProperties, name);
}

// An identifier outside the list gives the table's empty entry instead of reading past the array,
// so the -1 of a failed PropertyId may be passed in.
QString PropertyName(int id)
{
    return nameAt(gProperties, id, kPropertyCount);
}

// KeywordNames must be held. The -1 for an unknown word can go straight into KeywordCode, which
// then finds no match.
int KeywordId(QStringView name)
{
    std::lock_guard guard(libraryLock());
    return findIndex(gKeywords, name);
}

QString KeywordName(int id)
{
    std::lock_guard guard(libraryLock());
    return nameAt(gKeywords, id, kKeywordCount);
}

// Needs ColorNames to be held; without it every name is reported as not found. The output is
// written only on success, so a caller's default survives a failure. For navy it receives
// 0x800000, which is blue 128 with no red or green.
bool ColorFromName(QStringView name, std::uint32_t* colour)
{
    std::lock_guard guard(libraryLock());
    const int index = findIndex(gColors, name);
    if (index < 0)
        return false;
    *colour = kColorNames[index].colour;
    return true;
}

// Returns an optional because no number is free to mean failure: 0 is a code in many tables, and
// -1 is lighter in kFontWeight.
std::optional<int> KeywordCode(int keyword, const KeywordPair* table)
{
    if (!table)
        return std::nullopt;
    // The end test comes before the comparison, so a keyword of -1 never matches the closing entry
    // and its code 0 is not mistaken for a result.
    for (; table->keyword >= 0; ++table) {
        if (table->keyword == keyword)
            return table->code;
    }
    return std::nullopt;
}

// Keyword texts come from the stored names, so the writer needs no table to be held.
QString KeywordForCode(int property, int code)
{
    // Asks for the writing tables, so background positions are matched as percentages. The null
    // test in the condition covers properties that have no table, and the loop is then skipped.
    for (const KeywordPair* pair = KeywordTable(property, true); pair && pair->keyword >= 0; ++pair) {
        // The first pair with the code wins, which settles the spelling where two words share one.
        // The hyphens are put in here because the constant list, unlike the built entries, still
        // has underscores.
        if (pair->code == code)
            return QString::fromLatin1(kKeywordNames[pair->keyword]).replace(QLatin1Char('_'), QLatin1Char('-'));
    }
    return QString();
}

// Turns a system colour code into its keyword: 25 gives inactivecaption. A code outside the table,
// such as 11, returns false and leaves the text as it was.
bool SystemColorName(int code, QString* text)
{
    for (const KeywordPair* pair = kSystemColors; pair->keyword >= 0; ++pair) {
        if (pair->code == code) {
            // KeywordName returns an empty string unless the table is held, so it is held around
            // the call. If nobody else has it, the whole keyword table is built and freed again
            // for this one name.
            AcquireNameTables(KeywordNames);
            *text = KeywordName(pair->keyword);
            // Balances the acquire before returning. The text was copied out by then and does not
            // depend on the table.
            ReleaseNameTables(KeywordNames);
            return true;
        }
    }
    return false;
}

// Reading and writing differ only for the two background axes. For the horizontal one, center is
// read as 1 from the bit table but written from 50; using the reading table for output would match
// percentages against bits. Returns null for a property without keywords.
const KeywordPair* KeywordTable(int property, bool forWriting)
{
    if (forWriting && property == prop::BackgroundXPosition)
        return kBackgroundXPositionOut;
    if (forWriting && property == prop::BackgroundYPosition)
        return kBackgroundYPositionOut;
    return parsingTableOf(property);
}

// Fits KeywordCode directly: looking up the window keyword in it gives 37. No length is supplied,
// so a caller that walks the table itself must stop at the negative keyword.
const KeywordPair* SystemColorTable()
{
    return kSystemColors;
}

}  // namespace sarvik2
