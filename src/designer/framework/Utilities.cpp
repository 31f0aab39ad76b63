/*
 * Offers text, string resource, wheel, dither and cursor helpers. String loading runs in layers:
 * the installed source yields ANSI bytes, LoadAnsiString cuts them to size, and loadString or
 * LoadOleString converts them. The source and the wheel setting live in function-local statics,
 * made on first use; the rest keeps no shared state.
 */
#include "designer/framework/Utilities.h"

#include "designer/framework/TextConvert.h"
#include "platform/com/BStr.h"
#include "platform/com/Color.h"

#include <QApplication>
#include <QBrush>
#include <QImage>
#include <QColor>
#include <QCursor>

#include <algorithm>
#include <cstdio>
#include <cstring>

namespace sarvik2 {

namespace {

StringSource& stringSource()
{
    static StringSource source;
    return source;
}

struct WheelState {
    bool known = false;
    UINT lines = 3;
};

WheelState& wheel()
{
    static WheelState state;
    return state;
}

} // namespace

int GuidToString(REFGUID g, char* buffer)
{
    // The text is 38 characters, braces and hyphens included, so 39 bytes hold it with its
    // terminator.
    return std::snprintf(buffer, 39, "{%08lX-%04X-%04X-%02X%02X-%02X%02X%02X%02X%02X%02X}", (unsigned long)g.Data1,
                         unsigned(g.Data2), unsigned(g.Data3), g.Data4[0], g.Data4[1], g.Data4[2], g.Data4[3],
                         g.Data4[4], g.Data4[5], g.Data4[6], g.Data4[7]);
}

OLECHAR* AnsiToOleString(const char* text, int kind)
{
    if (!text || (kind != 0 && kind != 1))
        return nullptr;
    const QString wide = fromAnsi(text);
    if (kind == 0)
        return SysAllocStringLen(reinterpret_cast<const OLECHAR*>(wide.utf16()), UINT(wide.size()));
    // Task memory carries no length of its own, so the terminator is copied along.
    const std::size_t bytes = std::size_t(wide.size() + 1) * sizeof(OLECHAR);
    auto* out = static_cast<OLECHAR*>(CoTaskMemAlloc(bytes));
    if (out)
        std::memcpy(out, wide.utf16(), bytes);
    return out;
}

void setStringSource(StringSource source)
{
    stringSource() = std::move(source);
}

bool LoadAnsiString(UINT id, int bufferBytes, QByteArray* text)
{
    QByteArray found;
    if (!stringSource() || !stringSource()(id, &found))
        return false;
    *text = found.left(std::max(0, bufferBytes - 1));
    return true;
}

QString loadString(UINT id)
{
    QByteArray text;
    // The 255 includes the terminator, so at most 254 bytes of text come through.
    return LoadAnsiString(id, 255, &text) ? fromAnsi(text.constData()) : QString();
}

OLECHAR* LoadOleString(UINT id, int kind)
{
    QByteArray text;
    if (!LoadAnsiString(id, 512, &text))
        return nullptr;
    return AnsiToOleString(text.constData(), kind);
}

void InitMouseWheel()
{
    wheel() = WheelState();
}

UINT GetWheelScrollLines(BOOL refresh)
{
    WheelState& w = wheel();
    if (!w.known || refresh) {
        // Without a QApplication the answer is 3. That value is kept as well, until a refresh or
        // InitMouseWheel.
        w.lines = qobject_cast<QApplication*>(QCoreApplication::instance()) ? UINT(QApplication::wheelScrollLines()) : 3;
        w.known = true;
    }
    return w.lines;
}

HBITMAP CreateDitherBitmap(BOOL monochrome)
{
    QImage image(8, 8, monochrome ? QImage::Format_Mono : QImage::Format_RGB32);
    const QRgb clear = monochrome ? qRgb(0, 0, 0) : fromColorRef(GetSysColor(COLOR_BTNFACE)).rgb();
    const QRgb set = monochrome ? qRgb(255, 255, 255) : fromColorRef(GetSysColor(COLOR_BTNHIGHLIGHT)).rgb();
    // The one-bit image stores indexes into this table, so 0 shows as clear and 1 as set; the
    // 32-bit image stores the colours themselves.
    if (monochrome)
        image.setColorTable({clear, set});
    for (int y = 0; y < 8; ++y) {
        for (int x = 0; x < 8; ++x) {
            // Pixel (0,0) is set, (1,0) and (0,1) are clear, and (1,1) is set again.
            const bool on = (x + y) % 2 == 0;
            if (monochrome)
                image.setPixel(x, y, on ? 1 : 0);
            else
                image.setPixel(x, y, on ? set : clear);
        }
    }
    return image;
}

QBrush CreateBitmapBrush(BOOL monochrome)
{
    // The brush repeats the image; as its sides are even, the checkerboard runs on unbroken from
    // tile to tile.
    return QBrush(CreateDitherBitmap(monochrome));
}

FWaitCursor::FWaitCursor()
{
    // Qt keeps override cursors on a stack, so these objects may nest. m_shown makes the
    // destructor take off only a cursor that this object put on.
    if (qobject_cast<QGuiApplication*>(QCoreApplication::instance())) {
        QGuiApplication::setOverrideCursor(Qt::WaitCursor);
        m_shown = true;
    }
}

FWaitCursor::~FWaitCursor()
{
    if (m_shown)
        QGuiApplication::restoreOverrideCursor();
}

} // namespace sarvik2
