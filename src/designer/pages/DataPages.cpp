#include "designer/pages/DataPages.h"
#include "designer/pages/DesignerSettings.h"

#include "designer/framework/FFileDialog.h"
#include "designer/framework/FPtrArray.h"
#include "designer/framework/Helpers.h"
#include "designer/framework/TextConvert.h"
#include "designer/framework/Utilities.h"
#include "designer/server/DataSources.h"
#include "designer/server/EngineInterfaces.h"
#include "platform/com/Activation.h"

#include <QAbstractButton>
#include <QComboBox>
#include <QDialog>

#include <new>
#include <optional>
#include <vector>

namespace sarvik2 {

namespace {

template <class I>
struct TextProperty {
    int control;
    HRESULT (I::*get)(BSTR*);
    HRESULT (I::*put)(BSTR);
};

const TextProperty<IQnDaoControl> kDao[] = {
    {1069, &IQnDaoControl::get_Connect, &IQnDaoControl::put_Connect},
    {1070, &IQnDaoControl::get_DatabaseName, &IQnDaoControl::put_DatabaseName},
    {1071, &IQnDaoControl::get_RecordSource, &IQnDaoControl::put_RecordSource},
    {1067, &IQnDaoControl::get_SystemDB, &IQnDaoControl::put_SystemDB},
    {1072, &IQnDaoControl::get_UserName, &IQnDaoControl::put_UserName},
    {1073, &IQnDaoControl::get_Password, &IQnDaoControl::put_Password},
};

const TextProperty<IQnRdoControl> kRdo[] = {
    {1069, &IQnRdoControl::get_Connect, &IQnRdoControl::put_Connect},
    {1065, &IQnRdoControl::get_DataSourceName, &IQnRdoControl::put_DataSourceName},
    {1074, &IQnRdoControl::get_SQL, &IQnRdoControl::put_SQL},
    {1072, &IQnRdoControl::get_UserName, &IQnRdoControl::put_UserName},
    {1073, &IQnRdoControl::get_Password, &IQnRdoControl::put_Password},
};

const TextProperty<IQnOledbControl> kOledb[] = {
    {1058, &IQnOledbControl::get_Provider, &IQnOledbControl::put_Provider},
    {1065, &IQnOledbControl::get_DataSourceName, &IQnOledbControl::put_DataSourceName},
    {1074, &IQnOledbControl::get_Source, &IQnOledbControl::put_Source},
    {1072, &IQnOledbControl::get_UserID, &IQnOledbControl::put_UserID},
    {1073, &IQnOledbControl::get_Password, &IQnOledbControl::put_Password},
    {1064, &IQnOledbControl::get_ConnectionString, &IQnOledbControl::put_ConnectionString},
};

const TextProperty<IQnXmlControl> kXml[] = {
    {5003, &IQnXmlControl::get_FileName, &IQnXmlControl::put_FileName},
    {5004, &IQnXmlControl::get_RecordsetPattern, &IQnXmlControl::put_RecordsetPattern},
};

template <class I>
ComPtr<I> firstAs(const CPropertyPage& page, const IID& iid)
{
    int position = 0;
    IUnknown* object = page.FirstObject(&position);
    ComPtr<I> typed;
    if (object && FAILED(object->QueryInterface(iid, reinterpret_cast<void**>(&typed))))
        typed.reset();
    return typed;
}

// Reads every mapped property into its control, whole (a connection string, SQL text, path or
// password keeps every character, as Apply writes each field back); false when the first object
// lacks the interface. A property that cannot be read is skipped.
template <class I, std::size_t N>
bool loadTexts(const CPropertyPage& page, const IID& iid, const TextProperty<I> (&map)[N])
{
    const ComPtr<I> object = firstAs<I>(page, iid);
    if (!object)
        return false;
    for (const TextProperty<I>& p : map) {
        BStr value;
        if (FAILED((object.get()->*p.get)(&value)))
            continue;
        setDialogItemText(page.hWnd(), p.control, value.toQString());
    }
    return true;
}

// Writes every mapped control to its property, in the table's order; an empty control gives an
// empty text, never a null one. A write the object refuses (it has told the person why: a
// database that does not exist) writes the properties written before it back as they were, and
// nothing after it: the object stays as it was, so that Cancel then leaves it untouched. The
// page keeps its texts as typed; the answer is that failure, and the focus goes to the refused
// control, so that the frame stays open on it. S_OK otherwise.
template <class I, std::size_t N>
HRESULT applyTexts(const CPropertyPage& page, const IID& iid, const TextProperty<I> (&map)[N])
{
    const ComPtr<I> object = firstAs<I>(page, iid);
    if (!object)
        return S_OK;
    // What each property held; one that cannot be read is not written back.
    std::vector<std::optional<BStr>> before;
    before.reserve(N);
    for (const TextProperty<I>& p : map) {
        BSTR held = nullptr;
        const bool read = SUCCEEDED((object.get()->*p.get)(&held));
        before.push_back(read ? std::optional<BStr>(BStr::attach(held)) : std::nullopt);
        if (!read)
            SysFreeString(held);
    }
    std::size_t written = 0;
    for (const TextProperty<I>& p : map) {
        BSTR value = nullptr;
        GetDlgItemBstr(page.hWnd(), p.control, &value);
        const HRESULT hr = (object.get()->*p.put)(value);
        SysFreeString(value);
        if (SUCCEEDED(hr)) {
            ++written;
            continue;
        }
        std::size_t restored = 0;
        for (const TextProperty<I>& q : map) {
            if (restored == written)
                break;
            if (const std::optional<BStr>& held = before[restored++])
                (object.get()->*q.put)(held->get());
        }
        if (QWidget* control = page.item(p.control))
            control->setFocus(Qt::OtherFocusReason);
        return hr;
    }
    return S_OK;
}

// The page's answer to PPM_APPLY: a refused write fails the apply.
void answerApply(LPARAM lParam, HRESULT hr)
{
    if (FAILED(hr) && lParam)
        *reinterpret_cast<HRESULT*>(lParam) = hr;
}

// Adds a text to a combo box, in its place when the box is sorted; the edit keeps its text.
void addComboString(QComboBox* box, const QString& text)
{
    const QString edit = box->currentText();
    int at = box->count();
    if (box->property("sorted").toBool()) {
        at = 0;
        while (at < box->count() && QString::compare(box->itemText(at), text, Qt::CaseInsensitive) <= 0)
            ++at;
    }
    box->insertItem(at, text);
    if (box->isEditable())
        box->setEditText(edit);
}

// Fills a combo box from one of the data-source listings; nothing when it fails.
void fillFromList(QWidget* control, HRESULT (*list)(FPtrArray*))
{
    auto* box = qobject_cast<QComboBox*>(control);
    if (!box)
        return;
    FPtrArray names;
    list(&names);
    for (int i = 0; i < names.GetSize(); ++i) {
        addComboString(box, bstrToQString(names.PtrAt<OLECHAR>(i)));
        SysFreeString(names.PtrAt<OLECHAR>(i));
    }
    names.SetSize(0);
}

// The connect types, strings 200 up to the terminator "@".
QStringList connectTypes()
{
    return LoadTextRun(200);
}

constexpr DWORD kChooserFlags = OFN_PATHMUSTEXIST | OFN_FILEMUSTEXIST;

} // namespace

QString connectPattern(const QString& connect)
{
    const QStringList types = connectTypes();
    int position = -1;
    for (int i = 0; i < types.size() && position < 0; ++i)
        if (QString::compare(types[i], connect, Qt::CaseInsensitive) == 0)
            position = i;
    if (position == 0)
        return QStringLiteral("*.Mdb");
    if ((position >= 1 && position <= 3) || (position >= 8 && position <= 11))
        return QStringLiteral("*.Dbf");
    if (position >= 4 && position <= 7)
        return QStringLiteral("*.Xls");
    if (position >= 12 && position <= 14)
        return QStringLiteral("*.Wk1;*.Wks");
    if (position >= 15 && position <= 17)
        return QStringLiteral("*.Db");
    if (position == 18)
        return QStringLiteral("*.Txt;*.Csv;*.Tab;*.Asc");
    return QString();
}

void CDataSourceLocator::put_hWnd(LONG window)
{
    static const BYTE args[] = {VT_I4, 0};
    CallMember(0x60020000, DISPATCH_PROPERTYPUT, VT_EMPTY, nullptr, args, int(window));
}

IDispatch* CDataSourceLocator::PromptNew()
{
    IDispatch* connection = nullptr;
    CallMember(0x60020002, DISPATCH_METHOD, VT_DISPATCH, &connection, nullptr);
    return connection;
}

// DAO ------------------------------------------------------------------------------------------

IUnknown* CDaoPage::create(IUnknown*)
{
    return static_cast<IPropertyPage2*>(new (std::nothrow) CDaoPage);
}

CDaoPage::CDaoPage()
    : CPropertyPage(pageClassEntry("ZkDAOProp"))
{
}

void CDaoPage::chooseDatabase()
{
    const QString connect = dialogItemText(hWnd(), 1069);
    const QString pattern = connectPattern(connect);
    QString filter = loadString(2523);
    if (!pattern.isEmpty())
        filter = loadString(2522).replace(QLatin1String("%s"), pattern) + filter;
    const QByteArray ansiPattern = toAnsi(pattern.isEmpty() ? QStringLiteral("*.*") : pattern);
    FFileDialog chooser(TRUE, 5, ansiPattern.constData(), ansiPattern.constData(), kChooserFlags,
                        toAnsi(filter).constData(), hWnd());
    if (!chooser.DoModal())
        return;
    const QString path = chooser.FileName();
    // The other types take the folder as their database and the file as its table. An empty
    // connect text names a database of the engine's own kind, as DAO reads an empty Connect: like
    // Access, the file itself.
    if (!connect.isEmpty() && connect.left(19) != QLatin1String("Access")) {
        const qsizetype slash = path.lastIndexOf(QLatin1Char('/'));
        setDialogItemText(hWnd(), 1071, path.mid(slash + 1));
        setDialogItemText(hWnd(), 1070, slash < 0 ? QString() : path.left(slash));
    } else {
        setDialogItemText(hWnd(), 1070, path);
    }
}

void CDaoPage::chooseSystemDb()
{
    FFileDialog chooser(TRUE, 6, "*.mdw", "*.mdw", kChooserFlags, "MDW (*.mdw)|*.mdw|", hWnd());
    if (chooser.DoModal())
        setDialogItemText(hWnd(), 1067, chooser.FileName());
}

LRESULT CDaoPage::PageDialogProc(HWND, unsigned message, WPARAM wParam, LPARAM lParam)
{
    switch (message) {
    case WM_INITDIALOG:
        if (auto* box = qobject_cast<QComboBox*>(item(1069)))
            for (const QString& type : connectTypes())
                addComboString(box, type);
        return 0;
    case WM_COMMAND: {
        if (m_loading == 0 && IsChangeNotification(wParam, reinterpret_cast<QWidget*>(lParam)))
            SetDirty();
        const int id = int(wParam & 0xFFFF);
        if (unsigned(wParam >> 16) == BN_CLICKED) {
            if (id == 1066)
                chooseDatabase();
            else if (id == 1068)
                chooseSystemDb();
        }
        return 0;
    }
    case PPM_LOAD:
        ++m_loading;
        loadTexts(*this, IID_IQnDaoControl, kDao);
        --m_loading;
        return 1;
    case PPM_APPLY:
        answerApply(lParam, applyTexts(*this, IID_IQnDaoControl, kDao));
        return 1;
    default:
        return 0;
    }
}

// RDO ------------------------------------------------------------------------------------------

IUnknown* CRdoPage::create(IUnknown*)
{
    return static_cast<IPropertyPage2*>(new (std::nothrow) CRdoPage);
}

CRdoPage::CRdoPage()
    : CPropertyPage(pageClassEntry("ZkRDOProp"))
{
}

LRESULT CRdoPage::PageDialogProc(HWND, unsigned message, WPARAM wParam, LPARAM lParam)
{
    switch (message) {
    case WM_INITDIALOG:
        return 0;
    case WM_COMMAND:
        if (m_loading == 0 && IsChangeNotification(wParam, reinterpret_cast<QWidget*>(lParam)))
            SetDirty();
        if (int(wParam & 0xFFFF) == 1065 && unsigned(wParam >> 16) == CBN_DROPDOWN && !m_sourcesFilled) {
            m_sourcesFilled = true;
            fillFromList(item(1065), &ListOdbcDataSources);
        }
        return 0;
    case PPM_LOAD:
        ++m_loading;
        loadTexts(*this, IID_IQnRdoControl, kRdo);
        --m_loading;
        return 1;
    case PPM_APPLY:
        answerApply(lParam, applyTexts(*this, IID_IQnRdoControl, kRdo));
        return 1;
    default:
        return 0;
    }
}

// OLE DB ---------------------------------------------------------------------------------------

IUnknown* COledbPage::create(IUnknown*)
{
    return static_cast<IPropertyPage2*>(new (std::nothrow) COledbPage);
}

COledbPage::COledbPage()
    : CPropertyPage(pageClassEntry("ZkOLEDBProp"))
{
}

void COledbPage::build()
{
    IDispatch* links = nullptr;
    if (FAILED(CoCreateInstance(CLSID_DataLinks, nullptr, IID_IDispatch, reinterpret_cast<void**>(&links))) || !links) {
        if (QWidget* button = item(1066))
            button->setEnabled(false);
        return;
    }
    CDataSourceLocator locator(links);
    // The prompt's owner as a 32-bit handle: the dialog's native window id.
    locator.put_hWnd(LONG(hWnd()->winId()));
    if (IDispatch* connection = locator.PromptNew()) {
        BSTR text = nullptr;
        if (GetDispatchProperty(connection, DISPID_VALUE, VT_BSTR, &text) && text)
            setDialogItemText(hWnd(), 1064, bstrToQString(text));
        SysFreeString(text);
        connection->Release();
    }
}

LRESULT COledbPage::PageDialogProc(HWND, unsigned message, WPARAM wParam, LPARAM lParam)
{
    switch (message) {
    case WM_INITDIALOG:
        return 0;
    case WM_COMMAND: {
        if (m_loading == 0 && IsChangeNotification(wParam, reinterpret_cast<QWidget*>(lParam)))
            SetDirty();
        const int id = int(wParam & 0xFFFF);
        const unsigned code = unsigned(wParam >> 16);
        if (id == 1058 && code == CBN_DROPDOWN && !m_providersFilled) {
            m_providersFilled = true;
            FWaitCursor wait;
            fillFromList(item(1058), &ListOleDbProviders);
        } else if (id == 1065 && code == CBN_DROPDOWN && !m_sourcesFilled) {
            m_sourcesFilled = true;
            FWaitCursor wait;
            fillFromList(item(1065), &ListOdbcDataSources);
        } else if (id == 1066 && code == BN_CLICKED) {
            build();
        }
        return 0;
    }
    case PPM_LOAD:
        ++m_loading;
        loadTexts(*this, IID_IQnOledbControl, kOledb);
        --m_loading;
        return 1;
    case PPM_APPLY:
        answerApply(lParam, applyTexts(*this, IID_IQnOledbControl, kOledb));
        return 1;
    default:
        return 0;
    }
}

// XML ------------------------------------------------------------------------------------------

IUnknown* CXMLPage::create(IUnknown*)
{
    return static_cast<IPropertyPage2*>(new (std::nothrow) CXMLPage);
}

CXMLPage::CXMLPage()
    : CPropertyPage(pageClassEntry("XMLProperties"))
{
}

LRESULT CXMLPage::PageDialogProc(HWND, unsigned message, WPARAM wParam, LPARAM lParam)
{
    switch (message) {
    case WM_COMMAND:
        if (!m_loading && IsChangeNotification(wParam, reinterpret_cast<QWidget*>(lParam)))
            SetDirty();
        if (int(wParam & 0xFFFF) == 5008 && unsigned(wParam >> 16) == BN_CLICKED) {
            FFileDialog chooser(TRUE, 5009, "*.xml", "*.xml", kChooserFlags, "XML Files (*.xml)|*.xml|", hWnd());
            if (chooser.DoModal())
                setDialogItemText(hWnd(), 5003, chooser.FileName());
        }
        return 0;
    case PPM_LOAD:
        // An object without the interface leaves the flag set: later edits make nothing dirty.
        m_loading = true;
        if (loadTexts(*this, IID_IQnXmlControl, kXml))
            m_loading = false;
        return 0;
    case PPM_APPLY:
        answerApply(lParam, applyTexts(*this, IID_IQnXmlControl, kXml));
        return 0;
    default:
        return 0;
    }
}

} // namespace sarvik2
