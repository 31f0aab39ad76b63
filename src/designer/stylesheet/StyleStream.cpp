/*
 * Saves a style declaration to a binary stream and loads it again. For each of the fifteen groups
 * the stream holds a 32-bit word telling whether the group is there, then its contents in the
 * order its visitGroup overload gives; GroupWriter and GroupReader are the two visitors. The
 * stream writer buffers bytes and keeps its first failure until flush reports it, while a load
 * stops at its first failure. StyleDeclaration::Persist picks the direction, and a load fills a
 * fresh declaration that is swapped in only when the whole record was read.
 */
#include "designer/stylesheet/StyleStream.h"

#include "designer/framework/TextConvert.h"
#include "designer/stylesheet/StyleDeclaration.h"
#include "platform/com/Stream.h"

#include <cstring>
#include <new>
#include <type_traits>
#include <vector>

namespace sarvik2 {

namespace {

constexpr qsizetype kSpillAt = 64 * 1024;

// The kinds a cell may have; anything else in a stream is damage.
bool isKnownKind(int k)
{
    // readCell chooses the form of the payload by the kind, so with an unknown kind it could not
    // tell how many bytes belong to the cell.
    switch (k) {
    case kind::Null:
    case kind::Auto:
    case kind::Inherit:
    case kind::None:
    case kind::Normal:
    case kind::String:
    case kind::Url:
    case kind::Attr:
    case kind::Counter:
    case kind::Counters:
    case kind::Integer:
    case kind::Keyword:
    case kind::Color:
    case kind::Percent:
    case kind::Number:
        return true;
    default:
        // Every unit has its text; plain numbers (91) are handled above.
        return !UnitText(k).isEmpty();
    }
}

// Any other result, success or failure, passes through unchanged.
HRESULT shortReadIsDamage(HRESULT hr)
{
    // The exact reads report a stream that ends early as E_FAIL.
    return hr == E_FAIL ? E_STYLE_STREAM : hr;
}

// Copies the bit pattern instead of converting the value: 1.0f gives 3F800000. bitsFloat is the
// exact reverse.
std::uint32_t floatBits(float f)
{
    std::uint32_t bits;
    std::memcpy(&bits, &f, 4);
    return bits;
}

float bitsFloat(std::uint32_t bits)
{
    float f;
    std::memcpy(&f, &bits, 4);
    return f;
}

// Box members in stream order (top, right, bottom, left) and the order in which a load records
// them as set: top, bottom, left, right.
constexpr int kBoxRecordOrder[4] = {0, 2, 3, 1};

// One visit of a group's stream contents in stream order; the writer and the reader share it, so
// the layout is said once.
template <class V>
void visitGroup(CSSFont& g, V& v)
{
    // These calls are the stream format: moving, adding or dropping one makes saved records
    // unreadable or puts their values into the wrong cells. The second argument is the property a
    // load enters in the order list.
    v.cell(g.fontFamily, prop::FontFamily);
    v.cell(g.fontStyle, prop::FontStyle);
    v.cell(g.fontVariant, prop::FontVariant);
    v.cell(g.fontWeight, prop::FontWeight);
    v.cell(g.fontSize, prop::FontSize);
    v.cell(g.fontSizeAdjust, prop::FontSizeAdjust);
    v.cell(g.fontStretch, prop::FontStretch);
}

template <class V>
void visitGroup(CSSColor& g, V& v)
{
    v.cell(g.color, prop::Color);
    v.cell(g.backgroundColor, prop::BackgroundColor);
    v.cell(g.backgroundImage, prop::BackgroundImage);
    v.cell(g.backgroundRepeat, prop::BackgroundRepeat);
    v.cell(g.backgroundAttachment, prop::BackgroundAttachment);
    v.cell(g.backgroundXPosition, prop::BackgroundXPosition);
    v.cell(g.backgroundYPosition, prop::BackgroundYPosition);
    // Opacity goes before the reserved cell, though the struct declares it after; the order of
    // these calls counts, not that of the members.
    v.cell(g.opacity, prop::Opacity);
    v.cell(g.reserved, -1);  // no property; the cursor list is not stored
}

template <class V>
void visitGroup(CSSText& g, V& v)
{
    v.cell(g.wordSpacing, prop::WordSpacing);
    v.cell(g.letterSpacing, prop::LetterSpacing);
    v.cell(g.textDecoration, prop::TextDecoration);
    v.cell(g.verticalAlign, prop::VerticalAlign);
    v.cell(g.textTransform, prop::TextTransform);
    v.cell(g.textAlign, prop::TextAlign);
    v.cell(g.textIndent, prop::TextIndent);
    v.cell(g.unicodeBidi, prop::UnicodeBidi);
    v.cell(g.lineHeight, prop::LineHeight);
    v.cell(g.whiteSpace, prop::WhiteSpace);  // the text-shadow list is not stored
}

template <class V>
void visitGroup(CSSMargin& g, V& v)
{
    // The plain cells come first and the boxes after them, unlike in the struct. The other groups
    // with boxes or lists also put their cells first.
    v.cell(g.outlineWidth, prop::OutlineWidth);
    v.cell(g.outlineColor, prop::OutlineColor);
    v.cell(g.outlineStyle, prop::OutlineStyle);
    v.cell(g.floatEdge, prop::FloatEdge);
    v.box(g.margin, {prop::MarginTop, prop::MarginRight, prop::MarginBottom, prop::MarginLeft});
    v.box(g.padding, {prop::PaddingTop, prop::PaddingRight, prop::PaddingBottom, prop::PaddingLeft});
    v.box(g.borderWidth,
          {prop::BorderTopWidth, prop::BorderRightWidth, prop::BorderBottomWidth, prop::BorderLeftWidth});
    v.box(g.borderColor,
          {prop::BorderTopColor, prop::BorderRightColor, prop::BorderBottomColor, prop::BorderLeftColor});
    v.box(g.borderStyle,
          {prop::BorderTopStyle, prop::BorderRightStyle, prop::BorderBottomStyle, prop::BorderLeftStyle});
    // A radius box holds corners in its four sides, clockwise from the top left. With
    // kBoxRecordOrder a load therefore records top left, bottom right, bottom left, top right.
    v.box(g.borderRadius, {prop::MozBorderRadiusTopLeft, prop::MozBorderRadiusTopRight,
                           prop::MozBorderRadiusBottomRight, prop::MozBorderRadiusBottomLeft});
    v.box(g.outlineRadius, {prop::MozOutlineRadiusTopLeft, prop::MozOutlineRadiusTopRight,
                            prop::MozOutlineRadiusBottomRight, prop::MozOutlineRadiusBottomLeft});
}

template <class V>
void visitGroup(CSSPosition& g, V& v)
{
    v.cell(g.position, prop::Position);
    v.cell(g.width, prop::Width);
    v.cell(g.minWidth, prop::MinWidth);
    v.cell(g.maxWidth, prop::MaxWidth);
    v.cell(g.height, prop::Height);
    v.cell(g.minHeight, prop::MinHeight);
    v.cell(g.maxHeight, prop::MaxHeight);
    v.cell(g.boxSizing, prop::BoxSizing);
    v.cell(g.zIndex, prop::ZIndex);
    v.box(g.offsets, {prop::Top, prop::Right, prop::Bottom, prop::Left});
}

template <class V>
void visitGroup(CSSList& g, V& v)
{
    v.cell(g.listStyleType, prop::ListStyleType);
    v.cell(g.listStyleImage, prop::ListStyleImage);
    v.cell(g.listStylePosition, prop::ListStylePosition);
}

template <class V>
void visitGroup(CSSDisplay& g, V& v)
{
    v.cell(g.direction, prop::Direction);
    v.cell(g.display, prop::Display);
    v.cell(g.floatValue, prop::Float);
    v.cell(g.clear, prop::Clear);
    v.cell(g.overflow, prop::Overflow);
    v.cell(g.visibility, prop::Visibility);
    v.box(g.clip, {prop::ClipTop, prop::ClipRight, prop::ClipBottom, prop::ClipLeft});
}

template <class V>
void visitGroup(CSSTable& g, V& v)
{
    v.cell(g.borderCollapse, prop::BorderCollapse);
    v.cell(g.borderXSpacing, prop::BorderXSpacing);
    v.cell(g.borderYSpacing, prop::BorderYSpacing);
    v.cell(g.captionSide, prop::CaptionSide);
    v.cell(g.emptyCells, prop::EmptyCells);
    v.cell(g.tableLayout, prop::TableLayout);
}

template <class V>
void visitGroup(CSSBreaks& g, V& v)
{
    v.cell(g.orphans, prop::Orphans);
    v.cell(g.widows, prop::Widows);
    v.cell(g.page, prop::Page);
    v.cell(g.pageBreakAfter, prop::PageBreakAfter);
    v.cell(g.pageBreakBefore, prop::PageBreakBefore);
    v.cell(g.pageBreakInside, prop::PageBreakInside);
}

template <class V>
void visitGroup(CSSPage& g, V& v)
{
    v.cell(g.marks, prop::Marks);
    v.cell(g.sizeWidth, prop::SizeWidth);
    v.cell(g.sizeHeight, prop::SizeHeight);
}

template <class V>
void visitGroup(CSSContent& g, V& v)
{
    v.cell(g.markerOffset, prop::MarkerOffset);
    // Just the first entry of the list is stored; entries after it do not reach the stream.
    v.list(g.content, prop::Content);
    // The second value of a counter pair is stored and loaded like the first, but -1 keeps it out
    // of the order list. Quotes have a property for each half.
    v.pairList(g.counterIncrement, prop::CounterIncrement, -1);
    v.pairList(g.counterReset, prop::CounterReset, -1);
    v.pairList(g.quotes, prop::QuotesOpen, prop::QuotesClose);
}

template <class V>
void visitGroup(CSSUserInterface& g, V& v)
{
    v.cell(g.userInput, prop::UserInput);
    v.cell(g.userModify, prop::UserModify);
    v.cell(g.userSelect, prop::UserSelect);
    v.cell(g.userFocus, prop::UserFocus);
    v.cell(g.resizer, prop::Resizer);
    v.cell(g.behavior, prop::Behavior);
    v.list(g.keyEquivalent, prop::KeyEquivalent);
}

template <class V>
void visitGroup(CSSAural& g, V& v)
{
    v.cell(g.azimuth, prop::Azimuth);
    v.cell(g.elevation, prop::Elevation);
    v.cell(g.cueAfter, prop::CueAfter);
    v.cell(g.cueBefore, prop::CueBefore);
    v.cell(g.pauseAfter, prop::PauseAfter);
    v.cell(g.pauseBefore, prop::PauseBefore);
    v.cell(g.pitch, prop::Pitch);
    v.cell(g.pitchRange, prop::PitchRange);
    v.cell(g.playDuring, prop::PlayDuring);
    v.cell(g.playDuringFlags, prop::PlayDuringFlags);
    v.cell(g.richness, prop::Richness);
    v.cell(g.speak, prop::Speak);
    v.cell(g.speakHeader, prop::SpeakHeader);
    v.cell(g.speakNumeral, prop::SpeakNumeral);
    v.cell(g.speakPunctuation, prop::SpeakPunctuation);
    v.cell(g.speechRate, prop::SpeechRate);
    v.cell(g.stress, prop::Stress);
    v.cell(g.voiceFamily, prop::VoiceFamily);
    v.cell(g.volume, prop::Volume);
}

template <class V>
void visitGroup(CSSLine& g, V& v)
{
    v.cell(g.lineColor, prop::ZkoLineColor);
    v.cell(g.lineWeight, prop::ZkoLineWeight);
    v.cell(g.lineStyle, prop::ZkoLineStyle);
    v.cell(g.multiLine, prop::ZkoMultiLine);
}

template <class V>
void visitGroup(CSSMisc& g, V& v)
{
    v.cell(g.canGrow, prop::ZkoCanGrow);
    v.cell(g.canShrink, prop::ZkoCanShrink);
    v.cell(g.charSet, prop::ZkoCharSet);
}

// Calls f with the group type of each index, in stream order.
template <class F>
void forEachGroupType(F&& f)
{
    // The pointers are null and carry only their type. WriteDeclaration and ReadDeclaration count
    // the calls to get the group index, and the writer casts by it, so this sequence has to match
    // the kIndex of each struct.
    f(static_cast<CSSFont*>(nullptr));
    f(static_cast<CSSColor*>(nullptr));
    f(static_cast<CSSText*>(nullptr));
    f(static_cast<CSSMargin*>(nullptr));
    f(static_cast<CSSPosition*>(nullptr));
    f(static_cast<CSSList*>(nullptr));
    f(static_cast<CSSDisplay*>(nullptr));
    f(static_cast<CSSTable*>(nullptr));
    f(static_cast<CSSBreaks*>(nullptr));
    f(static_cast<CSSPage*>(nullptr));
    f(static_cast<CSSContent*>(nullptr));
    f(static_cast<CSSUserInterface*>(nullptr));
    f(static_cast<CSSAural*>(nullptr));
    f(static_cast<CSSLine*>(nullptr));
    f(static_cast<CSSMisc*>(nullptr));
}

// Accepts the property arguments only to fit the visitor's shape and ignores them. Failures need
// no handling here because the stream writer keeps them.
struct GroupWriter {
    StyleStreamWriter& out;

