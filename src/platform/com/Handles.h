#pragma once

#include <memory>

class QFont;
class QFontMetricsF;
class QImage;
class QPaintDevice;
class QPainter;
class QWidget;

// The handle types, fixed for every part of the designer side:
// - a window handle is the window's QWidget* (null = none);
// - a device context is one DeviceContext over a QPaintDevice (a widget, an image or a QPrinter)
//   that hands out its QPainter while drawing; a printer context serves fonts and resolution and
//   never starts a print job;
// - a font handle is a shared QFont (null = none);
// - a bitmap handle is a QImage (a null image = none).
namespace com {

using HWND = QWidget*;
using HFONT = std::shared_ptr<QFont>;
using HBITMAP = QImage;

class DeviceContext {
public:
    enum class Kind { Screen, Printer };
    explicit DeviceContext(QPaintDevice* device, Kind kind = Kind::Screen);
    ~DeviceContext();
    DeviceContext(const DeviceContext&) = delete;
    DeviceContext& operator=(const DeviceContext&) = delete;

    QPaintDevice* device() const { return m_device; }
    bool isPrinter() const { return m_kind == Kind::Printer; }
    // The painter, begun on first use; null for a printer context and when painting cannot begin.
    QPainter* painter();
    // Ends the painting begun by painter() (also done on destruction).
    void end();
    // Pixels per logical inch.
    int dpiX() const;
    int dpiY() const;
    // The font drawing and measuring use; selecting returns the one it replaces.
    HFONT selectFont(HFONT font);
    HFONT font() const { return m_font; }
    // Metrics of the selected font (the application font when none) on this device.
    QFontMetricsF fontMetrics() const;

private:
    QPaintDevice* m_device;
    Kind m_kind;
    std::unique_ptr<QPainter> m_painter;
    HFONT m_font;
};
using HDC = DeviceContext*;

} // namespace com
