/*
 * Lends out one lazily begun QPainter per device, together with the font and resolution that
 * drawing and measuring share. The selected font outlives each painting: end() drops the painter,
 * and the next painter() call sets the font again.
 */
#include "platform/com/Handles.h"

#include <QFont>
#include <QFontMetricsF>
#include <QGuiApplication>
#include <QPaintDevice>
#include <QPainter>

namespace com {

DeviceContext::DeviceContext(QPaintDevice* device, Kind kind)
    : m_device(device)
    , m_kind(kind)
{
}

DeviceContext::~DeviceContext()
{
    end();
}

QPainter* DeviceContext::painter()
{
    if (m_kind == Kind::Printer || !m_device)
        return nullptr;
    if (!m_painter) {
        auto p = std::make_unique<QPainter>();
        // The painter is kept only once begin() succeeds, so a failed start leaves nothing behind
        // and the next call tries again.
        if (!p->begin(m_device))
            return nullptr;
        if (m_font)
            p->setFont(*m_font);
        m_painter = std::move(p);
    }
    return m_painter.get();
}

void DeviceContext::end()
{
    if (m_painter) {
        m_painter->end();
        m_painter.reset();
    }
}

int DeviceContext::dpiX() const
{
    return m_device ? m_device->logicalDpiX() : 96;
}

int DeviceContext::dpiY() const
{
    return m_device ? m_device->logicalDpiY() : 96;
}

HFONT DeviceContext::selectFont(HFONT font)
{
    HFONT old = std::move(m_font);
    m_font = std::move(font);
    // Selecting null leaves a running painter's font as it was.
    if (m_painter && m_font)
        m_painter->setFont(*m_font);
    return old;
}

QFontMetricsF DeviceContext::fontMetrics() const
{
    const QFont f = m_font ? *m_font : QGuiApplication::font();
    return m_device ? QFontMetricsF(f, m_device) : QFontMetricsF(f);
}

} // namespace com
