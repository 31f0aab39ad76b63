#include "designerhost/HostToolbars.h"

#include "designerhost/HostPrinter.h"
#include "platform/settings/Registry.h"
#include "reportengine/Report.h"

#include <QColor>
#include <QDir>
#include <QFile>
#include <QPrinter>
#include <QStandardPaths>

#include <new>

namespace designerhost {

HRESULT HostToolbarEvents::QueryInterface(REFIID riid, void** ppv)
{
    if (!ppv)
        return E_POINTER;
    *ppv = riid == IID_IUnknown ? this : nullptr;
    return *ppv ? S_OK : E_NOINTERFACE;
}

HRESULT HostToolbarEvents::NotifyTool(int id, int tag)
{
    m_show(QStringLiteral("Tool %1 (tag %2)").arg(id).arg(tag));
    return S_OK;
}

HRESULT HostToolbarEvents::NotifyToolAlt(int id, int tag)
{
    m_show(QStringLiteral("Tool %1 arrow (tag %2)").arg(id).arg(tag));
    return S_OK;
}

HRESULT HostToolbarEvents::NotifyColor(int tag, COLORREF colour)
{
    static const char* const kGroups[] = {"back", "text", "line"};
    if (tag >= 0 && tag < 3 && m_colours)
        m_colours[tag] = colour;
    const QColor c = fromColorRef(colour);
    m_show(QStringLiteral("Colour %1 (%2)").arg(c.name(), tag >= 0 && tag < 3 ? QString::fromLatin1(kGroups[tag]) : QString::number(tag)));
    return S_OK;
}

HRESULT HostToolbarEvents::NotifyListIndex(int id, int index)
{
    m_show(QStringLiteral("List %1: item %2").arg(id).arg(index));
    return S_OK;
}

HRESULT HostToolbarEvents::NotifyFontSize(CY size)
{
    m_show(QStringLiteral("Font size %1").arg(double(size.int64) / 10000.0));
    return S_OK;
}

HRESULT HostToolbarEvents::NotifyBand(BSTR name, BOOL opened)
{
    m_show(QStringLiteral("Band %1 %2").arg(bstrToQString(name), opened ? QStringLiteral("opened") : QStringLiteral("closed")));
    return S_OK;
}

HRESULT HostToolbarEvents::NotifyReset()
{
    m_show(QStringLiteral("Toolbars reset"));
    return S_OK;
}

HostPrinterSource* HostPrinterSource::create(const reportengine::Report& report)
{
    return new (std::nothrow) HostPrinterSource(report);
}

HostPrinterSource::HostPrinterSource(const reportengine::Report& report)
    : m_report(report)
{
}

HostPrinterSource::~HostPrinterSource() = default;

HRESULT HostPrinterSource::get_hDC(HDC* dc)
{
    if (!dc)
        return E_POINTER;
    *dc = printerContext(m_report, m_printers);
    return S_OK;
}

QString ensureLayoutFolder()
{
    registry::Key key;
    if (registry::createKey(registry::HKEY_CURRENT_USER, QStringLiteral("Software\\Zekkar\\Quillon"), &key)
        != registry::ERROR_SUCCESS)
        return QString();
    quint32 type = 0;
    QByteArray data;
    if (registry::queryValue(key, QStringLiteral("P100"), &type, &data) == registry::ERROR_SUCCESS) {
        const qsizetype end = data.indexOf('\0');
        const QString folder = QString::fromLocal8Bit(data.left(end >= 0 ? end : data.size()));
        if (!folder.isEmpty())
            return folder;
    }
    const QString folder =
        QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation) + QStringLiteral("/Vantrel/Sarvik2");
    QDir().mkpath(folder);
    QByteArray value = folder.toLatin1();
    value.append('\0');
    registry::setValue(key, QStringLiteral("P100"), registry::REG_SZ, value);
    return folder;
}

} // namespace designerhost
