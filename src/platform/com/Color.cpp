/*
 * Answers system colour queries from a Qt palette and converts between COLORREF and QColor. An
 * index goes through roleOf to a palette group and role, and currentPalette supplies the colour:
 * the palette set with setSystemColors if there is one, else the application's. OleTranslateColor
 * uses the same path for OLE colours that name a system colour. Nothing is cached, so a changed
 * palette shows in the next query.
 */
#include "platform/com/Color.h"

#include <QGuiApplication>
#include <QPalette>

#include <optional>

namespace com {

namespace {

// Empty means that no palette has been set and the application's own applies.
std::optional<QPalette>& installed()
{
    static std::optional<QPalette> palette;
    return palette;
}

// The group is kept beside the role because COLOR_GRAYTEXT takes its colour from the Disabled
// group, while the other indexes use Active.
struct RoleOf {
    QPalette::ColorGroup group;
    QPalette::ColorRole role;
};

// The one map of system colour indexes to palette roles.
std::optional<RoleOf> roleOf(int index)
{
    constexpr auto A = QPalette::Active;
    // Several indexes share a role, so they cannot differ in colour: COLOR_MENU, COLOR_MENUBAR and
    // COLOR_BACKGROUND all give Window.
    switch (index) {
    case COLOR_SCROLLBAR: return RoleOf{A, QPalette::Button};
    case COLOR_BACKGROUND: return RoleOf{A, QPalette::Window};
    case COLOR_ACTIVECAPTION: return RoleOf{A, QPalette::Highlight};
    case COLOR_INACTIVECAPTION: return RoleOf{A, QPalette::Mid};
    case COLOR_MENU: return RoleOf{A, QPalette::Window};
    case COLOR_WINDOW: return RoleOf{A, QPalette::Base};
    case COLOR_WINDOWFRAME: return RoleOf{A, QPalette::Shadow};
    case COLOR_MENUTEXT: return RoleOf{A, QPalette::WindowText};
    case COLOR_WINDOWTEXT: return RoleOf{A, QPalette::Text};
    case COLOR_CAPTIONTEXT: return RoleOf{A, QPalette::HighlightedText};
    case COLOR_ACTIVEBORDER: return RoleOf{A, QPalette::Button};
    case COLOR_INACTIVEBORDER: return RoleOf{A, QPalette::Button};
    case COLOR_APPWORKSPACE: return RoleOf{A, QPalette::Dark};
    case COLOR_HIGHLIGHT: return RoleOf{A, QPalette::Highlight};
    case COLOR_HIGHLIGHTTEXT: return RoleOf{A, QPalette::HighlightedText};
    case COLOR_BTNFACE: return RoleOf{A, QPalette::Button};
    case COLOR_BTNSHADOW: return RoleOf{A, QPalette::Dark};
    case COLOR_GRAYTEXT: return RoleOf{QPalette::Disabled, QPalette::Text};
    case COLOR_BTNTEXT: return RoleOf{A, QPalette::ButtonText};
    case COLOR_INACTIVECAPTIONTEXT: return RoleOf{A, QPalette::Midlight};
    case COLOR_BTNHIGHLIGHT: return RoleOf{A, QPalette::Light};
    case COLOR_3DDKSHADOW: return RoleOf{A, QPalette::Shadow};
    case COLOR_3DLIGHT: return RoleOf{A, QPalette::Midlight};
    case COLOR_INFOTEXT: return RoleOf{A, QPalette::ToolTipText};
    case COLOR_INFOBK: return RoleOf{A, QPalette::ToolTipBase};
    case COLOR_HOTLIGHT: return RoleOf{A, QPalette::Link};
    case COLOR_GRADIENTACTIVECAPTION: return RoleOf{A, QPalette::Highlight};
    case COLOR_GRADIENTINACTIVECAPTION: return RoleOf{A, QPalette::Mid};
    case COLOR_MENUHILIGHT: return RoleOf{A, QPalette::Highlight};
    case COLOR_MENUBAR: return RoleOf{A, QPalette::Window};
    default: return std::nullopt;
    }
}

QPalette currentPalette()
{
    if (installed())
        return *installed();
    // The cast gives null when there is no application object or it is one without a GUI; a
    // default palette then serves.
    if (qobject_cast<QGuiApplication*>(QCoreApplication::instance()))
        return QGuiApplication::palette();
    return QPalette();
}

} // namespace

// Red goes in the lowest byte, so (255, 128, 0) becomes 0x000080FF. Alpha is dropped, and
// fromColorRef gives back an opaque colour.
COLORREF toColorRef(const QColor& color)
{
    return RGB(color.red(), color.green(), color.blue());
}

QColor fromColorRef(COLORREF color)
{
    return QColor(GetRValue(color), GetGValue(color), GetBValue(color));
}

QColor sysColor(int index)
{
    return fromColorRef(GetSysColor(index));
}

COLORREF GetSysColor(int index)
{
    const auto r = roleOf(index);
    // An unknown index gives 0, which is also black; OleTranslateColor therefore asks roleOf
    // itself to tell the two apart.
    if (!r)
        return 0;
    return toColorRef(currentPalette().color(r->group, r->role));
}

HRESULT OleTranslateColor(OLE_COLOR color, HPALETTE, COLORREF* out)
{
    COLORREF result;
    // The top byte tells the form. With 0x00 or 0x02 the low 24 bits are the colour itself, so
    // 0x020000FF gives 0x000000FF, red. With 0x80 they are a system colour index, so 0x8000000F
    // asks for index 15. Other values are refused, and *out is then left untouched.
    switch (color >> 24) {
    case 0x00:
    case 0x02:
        result = color & 0x00FFFFFF;
        break;
    case 0x80: {
        const DWORD index = color & 0x00FFFFFF;
        if (index > 0xFF || !roleOf(int(index)))
            return E_INVALIDARG;
        result = GetSysColor(int(index));
        break;
    }
    default:
        return E_INVALIDARG;
    }
    // A null out is allowed: the call then just checks whether the colour can be translated.
    if (out)
        *out = result;
    return S_OK;
}

void setSystemColors(const QPalette& palette)
{
    installed() = palette;
}

void resetSystemColors()
{
    installed().reset();
}

// Only builds the palette; it takes effect once passed to setSystemColors. Roles not named here
// keep the values of a default QPalette.
QPalette classicSystemColors()
{
    QPalette p;
    const auto set = [&p](QPalette::ColorRole role, COLORREF c) { p.setColor(role, fromColorRef(c)); };
    set(QPalette::Window, RGB(0xC0, 0xC0, 0xC0));
    set(QPalette::WindowText, RGB(0, 0, 0));
    set(QPalette::Base, RGB(0xFF, 0xFF, 0xFF));
    set(QPalette::Text, RGB(0, 0, 0));
    set(QPalette::Button, RGB(0xC0, 0xC0, 0xC0));
    set(QPalette::ButtonText, RGB(0, 0, 0));
    set(QPalette::Light, RGB(0xFF, 0xFF, 0xFF));
    set(QPalette::Midlight, RGB(0xC0, 0xC0, 0xC0));
    set(QPalette::Mid, RGB(0x80, 0x80, 0x80));
    set(QPalette::Dark, RGB(0x80, 0x80, 0x80));
    set(QPalette::Shadow, RGB(0, 0, 0));
    set(QPalette::Highlight, RGB(0, 0, 0x80));
    set(QPalette::HighlightedText, RGB(0xFF, 0xFF, 0xFF));
    set(QPalette::ToolTipBase, RGB(0xFF, 0xFF, 0xE1));
    set(QPalette::ToolTipText, RGB(0, 0, 0));
    set(QPalette::Link, RGB(0, 0, 0xFF));
    // Setting a role without a group sets it for all groups, so this must come after Text is set
    // above, or grey text would turn black.
    p.setColor(QPalette::Disabled, QPalette::Text, fromColorRef(RGB(0x80, 0x80, 0x80)));
    return p;
}

} // namespace com
