/*
 * Implements a tagged cell: one kind number says which of the integer, float and text payloads
 * counts. Each setter first resets the whole cell and then stores the kind together with its
 * payload, so a kind that a setter refuses leaves a null cell rather than the old value, and
 * payloads not in use stay at zero or empty. Comparison relies on the same kind ranges that the
 * setters check.
 */
#include "designer/stylesheet/StyleValue.h"

#include "designer/stylesheet/NameTree.h"

namespace sarvik2 {

QString UnitText(int k)
{
    switch (k) {
    case kind::Percent: return QStringLiteral("%");
    case kind::Inch: return QStringLiteral("in");
    case kind::Foot: return QStringLiteral("ft");
    case kind::Mile: return QStringLiteral("mi");
    case kind::Millimetre: return QStringLiteral("mm");
    case kind::Centimetre: return QStringLiteral("cm");
    case kind::Metre: return QStringLiteral("m");
    case kind::Kilometre: return QStringLiteral("km");
    case kind::Point: return QStringLiteral("pt");
    case kind::Pica: return QStringLiteral("pc");
    case kind::DidotPoint: return QStringLiteral("dt");
    case kind::Cicero: return QStringLiteral("cc");
    case kind::Em: return QStringLiteral("em");
    case kind::En: return QStringLiteral("en");
    case kind::Ex: return QStringLiteral("ex");
    case kind::CapHeight: return QStringLiteral("cap");
    case kind::CharWidth: return QStringLiteral("ch");
    case kind::Pixel: return QStringLiteral("px");
    case kind::Degree: return QStringLiteral("deg");
    case kind::Grad: return QStringLiteral("grad");
    case kind::Radian: return QStringLiteral("rad");
    case kind::Hertz: return QStringLiteral("Hz");
    case kind::Kilohertz: return QStringLiteral("kHz");
    case kind::Second: return QStringLiteral("s");
    case kind::Millisecond: return QStringLiteral("ms");
    default: return QString();
    }
}

StyleValue::StyleValue(int k)
{
    if (k >= kind::Auto && k <= kind::Normal)
        m_kind = k;
}

void StyleValue::reset()
{
    m_kind = kind::Null;
    m_integer = 0;
    m_number = 0;
    m_text = QString();
}

void StyleValue::setPlain(int k)
{
    reset();
    m_kind = k;
}

void StyleValue::setIntegerOrKeyword(std::int32_t value, int k)
{
    reset();
    if (k != kind::Integer && k != kind::Keyword)
        return;
    m_kind = k;
    m_integer = value;
}

void StyleValue::setPercent(float fraction)
{
    reset();
    m_kind = kind::Percent;
    m_number = fraction;
}

void StyleValue::setFloat(float value, int k)
{
    reset();
    // Percent itself is refused here, as setPercent is its way in: 90 leaves a null cell, 91
    // stores a plain number.
    if (k <= kind::Percent)
        return;
    m_kind = k;
    m_number = value;
}

void StyleValue::setColor(std::uint32_t colour)
{
    reset();
    m_kind = kind::Color;
    // The colour's 32 bits share the integer payload; color() casts them back, so 0xFF000000 is
    // negative in m_integer but comes out unchanged.
    m_integer = std::int32_t(colour);
}

void StyleValue::setText(const QString& text, int k)
{
    reset();
    if (!isTextKind(k))
        return;
    m_kind = k;
    // A null string is stored as an empty non-null one, so a text cell does not hand out a null
    // QString.
    m_text = text.isNull() ? QStringLiteral("") : text;
}

void StyleValue::copyFrom(const StyleValue& other)
{
    if (this == &other)
        return;
    m_kind = other.m_kind;
    m_integer = other.m_integer;
    m_number = other.m_number;
    m_text = other.m_text;
}

bool StyleValue::operator==(const StyleValue& other) const
{
    if (m_kind != other.m_kind)
        return false;
    if (isTextKind(m_kind))
        return compareNamesNoCase(m_text, other.m_text) == 0;
    if (m_kind == kind::Integer || m_kind == kind::Keyword || m_kind == kind::Color)
        return m_integer == other.m_integer;
    // Kinds without a payload also end here; their m_number is 0 on both sides, so two Auto cells
    // are equal.
    return m_number == other.m_number;
}

void StyleBox::setAllNull()
{
    top.reset();
    right.reset();
    bottom.reset();
    left.reset();
}

}  // namespace sarvik2
