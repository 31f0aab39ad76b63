/*
 * Hosts a toolbar control loaded from a separate library and puts a simpler set of toolbar calls
 * in front of it. Create makes the control, connects the event sink, loads the saved or the
 * default layout, and lets setupTools attach swatches, line and picture tools and three combo
 * boxes. Later calls find tools and bands by id or name, with the boxes standing in for their
 * tools' own text. Events come back through Invoke from the control and OnToolEvent from the
 * boxes, and both end in Notify calls on m_events. Close saves the layout and ends the connection.
 */
#include "designer/toolbars/CorvelHost2.h"

#include "designer/controls/Combobox2.h"
#include "designer/framework/AdviseSink.h"
#include "designer/framework/CHeapStream.h"
#include "designer/framework/CResourceStream.h"
#include "designer/framework/FRegKey.h"
#include "designer/framework/FileStream.h"
#include "designer/framework/TextConvert.h"
#include "designer/pages/DesignerSettings.h"
#include "designer/server/Design.h"
#include "designer/server/EngineInterfaces.h"
#include "designer/server/LibraryLock.h"
#include "designer/server/Module.h"
#include "designer/toolbars/CustomTools.h"
#include "platform/com/Activation.h"
#include "platform/com/Interfaces.h"
#include "platform/com/StdFont.h"
#include "platform/ui/Faces.h"
#include "platform/ui/UiServices.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRandomGenerator>
#include <QWidget>

#include <algorithm>
#include <cstdio>
#include <dlfcn.h>
#include <new>

