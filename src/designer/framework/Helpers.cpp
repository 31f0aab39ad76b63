#include "designer/framework/Helpers.h"

#include "designer/framework/DialogTemplate.h"
#include "designer/server/Module.h"
#include "designer/framework/TextConvert.h"

#include <QAbstractButton>
#include <QComboBox>
#include <QFile>
#include <QFont>
#include <QFontMetrics>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QWidget>

#include <cstring>

namespace sarvik2 {

int ModuleDirLength(char* buffer)
{
    const QByteArray path = QFile::encodeName(modulePath()).left(259);
    std::memcpy(buffer, path.constData(), size_t(path.size()));
    buffer[path.size()] = '\0';
    const qsizetype slash = path.lastIndexOf('/');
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
    SysFreeString(*text);
    *text = nullptr;
    QWidget* control = dialogItem(dialog, id);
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
    // Dialog texts pass through the ANSI code page, as every text handed to a window does.
    const QByteArray bytes = toAnsi(value);
    const QString ansi = fromAnsi(bytes.constData(), bytes.size());
    *text = bstrFromQString(ansi.isNull() ? QStringLiteral("") : ansi);
}

void CopyVariantElement(void* destination, const void* source, ULONG size)
{
    std::memcpy(destination, source, size);
    if (size >= 8 + sizeof(void*)) {
        IUnknown* object = nullptr;
        std::memcpy(&object, static_cast<const unsigned char*>(source) + 8, sizeof(object));
        if (object)
            object->AddRef();
    }
}

} // namespace sarvik2
