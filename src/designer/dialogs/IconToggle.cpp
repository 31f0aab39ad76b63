/*
 * Paints one icon, picked by index from a list of resource ids, on the button-face colour. AddIcon
 * stores just the id; the image is loaded again at each paint, so SetIndex needs only to change
 * the index and ask for a repaint.
 */
#include "designer/dialogs/IconToggle.h"

#include "designer/framework/Base.h"
#include "designer/server/Module.h"
#include "platform/com/Color.h"

#include <QEvent>
#include <QPainter>
#include <QWidget>

namespace sarvik2 {

QImage LoadIconResource(int id)
{
    QByteArray data;
    if (!findResource(QStringLiteral("ICON"), id, &data, false))
        return QImage();
    return QImage::fromData(data);
}

CIconToggle::CIconToggle()
{
    RegisterClass("ZkQnDIconToggle");
}

void CIconToggle::AddIcon(int resourceId)
{
    m_icons.push_back(resourceId);
}

void CIconToggle::SetIndex(int index)
{
    m_index = index;
    // Before a window is attached the index is just stored, and the first paint uses it.
    if (QWidget* w = hWnd())
        w->update();
}

bool CIconToggle::WindowProc(QObject* target, QEvent* event)
{
    QWidget* w = hWnd();
    if (w && target == w && event->type() == QEvent::Paint) {
        QPainter p(w);
        p.fillRect(w->rect(), fromColorRef(GetSysColor(COLOR_BTNFACE)));
        // An index outside the list, or index 0 while the list is still empty, leaves the plain
        // background.
        if (m_index >= 0 && size_t(m_index) < m_icons.size()) {
            const QImage icon = LoadIconResource(m_icons[size_t(m_index)]);
            if (!icon.isNull())
                p.drawImage(0, 0, icon);
        }
        return true;
    }
    return FWnd::WindowProc(target, event);
}

} // namespace sarvik2
