// The text form of a declaration, as the style-text parser reads it back.
#include "designer/stylesheet/StyleDeclaration.h"

namespace sarvik2 {

namespace {

bool isColourProperty(int property)
{
    using namespace prop;
    switch (property) {
    case Color: case BackgroundColor: case BorderTopColor: case BorderRightColor: case BorderBottomColor:
    case BorderLeftColor: case OutlineColor: case TextShadowColor: case ZkoLineColor:
        return true;
    default:
        return false;
    }
}

void append(FWString* text, const QString& part)
{
    text->Append(reinterpret_cast<const OLECHAR*>(part.utf16()));
}

// The keywords of the bits set, in the order of the bits, separated by single spaces.
void appendBits(FWString* text, int property, int code, std::initializer_list<int> bits)
{
    bool first = true;
    for (int bit : bits) {
        if (!(code & bit))
            continue;
        if (!first)
            text->AppendChar(u' ');
        append(text, KeywordForCode(property, bit));
        first = false;
    }
}

template <class Entry, class Write>
bool appendList(const Entry* entry, FWString* text, Write write)
{
    bool any = false;
    for (; entry; entry = entry->next.get()) {
        if (any)
            text->AppendChar(u' ');
        any = write(*entry) || any;
    }
    return any;
}

// A family in single quotes, escaped as the scanner reads a string back: a quote or backslash
// behind a backslash, a line end and the character the scanner takes for the end of the text as
// their hexadecimal escapes (bare, either would end the string).
void appendQuoted(FWString* text, const FWString& family)
{
    QString quoted = QStringLiteral("'");
    for (const QChar c : family.toQString()) {
        if (c == QLatin1Char('\'') || c == QLatin1Char('\\'))
            quoted += QLatin1Char('\\') + c;
        else if (c == QLatin1Char('\n'))
            quoted += QStringLiteral("\\a ");
        else if (c == QLatin1Char('\r'))
            quoted += QStringLiteral("\\d ");
        else if (c == QChar(0xFFFF))
            quoted += QStringLiteral("\\ffff ");
        else
            quoted += c;
    }
    append(text, quoted + QLatin1Char('\''));
}

}  // namespace

void StyleDeclaration::ToText(FWString* text) const
{
    if (!m_order)
        return;
    for (int i = 0; i < m_order->GetSize(); ++i) {
        const int property = int(m_order->GetAt(i));
        FWString value;
        if (!GetValueText(property, &value))
            continue;
        append(text, PropertyName(property));
        text->Append(u": ");
        // A voice's family list is read as a font's is, so it is written so too.
        if (property == prop::FontFamily || property == prop::VoiceFamily)
            appendQuoted(text, value);
        else
            text->Append(value.text());
        text->Append(u"; ");
    }
}

bool StyleDeclaration::GetValueText(int property, FWString* text) const
{
    const auto writeValue = [&](const StyleValueList& entry) { return AppendValueText(property, entry.value, text); };
    const auto writeCounter = [&](const StylePairList& entry) {
        const bool any = AppendValueText(property, entry.first, text);
        // A number goes with a counter's name only: "none" and "inherit" stand alone, as they are
        // read.
        const bool named = isTextKind(entry.first.kind());
        if (named && !entry.second.isNull()) {
            text->AppendChar(u' ');
            text->AppendInt(entry.second.integer());
        }
        return any;
    };
    switch (property) {
    case prop::Content:
        if (const auto* g = group<CSSContent>())
            return appendList(g->content.get(), text, writeValue);
        return false;
    case prop::Cursor:
        if (const auto* g = group<CSSColor>())
            return appendList(g->cursor.get(), text, writeValue);
        return false;
    case prop::KeyEquivalent:
        if (const auto* g = group<CSSUserInterface>())
            return appendList(g->keyEquivalent.get(), text, writeValue);
        return false;
    case prop::CounterIncrement:
    case prop::CounterReset:
        if (const auto* g = group<CSSContent>()) {
            const auto& list = property == prop::CounterIncrement ? g->counterIncrement : g->counterReset;
            return appendList(list.get(), text, writeCounter);
        }
        return false;
    case prop::PlayDuring: {
        StyleValue sound(kind::Inherit), flags(kind::Inherit);
        GetValue(prop::PlayDuring, &sound);
        GetValue(prop::PlayDuringFlags, &flags);
        const bool any = AppendValueText(prop::PlayDuring, sound, text);
        // The flags follow a sound's address only ("url(a.wav) mix"), as they are read.
        if (sound.kind() == kind::Url && flags.kind() == kind::Keyword) {
            text->AppendChar(u' ');
            AppendValueText(prop::PlayDuringFlags, flags, text);
        }
        return any;
    }
    default: {
        StyleValue cell(kind::Inherit);
        GetValue(property, &cell);
        return AppendValueText(property, cell, text);
    }
    }
}

bool StyleDeclaration::AppendValueText(int property, const StyleValue& value, FWString* text)
{
    const int k = value.kind();
    switch (k) {
    case kind::Null: return false;
    case kind::Auto: text->Append(u"auto"); return true;
    case kind::Inherit: text->Append(u"inherit"); return true;
    case kind::None: text->Append(u"none"); return true;
    case kind::Normal: text->Append(u"normal"); return true;
    default: break;
    }
    if (isTextKind(k)) {
        static const char16_t* const kPrefixes[] = {u"", u"url(", u"attr(", u"counter(", u"counters("};
        text->Append(kPrefixes[k - kind::String]);
        append(text, value.text());
        if (k != kind::String)
            text->AppendChar(u')');
        return true;
    }
    if (k == kind::Integer) {
        QString name;
        // Every colour the parser reads a system colour's keyword for is written by that keyword.
        if (isColourProperty(property) && SystemColorName(value.integer(), &name))
            append(text, name);
        else
            text->AppendInt(value.integer());
        return true;
    }
    if (k == kind::Keyword) {
        const int code = value.integer();
        switch (property) {
        case prop::TextDecoration: appendBits(text, property, code, {1, 2, 4, 8}); break;
        case prop::PlayDuringFlags:
        case prop::Marks: appendBits(text, property, code, {1, 2}); break;
        case prop::Azimuth:
            append(text, KeywordForCode(property, code & ~128));
            if (code & 128) {
                text->AppendChar(u' ');
                append(text, KeywordForCode(property, 128));
            }
            break;
        default: append(text, KeywordForCode(property, code)); break;
        }
        return true;
    }
    if (k == kind::Color) {
        const std::uint32_t c = value.color();
        append(text, QStringLiteral("rgb(%1,%2,%3)").arg(c & 0xFF).arg((c >> 8) & 0xFF).arg((c >> 16) & 0xFF));
        return true;
    }
    if (k == kind::Percent) {
        text->AppendFloat(value.number() * 100);
        text->AppendChar(u'%');
        return true;
    }
    text->AppendFloat(value.number());
    append(text, UnitText(k));
    return true;
}

}  // namespace sarvik2
