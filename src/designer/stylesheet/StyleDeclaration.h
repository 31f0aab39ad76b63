#pragma once

// The set of property values one style assigns: fifteen groups of cells, created as properties of
// each group are set, and the order in which the properties were set.

#include "designer/framework/Base.h"
#include "designer/framework/FPtrArray.h"
#include "designer/framework/FWString.h"
#include "designer/stylesheet/NameTables.h"
#include "designer/stylesheet/StyleValue.h"

#include <array>
#include <memory>

namespace com {
class IStream;
}

namespace sarvik2 {

// Groups keep their members in this order: the style-sheet stream writes them member by member.
struct CSSGroup {
    virtual ~CSSGroup() = default;
};

struct CSSFont : CSSGroup {
    static constexpr int kIndex = 0;
    StyleValue fontFamily{kind::Inherit}, fontStyle{kind::Inherit}, fontVariant{kind::Inherit},
        fontWeight{kind::Inherit}, fontSize{kind::Inherit}, fontSizeAdjust{kind::Inherit},
        fontStretch{kind::Inherit};
};

struct CSSColor : CSSGroup {
    static constexpr int kIndex = 1;
    StyleValue color{kind::Inherit}, backgroundColor{kind::Inherit}, backgroundImage{kind::Inherit},
        backgroundRepeat{kind::Inherit}, backgroundAttachment{kind::Inherit},
        backgroundXPosition{kind::Inherit}, backgroundYPosition{kind::Inherit};
    StyleValue reserved{kind::Inherit};  // no property of its own; the rule object uses it
    std::unique_ptr<StyleValueList> cursor;
    StyleValue opacity{kind::Inherit};
};

struct CSSText : CSSGroup {
    static constexpr int kIndex = 2;
    StyleValue wordSpacing{kind::Inherit}, letterSpacing{kind::Inherit}, textDecoration{kind::Inherit},
        verticalAlign{kind::Inherit}, textTransform{kind::Inherit}, textAlign{kind::Inherit},
        textIndent{kind::Inherit};
    std::unique_ptr<StyleShadowList> textShadow;
    StyleValue unicodeBidi{kind::Inherit}, lineHeight{kind::Inherit}, whiteSpace{kind::Inherit};
};

struct CSSMargin : CSSGroup {
    static constexpr int kIndex = 3;
    std::unique_ptr<StyleBox> margin, padding, borderWidth, borderColor, borderStyle, borderRadius;
    StyleValue outlineWidth{kind::Inherit}, outlineColor{kind::Inherit}, outlineStyle{kind::Inherit};
    std::unique_ptr<StyleBox> outlineRadius;
    StyleValue floatEdge{kind::Inherit};
};

struct CSSPosition : CSSGroup {
    static constexpr int kIndex = 4;
    StyleValue position{kind::Inherit}, width{kind::Inherit}, minWidth{kind::Inherit}, maxWidth{kind::Inherit},
        height{kind::Inherit}, minHeight{kind::Inherit}, maxHeight{kind::Inherit}, boxSizing{kind::Inherit};
    std::unique_ptr<StyleBox> offsets;
    StyleValue zIndex{kind::Inherit};
};

struct CSSList : CSSGroup {
    static constexpr int kIndex = 5;
    StyleValue listStyleType{kind::Inherit}, listStyleImage{kind::Inherit}, listStylePosition{kind::Inherit};
};

struct CSSDisplay : CSSGroup {
    static constexpr int kIndex = 6;
    StyleValue direction{kind::Inherit}, display{kind::Inherit}, floatValue{kind::Inherit}, clear{kind::Inherit};
    std::unique_ptr<StyleBox> clip;
    StyleValue overflow{kind::Inherit}, visibility{kind::Inherit};
};

struct CSSTable : CSSGroup {
    static constexpr int kIndex = 7;
    StyleValue borderCollapse{kind::Inherit}, borderXSpacing{kind::Inherit}, borderYSpacing{kind::Inherit},
        captionSide{kind::Inherit}, emptyCells{kind::Inherit}, tableLayout{kind::Inherit};
};

struct CSSBreaks : CSSGroup {
    static constexpr int kIndex = 8;
    StyleValue orphans{kind::Inherit}, widows{kind::Inherit}, page{kind::Inherit}, pageBreakAfter{kind::Inherit},
        pageBreakBefore{kind::Inherit}, pageBreakInside{kind::Inherit};
};

struct CSSPage : CSSGroup {
    static constexpr int kIndex = 9;
    StyleValue marks{kind::Inherit}, sizeWidth{kind::Inherit}, sizeHeight{kind::Inherit};
};

struct CSSContent : CSSGroup {
    static constexpr int kIndex = 10;
    std::unique_ptr<StyleValueList> content;
    std::unique_ptr<StylePairList> counterIncrement, counterReset;
    StyleValue markerOffset{kind::Inherit};
    std::unique_ptr<StylePairList> quotes;
};

struct CSSUserInterface : CSSGroup {
    static constexpr int kIndex = 11;
    StyleValue userInput{kind::Inherit}, userModify{kind::Inherit}, userSelect{kind::Inherit};
    std::unique_ptr<StyleValueList> keyEquivalent;
    StyleValue userFocus{kind::Inherit}, resizer{kind::Inherit}, behavior{kind::Inherit};
};

struct CSSAural : CSSGroup {
    static constexpr int kIndex = 12;
    StyleValue azimuth{kind::Inherit}, elevation{kind::Inherit}, cueAfter{kind::Inherit}, cueBefore{kind::Inherit},
        pauseAfter{kind::Inherit}, pauseBefore{kind::Inherit}, pitch{kind::Inherit}, pitchRange{kind::Inherit},
        playDuring{kind::Inherit}, playDuringFlags{kind::Inherit}, richness{kind::Inherit}, speak{kind::Inherit},
        speakHeader{kind::Inherit}, speakNumeral{kind::Inherit}, speakPunctuation{kind::Inherit},
        speechRate{kind::Inherit}, stress{kind::Inherit}, voiceFamily{kind::Inherit}, volume{kind::Inherit};
};

struct CSSLine : CSSGroup {
    static constexpr int kIndex = 13;
    StyleValue lineColor{kind::Inherit}, lineWeight{kind::Inherit}, lineStyle{kind::Inherit},
        multiLine{kind::Inherit};
};

struct CSSMisc : CSSGroup {
    static constexpr int kIndex = 14;
    StyleValue canGrow{kind::Inherit}, canShrink{kind::Inherit}, charSet{kind::Inherit};
};

inline constexpr int kStyleGroupCount = 15;

// The twenty-four shorthands, which have no cell of their own.
bool IsShorthand(int property);

class StyleDeclaration {
public:
    StyleDeclaration();
    ~StyleDeclaration();
    StyleDeclaration(const StyleDeclaration&) = delete;
    StyleDeclaration& operator=(const StyleDeclaration&) = delete;

