#pragma once

// One value of a style property, and the boxes and lists that hold several of them.

#include <QString>

#include <cstdint>
#include <memory>

namespace sarvik2 {

// The kinds of a value cell; float kinds lie above Number's 91 and carry their unit.
namespace kind {
enum : int {
    Null = 0,
    Auto = 1,
    Inherit = 2,
    None = 3,
    Normal = 4,
    String = 10,
    Url = 11,
    Attr = 12,
    Counter = 13,
    Counters = 14,
    Integer = 50,
    Keyword = 51,
    Color = 80,
    Percent = 90,
    Number = 91,
    Inch = 100,
    Foot = 101,
    Mile = 102,
    Millimetre = 207,
    Centimetre = 208,
    Metre = 210,
    Kilometre = 213,
    Point = 300,
    Pica = 301,
    DidotPoint = 400,
    Cicero = 401,
    Em = 800,
    En = 801,
    Ex = 802,
    CapHeight = 803,
    CharWidth = 804,
    Pixel = 900,
    Degree = 1000,
    Grad = 1001,
    Radian = 1002,
    Hertz = 2000,
    Kilohertz = 2001,
    Second = 3000,
    Millisecond = 3001,
};
}  // namespace kind

// The text written after a number of that kind ("pt", "%"); empty for plain numbers and unknown kinds.
QString UnitText(int kind);
inline bool isTextKind(int k) { return k >= kind::String && k <= kind::Counters; }
// Percentages, plain numbers and every unit.
inline bool isFloatKind(int k) { return k >= kind::Percent; }

class StyleValue {
public:
    // Kinds 0-4 only; any other kind gives null.
    explicit StyleValue(int kind = kind::Null);
    StyleValue(const StyleValue& other) { copyFrom(other); }
    StyleValue& operator=(const StyleValue& other)
    {
        copyFrom(other);
        return *this;
    }

    int kind() const { return m_kind; }
    bool isNull() const { return m_kind == kind::Null; }
    std::int32_t integer() const { return m_integer; }
    float number() const { return m_number; }
    std::uint32_t color() const { return std::uint32_t(m_integer); }
    const QString& text() const { return m_text; }

    void reset();
    void setInherit() { setPlain(kind::Inherit); }
    void setNone() { setPlain(kind::None); }
    void setNormal() { setPlain(kind::Normal); }
    void setAuto() { setPlain(kind::Auto); }
    // Kinds 50 and 51 only, otherwise the cell stays null.
    void setIntegerOrKeyword(std::int32_t value, int kind);
    void setPercent(float fraction);
    // Kinds above 91's percentage only.
    void setFloat(float value, int kind);
    void setColor(std::uint32_t colour);
    // Kinds 10-14 only.
    void setText(const QString& text, int kind);
    void copyFrom(const StyleValue& other);

    // Texts compare without regard to case; the payload compares as the kind reads it.
    bool operator==(const StyleValue& other) const;
    bool operator!=(const StyleValue& other) const { return !(*this == other); }

private:
    void setPlain(int kind);

    std::int32_t m_kind = kind::Null;
    std::int32_t m_integer = 0;
    float m_number = 0;
    QString m_text;
};

// Top, right, bottom, left; the radius boxes keep their corners clockwise from the top left.
struct StyleBox {
    StyleValue top{kind::Inherit};
    StyleValue right{kind::Inherit};
    StyleValue bottom{kind::Inherit};
    StyleValue left{kind::Inherit};

    StyleValue& side(int i) { return i == 0 ? top : i == 1 ? right : i == 2 ? bottom : left; }
    void setAllNull();
};

struct StyleValueList {
    StyleValue value{kind::Inherit};
    std::unique_ptr<StyleValueList> next;
};

// Counters: name, then integer; quotes: open text, then close text.
struct StylePairList {
    StyleValue first{kind::Inherit};
    StyleValue second{kind::Inherit};
    std::unique_ptr<StylePairList> next;
};

struct StyleShadowList {
    StyleValue color{kind::Inherit};
    StyleValue x{kind::Inherit};
    StyleValue y{kind::Inherit};
    StyleValue radius{kind::Inherit};
    std::unique_ptr<StyleShadowList> next;
};

}  // namespace sarvik2
