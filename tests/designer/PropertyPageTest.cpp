/*
 * Drives a property page through its COM life cycle and checks what it answers, sends and holds at
 * each point. The recording page notes the page messages and replies with results the tests
 * choose, so that a refused load, apply or release can be played through. The dialog comes into
 * being with GetPageInfo or Activate and lasts until a Deactivate that the page accepts. Two
 * free-standing parts are tested besides: the rule for which control notifications count as a
 * change, and the helpers that turn a list of type codes and variable arguments into an IDispatch
 * call.
 */
#include "PageFakes.h"
#include "ServerFixture.h"

#include "designer/framework/Wnd.h"
#include "designer/pages/PropertyPage.h"
#include "designer/server/Module.h"
#include "platform/com/BStr.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDialog>
#include <QLineEdit>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>

#include <functional>
#include <memory>

namespace sarvik2 {

namespace {

// A page over the frame page's dialog that records the page messages and answers them as told.
class RecordingPage final : public CPropertyPage {
public:
    // The class entry decides which dialog the page makes: its title is Frame, and the keyboard
    // test looks up its controls 1058 and 3001.
    RecordingPage()
        : CPropertyPage(pageClassEntry("ZkFramePage"))
    {
    }
    std::vector<unsigned> messages;
    HRESULT loadAnswer = S_OK;
    HRESULT applyAnswer = S_OK;
    HRESULT releaseAnswer = S_OK;

protected:
    // For page messages lParam points to the HRESULT that the sender reads back; for others it
    // need not, so the range check has to come before the cast. Returning 1 marks the message as
    // handled. PPM_EDITPROPERTY is recorded but its result is left as the sender set it, which is
    // how EditProperty comes to answer E_NOTIMPL.
    LRESULT PageDialogProc(HWND, unsigned message, WPARAM, LPARAM lParam) override
    {
        if (message < PPM_LOAD || message > PPM_RELEASEOBJECTS)
            return 0;
        messages.push_back(message);
        auto* hr = reinterpret_cast<HRESULT*>(lParam);
        if (message == PPM_LOAD)
            *hr = loadAnswer;
        else if (message == PPM_APPLY)
            *hr = applyAnswer;
        else if (message == PPM_RELEASEOBJECTS)
            *hr = releaseAnswer;
        return 1;
    }
};

class PropertyPageTest : public ServerTest {
protected:
    void SetUp() override
    {
        ServerTest::SetUp();
        page = new RecordingPage;
        frame = std::make_unique<QWidget>();
        frame->resize(600, 400);
    }
    // The page goes before the frame. A widget deletes its children, so destroying the frame first
    // would take an activated dialog away from under the page.
    void TearDown() override
    {
        page->Release();
        frame.reset();
        ServerTest::TearDown();
    }
    HRESULT activate()
    {
        // A RECT holds edges and not a size: 10 to 410 and 20 to 320 make a dialog of 400 by 300
        // at (10, 20).
        const com::RECT r{10, 20, 410, 320};
        return page->Activate(frame.get(), &r, TRUE);
    }
    RecordingPage* page = nullptr;
    std::unique_ptr<QWidget> frame;
    pagefakes::Site site;
};

TEST_F(PropertyPageTest, CallsThatNeedTheDialogAnswerUnexpectedBeforeItIsMade)
{
    const com::RECT r{0, 0, 10, 10};
    // Each of these runs against a page that has no dialog yet. The checks after the loop make
    // sure that none of them made one on the way or sent the page a message.
    const std::pair<const char*, std::function<HRESULT()>> calls[] = {
        {"Show", [&] { return page->Show(SW_SHOW); }},
        {"Move", [&] { return page->Move(&r); }},
        {"Apply", [&] { return page->Apply(); }},
    };
    for (const auto& [name, call] : calls)
        EXPECT_EQ(call(), E_UNEXPECTED) << name;
    EXPECT_TRUE(page->messages.empty());
    EXPECT_EQ(page->hWnd(), nullptr);
}

TEST_F(PropertyPageTest, PageInfoBeforeActivationMakesTheDialogUnderTheParkingWindowAndGivesItsSize)
{
    PROPPAGEINFO info;
    ASSERT_EQ(page->GetPageInfo(&info), S_OK);
    ASSERT_NE(page->hWnd(), nullptr);
    EXPECT_EQ(page->hWnd()->parentWidget(), GetParkingWindow());
    EXPECT_EQ(info.size.cx, page->hWnd()->width());
    EXPECT_EQ(info.size.cy, page->hWnd()->height());
    EXPECT_GT(info.size.cx, 300); // 252 dialog units of an 8-point font
    EXPECT_EQ(QString::fromUtf16(info.pszTitle), QStringLiteral("Frame"));
    EXPECT_EQ(QString::fromUtf16(info.pszDocString), QStringLiteral("Frame"));
    // fromUtf16 turns a null pointer into a null string, which equals an empty one, so either form
    // of having no help file passes.
    EXPECT_EQ(QString::fromUtf16(info.pszHelpFile), QString());
    EXPECT_EQ(info.dwHelpContext, 0u);
    // The texts in PROPPAGEINFO are allocated for the caller, who has to free them.
    CoTaskMemFree(info.pszTitle);
    CoTaskMemFree(info.pszDocString);
    CoTaskMemFree(info.pszHelpFile);
    EXPECT_TRUE(page->messages.empty()) << "no load before the page is activated";
}

TEST_F(PropertyPageTest, ActivationLoadsAdoptsMovesAndShowsTheDialog)
{
    ASSERT_EQ(activate(), S_OK);
    EXPECT_EQ(page->messages, std::vector<unsigned>{PPM_LOAD});
    EXPECT_EQ(page->hWnd()->parentWidget(), frame.get());
    EXPECT_EQ(page->hWnd()->geometry(), QRect(10, 20, 400, 300));
    EXPECT_TRUE(page->hWnd()->isVisibleTo(frame.get()));
    EXPECT_EQ(page->Show(SW_HIDE), S_OK);
    EXPECT_FALSE(page->hWnd()->isVisibleTo(frame.get()));

    // A load the page refuses is the answer of the activation.
    page->loadAnswer = E_ACCESSDENIED;
    // The page is already active here. The second Activate sends the load again, otherwise the
    // refusal could not come back.
    EXPECT_EQ(activate(), E_ACCESSDENIED);

    page->loadAnswer = S_OK;
    page->releaseAnswer = E_ABORT;
    // Deactivate first asks the page to release its objects and destroys the dialog only when that
    // succeeds, so the call can be repeated after a refusal.
    EXPECT_EQ(page->Deactivate(), E_ABORT);
    EXPECT_NE(page->hWnd(), nullptr) << "a refused release keeps the dialog";
    page->releaseAnswer = S_OK;
    EXPECT_EQ(page->Deactivate(), S_OK);
    EXPECT_EQ(page->hWnd(), nullptr);
    // The page can be activated again and makes a new dialog.
    ASSERT_EQ(activate(), S_OK);
    EXPECT_EQ(page->hWnd()->parentWidget(), frame.get());
}

TEST_F(PropertyPageTest, ObjectsAreHeldSkippedWhenNullAndReleasedBySetObjectsWithNone)
{
    auto* a = new pagefakes::Frame;
    auto* b = new pagefakes::Frame;
    // The nulls at 0 and 2 show that a position is an index into the array as given. FirstObject
    // finds a at 1 and leaves 2, the place to go on from; NextObject skips 2, finds b at 3 and
    // leaves 4. When nothing is left the position becomes -1.
    IUnknown* objects[] = {nullptr, a, nullptr, b};
    ASSERT_EQ(page->SetObjects(4, objects), S_OK);
    // One reference is the test's own from the creation, the other the page's.
    EXPECT_EQ(a->refs, 2u);
    EXPECT_TRUE(page->messages.empty()) << "not activated: no load";
    int pos = 0;
    EXPECT_EQ(page->FirstObject(&pos), static_cast<IUnknown*>(a));
    EXPECT_EQ(pos, 2);
    EXPECT_EQ(page->NextObject(&pos), static_cast<IUnknown*>(b));
    EXPECT_EQ(pos, 4);
    EXPECT_EQ(page->NextObject(&pos), nullptr);
    EXPECT_EQ(pos, -1);

    ASSERT_EQ(activate(), S_OK);
    page->messages.clear();
    page->SetDirty();
    EXPECT_EQ(page->SetObjects(0, nullptr), S_OK);
    EXPECT_EQ(page->messages, std::vector<unsigned>{PPM_RELEASEOBJECTS});
    EXPECT_EQ(a->refs, 1u);
    EXPECT_EQ(b->refs, 1u);
    EXPECT_EQ(page->IsPageDirty(), S_OK) << "no objects leave the dirty state as it was";
    EXPECT_EQ(page->FirstObject(&pos), nullptr);

    // While activated, new objects are loaded at once.
    page->messages.clear();
    // objects + 1 passes a alone, past the leading null. Loading it also clears the dirty state
    // that the empty call had left standing.
    ASSERT_EQ(page->SetObjects(1, objects + 1), S_OK);
    EXPECT_EQ(page->messages, std::vector<unsigned>{PPM_LOAD});
    EXPECT_EQ(page->IsPageDirty(), S_FALSE);
    page->SetObjects(0, nullptr);
    a->Release();
    b->Release();
}

TEST_F(PropertyPageTest, DirtyStateReachesTheSiteAndApplyClearsIt)
{
    page->SetPageSite(&site);
    EXPECT_EQ(site.refs, 2u);
    ASSERT_EQ(activate(), S_OK);
    // S_OK means dirty and S_FALSE clean. Both are success codes, so SUCCEEDED cannot tell them
    // apart and the exact value has to be compared.
    EXPECT_EQ(page->IsPageDirty(), S_FALSE);
    page->SetDirty();
    EXPECT_EQ(page->IsPageDirty(), S_OK);
    EXPECT_EQ(site.statuses, std::vector<DWORD>{PROPPAGESTATUS_DIRTY | PROPPAGESTATUS_VALIDATE});

    page->applyAnswer = E_INVALIDARG;
    EXPECT_EQ(page->Apply(), E_INVALIDARG);
    EXPECT_EQ(page->IsPageDirty(), S_OK) << "a refused apply keeps the page dirty";
    page->applyAnswer = S_OK;
    EXPECT_EQ(page->Apply(), S_OK);
    EXPECT_EQ(page->IsPageDirty(), S_FALSE);
    // SetDirty reported DIRTY together with VALIDATE; the successful apply reports DIRTY alone.
    EXPECT_EQ(site.statuses.back(), PROPPAGESTATUS_DIRTY);
    // A clean page applies too, without telling the site.
    const size_t told = site.statuses.size();
    EXPECT_EQ(page->Apply(), S_OK);
    EXPECT_EQ(site.statuses.size(), told);
    // The refused, the accepted and the clean apply each reached the page, which makes 3.
    EXPECT_EQ(std::count(page->messages.begin(), page->messages.end(), PPM_APPLY), 3);

    page->SetPageSite(nullptr);
    EXPECT_EQ(site.refs, 1u);
}

TEST_F(PropertyPageTest, AnswersOnlyThePageInterfacesAndEditsNoProperty)
{
    const std::pair<IID, HRESULT> rows[] = {
        {IID_IUnknown, S_OK},           {IID_IPropertyPage, S_OK},          {IID_IPropertyPage2, S_OK},
        {IID_IDispatch, E_NOINTERFACE}, {IID_IPropertyPageSite, E_NOINTERFACE},
    };
    for (const auto& [iid, expected] : rows) {
        // Starting from a pointer that is not null shows that a refused QueryInterface writes the
        // null itself.
        void* p = reinterpret_cast<void*>(1);
        EXPECT_EQ(page->QueryInterface(iid, &p), expected) << guidToString(iid).toStdString();
        if (expected == S_OK) {
            EXPECT_EQ(p, static_cast<IPropertyPage2*>(page));
            // A successful QueryInterface adds a reference, which has to be given back or the page
            // would outlive the test.
            page->Release();
        } else {
            EXPECT_EQ(p, nullptr);
        }
    }
    // Unlike Show, Move and Apply, this call needs no dialog: the message reaches a page that was
    // never activated.
    EXPECT_EQ(page->EditProperty(-512), E_NOTIMPL);
    EXPECT_EQ(page->messages, std::vector<unsigned>{PPM_EDITPROPERTY});
    EXPECT_EQ(page->Help(nullptr), E_FAIL);
}

TEST_F(PropertyPageTest, ChangeNotificationsMapControlsAndCodesOntoTheSixRows)
{
    QWidget host;
    auto* push = new QPushButton(&host);
    auto* def = new QPushButton(&host);
    def->setDefault(true);
    auto* check = new QCheckBox(&host);
    auto* radio = new QRadioButton(&host);
    auto* edit = new QLineEdit(&host);
    auto* plain = new QPlainTextEdit(&host);
    auto* combo = new QComboBox(&host);
    auto* list = new QListWidget(&host);
    auto* other = new QWidget(&host);
    // Control and code are judged together. Codes overlap between control classes, LBN_SELCHANGE
    // and CBN_SELCHANGE both being 1 in Win32, so a code says little without the kind of widget
    // that sent it.
    const struct {
        const char* what;
        QWidget* control;
        unsigned code;
        bool change;
    } rows[] = {
        {"edit text changed", edit, EN_CHANGE, true},
        {"multi-line edit text changed", plain, EN_CHANGE, true},
        {"edit losing the focus", edit, EN_KILLFOCUS, false},
        {"push button clicked", push, BN_CLICKED, false},
        {"default push button clicked", def, BN_CLICKED, false},
        {"check box clicked", check, BN_CLICKED, true},
        {"check box double-clicked", check, BN_DOUBLECLICKED, true},
        {"radio button clicked", radio, BN_CLICKED, true},
        {"combo text edited", combo, CBN_EDITCHANGE, true},
        {"combo selection changed", combo, CBN_SELCHANGE, true},
        {"combo dropping down", combo, CBN_DROPDOWN, false},
        {"list selection changed", list, LBN_SELCHANGE, true},
        {"list with an edit's code", list, EN_CHANGE, false},
        {"a plain widget", other, EN_CHANGE, false},
        {"no control", nullptr, EN_CHANGE, false},
    };
    // The low word carries the control id and the high word the code. The id is 1000 throughout,
    // so it cannot be what makes the results differ.
    for (const auto& row : rows)
        EXPECT_EQ(IsChangeNotification(MAKEWPARAM(1000, row.code), row.control), row.change) << row.what;
}

TEST_F(PropertyPageTest, EnterAndEscapeGoToTheFrameTabLeavesThePageThroughTheSite)
{
    page->SetPageSite(&site);
    ASSERT_EQ(activate(), S_OK);
    QDialog* dialog = page->hWnd();
    auto* list = qobject_cast<QComboBox*>(page->item(1058));
    auto* box = qobject_cast<QCheckBox*>(page->item(3001));
    ASSERT_TRUE(list && box);
    auto* notes = new QPlainTextEdit(dialog);
    // While shown, this box would come after the check box in the tab order, as it was created
    // later. Hiding it leaves the check box as the last control for the Tab steps.
    notes->hide();
    frame->show();

    // S_FALSE leaves the key to the frame, and the page rewrites hwnd to its dialog. In the third
    // row the message is addressed to the dialog from the start and must stay so.
    const struct {
        const char* what;
        QWidget* to;
        int key;
        HRESULT answer;
        bool readdressed;
    } rows[] = {
        {"Enter in a combo box", list, VK_RETURN, S_FALSE, true},
        {"Escape in a check box", box, VK_ESCAPE, S_FALSE, true},
        {"Enter to the dialog", dialog, VK_RETURN, S_FALSE, true},
    };
    for (const auto& row : rows) {
        MSG msg{row.to, WM_KEYDOWN, WPARAM(row.key), 0, {}};
        EXPECT_EQ(page->TranslateAccelerator(&msg), row.answer) << row.what;
        EXPECT_EQ(msg.hwnd == dialog, row.readdressed) << row.what;
    }
    // A multi-line edit takes Enter itself.
    notes->show();
    MSG enter{notes, WM_KEYDOWN, VK_RETURN, 0, {}};
    // S_OK means that the page has used the key up. The new line in the text shows that the edit
    // received it, and hwnd is left alone.
    EXPECT_EQ(page->TranslateAccelerator(&enter), S_OK);
    EXPECT_EQ(enter.hwnd, notes);
    EXPECT_EQ(notes->toPlainText(), QStringLiteral("\n"));
    notes->hide();

    // Tab inside the page moves to the next control; from the last one it is the frame's.
    list->setFocus();
    MSG tab{list, WM_KEYDOWN, VK_TAB, 0, {}};
    EXPECT_EQ(page->TranslateAccelerator(&tab), S_OK);
    EXPECT_EQ(dialog->window()->focusWidget(), box);
    EXPECT_EQ(site.keysOffered, 0);
    // Both Tabs answer S_OK, so the count of keys offered to the site is what tells a move inside
    // the page from leaving it.
    tab.hwnd = box;
    EXPECT_EQ(page->TranslateAccelerator(&tab), S_OK);
    EXPECT_EQ(site.keysOffered, 1);
    // Shift+Tab from the first control leaves backwards.
    list->setFocus();
    MSG back{list, WM_KEYDOWN, VK_TAB, 0, Qt::ShiftModifier};
    EXPECT_EQ(page->TranslateAccelerator(&back), S_OK);
    EXPECT_EQ(site.keysOffered, 2);
    // Tab while the focus is outside the page enters it at its first control.
    auto* outside = new QLineEdit(frame.get());
    outside->show();
    outside->setFocus();
    MSG enterPage{outside, WM_KEYDOWN, VK_TAB, 0, {}};
    EXPECT_EQ(page->TranslateAccelerator(&enterPage), S_OK);
    EXPECT_EQ(dialog->window()->focusWidget(), list);
    // A key for another window is not the page's.
    MSG elsewhere{outside, WM_KEYDOWN, 'A', 0, {}};
    EXPECT_EQ(page->TranslateAccelerator(&elsewhere), S_FALSE);
    page->SetPageSite(nullptr);
}

// Records the arguments of every call it receives.
class RecordingDispatch final : public pagefakes::Object<IDispatch> {
public:
    RecordingDispatch()
        : Object(IID_IDispatch)
    {
    }
    // Copies what the tests look at, since the caller may free the arguments as soon as Invoke
    // returns. The result is filled even when a failure is returned.
    HRESULT Invoke(DISPID id, REFIID, LCID, WORD flags, DISPPARAMS* params, VARIANT* result, EXCEPINFO*,
                   UINT* argError) override
    {
        lastId = id;
        lastFlags = flags;
        // Reads what the caller stored before the call, so the test can see that it was preset.
        argErrorPreset = argError ? *argError : 0;
        args.clear();
        for (UINT i = 0; i < params->cArgs; ++i) {
            Variant copy;
            // VariantCopy duplicates a text, but of a by-reference argument it copies just the
            // pointer, which lets the test compare it with the address passed.
            VariantCopy(&copy, &params->rgvarg[i]);
            args.push_back(std::move(copy));
        }
        named.assign(params->rgdispidNamedArgs, params->rgdispidNamedArgs + params->cNamedArgs);
        hadResult = result != nullptr;
        if (result)
            VariantCopy(result, &answer);
        return failure;
    }
    DISPID lastId = 0;
    WORD lastFlags = 0;
    UINT argErrorPreset = 0;
    std::vector<Variant> args; // as the callee sees them: last argument first
    std::vector<DISPID> named;
    bool hadResult = false;
    Variant answer;
    HRESULT failure = S_OK;
};

TEST_F(PropertyPageTest, InvokeDispatchMemberPassesEachArgumentCodeAsItsKindInReverseOrder)
{
    auto* object = new RecordingDispatch;
    object->answer = Variant::fromText(QStringLiteral("42"));
    LONG answer = 0;
    LONG byRef = 7;
    CY money;
    money.int64 = 123456;
    // Each byte says how to read one of the variable arguments, and 0 ends the list. VT_BYREF is
    // 0x4000 and does not fit in a byte, so VTS_BYREF takes its place here and must come out as
    // VT_BYREF.
    const BYTE codes[] = {VT_I2, VT_I4, VT_BOOL, VT_BSTR, VTS_ANSI, VT_R8, VT_CY, VT_I4 | VTS_BYREF, 0};
    // The values after the codes must match them in number, order and type, because the compiler
    // does not check a variable argument list against them. The currency goes in by pointer, and
    // small integers travel as int.
    ASSERT_EQ(InvokeDispatchMember(object, 17, DISPATCH_METHOD, VT_I4, &answer, codes, 3, 70000, 5, u"wide",
                                   "\xE9t\xE9", 2.5, &money, &byRef),
              S_OK);
    EXPECT_EQ(answer, 42) << "the text answer converted to the asked type";
    EXPECT_EQ(object->lastId, 17);
    EXPECT_EQ(object->lastFlags, DISPATCH_METHOD);
    EXPECT_EQ(object->argErrorPreset, UINT(-1));
    EXPECT_TRUE(object->named.empty());
    ASSERT_EQ(object->args.size(), 8u);
    // IDispatch takes the last argument first, so the 3 passed first is a[7] and the by-reference
    // argument passed last is a[0].
    const auto& a = object->args;
    EXPECT_EQ(a[7].vt, VT_I2);
    EXPECT_EQ(a[7].iVal, 3);
    EXPECT_EQ(a[6].vt, VT_I4);
    EXPECT_EQ(a[6].lVal, 70000);
    EXPECT_EQ(a[5].vt, VT_BOOL);
    // The 5 has to become VARIANT_TRUE, which is -1, and not be passed on as 5.
    EXPECT_EQ(a[5].boolVal, VARIANT_TRUE);
    EXPECT_EQ(a[4].vt, VT_BSTR);
    EXPECT_EQ(bstrToQString(a[4].bstrVal), QStringLiteral("wide"));
    EXPECT_EQ(a[3].vt, VT_BSTR) << "an ANSI text goes as a BSTR";
    EXPECT_EQ(bstrToQString(a[3].bstrVal), QStringLiteral("été"));
    EXPECT_EQ(a[2].vt, VT_R8);
    EXPECT_EQ(a[2].dblVal, 2.5);
    EXPECT_EQ(a[1].vt, VT_CY);
    EXPECT_EQ(a[1].cyVal.int64, 123456);
    EXPECT_EQ(a[0].vt, VT_I4 | VT_BYREF);
    EXPECT_EQ(a[0].plVal, &byRef);

    // A put names its one argument DISPID_PROPERTYPUT and asks for no result.
    const BYTE put[] = {VT_BOOL, 0};
    ASSERT_EQ(InvokeDispatchMember(object, 3, DISPATCH_PROPERTYPUT, VT_EMPTY, nullptr, put, 0), S_OK);
    EXPECT_EQ(object->named, std::vector<DISPID>{DISPID_PROPERTYPUT});
    EXPECT_FALSE(object->hadResult);
    EXPECT_EQ(object->args.at(0).boolVal, VARIANT_FALSE);

    // A VARIANT argument is passed as it is and stays the caller's, a text inside it too.
    Variant mine = Variant::fromText(QStringLiteral("kept"));
    const BYTE variant[] = {VT_VARIANT, VT_BSTR, 0};
    // The helper has to free the text it made from the wide string but leave the caller's variant
    // alone; clearing both would empty mine before the checks below.
    ASSERT_EQ(InvokeDispatchMember(object, 5, DISPATCH_METHOD, VT_EMPTY, nullptr, variant, &mine, u"made"), S_OK);
    ASSERT_EQ(object->args.size(), 2u);
    EXPECT_EQ(bstrToQString(object->args[1].bstrVal), QStringLiteral("kept"));
    EXPECT_EQ(bstrToQString(object->args[0].bstrVal), QStringLiteral("made"));
    ASSERT_EQ(mine.vt, VT_BSTR);
    EXPECT_EQ(bstrToQString(mine.bstrVal), QStringLiteral("kept"));

    // Failures: the callee's, a result that does not convert, no object.
    object->failure = DISP_E_MEMBERNOTFOUND;
    EXPECT_EQ(InvokeDispatchMember(object, 4, DISPATCH_METHOD, VT_I4, &answer, nullptr), DISP_E_MEMBERNOTFOUND);
    object->failure = S_OK;
    object->answer = Variant::fromText(QStringLiteral("many"));
    answer = -1;
    // The call itself succeeds, but the text cannot become a number, and answer keeps its -1. A
    // null code list means no arguments.
    EXPECT_EQ(InvokeDispatchMember(object, 4, DISPATCH_PROPERTYGET, VT_I4, &answer, nullptr), DISP_E_TYPEMISMATCH);
    EXPECT_EQ(answer, -1);
    EXPECT_EQ(InvokeDispatchMember(nullptr, 4, DISPATCH_METHOD, VT_EMPTY, nullptr, nullptr), E_FAIL);

    // The wrapper keeps the last answer and a text result of its own.
    object->AddRef();
    COleDispatchDriver driver(object);
    BSTR text = nullptr;
    driver.CallMember(0, DISPATCH_PROPERTYGET, VT_BSTR, &text, nullptr);
    EXPECT_EQ(driver.lastResult(), S_OK);
    EXPECT_EQ(bstrToQString(text), QStringLiteral("many"));
    SysFreeString(text);
    object->failure = E_ACCESSDENIED;
    driver.CallMember(0, DISPATCH_METHOD, VT_EMPTY, nullptr, nullptr);
    EXPECT_EQ(driver.lastResult(), E_ACCESSDENIED);

    // A property read hands out a copy of a text.
    object->failure = S_OK;
    BSTR copy = nullptr;
    ASSERT_TRUE(GetDispatchProperty(object, 0, VT_BSTR, &copy));
    EXPECT_EQ(bstrToQString(copy), QStringLiteral("many"));
    SysFreeString(copy);
    SHORT number = 0;
    // The answer is still the text many, which does not convert to VT_I2, so the read reports
    // false.
    EXPECT_FALSE(GetDispatchProperty(object, 0, VT_I2, &number));
    object->Release();
}

} // namespace

} // namespace sarvik2