    void cell(const StyleValue& value, int) { out.putCell(value); }
    void box(const std::unique_ptr<StyleBox>& box, std::initializer_list<int>)
    {
        // An absent box is a single 0 word; a present one is a 1 word and four cells, null sides
        // included.
        out.put32(box ? 1 : 0);
        if (box)
            for (int i = 0; i < 4; ++i)
                out.putCell(box->side(i));
    }
    void list(const std::unique_ptr<StyleValueList>& list, int)
    {
        out.put32(list ? 1 : 0);
        if (list)
            out.putCell(list->value);
    }
    void pairList(const std::unique_ptr<StylePairList>& list, int, int)
    {
        out.put32(list ? 1 : 0);
        if (list) {
            out.putCell(list->first);
            out.putCell(list->second);
        }
    }
};

// Reads a group's contents; stops at the first failure and remembers which properties were read
// as set, in the order the load records them.
struct GroupReader {
    StyleStreamReader& in;
    std::vector<int> set;
    HRESULT hr = S_OK;

    // A failure sticks in hr: every later read of the visit is then skipped, so visitGroup can run
    // to its end without testing anything.
    bool readCell(StyleValue& value)
    {
        if (SUCCEEDED(hr))
            hr = in.readCell(&value);
        return SUCCEEDED(hr);
    }
    // False both for an absent part and after a failure, so callers just return; hr tells the two
    // apart. Any word other than 0 counts as present.
    bool present()
    {
        std::int32_t word = 0;
        if (SUCCEEDED(hr))
            hr = in.read32(&word);
        return SUCCEEDED(hr) && word != 0;
    }
    void record(const StyleValue& value, int property)
    {
        // A null cell counts as not set, and -1 marks a cell without a property; neither belongs
        // in the order list.
        if (property >= 0 && !value.isNull())
            set.push_back(property);
    }
    void cell(StyleValue& value, int property)
    {
        if (readCell(value))
            record(value, property);
    }
    void box(std::unique_ptr<StyleBox>& box, std::initializer_list<int> properties)
    {
        if (!present())
            return;
        if (!box)
            box = std::make_unique<StyleBox>();
        // All four sides are read before one is recorded, since the recording order differs from
        // the stream order.
        for (int i = 0; i < 4; ++i)
            readCell(box->side(i));
        if (FAILED(hr))
            return;
        const int* p = properties.begin();
        for (int i : kBoxRecordOrder)
            record(box->side(i), p[i]);
    }
    void list(std::unique_ptr<StyleValueList>& list, int property)
    {
        if (!present())
            return;
        if (!list)
            list = std::make_unique<StyleValueList>();
        if (readCell(list->value))
            record(list->value, property);
    }
    void pairList(std::unique_ptr<StylePairList>& list, int firstProperty, int secondProperty)
    {
        if (!present())
            return;
        if (!list)
            list = std::make_unique<StylePairList>();
        if (readCell(list->first) && readCell(list->second)) {
            record(list->first, firstProperty);
            record(list->second, secondProperty);
        }
    }
};

} // namespace

// The count includes a 2-byte terminator: ten characters need 2 * 11 = 22 bytes. A null text fits,
// since it is stored as a bare 0.
bool FitsText16(BSTR text)
{
    return !text || 2 * (qsizetype(SysStringLen(text)) + 1) <= kMaxText16Bytes;
}

// The result of flush can be ignored here: m_hr keeps a failure, and the final flush returns it.
void StyleStreamWriter::spill()
{
    if (m_buffer.size() >= kSpillAt)
        flush();
}

void StyleStreamWriter::put16(std::uint16_t value)
{
    unsigned char b[2];
    putLittleEndian16(b, value);
    m_buffer.append(reinterpret_cast<const char*>(b), 2);
    spill();
}

void StyleStreamWriter::put32(std::uint32_t value)
{
    unsigned char b[4];
    putLittleEndian32(b, value);
    m_buffer.append(reinterpret_cast<const char*>(b), 4);
    spill();
}

// The count is in bytes and covers the terminator, so "ab" is stored as 6, then 61 00 62 00 00 00.
// Null is a bare 0 while an empty text is 2 and a terminator, which lets readText16 tell them
// apart. The count is narrowed to 16 bits without a check, so FitsText16 has to hold for the text.
void StyleStreamWriter::putText16(BSTR text)
{
    if (!text) {
        put16(0);
        return;
    }
    const UINT characters = SysStringLen(text);
    put16(std::uint16_t(2 * (characters + 1)));
    for (UINT i = 0; i < characters; ++i) {
        const auto c = std::uint16_t(text[i]);
        m_buffer.append(char(c & 0xFF));
        m_buffer.append(char(c >> 8));
    }
    m_buffer.append(2, '\0');
    spill();
}

void StyleStreamWriter::putText8(const QString& text)
{
    // A text that fitsAnsi refuses fails the save: nothing is added for it, and with m_hr set,
    // flush writes no more. An earlier failure is kept.
    if (!fitsAnsi(text)) {
        if (SUCCEEDED(m_hr))
            m_hr = E_STYLE_TEXT_UNMAPPABLE;
        return;
    }
    const QByteArray bytes = toAnsi(text);
    if (bytes.isEmpty()) {
        put32(0);
        return;
    }
    // The terminator is counted, so "red" is stored as 4 and four bytes.
    put32(std::uint32_t(bytes.size() + 1));
    m_buffer.append(bytes);
    m_buffer.append('\0');
    spill();
}

// A cell is its kind and then a payload. Kinds without a value still write a 0, so a cell that
// holds no text takes eight bytes whatever its kind.
void StyleStreamWriter::putCell(const StyleValue& cell)
{
    const int k = cell.kind();
    put32(std::uint32_t(k));
    if (isTextKind(k))
        putText8(cell.text());
    else if (k == kind::Integer || k == kind::Keyword || k == kind::Color)
        put32(std::uint32_t(cell.integer()));
    else if (isFloatKind(k))
        put32(floatBits(cell.number()));
    else
        put32(0);
}

// Writes the buffer out unless something failed before. The buffer is emptied in either case, so
// it does not pile up after a failure, and later calls return that same first failure.
HRESULT StyleStreamWriter::flush()
{
    if (SUCCEEDED(m_hr) && !m_buffer.isEmpty())
        m_hr = writeAll(m_stream, m_buffer.constData(), ULONG(m_buffer.size()));
    m_buffer.clear();
    return m_hr;
}

HRESULT StyleStreamReader::read16(std::int16_t* value)
{
    std::uint16_t v = 0;
    const HRESULT hr = shortReadIsDamage(m_record.read16(&v));
    if (SUCCEEDED(hr))
        *value = std::int16_t(v);
    return hr;
}

HRESULT StyleStreamReader::read32(std::int32_t* value)
{
    std::uint32_t v = 0;
    const HRESULT hr = shortReadIsDamage(m_record.read32(&v));
    if (SUCCEEDED(hr))
        *value = std::int32_t(v);
    return hr;
}

// The caller owns the string and frees it with SysFreeString. It is null for a stored 0 and after
// a failure past the count; if the count itself cannot be read, the caller's pointer is not
// touched.
HRESULT StyleStreamReader::readText16(BSTR* text)
{
    std::int16_t count = 0;
    HRESULT hr = read16(&count);
    if (FAILED(hr))
        return hr;
    *text = nullptr;
    if (count == 0)
        return S_OK;
    // Our writer never wraps a count, so a negative or odd one is damage.
    if (count < 0 || count % 2 != 0)
        return E_STYLE_STREAM;
    QByteArray bytes;
    hr = shortReadIsDamage(m_record.readBytes(std::uint32_t(count), &bytes));
    if (FAILED(hr))
        return hr;
    const int characters = count / 2;
    std::vector<OLECHAR> wide(std::size_t(characters), 0);
    int end = -1;
    for (int i = 0; i < characters; ++i) {
        // The low byte comes first: 61 00 gives 0x0061. Without the unsigned casts, a byte such as
        // E9 could be negative and fill the high byte with ones.
        wide[std::size_t(i)] = OLECHAR(std::uint8_t(bytes[2 * i]) | std::uint8_t(bytes[2 * i + 1]) << 8);
        if (end < 0 && wide[std::size_t(i)] == 0)
            end = i;
    }
    // The text ends at the first zero unit and units after it are ignored; a record without one is
    // damaged.
    if (end < 0)
        return E_STYLE_STREAM;
    BSTR made = SysAllocStringLen(wide.data(), UINT(end));
    if (!made)
        return E_OUTOFMEMORY;
    *text = made;
    return S_OK;
}

HRESULT StyleStreamReader::readText8(QString* text)
{
    std::int32_t count = 0;
    HRESULT hr = read32(&count);
    if (FAILED(hr))
        return hr;
    if (count == 0) {
        *text = QStringLiteral("");
        return S_OK;
    }
    QByteArray bytes;
    hr = shortReadIsDamage(m_record.readBytes(std::uint32_t(count), &bytes));
    if (FAILED(hr))
        return hr;
    // The count is not 0 here, so there is a last byte, and it has to be the terminator that
    // putText8 counted in.
    if (bytes.back() != '\0')
        return E_STYLE_STREAM;
    *text = fromAnsi(bytes.constData());
    return S_OK;
}

// The counterpart of putCell. The cell changes only after its kind and payload were both read, so
// a failure leaves its old value.
HRESULT StyleStreamReader::readCell(StyleValue* cell)
{
    std::int32_t k = 0;
    HRESULT hr = read32(&k);
    if (FAILED(hr))
        return hr;
    if (!isKnownKind(k))
        return E_STYLE_STREAM;
    if (isTextKind(k)) {
        QString text;
        hr = readText8(&text);
        if (SUCCEEDED(hr))
            cell->setText(text, k);
        return hr;
    }
    std::int32_t payload = 0;
    // Read even for kinds that carry no value, since putCell wrote a 0 for them; skipping it would
    // shift everything that follows by four bytes.
    hr = read32(&payload);
    if (FAILED(hr))
        return hr;
    if (k == kind::Integer || k == kind::Keyword)
        cell->setIntegerOrKeyword(payload, k);
    else if (k == kind::Color)
        cell->setColor(std::uint32_t(payload));
    else if (k == kind::Percent)
        cell->setPercent(bitsFloat(std::uint32_t(payload)));
    else if (isFloatKind(k))
        cell->setFloat(bitsFloat(std::uint32_t(payload)), k);
    else
        *cell = StyleValue(k);
    return S_OK;
}

HRESULT WriteDeclaration(const StyleDeclaration& declaration, StyleStreamWriter& out)
{
    int index = 0;
    forEachGroupType([&](auto* type) {
        using Group = std::remove_pointer_t<decltype(type)>;
        auto* group = static_cast<Group*>(declaration.groupAt(index++));
        // A group that exists is written even when all its cells are null, as after Clear, and is
        // loaded as an allocated group.
        out.put32(group ? 1 : 0);
        if (group) {
            GroupWriter writer{out};
            visitGroup(*group, writer);
        }
    });
    // Write failures do not show in this result; they stay in the writer and come back from flush.
    return S_OK;
}

// The stream does not hold the order list, so a load lists properties in group order: width set
// before color returns as color, then width, because their groups are 4 and 1. New entries go
// behind those already listed, and a failure leaves the declaration partly filled, so Persist
// passes a fresh one.
HRESULT ReadDeclaration(StyleDeclaration& declaration, StyleStreamReader& in)
{
    HRESULT hr = S_OK;
    try {
        FPtrArray& order = declaration.ensureOrderList();
        int index = 0;
        forEachGroupType([&](auto* type) {
            using Group = std::remove_pointer_t<decltype(type)>;
            const int at = index++;
            // forEachGroupType cannot be stopped early, so after a failure the remaining calls
            // return at once.
            if (FAILED(hr))
                return;
            // Drops a group already held at this index, so one the record marks as absent does not
            // linger.
            declaration.adoptGroup(at, nullptr);
            std::int32_t word = 0;
            hr = in.read32(&word);
            if (FAILED(hr) || word == 0)
                return;
            auto group = std::make_unique<Group>();
            GroupReader reader{in, {}, S_OK};
            visitGroup(*group, reader);
            hr = reader.hr;
            if (FAILED(hr))
                return;
            declaration.adoptGroup(at, std::move(group));
            for (int property : reader.set) {
                if (FAILED(order.SetAtGrow(order.GetSize(), FPtrArray::Slot(property)))) {
                    hr = E_OUTOFMEMORY;
                    return;
                }
            }
        });
    } catch (const std::bad_alloc&) {
        // The allocations for groups, boxes, lists and the set properties can throw; here that
        // becomes a result code.
        hr = E_OUTOFMEMORY;
    }
    return hr;
}

HRESULT StyleDeclaration::Persist(IStream* stream, int mode)
{
    if (!stream)
        return E_POINTER;
    if (mode == -1) {
        StyleStreamWriter out(stream);
        WriteDeclaration(*this, out);
        return out.flush();
    }
    // Filled apart from this object, so a failed load just destroys it and the old contents stay.
    StyleDeclaration loaded;
    StyleStreamReader in(stream);
    const HRESULT hr = ReadDeclaration(loaded, in);
    if (FAILED(hr))
        return hr;
    in.done();
    // Cannot throw. The old groups and order list move into loaded and are destroyed with it on
    // return.
    SwapContents(loaded);
    return S_OK;
}

} // namespace sarvik2
