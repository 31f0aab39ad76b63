/*
 * Gives dialogs and pages small services: the library's folder, font height, a control's text,
 * copying of enumerator elements and painting of 3D borders. The functions share no state.
 * CopyVariantElement and ReleaseVariantElement are a pair with the same size test, so that a
 * reference added by the first is dropped by the second. DrawEdge builds its border from up to two
 * calls of frame.
 */
#include "designer/framework/Helpers.h"

#include "designer/framework/DialogTemplate.h"
#include "designer/server/Module.h"
#include "platform/com/Color.h"

#include <QAbstractButton>
#include <QComboBox>
#include <QFile>
#include <QFont>
#include <QFontMetrics>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QPlainTextEdit>
#include <QWidget>

#include <cstring>

namespace sarvik2 {

int ModuleDirLength(char* buffer)
{
    // The cut at 259 bytes leaves room for the terminator in a 260-byte buffer.
    const QByteArray path = QFile::encodeName(modulePath()).left(259);
    std::memcpy(buffer, path.constData(), size_t(path.size()));
    buffer[path.size()] = '\0';
    const qsizetype slash = path.lastIndexOf('/');
    // For "/opt/app/lib.so" the last slash is at 8 and the result is 9: the length of the folder
    // with its slash.
    return int(slash < 0 ? path.size() : slash + 1);
}

int FontTextHeight(const HFONT& font)
{
    return QFontMetrics(font ? *font : QFont()).height();
}

void GetDlgItemBstr(QWidget* dialog, int id, BSTR* text)
{
    if (!text)
        return;
    // The old value is freed first, so *text must come in as null or as a valid BSTR.
    SysFreeString(*text);
    *text = nullptr;
    QWidget* control = dialogItem(dialog, id);
    // Stays null when the control is missing or of another kind; the caller then gets an empty
    // BSTR, not a null one.
    QString value;
    if (auto* edit = qobject_cast<QLineEdit*>(control))
        value = edit->text();
    else if (auto* box = qobject_cast<QComboBox*>(control))
        value = box->currentText();
    else if (auto* plain = qobject_cast<QPlainTextEdit*>(control))
        value = plain->toPlainText();
    else if (auto* button = qobject_cast<QAbstractButton*>(control))
        value = button->text();
    else if (auto* label = qobject_cast<QLabel*>(control))
        value = label->text();
    // The text whole, as the control holds it: a person's text is Unicode.
    *text = bstrFromQString(value.isNull() ? QStringLiteral("") : value);
}

void CopyVariantElement(void* destination, const void* source, ULONG size)
{
    std::memcpy(destination, source, size);
    // With 8-byte pointers this means 16 bytes or more; a smaller element is copied as plain
    // bytes. The type is not looked at, so bytes 8 onward must hold an object pointer or null.
    if (size >= 8 + sizeof(void*)) {
        IUnknown* object = nullptr;
        std::memcpy(&object, static_cast<const unsigned char*>(source) + 8, sizeof(object));
        if (object)
            object->AddRef();
    }
}

void ReleaseVariantElement(void* element, ULONG size)
{
    if (size >= 8 + sizeof(void*)) {
        IUnknown* object = nullptr;
        std::memcpy(&object, static_cast<const unsigned char*>(element) + 8, sizeof(object));
        if (object)
            object->Release();
    }
}

namespace {

// One frame: the top and left sides in one colour, the bottom and right in the other.
void frame(QPainter& p, const RECT& r, int topLeft, int bottomRight)
{
    const int l = r.left, t = r.top, rr = r.right - 1, b = r.bottom - 1;
    if (rr < l || b < t)
        return;
    p.setPen(fromColorRef(GetSysColor(topLeft)));
    // The top and left lines stop one pixel short, which leaves the top-right and bottom-left
    // corners to the second colour. In a rectangle from 0 to 10 the top runs 0 to 8 and the bottom
    // 0 to 9.
    p.drawLine(l, t, std::max(l, rr - 1), t);
    p.drawLine(l, t, l, std::max(t, b - 1));
    p.setPen(fromColorRef(GetSysColor(bottomRight)));
    p.drawLine(l, b, rr, b);
    p.drawLine(rr, t, rr, b);
}

} // namespace

void DrawEdge(QPainter& painter, const RECT& rect, UINT edge)
{
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing, false);
    RECT r = rect;
    if (edge & (BDR_RAISEDOUTER | BDR_SUNKENOUTER)) {
        if (edge & BDR_RAISEDOUTER)
            frame(painter, r, COLOR_3DLIGHT, COLOR_3DDKSHADOW);
        else
            frame(painter, r, COLOR_BTNSHADOW, COLOR_BTNHIGHLIGHT);
        // Only a drawn outer border moves the inner one in by a pixel.
        InflateRect(&r, -1, -1);
    }
    if (edge & BDR_RAISEDINNER)
        frame(painter, r, COLOR_BTNHIGHLIGHT, COLOR_BTNSHADOW);
    else if (edge & BDR_SUNKENINNER)
        frame(painter, r, COLOR_3DDKSHADOW, COLOR_3DLIGHT);
    painter.restore();
}

} // namespace sarvik2