namespace sarvik2 {

using toolbarctl::CLSID_ToolbarControl;
using toolbarctl::DIID_ToolbarEvents;
using toolbarctl::DISPID_BandClose;
using toolbarctl::DISPID_BandOpen;
using toolbarctl::DISPID_ComboSelChange;
using toolbarctl::DISPID_ResetToolbars;
using toolbarctl::DISPID_TextChange;
using toolbarctl::DISPID_ToolClick;
using toolbarctl::DISPID_ToolDropDown;
using toolbarctl::IBand;
using toolbarctl::IBands;
using toolbarctl::ICustomTool2;
using toolbarctl::IID_IBand;
using toolbarctl::IID_ITool;
using toolbarctl::IID_IToolbarControl;
using toolbarctl::IID_IToolbarWindow;
using toolbarctl::ITool;
using toolbarctl::IToolList;
using toolbarctl::IToolbarControl;
using toolbarctl::IToolbarWindow;
using toolbarctl::ITools;
using toolbarctl::kBandFlagTitle;
using toolbarctl::kBandNormal;
using toolbarctl::kBandPopup;
using toolbarctl::kToolComboWindow;
using toolbarctl::kToolSeparator;
using toolbarctl::kToolWindow;
using toolbarctl::kToolbarControlFile;

namespace {

// These are the ids of the three tools in the control that host a combo box; comboFor maps them to
// the boxes. The numbers 555 to 557 below are the ids the boxes themselves are built with, so the
// two sets are not interchangeable.
constexpr int kFontNameTool = 1000;
constexpr int kFontSizeTool = 1001;
constexpr int kStyleTool = 60048;
constexpr WORD kFontNameComboId = 555;
constexpr WORD kFontSizeComboId = 556;
constexpr WORD kStyleComboId = 557;
// The palette range spans 54 tools, 7000 to 7053, one for each entry of kHostPalette. Invoke
// subtracts kFirstPaletteTool from a clicked id to get the index, so range and table must change
// together.
constexpr int kFirstPaletteTool = 7000;
constexpr int kLastPaletteTool = 7053;
constexpr int kFirstLineTool = 7500;
constexpr UINT kFontImages = 136;
constexpr UINT kFontImageMask = 137;

// COLORREF holds blue, green and red from the high byte down, so 0x0000FF at index 8 is red and
// belongs to tool 7008. Reordering the entries changes the colour behind a tool id.
constexpr COLORREF kHostPalette[54] = {
    0xFFFFFF, 0xE0E0E0, 0xC0C0C0, 0x808080, 0x404040, 0x000000, 0xC0C0FF, 0x8080FF, 0x0000FF, 0x0000C0, 0x000080,
    0x000040, 0xC0E0FF, 0x80C0FF, 0x0080FF, 0x0040C0, 0x004080, 0x404080, 0xC0FFFF, 0x80FFFF, 0x00FFFF, 0x00C0C0,
    0x008080, 0x004040, 0xC0FFC0, 0x80FF80, 0x00FF00, 0x00C000, 0x008000, 0x004000, 0xFFFFC0, 0xFFFF80, 0xFFFF00,
    0xC0C000, 0x808000, 0x404000, 0xF0CD8E, 0xE8B54C, 0xDDA000, 0x906800, 0x674A00, 0x4D2E00, 0xFFC0C0, 0xFF8080,
    0xFF0000, 0xC00000, 0x800000, 0x400000, 0xFFC0FF, 0xFF80FF, 0xFF00FF, 0xC000C0, 0x800080, 0x400040,
};

const int kDefaultSizes[] = {8, 9, 10, 11, 12, 14, 16, 18, 20, 22, 24, 26, 28, 36, 48, 72};

// A layout file that is there but cannot be read is moved aside as "<file>.bad" before the default
// layout takes its place, so that the layout saved at the end does not destroy it; the person is
// told once (the next start finds no file).
void keepDamagedLayout(const QString& path)
{
    const QString aside = path + QStringLiteral(".bad");
    // rename replaces an earlier .bad file, so the latest damaged layout is the one that survives.
    // If it fails, the message leaves out the sentence about the kept copy.
    const bool kept = std::rename(QFile::encodeName(path).constData(), QFile::encodeName(aside).constData()) == 0;
    QString text = QStringLiteral("The toolbar layout \"%1\" could not be read; the default toolbars are shown.")
                       .arg(QDir::toNativeSeparators(path));
    if (kept)
        text += QStringLiteral(" The damaged file is kept as \"%1\".").arg(QDir::toNativeSeparators(aside));
    ui::Ui().msgBox(text, ui::Icon::Exclamation, ui::Buttons::OK, ui::Answer::None, QStringLiteral("Quillon"));
}

// The loaded handle and the file name it is looked up under. Both are read and written under
// libraryLock(), and a default-built value means not loaded, with the standard file name.
struct ControlLibrary {
    void* handle = nullptr;
    QString file = QString::fromLatin1(kToolbarControlFile);
};

ControlLibrary& controlLibrary()
{
    static ControlLibrary l;
    return l;
}

// The control's library, loaded once under the library lock: beside this library, else by name.
void* controlModule()
{
    // The lock has to be recursive, since toolbarControlPath() takes it again inside this call.
    std::lock_guard<std::recursive_mutex> guard(libraryLock());
    ControlLibrary& l = controlLibrary();
    if (!l.handle) {
        // A handle is remembered but a failure is not, so a later call tries both places again.
        // RTLD_NODELETE keeps the library mapped after dlclose, so the code of control objects
        // still alive stays in memory after freeToolbarControl.
        l.handle = dlopen(QFile::encodeName(toolbarControlPath()).constData(), RTLD_NOW | RTLD_LOCAL | RTLD_NODELETE);
        if (!l.handle)
            l.handle = dlopen(QFile::encodeName(l.file).constData(), RTLD_NOW | RTLD_LOCAL | RTLD_NODELETE);
    }
    return l.handle;
}

// Turns a BOOL into the COM truth value: 1 becomes -1, which is VARIANT_TRUE, and 0 stays 0. Other
// numbers are merely negated, so pass 0 or 1.
VARIANT_BOOL negated(BOOL b)
{
    return VARIANT_BOOL(-b);
}

// The tag of a tool: its VT_I4 value, else 0.
int tagOf(ITool* tool)
{
    Variant v;
    if (SUCCEEDED(tool->get_TagVariant(&v)) && v.vt == VT_I4)
        return v.lVal;
    return 0;
}

ComPtr<IBands> bandsOf(IToolbarControl* control)
{
    ComPtr<IBands> bands;
    if (control)
        control->get_Bands(&bands);
    return bands;
}

ComPtr<IBand> bandAt(IBands* bands, SHORT index)
{
    Variant key = Variant::fromI2(index);
    ComPtr<IBand> band;
    bands->get_Item(&key, &band);
    return band;
}

ComPtr<ITools> toolsOf(IBand* band)
{
    ComPtr<ITools> tools;
    if (band)
        band->get_Tools(&tools);
    return tools;
}

// Every tool of a collection, in order.
std::vector<ComPtr<ITool>> allTools(ITools* tools)
{
    std::vector<ComPtr<ITool>> out;
    SHORT n = 0;
    if (!tools || FAILED(tools->get_Count(&n)))
        return out;
    for (SHORT i = 0; i < n; ++i) {
        Variant index = Variant::fromI2(i);
        ComPtr<ITool> t;
        if (SUCCEEDED(tools->get_Item(&index, &t)) && t)
            out.push_back(t);
    }
    return out;
}

} // namespace

void setToolbarControlFile(const QString& fileName)
{
    // The old library is let go first, as a handle already held would make controlModule() ignore
    // the new name.
    resetToolbarControl();
    std::lock_guard<std::recursive_mutex> guard(libraryLock());
    controlLibrary().file = fileName;
}

void freeToolbarControl()
{
    std::lock_guard<std::recursive_mutex> guard(libraryLock());
    ControlLibrary& l = controlLibrary();
    if (l.handle)
        dlclose(l.handle);
    l.handle = nullptr;
}

void resetToolbarControl()
{
    freeToolbarControl();
    std::lock_guard<std::recursive_mutex> guard(libraryLock());
    controlLibrary() = ControlLibrary();
}

QString toolbarControlPath()
{
    std::lock_guard<std::recursive_mutex> guard(libraryLock());
    return QFileInfo(modulePath()).absolutePath() + QLatin1Char('/') + controlLibrary().file;
}

CCorvelHost2* CCorvelHost2::create()
{
    return new (std::nothrow) CCorvelHost2;
}

CCorvelHost2::CCorvelHost2()
{
    m_screenFonts.m_merge = 1;
}

CCorvelHost2::~CCorvelHost2()
{
    // The references dropped here are the host's own: the hidden bands come from HideBands, the
    // picture tool from setupTools, the printer source from SetPrinterSource. After Close the
    // control and the combo boxes are already null.
    dropCombos();
    if (m_control)
        m_control->Release();
    for (int i = 0; i < m_hiddenBands.GetSize(); ++i)
        m_hiddenBands.PtrAt<IBand>(i)->Release();
    m_hiddenBands.SetSize(0);
    if (m_pictureTool)
        m_pictureTool->Release();
    if (m_printerSource)
        m_printerSource->Release();
}

HRESULT CCorvelHost2::QueryInterface(REFIID riid, void** ppv)
{
    if (!ppv)
        return E_POINTER;
    // All three interfaces are answered with the same IDispatch pointer, which keeps the IUnknown
    // identity stable and is the pointer Connect hands to the control.
    if (riid == IID_IUnknown || riid == IID_IDispatch || riid == DIID_ToolbarEvents) {
        *ppv = static_cast<IDispatch*>(this);
        AddRef();
        return S_OK;
    }
    *ppv = nullptr;
    return E_NOINTERFACE;
}

ULONG CCorvelHost2::AddRef()
{
    return ++m_refs;
}

ULONG CCorvelHost2::Release()
{
    const ULONG r = --m_refs;
    if (r == 0)
        delete this;
    return r;
}

// ---- the control and its connection

HRESULT CCorvelHost2::CreateControl()
{
    // The class factory is fetched straight from the library's DllGetClassObject export. The new
    // control is complete before the old one is touched, so a failure leaves an existing control
    // in place.
    void* module = controlModule();
    if (!module)
        return E_FAIL;
    auto get = reinterpret_cast<DllGetClassObjectFn>(dlsym(module, "DllGetClassObject"));
    if (!get)
        return E_FAIL;
    IClassFactory* factory = nullptr;
    if (FAILED(get(CLSID_ToolbarControl, IID_IClassFactory, reinterpret_cast<void**>(&factory))) || !factory)
        return E_FAIL;
    IToolbarControl* control = nullptr;
    const HRESULT hr = factory->CreateInstance(nullptr, IID_IToolbarControl, reinterpret_cast<void**>(&control));
    factory->Release();
    if (FAILED(hr) || !control)
        return E_FAIL;
    // A control made before goes as a closed one does: its connection holds no count on this
    // host, and its windows hold the combo boxes.
    if (m_control) {
        dropCombos();
        // The boxes made next start empty, so FillFontNames has to run again.
        m_fontNamesFilled = false;
        Teardown();
    }
    m_control = control;
    return S_OK;
}

HRESULT CCorvelHost2::Connect(IQnToolBarEvents* events)
{
    m_events = events;
    // Teardown and Close need m_adviseCookie to end the connection made here. Without a control,
    // merely the event target is stored.
    if (m_control)
        AdviseSink(m_control, DIID_ToolbarEvents, static_cast<IDispatch*>(this), 0, &m_adviseCookie);
    return S_OK;
}

// Destroys the window and disconnects while the control is still referenced, then lets it go. The
// result reports the window query: its error, or E_NOINTERFACE when it succeeded without giving a
// window. The control is released in either case.
HRESULT CCorvelHost2::Teardown()
{
    if (!m_control)
        return E_FAIL;
    IToolbarWindow* window = nullptr;
    const HRESULT hr = m_control->QueryInterface(IID_IToolbarWindow, reinterpret_cast<void**>(&window));
    if (SUCCEEDED(hr) && window) {
        window->Update();
        window->DestroyWindow();
        window->Release();
    }
    UnadviseSink(m_control, DIID_ToolbarEvents, static_cast<IDispatch*>(this), 0, m_adviseCookie);
    m_control->Release();
    m_control = nullptr;
    return SUCCEEDED(hr) && window ? S_OK : (FAILED(hr) ? hr : E_NOINTERFACE);
}

// Builds the path from settings value 100, falling back to the folder of modulePath() when the key
// is not open or the value is empty. A slash is added if missing: folder "/a/b" and file "x.tb"
// give "/a/b/x.tb".
QString CCorvelHost2::LayoutPath(BSTR layoutFile)
{
    QString folder;
    if (FRegKey* key = settingsKey(); key && key->IsOpen())
        key->ReadPathValue(100, &folder);
    if (folder.isEmpty())
        folder = QFileInfo(modulePath()).absolutePath();
    if (!folder.endsWith(QLatin1Char('/')))
        folder += QLatin1Char('/');
    return folder + bstrToQString(layoutFile);
}

// Copies the file into a heap stream and gives that to the control. Success means that the load
// worked and at least one band exists; Create takes a failure with the file present for a damaged
// layout.
HRESULT CCorvelHost2::loadLayoutFile(const QString& path)
{
    if (!m_control)
        return E_FAIL;
    auto* file = new QFile(path);
    if (!QFileInfo(path).isFile() || !file->open(QIODevice::ReadOnly)) {
        delete file;
        return E_FAIL;
    }
    auto* fileStream = new (std::nothrow) FileStream;
    auto* heap = new (std::nothrow) CHeapStream;
    HRESULT hr = fileStream && heap ? S_OK : E_FAIL;
    // After Attach the stream answers for the QFile, so it is deleted here only when no stream was
    // made.
    if (fileStream)
        fileStream->Attach(file, true);
    else
        delete file;
    if (SUCCEEDED(hr))
        hr = fileStream->CopyToStream(heap);
    if (SUCCEEDED(hr)) {
        // Copying leaves the position at the end; without the seek the control would find nothing
        // to read.
        heap->Seek(makeLargeInteger(0), STREAM_SEEK_SET, nullptr);
        Variant source = Variant::fromUnknown(heap);
        hr = m_control->LoadLayoutChanges(0, &source, 8);
    } else {
        hr = E_FAIL;
    }
    if (fileStream)
        fileStream->Release();
    if (heap)
        heap->Release();
    if (FAILED(hr) && hr != E_FAIL)
        hr = E_FAIL;
    // Whatever the load gave: a layout without bands is none, and one without a visible ordinary band
    // shows "Standard".
    ComPtr<IBands> bands = bandsOf(m_control);
    SHORT count = 0;
    if (!bands || FAILED(bands->get_Count(&count)) || count == 0)
        return E_FAIL;
    bool shown = false;
    for (SHORT i = 0; i < count && !shown; ++i)
        if (ComPtr<IBand> b = bandAt(bands.get(), i)) {
            VARIANT_BOOL visible = 0;
            LONG kind = -1;
            b->get_Visible(&visible);
            b->get_Type(&kind);
            shown = visible != 0 && kind == kBandNormal;
        }
    if (!shown) {
        BStr standard(QStringLiteral("Standard"));
        if (IBand* b = bandByName(standard.get())) {
            b->put_Visible(VARIANT_TRUE);
            b->Release();
        }
    }
    return hr;
}

HRESULT CCorvelHost2::loadDefaultLayout(bool satelliteFirst)
{
    QByteArray data;
    if (!m_control || !findResource(QStringLiteral("RCDATA"), 2, &data, satelliteFirst))
        return E_FAIL;
    auto* stream = new (std::nothrow) CResourceStream(data);
    if (!stream)
        return E_OUTOFMEMORY;
    // The reference taken here keeps the stream alive through the load, and the Release below
    // gives it back. No band check follows, unlike in loadLayoutFile, so the caller gets the
    // control's own result.
    stream->AddRef();
    Variant source = Variant::fromUnknown(stream);
    const HRESULT hr = m_control->LoadLayoutChanges(0, &source, 8);
    stream->Release();
    return hr;
}

HRESULT CCorvelHost2::Create(HWND parentWindow, IQnToolBarEvents* events, BSTR layoutFile, COLORREF* backColor,
                             COLORREF* textColor, COLORREF* lineColor, BOOL restrictedLayout)
{
    m_restrictedLayout = restrictedLayout;
    if (FAILED(CreateControl()))
        return E_FAIL;
    Connect(events);
    // The colour pointers are set before setupTools, which hands them on to the line and picture
    // tools. The pointers themselves are passed, not the colours, so the variables behind them
    // have to outlive those tools.
    m_backColor = backColor;
    m_textColor = textColor;
    m_lineColor = lineColor;
    m_parentWindow = parentWindow;
    const QString path = LayoutPath(layoutFile);
    if (FAILED(loadLayoutFile(path))) {
        // A missing file goes to the default layout without a message; a file that exists yet
        // failed to load is moved aside first.
        if (QFileInfo(path).isFile())
            keepDamagedLayout(path);
        loadDefaultLayout(false);
    }
    return setupTools();
}

// ---- setting up the tools

void CCorvelHost2::giveCustomTool(int id, ICustomTool2* custom)
{
    // The tag is set to the tool's id at first; setupTools later replaces it in the colour bands.
    // A layout without the tool is passed over.
    if (ITool* tool = toolById(id)) {
        tool->put_Custom(custom);
        tool->put_TagVariant(Variant::fromI4(id));
        tool->Release();
    }
}

// Prepares a freshly loaded layout. Create and the reset event both come through here, so it has
// to work on a second run: swatches and line tools are made anew, while the picture tool and a
// combo box still present are kept.
HRESULT CCorvelHost2::setupTools()
{
    CheckTool(5001, FALSE);
    for (int id = 2; id <= 18; ++id)
        CheckToolboxTool(id, FALSE);
    EnableTool(57643, FALSE);
    EnableTool(57655, FALSE);
    ShowTool(57662, TRUE);

    for (int i = 0; i < 54; ++i)
        if (auto* swatch = new (std::nothrow) CColorItem2(kHostPalette[i])) {
            giveCustomTool(kFirstPaletteTool + i, swatch);
            // Drops the creation reference, leaving the tool's own reference to keep the swatch
            // alive.
            swatch->Release();
        }
    for (int s = 0; s < 5; ++s)
        if (auto* line = new (std::nothrow) CMyLineTool2(s, m_lineColor)) {
            giveCustomTool(kFirstLineTool + s, line);
            line->Release();
        }

    const char* colourBands[] = {"BackColor", "TextColor", "LineColor"};
    for (int group = 0; group < 3; ++group) {
        BStr name(QString::fromLatin1(colourBands[group]));
        if (IBand* band = bandByName(name.get())) {
            // The tag becomes the number of the band, 0, 1 or 2, and comes back as the first
            // argument of NotifyColor: tool 7008 clicked in TextColor reports 1 and 0x0000FF. This
            // has to follow the swatches, because giveCustomTool writes the id to the tag.
            for (const ComPtr<ITool>& t : allTools(toolsOf(band).get()))
                t->put_TagVariant(Variant::fromI4(group));
            band->put_Rows(3);
            band->Release();
        }
    }
    {
        BStr name(QStringLiteral("LineStyle"));
        if (IBand* band = bandByName(name.get())) {
            band->put_Rows(3);
            band->put_FloatWidth(1200);
            band->put_DockWidth(2200);
            band->Release();
        }
    }
    for (int id = 2; id <= 18; ++id)
        CheckToolboxTool(id, FALSE);

    // One picture tool serves all of kPictureIds and stays until the host is destroyed, so a reset
    // reuses it.
    if (!m_pictureTool) {
        m_pictureTool = new (std::nothrow) CMyPictureTool2;
        if (m_pictureTool) {
            m_pictureTool->m_lineColor = m_lineColor;
            m_pictureTool->m_backColor = m_backColor;
            m_pictureTool->m_textColor = m_textColor;
        }
    }
    if (m_pictureTool)
        for (int id : kPictureIds)
            giveCustomTool(id, m_pictureTool);

    {
        BStr name(QStringLiteral("Toolbox"));
        if (IBand* band = bandByName(name.get())) {
            band->put_Type(kBandNormal);
            band->put_Vertical(VARIANT_TRUE);
            FillToolboxBand(band);
            band->Release();
        }
    }

    struct ComboDef {
        ZkCombobox2** combo;
        WORD id;
        LONG width;
        bool editable;
    };
    const ComboDef combos[] = {{&m_fontNameCombo, kFontNameComboId, 120, true},
                               {&m_fontSizeCombo, kFontSizeComboId, 48, true},
                               {&m_styleCombo, kStyleComboId, 100, false}};
    for (const ComboDef& s : combos) {
        if (*s.combo)
            continue;
        m_comboParentWindow = m_parentWindow;
        auto* combo = new (std::nothrow) ZkCombobox2(s.id, this);
        if (!combo)
            return S_OK;
        combo->setPersistent(true);
        combo->setEditable(s.editable);
        if (!s.editable)
            combo->setDoubleClickSteps(false);
        RECT r;
        r.right = s.width;
        r.bottom = 20;
        combo->layoutRect() = r;
        combo->SetRect(&r, FALSE);
        // Returning here means that the Format step below runs only when all three boxes exist,
        // and that step uses each of them.
        if (!combo->CreateComboWindow(FALSE)) {
            combo->Release();
            return S_OK;
        }
        *s.combo = combo;
    }

    BStr format(QStringLiteral("Format"));
    if (IBand* band = bandByName(format.get())) {
        VARIANT_BOOL wasVisible = 0;
        // The band is shown while the boxes go into it and gets its earlier visibility back at the
        // end.
        band->get_Visible(&wasVisible);
        band->put_Visible(VARIANT_TRUE);
        band->put_FitWindow(VARIANT_FALSE);
        HFONT font;
        IUnknown* fontObject = nullptr;
        if (SUCCEEDED(m_control->get_Font(&fontObject)) && fontObject) {
            IFont* f = nullptr;
            if (SUCCEEDED(fontObject->QueryInterface(IID_IFont, reinterpret_cast<void**>(&f))) && f) {
                f->get_hFont(&font);
                f->Release();
            }
            fontObject->Release();
        }
        ComPtr<ITools> tools = toolsOf(band);
        const std::pair<int, ZkCombobox2*> hosted[] = {
            {kFontNameTool, m_fontNameCombo}, {kFontSizeTool, m_fontSizeCombo}, {kStyleTool, m_styleCombo}};
        for (const auto& [id, combo] : hosted) {
            if (font)
                combo->SetFont(font);
            ComPtr<ITool> tool;
            if (!tools || FAILED(tools->get_ItemById(id, &tool)) || !tool)
                continue;
            // The boxes start disabled and wait for EnableTool.
            combo->Enable(FALSE);
            combo->Activate(TRUE);
            tool->put_ControlType(kToolComboWindow);
            // From here on the tool merely frames the box and the text lives in the combo, which
            // is why SetToolText and GetToolText ask comboFor first.
            tool->put_hWndHosted(combo->comboWindow());
        }
        band->put_Visible(wasVisible);
        band->Release();
    }

    if (m_restrictedLayout)
        if (ComPtr<IBands> bands = bandsOf(m_control)) {
            SHORT n = 0;
            bands->get_Count(&n);
            for (SHORT i = 0; i < n; ++i)
                if (ComPtr<IBand> b = bandAt(bands.get(), i)) {
                    LONG audience = 0;
                    if (SUCCEEDED(b->get_Audience(&audience)) && audience == 4)
                        b->put_Visible(VARIANT_FALSE);
                }
        }
    return S_OK;
}

void CCorvelHost2::dropCombos()
{
    // Nulling the pointers matters as much as releasing them, since setupTools makes a box only
    // where the pointer is null and the callers of comboFor test for it.
    for (ZkCombobox2** combo : {&m_fontNameCombo, &m_fontSizeCombo, &m_styleCombo})
        if (*combo) {
            (*combo)->Release();
            *combo = nullptr;
        }
}

// Null tells the caller that the id belongs to an ordinary tool or that its box has not been made;
// either way the caller goes on to the control's own tool.
ZkCombobox2* CCorvelHost2::comboFor(int id) const
{
    switch (id) {
    case kFontNameTool:
        return m_fontNameCombo;
    case kFontSizeTool:
        return m_fontSizeCombo;
    case kStyleTool:
        return m_styleCombo;
    default:
        return nullptr;
    }
}

// ---- lookups

ITool* CCorvelHost2::toolById(int id)
{
    if (!m_control)
        return nullptr;
    ComPtr<ITools> tools;
    ITool* tool = nullptr;
    if (FAILED(m_control->get_Tools(&tools)) || !tools || FAILED(tools->get_ItemById(id, &tool)))
        return nullptr;
    // The raw pointer comes with a reference that the caller has to release; null stands for no
    // control or no such tool. The same holds for bandByName and bandTool.
    return tool;
}

IBand* CCorvelHost2::bandByName(BSTR name)
{
    ComPtr<IBands> bands = bandsOf(m_control);
    if (!bands)
        return nullptr;
    Variant key = Variant::fromText(bstrToQString(name));
    IBand* band = nullptr;
    if (FAILED(bands->get_Item(&key, &band)))
        return nullptr;
    return band;
}

ITool* CCorvelHost2::bandTool(BSTR band, int id)
{
    IBand* b = bandByName(band);
    if (!b)
        return nullptr;
    ComPtr<ITools> tools = toolsOf(b);
    b->Release();
    ITool* tool = nullptr;
    if (!tools || FAILED(tools->get_ItemById(id, &tool)))
        return nullptr;
    return tool;
}

// ---- IQnToolBar

HRESULT CCorvelHost2::SetPrinterSource(IUnknown* source)
{
    // The new source is counted before the old one is released, so passing the current one again
    // cannot destroy it. Null clears the source, as Close does.
    if (source)
        source->AddRef();
    if (m_printerSource)
        m_printerSource->Release();
    m_printerSource = source;
    return S_OK;
}

HRESULT CCorvelHost2::SetOwnerWindow(HWND owner)
{
    if (!m_control)
        return E_FAIL;
    m_control->put_UseOwner(VARIANT_TRUE);
    ComPtr<IToolbarWindow> window;
    if (SUCCEEDED(m_control->QueryInterface(IID_IToolbarWindow, reinterpret_cast<void**>(&window))) && window)
        window->put_Owner(owner);
    return S_OK;
}

// Besides setting the owner, as SetOwnerWindow does, this makes the control's window a child of
// parent and lays the bands out anew. Having no control is not an error here.
HRESULT CCorvelHost2::AttachToWindow(HWND parent)
{
    if (!m_control)
        return S_OK;
    ComPtr<IToolbarWindow> window;
    if (SUCCEEDED(m_control->QueryInterface(IID_IToolbarWindow, reinterpret_cast<void**>(&window))) && window) {
        window->Update();
        HWND own = nullptr;
        window->get_hWnd(&own);
        if (own)
            own->setParent(parent);
        window->put_Owner(parent);
    }
    return RecalcLayout();
}

HRESULT CCorvelHost2::RefreshWindow()
{
    if (!m_control)
        return E_FAIL;
    ComPtr<IToolbarWindow> window;
    if (SUCCEEDED(m_control->QueryInterface(IID_IToolbarWindow, reinterpret_cast<void**>(&window))) && window)
        window->Update();
    return S_OK;
}

HRESULT CCorvelHost2::Close(BSTR layoutFile)
{
    if (!m_control)
        return E_FAIL;
    // The window interface is held past the release of the control, because the window is
    // destroyed last. Events are cut off before the boxes and the window go.
    IToolbarWindow* window = nullptr;
    if (FAILED(m_control->QueryInterface(IID_IToolbarWindow, reinterpret_cast<void**>(&window))))
        window = nullptr;
    UnadviseSink(m_control, DIID_ToolbarEvents, static_cast<IDispatch*>(this), 0, m_adviseCookie);
    SetPrinterSource(nullptr);
    // A null name or a restricted layout, in which setupTools may have hidden bands, closes
    // without saving.
    if (layoutFile && !m_restrictedLayout) {
        // Written under a temporary name and renamed over the file: a save that fails leaves the old
        // layout whole.
        const QString path = LayoutPath(layoutFile);
        // The temporary file lies in the same folder, since rename works only within one file
        // system. The suffix is eight hex digits padded with zeros: 0x1f gives ".0000001f.tmp".
        const QString temporary =
            path + QStringLiteral(".%1.tmp").arg(QRandomGenerator::global()->generate(), 8, 16, QLatin1Char('0'));
        const HRESULT saved = m_control->SaveLayoutChanges(0, reinterpret_cast<const OLECHAR*>(temporary.utf16()), 1, 0);
        // The || keeps a failed save from being renamed over the old file; either failure removes
        // the temporary one.
        if (FAILED(saved) || std::rename(QFile::encodeName(temporary).constData(), QFile::encodeName(path).constData()) != 0)
            QFile::remove(temporary);
    }
    dropCombos();
    m_control->Release();
    m_control = nullptr;
    if (window) {
        window->Update();
        window->DestroyWindow();
        window->Release();
    }
    return S_OK;
}

HRESULT CCorvelHost2::SetClientWindow(HWND client)
{
    if (!m_control)
        return E_FAIL;
    // The client is made a child of the control's window before it is handed over. A null client
    // takes it away from the control but leaves its parent as it was.
    if (client) {
        ComPtr<IToolbarWindow> window;
        HWND own = nullptr;
        if (SUCCEEDED(m_control->QueryInterface(IID_IToolbarWindow, reinterpret_cast<void**>(&window))) && window)
            window->get_hWnd(&own);
        if (own)
            client->setParent(own);
        m_control->put_AutoSize(2);
        m_control->put_ClientWindow(client);
    } else {
        m_control->put_ClientWindow(nullptr);
    }
    return S_OK;
}

HRESULT CCorvelHost2::SysColorChanged()
{
    return m_control ? m_control->OnSysColorChanged() : E_FAIL;
}

HRESULT CCorvelHost2::RecalcLayout()
{
    return m_control ? m_control->RecalcLayout() : E_FAIL;
}

// Hides the visible bands and remembers them, each with a reference, for RestoreBands. The list
// starts empty on every call, so RestoreBands has to come before the next HideBands if the earlier
// bands are to return.
HRESULT CCorvelHost2::HideBands()
{
    for (int i = 0; i < m_hiddenBands.GetSize(); ++i)
        m_hiddenBands.PtrAt<IBand>(i)->Release();
    m_hiddenBands.SetSize(0);
    ComPtr<IBands> bands = bandsOf(m_control);
    if (!bands)
        return S_OK;
    SHORT n = 0;
    bands->get_Count(&n);
    for (SHORT i = 0; i < n; ++i)
        if (ComPtr<IBand> b = bandAt(bands.get(), i)) {
            VARIANT_BOOL visible = 0;
            if (SUCCEEDED(b->get_Visible(&visible)) && visible) {
                b->put_Visible(VARIANT_FALSE);
                m_hiddenBands.SetAtGrow(m_hiddenBands.GetSize(), FPtrArray::Slot(b.detach()));
            }
        }
    return S_OK;
}

HRESULT CCorvelHost2::RestoreBands()
{
    for (int i = 0; i < m_hiddenBands.GetSize(); ++i) {
        IBand* b = m_hiddenBands.PtrAt<IBand>(i);
        b->put_Visible(VARIANT_TRUE);
        b->Release();
    }
    m_hiddenBands.SetSize(0);
    return S_OK;
}

// OnToolEvent calls this when the name or size box drops down, and it does nothing once
// m_fontNamesFilled is set. CreateControl and the reset event clear that flag when they drop the
// boxes.
HRESULT CCorvelHost2::FillFontNames()
{
    if (m_fontNamesFilled)
        return S_OK;
    if (!m_fontNameCombo)
        return E_FAIL;
    m_screenFonts.Build(nullptr, DEFAULT_CHARSET, FALSE);
    // The list is filled anew; the name the box shows stays.
    const QByteArray shown(m_fontNameCombo->GetText() ? m_fontNameCombo->GetText() : "");
    m_fontNameCombo->ResetContent();
    struct Face {
        QString name;
        int image;
    };
    std::vector<Face> faces;
    // Image 0 goes with a screen font, image 2 with a printer font.
    for (int i = 0; i < m_screenFonts.Count(); ++i)
        faces.push_back({bstrToQString(m_screenFonts.EntryAt(i)->faceName), 0});
    if (m_printerSource) {
        HDC dc = nullptr;
        static_cast<IQnPrinterSource*>(m_printerSource)->get_hDC(&dc);
        if (dc) {
            CFontFamilyList printerFonts;
            printerFonts.m_merge = 1;
            printerFonts.Build(dc, ANSI_CHARSET, TRUE);
            for (int i = 0; i < printerFonts.Count(); ++i)
                faces.push_back({bstrToQString(printerFonts.EntryAt(i)->faceName), 2});
            delete dc;
        }
    }
    m_fontNameCombo->SetBitmaps(kFontImages, kFontImageMask);
    // Names are compared by code unit, so "Zapf" comes before "arial". The stable sort keeps the
    // screen entry ahead of the printer entry when both have the same name, and both stay in the
    // list.
    std::stable_sort(faces.begin(), faces.end(), [](const Face& a, const Face& b) {
        return QStringView(a.name).compare(QStringView(b.name), Qt::CaseSensitive) < 0;
    });
    for (const Face& f : faces)
        m_fontNameCombo->AddString(reinterpret_cast<const OLECHAR*>(f.name.utf16()), f.image);
    m_fontNameCombo->SetText(shown.constData());
    FillFontSizes();
    m_fontNamesFilled = true;
    return S_OK;
}

HRESULT CCorvelHost2::FillFontSizes()
{
    if (!m_fontNameCombo || !m_fontSizeCombo)
        return E_FAIL;
    const QString face = fromToolText(m_fontNameCombo->GetText());
    QList<int> sizes;
    if (!face.isEmpty()) {
        // A face of a report made elsewhere ("Arial") is found under the name of the face that
        // stands in for it; a face the screen has not at all gets the usual sizes, as a face
        // without sizes of its own (an empty list would offer none).
        const CFontFamilyList::Entry* found = nullptr;
        for (const QString& name : {face, ui::resolvedFamily(face)})
            for (int i = 0; i < m_screenFonts.Count() && !found; ++i)
                if (bstrToQString(m_screenFonts.EntryAt(i)->faceName) == name)
                    found = m_screenFonts.EntryAt(i);
        // The sizes are pixel heights turned into points, with half the divisor added for
        // rounding. At 96 pixels per inch, 13 pixels give (936 + 48) / 96 = 10 and 16 pixels give
        // (1152 + 48) / 96 = 12.
        for (int i = 0; found && i < found->sizes.GetSize(); ++i)
            sizes << (int(found->sizes.GetAt(i)) * 72 + screenPixelsPerInchY() / 2) / screenPixelsPerInchY();
    }
    if (sizes.isEmpty())
        sizes = QList<int>(std::begin(kDefaultSizes), std::end(kDefaultSizes));
    const QByteArray text = QByteArray(m_fontSizeCombo->GetText() ? m_fontSizeCombo->GetText() : "");
    m_fontSizeCombo->ResetContent();
    for (int size : sizes) {
        const QString s = QString::number(size);
        m_fontSizeCombo->AddString(reinterpret_cast<const OLECHAR*>(s.utf16()), 0);
    }
    m_fontSizeCombo->SetText(text.constData());
    return S_OK;
}

HRESULT CCorvelHost2::SetFontName(BSTR name)
{
    if (!name)
        return S_OK;
    if (m_fontNameCombo) {
        const char* current = m_fontNameCombo->GetText();
        // Letter case is ignored, so "arial" over "Arial" changes nothing and the size list is not
        // rebuilt.
        if (!current || fromToolText(current).compare(bstrToQString(name), Qt::CaseInsensitive) != 0) {
            m_fontNameCombo->SetText(toToolText(bstrToQString(name)).constData());
            FillFontSizes();
        }
        return S_OK;
    }
    ITool* tool = toolById(kFontNameTool);
    if (!tool)
        return S_OK;
    BStr text;
    if (FAILED(tool->get_Text(&text)) || text.isNull() || text.toQString() != bstrToQString(name)) {
        tool->put_Text(name);
        FillFontSizes();
    }
    tool->Release();
    return S_OK;
}

HRESULT CCorvelHost2::SetFontSize(CY size)
{
    BStr text;
    SizeToText(size, &text);
    if (m_fontSizeCombo) {
        m_fontSizeCombo->SetText(toToolText(text.toQString()).constData());
        return S_OK;
    }
    return SetToolText(kFontSizeTool, text.get());
}

HRESULT CCorvelHost2::CommitEdit()
{
    if (m_control)
        m_control->CommitEdit();
    return S_OK;
}

HRESULT CCorvelHost2::SetToolList(int id, const QnToolList* list)
{
    if (!list)
        return E_POINTER;
    // The style entries live in the combo box, so the control's own list is left alone; without a
    // box the call does nothing and still succeeds.
    if (id == kStyleTool) {
        if (m_styleCombo) {
            m_styleCombo->ResetContent();
            for (int i = 0; i < list->count; ++i)
                m_styleCombo->AddString(list->strings[i], 0);
        }
        return S_OK;
    }
    ITool* tool = toolById(id);
    if (!tool)
        return E_FAIL;
    IToolList* items = nullptr;
    if (SUCCEEDED(tool->get_List(&items)) && items) {
        items->Clear();
        for (int i = 0; i < list->count; ++i) {
            BStr s(list->strings[i]);
            items->AddItem(s.get());
        }
        items->Release();
    }
    tool->Release();
    return S_OK;
}

HRESULT CCorvelHost2::SetToolListIndex(int id, int index)
{
    if (id == kStyleTool) {
        if (m_styleCombo)
            m_styleCombo->SetCurSel(index);
        return S_OK;
    }
    ITool* tool = toolById(id);
    if (!tool)
        return E_FAIL;
    tool->put_ListIndex(SHORT(index));
    tool->Release();
    return S_OK;
}

HRESULT CCorvelHost2::EnableTool(int id, BOOL enable)
{
    // The box and the tool that hosts it are switched together; a box without a window is passed
    // over.
    if (ZkCombobox2* combo = comboFor(id); combo && combo->comboWindow())
        combo->Enable(enable);
    if (ITool* tool = toolById(id)) {
        tool->put_Enabled(negated(enable));
        tool->Release();
    }
    return S_OK;
}

HRESULT CCorvelHost2::EnableBandTool(BSTR band, int id, BOOL enable)
{
    if (!m_control)
        return E_FAIL;
    if (ITool* tool = bandTool(band, id)) {
        tool->put_Enabled(negated(enable));
        tool->Release();
    }
    return S_OK;
}

HRESULT CCorvelHost2::ShowTool(int id, BOOL show)
{
    if (ITool* tool = toolById(id)) {
        tool->put_Visible(negated(show));
        tool->Release();
    }
    return S_OK;
}

HRESULT CCorvelHost2::ShowBand(BSTR band, BOOL show)
{
    if (!m_control)
        return S_OK;
    if (IBand* b = bandByName(band)) {
        LONG kind = -1;
        // Only ordinary bands can be shown or hidden here; popup bands are left to PopupBand.
        // SetBandMode has to allow for this check.
        if (SUCCEEDED(b->get_Type(&kind)) && kind == kBandNormal)
            b->put_Visible(show ? VARIANT_TRUE : VARIANT_FALSE);
        b->Release();
    }
    return RecalcLayout();
}

HRESULT CCorvelHost2::ShowBandTool(BSTR band, int id, BOOL show)
{
    if (!m_control)
        return E_FAIL;
    if (ITool* tool = bandTool(band, id)) {
        tool->put_Visible(negated(show));
        tool->Release();
    }
    return S_OK;
}

HRESULT CCorvelHost2::SetBandToolCaption(BSTR band, int id, BSTR caption)
{
    if (ITool* tool = bandTool(band, id)) {
        tool->put_Caption(caption);
        tool->Release();
        if (IBand* b = bandByName(band)) {
            b->Refresh();
            b->Release();
        }
    }
    return S_OK;
}

HRESULT CCorvelHost2::SetToolCaption(int id, BSTR caption)
{
    if (ITool* tool = toolById(id)) {
        tool->put_Caption(caption);
        tool->Release();
    }
    return S_OK;
}

HRESULT CCorvelHost2::SetToolText(int id, BSTR text)
{
    if (ZkCombobox2* combo = comboFor(id)) {
        combo->SetText(toToolText(bstrToQString(text)).constData());
        return S_OK;
    }
    if (ITool* tool = toolById(id)) {
        tool->put_Text(text);
        tool->Release();
    }
    return S_OK;
}

HRESULT CCorvelHost2::GetToolText(int id, BSTR* text)
{
    if (!text)
        return E_POINTER;
    *text = nullptr;
    // The result is null up to here and stays null when nothing is found. A string handed back is
    // the caller's to free.
    if (ZkCombobox2* combo = comboFor(id)) {
        if (const char* t = combo->GetText())
            *text = bstrFromQString(fromToolText(t));
        return S_OK;
    }
    if (ITool* tool = toolById(id)) {
        tool->get_Text(text);
        tool->Release();
    }
    return S_OK;
}

HRESULT CCorvelHost2::CheckTool(int id, BOOL checked)
{
    if (ITool* tool = toolById(id)) {
        tool->put_Checked(negated(checked));
        tool->Release();
    }
    return S_OK;
}

HRESULT CCorvelHost2::CheckToolboxTool(int id, BOOL checked)
{
    BStr toolbox(QStringLiteral("Toolbox"));
    if (ITool* tool = bandTool(toolbox.get(), id)) {
        tool->put_Checked(negated(checked));
        tool->Release();
    }
    return S_OK;
}

HRESULT CCorvelHost2::IsToolChecked(int id, BOOL* checked)
{
    if (!checked)
        return E_POINTER;
    *checked = 0;
    if (ITool* tool = toolById(id)) {
        VARIANT_BOOL v = 0;
        tool->get_Checked(&v);
        *checked = v != 0 ? 1 : 0;
        tool->Release();
    }
    return S_OK;
}

HRESULT CCorvelHost2::IsToolEnabled(int id, BOOL* enabled)
{
    if (!enabled)
        return E_POINTER;
    *enabled = 0;
    // For a box its own state decides and an enabled one reads as -1, while an enabled tool reads
    // as 1, so the result is to be tested against zero.
    if (ZkCombobox2* combo = comboFor(id); combo && combo->comboWindow()) {
        *enabled = (combo->state() & TS_ENABLED) ? -1 : 0;
        return S_OK;
    }
    if (ITool* tool = toolById(id)) {
        VARIANT_BOOL v = 0;
        tool->get_Enabled(&v);
        *enabled = v != 0 ? 1 : 0;
        tool->Release();
    }
    return S_OK;
}

HRESULT CCorvelHost2::RefreshBand(BSTR band)
{
    if (IBand* b = bandByName(band)) {
        b->Refresh();
        b->Release();
    }
    return S_OK;
}

HRESULT CCorvelHost2::PopupBand(BSTR band)
{
    if (!m_control)
        return E_FAIL;
    IBand* b = bandByName(band);
    if (!b)
        return S_OK;
    // COM marks an omitted optional argument with this error value, so the last two arguments of
    // PopupMenu count as not given.
    Variant missing;
    missing.vt = VT_ERROR;
    missing.scode = DISP_E_PARAMNOTFOUND;
    // Override cursors are kept on a stack, so this push needs the restore after the menu.
    QApplication::setOverrideCursor(Qt::ArrowCursor);
    b->PopupMenu(Variant::fromI2(0), missing, missing);
    QApplication::restoreOverrideCursor();
    b->Release();
    return S_OK;
}

HRESULT CCorvelHost2::AddBandTool(BSTR band, BSTR name, BSTR caption, int tag, int id, int)
{
    if (!m_control)
        return E_FAIL;
    IBand* b = bandByName(band);
    if (!b)
        return S_OK;
    ComPtr<ITools> tools = toolsOf(b);
    b->Release();
    ComPtr<ITool> tool;
    if (tools && SUCCEEDED(tools->Add(id, name ? name : u"", &tool)) && tool) {
        tool->put_Caption(name);
        tool->put_TagVariant(Variant::fromI4(tag));
        tool->put_Caption(caption);
    }
    return S_OK;
}

HRESULT CCorvelHost2::RemoveBandTool(BSTR band, int id)
{
    IBand* b = bandByName(band);
    if (!b)
        return S_OK;
    ComPtr<ITools> tools = toolsOf(b);
    b->Release();
    if (!tools)
        return S_OK;
    SHORT count = 0;
    tools->get_Count(&count);
    // After a removal the later tools move up, so i stays and the count is read again. With tools
    // 5, 7, 7, 9 and id 7, both removals happen at i = 1 and the loop ends with 5 and 9 left.
    for (SHORT i = 0; i < count;) {
        Variant index = Variant::fromI2(i);
        ComPtr<ITool> tool;
        LONG toolId = 0;
        if (SUCCEEDED(tools->get_Item(&index, &tool)) && tool && SUCCEEDED(tool->get_ToolID(&toolId)) && toolId == id) {
            tools->Remove(&index);
            tools->get_Count(&count);
            continue;
        }
        ++i;
    }
    return S_OK;
}

// The window goes into the first tool of the band, and the band is set to fit it. In a band
// without tools nothing is hosted, but the layout is still recalculated.
HRESULT CCorvelHost2::HostWindowInBand(HWND window, BSTR band)
{
    IBand* b = bandByName(band);
    if (!b)
        return S_OK;
    b->put_FitWindow(VARIANT_TRUE);
    ComPtr<ITools> tools = toolsOf(b);
    b->Release();
    Variant first = Variant::fromI2(0);
    ComPtr<ITool> tool;
    if (tools && SUCCEEDED(tools->get_Item(&first, &tool)) && tool) {
        tool->put_ControlType(kToolWindow);
        tool->put_hWndHosted(window);
    }
    return RecalcLayout();
}

HRESULT CCorvelHost2::SetBandMode(BSTR band, int mode)
{
    if (mode != 0 && mode != 1)
        return S_OK;
    // Hiding has to come before the type changes, because ShowBand acts on ordinary bands and
    // would pass over a popup. Going back to mode 0 does not show the band again.
    if (mode == 1)
        ShowBand(band, FALSE);
    if (IBand* b = bandByName(band)) {
        b->put_Type(mode == 1 ? kBandPopup : kBandNormal);
        b->Release();
    }
    return S_OK;
}

HRESULT CCorvelHost2::IsBandVisible(BSTR band, BOOL* visible)
{
    if (!visible)
        return E_POINTER;
    *visible = 0;
    if (IBand* b = bandByName(band)) {
        VARIANT_BOOL v = 0;
        b->get_Visible(&v);
        *visible = v != 0 ? 1 : 0;
        b->Release();
    }
    return S_OK;
}

// With on set, each named band except "Toolbox" gets the title flag, and Toolbox keeps whatever it
// had; with on clear, the flag goes from all bands, Toolbox included. The other flags are read
// first and written back unchanged.
HRESULT CCorvelHost2::SetBandsFlag(BOOL on)
{
    if (!m_control)
        return E_FAIL;
    ComPtr<IBands> bands = bandsOf(m_control);
    SHORT n = 0;
    if (bands)
        bands->get_Count(&n);
    for (SHORT i = 0; i < n; ++i)
        if (ComPtr<IBand> b = bandAt(bands.get(), i)) {
            LONG flags = 0;
            b->get_Flags(&flags);
            if (on) {
                BStr name;
                if (SUCCEEDED(b->get_Name(&name)) && !name.isNull() && name.toQString() != QLatin1String("Toolbox"))
                    flags |= kBandFlagTitle;
            } else {
                flags &= ~kBandFlagTitle;
            }
            b->put_Flags(flags);
        }
    return S_OK;
}

// ---- events

void CCorvelHost2::notifyFontSize(const OLECHAR* text)
{
    CY size{};
    TextToSize(text, &size);
    if (m_events)
        m_events->NotifyFontSize(size);
}

// Receives the control's events. The reset event is handled first, without a look at the
// arguments; the others need an object as first argument, a tool or a band, and are ignored
// without one.
HRESULT CCorvelHost2::Invoke(DISPID dispIdMember, REFIID, LCID, WORD, DISPPARAMS* params, VARIANT*, EXCEPINFO*, UINT*)
{
    if (dispIdMember == DISPID_ResetToolbars) {
        // The extra reference keeps this host alive should a Notify call release it; the Release
        // at the end balances it and may be the last.
        AddRef();
        // The combo boxes go first: their windows stand in the bands the default layout replaces.
        dropCombos();
        loadDefaultLayout(true);
        m_fontNamesFilled = false;
        setupTools();
        if (m_events)
            m_events->NotifyReset();
        RecalcLayout();
        Release();
        return S_OK;
    }
    if (!params || params->cArgs < 1)
        return S_OK;
    // COM passes arguments in reverse: with two of them, the first is rgvarg[1] and the second
    // rgvarg[0].
    const VARIANT& first = params->rgvarg[params->cArgs - 1];
    if (first.vt != VT_DISPATCH || !first.pdispVal)
        return S_OK;
    // From here on the cases leave by break and not by return, so that the balancing Release at
    // the end is reached.
    AddRef();
    switch (dispIdMember) {
    case DISPID_ToolClick:
    case DISPID_ToolDropDown:
    case DISPID_ComboSelChange:
    case DISPID_TextChange: {
        ComPtr<ITool> tool;
        if (FAILED(first.pdispVal->QueryInterface(IID_ITool, reinterpret_cast<void**>(&tool))) || !tool)
            break;
        LONG id = 0;
        tool->get_ToolID(&id);
        if (dispIdMember == DISPID_ToolClick) {
            if (m_events) {
                // A click in the palette range reports a colour instead of an id: 7008 gives
                // kHostPalette[8], and the tag says which colour band it came from.
                if (id >= kFirstPaletteTool && id <= kLastPaletteTool)
                    m_events->NotifyColor(tagOf(tool.get()), kHostPalette[id - kFirstPaletteTool]);
                else
                    m_events->NotifyTool(id, tagOf(tool.get()));
            }
        } else if (dispIdMember == DISPID_ToolDropDown) {
            if (m_events)
                m_events->NotifyToolAlt(id, tagOf(tool.get()));
        } else if (id == kFontSizeTool) {
            // The size tool reports its text as a size for both a selection and a text change, so
            // its test has to come before those two branches.
            BStr text;
            tool->get_Text(&text);
            notifyFontSize(text.get());
        } else if (dispIdMember == DISPID_ComboSelChange) {
            SHORT index = -1;
            tool->get_ListIndex(&index);
            if (m_events)
                m_events->NotifyListIndex(id, index);
        } else {
            OnToolTextChange(tool.get());
        }
        break;
    }
    case DISPID_BandOpen:
    case DISPID_BandClose: {
        ComPtr<IBand> band;
        if (FAILED(first.pdispVal->QueryInterface(IID_IBand, reinterpret_cast<void**>(&band))) || !band)
            break;
        if (dispIdMember == DISPID_BandOpen) {
            // An opening band counts only when a second argument is present and is not empty, null
            // or an unset reference; a closing one needs none.
            const VARIANT* second = params->cArgs >= 2 ? &params->rgvarg[params->cArgs - 2] : nullptr;
            if (!second || second->vt == VT_EMPTY || second->vt == VT_NULL || ((second->vt & VT_BYREF) && !second->byref))
                break;
        }
        BStr name;
        band->get_Name(&name);
        if (m_events)
            m_events->NotifyBand(name.get(), dispIdMember == DISPID_BandOpen ? 1 : 0);
        if (dispIdMember == DISPID_BandOpen && name.toQString() == QLatin1String("popupEdit")) {
            // Separators take the visibility of the tool after them.
            const std::vector<ComPtr<ITool>> tools = allTools(toolsOf(band.get()).get());
            // The loop runs from the last tool down to index 1, so i - 1 is valid, and an empty
            // list ends it at once. A hidden tool after a separator hides that separator; of two
            // separators in a row, the first is left alone.
            for (std::size_t i = tools.size(); i-- > 1;) {
                LONG kind = 0, before = 0;
                tools[i]->get_ControlType(&kind);
                tools[i - 1]->get_ControlType(&before);
                if (kind != kToolSeparator && before == kToolSeparator) {
                    VARIANT_BOOL visible = 0;
                    tools[i]->get_Visible(&visible);
                    tools[i - 1]->put_Visible(visible);
                }
            }
        }
        break;
    }
    default:
        break;
    }
    Release();
    return S_OK;
}

// Takes events from the three combo boxes, which arrive here and not through Invoke, and turns
// them into the same Notify calls.
void CCorvelHost2::OnToolEvent(ILightTool* tool, int code, int value, int)
{
    if (!tool)
        return;
    const bool nameOrSize = tool == m_fontNameCombo || tool == m_fontSizeCombo;
    if (code == TOOL_DROPDOWN) {
        if (nameOrSize)
            FillFontNames();
        return;
    }
    if (code == TOOL_TEXTCOMMIT) {
        CommitEdit();
        // A committed text is handled as a selection change. For the name and style boxes value
        // becomes the current list position; for the size box it stays -1, so the typed text is
        // reported rather than a list entry.
        code = TOOL_SELCHANGE;
        value = -1;
        if (tool == m_fontNameCombo || tool == m_styleCombo)
            value = static_cast<ZkCombobox2*>(tool)->GetCurSel();
    }
    if (code != TOOL_SELCHANGE)
        return;
    if (tool == m_fontNameCombo) {
        if (m_events)
            m_events->NotifyListIndex(kFontNameTool, value);
    } else if (tool == m_styleCombo) {
        if (m_events)
            m_events->NotifyListIndex(kStyleTool, value);
    } else if (tool == m_fontSizeCombo) {
        // The chosen entry has to be selected first, because the size is then read from the box's
        // text.
        if (value >= 0)
            m_fontSizeCombo->SetCurSel(value);
        notifyFontSize(ToWide(m_fontSizeCombo->GetText()));
    }
}

void CCorvelHost2::GetImageSize(SIZE* size, int)
{
    // The host gives no image size of its own: width and height come back as zero.
    if (size)
        *size = SIZE{};
}

} // namespace sarvik2