    // Stores a copy; a set property moves to the end of the order list, a null one leaves it.
    HRESULT SetValue(int property, const StyleValue& value);
    // An absent group or box gives null; an absent list leaves the caller's cell as it was.
    HRESULT GetValue(int property, StyleValue* value) const;
    // Every cell null, the order list empty; groups stay allocated.
    void Clear();

    // The declaration as style text, "name: value; " for each property of the order list in turn.
    void ToText(FWString* text) const;
    // Appends one property's value text; false when nothing was appended.
    bool GetValueText(int property, FWString* text) const;
    // Appends a cell's text; false for a null cell.
    static bool AppendValueText(int property, const StyleValue& value, FWString* text);

    // The group with that index, nullptr while absent.
    template <class Group>
    Group* group() const
    {
        return static_cast<Group*>(m_groups[Group::kIndex].get());
    }
    CSSGroup* groupAt(int index) const { return m_groups[index].get(); }
    // Property identifiers, oldest first; nullptr until the first SetValue or load.
    const FPtrArray* orderList() const { return m_order.get(); }
    FPtrArray* orderList() { return m_order.get(); }
    // Makes the order list when there is none yet (a load fills it).
    FPtrArray& ensureOrderList();
    // Places a loaded group; the declaration owns it.
    void adoptGroup(int index, std::unique_ptr<CSSGroup> group);
    // A property's cell as the rule object reads and writes it, the order list left alone: with
    // create its group and box (or first list entry, dropping the entries after it) are made when
    // missing; without, nullptr while one of them is absent or the property has no cell.
    StyleValue* CellOf(int property, bool create);
    const StyleValue* CellOf(int property) const;
    // Exchanges groups and order lists; a load fills a new declaration and takes it over this way.
    void SwapContents(StyleDeclaration& other) noexcept;

    // Mode -1 writes the fifteen group records, any other mode reads them: every group is
    // replaced and the order list holds the properties read as set. A damaged record fails with
    // E_STYLE_STREAM and leaves the declaration as it was.
    HRESULT Persist(com::IStream* stream, int mode);

private:
    enum class Access { Read, Write };
    struct Place;
    Place locate(int property, Access access);
    template <class Group>
    Group* groupFor(Access access);

    NameTableHold m_names;
    std::array<std::unique_ptr<CSSGroup>, kStyleGroupCount> m_groups;
    std::unique_ptr<FPtrArray> m_order;
};

}  // namespace sarvik2
