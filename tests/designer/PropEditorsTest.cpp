// The in-place editors of the property list over bridged objects: what each row type shows,
// commits with the owner's veto, writes with read-back, refusals, the picture and font dialogs,
// the Delete key and property-change refreshes.
#include "ServerFixture.h"
#include "ToolHost.h"

#include "designer/browser/PropEditors.h"
#include "designer/browser/ZkPropertyBrowser.h"
#include "designer/controls/Buttons.h"
#include "designer/controls/Combobox2.h"
#include "designer/controls/Textbox.h"
#include "platform/com/QObjectDispatch.h"
#include "platform/com/StdFont.h"
#include "platform/com/StdPicture.h"
#include "support/TestEnv.h"

#include <QColor>
#include <QDir>
#include <QFont>
#include <QImage>
#include <QObject>
#include <gtest/gtest.h>

namespace sarvik2 {

// Drives the editors of property rows over live QObjects and checks each result in up to three
// places: the object's member, the row's value and the text the tool shows. EditorSample is the
// object behind the rows; its setters can refuse a value by raising an error and leaving the
// member as it was. EditorSite stands in for the list, the tool host and the owner: it turns the
// browser's values into rows, passes tool events to PropEditors and records the callbacks that
// come back. A test declares its sample before the site, so that the object outlives the rows that
// refer to it.
class EditorSample : public QObject {
    Q_OBJECT
    Q_CLASSINFO("Predefined:Mode", "Fast=fast;Slow=slow")
    Q_PROPERTY(int Count MEMBER m_count NOTIFY changed)
    Q_PROPERTY(QString Caption READ caption WRITE setCaption NOTIFY changed)
    Q_PROPERTY(bool Visible READ visible WRITE setVisible NOTIFY changed)
    Q_PROPERTY(QColor BackColor READ backColor WRITE setBackColor NOTIFY changed)
    Q_PROPERTY(QFont Font MEMBER m_font NOTIFY changed)
    Q_PROPERTY(QImage Picture MEMBER m_picture NOTIFY changed)
    Q_PROPERTY(Align Alignment READ alignment WRITE setAlignment NOTIFY changed)
    Q_PROPERTY(QString Mode MEMBER m_mode NOTIFY changed)
public:
    // The order gives the numbers 0, 1 and 2. The tests rely on them in the shown texts ("1 -
    // AlignCenter") and in the value written for the last list item.
    enum Align { AlignLeft, AlignCenter, AlignRight };
    // Puts the names of the constants into the meta object, where code that knows only the
    // property can read them.
    Q_ENUM(Align)

    QString caption() const { return m_caption; }
    // The limit is inclusive: 10 characters are stored, while "Much too long" with its 13 is
    // refused. The return comes before the assignment, so a read-back after a refusal still finds
    // the old caption.
    void setCaption(const QString& c)
    {
        if (c.size() > 10) {
            com::raiseAutomationError(this, QStringLiteral("A caption has at most 10 characters."));
            return;
        }
        m_caption = c;
    }
    bool visible() const { return m_visible; }
    // Looks at its own lock and not at m_lockAll, so a test that wants every setter it uses to
    // refuse has to set both flags.
    void setVisible(bool v)
    {
        if (m_lockVisible) {
            com::raiseAutomationError(this, QStringLiteral("The control is locked."));
            return;
        }
        m_visible = v;
    }

    QColor backColor() const { return m_back; }
    void setBackColor(const QColor& c)
    {
        if (!refuse(QStringLiteral("The colour is locked.")))
            m_back = c;
    }
    Align alignment() const { return m_align; }
    void setAlignment(Align a)
    {
        if (!refuse(QStringLiteral("The alignment is locked.")))
            m_align = a;
    }
    // Reports and decides in one call: when locked it raises the error on this object and returns
    // true, and the calling setter then skips its assignment. Unlocked, it has no effect and
    // returns false.
    bool refuse(const QString& why)
    {
        if (m_lockAll)
            com::raiseAutomationError(this, why);
        return m_lockAll;
    }

    int m_count = 3;
    QString m_caption = QStringLiteral("Hello");
    bool m_visible = true;
    bool m_lockVisible = false;
    bool m_lockAll = false;
    // Pure red shows up a mix-up of byte order: a COLORREF keeps red in its lowest byte, so the
    // colour button has to report 0x0000FF.
    QColor m_back = QColor(255, 0, 0);
    QFont m_font = QFont(QStringLiteral("DejaVu Sans"), 10);
    QImage m_picture;
    Align m_align = AlignCenter;
    // Holds the value side of the "Fast=fast" pair. The list offers "Fast" and "Slow", but what is
    // stored, and shown at first, is the lower-case string.
    QString m_mode = QStringLiteral("fast");

signals:
    // Assigning a member directly, as the tests do, does not emit this signal. The refresh test
    // therefore calls PropEditors::propertyChanged itself.
    void changed();
};

namespace {

// The list as the editors see it: hosts their tools, holds the rows of the shown objects and
// records what the owner is told; the owner vetoes when asked to.
class EditorSite : public TestHost, public IPropEditorSite, public IPropSheetTarget {
public:
    // Builds one row for each value the browser finds in the objects. With several objects a value
    // they don't share arrives empty. The rows take the values cached at this moment, so a test
    // that wants a different starting value must set it on the sample before it constructs the
    // site.
    explicit EditorSite(std::vector<QObject*> objects)
    {
        widget->resize(300, 200);
        for (QObject* o : objects)
            m_objects.push_back(ComPtr<IDispatch>::attach(com::createDispatch(o)));
        // SetObjects takes a plain array, so this one only borrows the pointers; the references
        // stay in m_objects.
        std::vector<IDispatch*> raw;
        for (const auto& o : m_objects)
            raw.push_back(o.get());
        m_browser = ComPtr<CZkPropertyBrowser>::attach(CZkPropertyBrowser::create());
        EXPECT_EQ(m_browser->SetObjects(raw.data(), SHORT(raw.size()), nullptr), S_OK);
        CZkPropertyValues* values = m_browser->values();
        for (int i = 0; i < values->count(); ++i) {
            CZkPropertyValue* v = values->at(i);
            auto node = ComPtr<CPropNode>::attach(CPropNode::create());
            BStr name(v->info()->name());
            node->put_Name(name.get());
            node->setValue(v->cachedValue());
            // The row type follows from the kind of the property, and it decides which tools the
            // editor gets.
            node->put_Type(PropEditors::rowTypeOfKind(v->info()->kind()));
            node->setPropertyValue(v);
            rows.push_back(node);
        }
    }
    // Lets the editors go while the site is still whole. It is the host of their tools, and once
    // this body ends the members and then the TestHost base are destroyed.
    ~EditorSite() override
    {
        for (auto& r : rows)
            r->releaseEditor();
    }

    // The pointer is borrowed from rows. A name that matches no row fails the test here, with the
    // name in the message, before null goes back to the caller.
    CPropNode* row(const char* name)
    {
        for (auto& r : rows)
            if (r->name() == QLatin1String(name))
                return r.get();
        ADD_FAILURE() << "no row " << name;
        return nullptr;
    }
    // The position doubles as the id of the row's value tool, so the order of rows must not change
    // while editors exist. A row that is not in the list gives -1.
    int indexOf(CPropNode* r)
    {
        for (std::size_t i = 0; i < rows.size(); ++i)
            if (rows[i].get() == r)
                return int(i);
        return -1;
    }
    // The first call for a row builds its editor and later calls return the same one. tool(),
    // text() and commit() come through here, so merely reading a text can create an editor.
    UIProxy* editor(const char* name)
    {
        CPropNode* r = row(name);
        return PropEditors::editorOf(*this, r, indexOf(r));
    }
    ILightTool* tool(const char* name) { return editor(name)->valueTool(); }
    // A null text and an empty one both come out as an empty string, so a test cannot tell them
    // apart through this.
    QString text(const char* name)
    {
        const char* t = tool(name)->GetText();
        return t ? QString::fromLatin1(t) : QString();
    }
    // Stands for typing and confirming: setting the text alone writes nothing, and the
    // TOOL_CLICKED that follows makes the editor take it. On a button tool the same code opens the
    // dialog instead.
    void commit(const char* name, const char* typed)
    {
        tool(name)->SetText(typed);
        OnToolEvent(tool(name), TOOL_CLICKED, 0, 0);
    }

    // Tests call this directly to play a tool's event. For a TOOL_SELCHANGE, value is the index of
    // the chosen item; for TOOL_COLORCHOSEN it is the colour.
    void OnToolEvent(ILightTool* t, int code, int value, int extra) override
    {
        TestHost::OnToolEvent(t, code, value, extra);
        PropEditors::onToolEvent(*this, t, code, value, extra);
    }

    IToolHost* editorHost() override { return this; }
    IPropSheetTarget* editorOwner() override { return this; }
    int rowCount() override { return int(rows.size()); }
    // The pointer carries no reference of its own, so it lasts only as long as the row stays in
    // rows. An index outside the list throws instead of reading past the end.
    CPropNode* rowAt(int index) override { return rows.at(std::size_t(index)).get(); }
    void listKey(int key, bool) override { keys.push_back(key); }
    // Only notes the request. The rows stay in place, so a test can still look at the row after a
    // delete.
    void rebuildSelecting(CPropNode* r) override { rebuilt.push_back(r); }

    // The veto travels in *cancel alone; the result is S_OK either way. Without a veto *cancel is
    // not written, so the caller must have set it to false beforehand.
    HRESULT BeforeChange(IPropNode*, VARIANT* v, VARIANT_BOOL* cancel) override
    {
        asked.push_back(*v);
        if (veto)
            *cancel = VARIANT_TRUE;
        return S_OK;
    }
    // Asks the row for its name instead of just counting the call. That touches the row, which
    // matters in the test where the list has already dropped it.
    HRESULT AfterChange(IPropNode* r) override
    {
        told << QStringLiteral("AfterChange");
        BStr name;
        r->get_Name(&name);
        changedRows << name.toQString();
        return S_OK;
    }
    HRESULT ButtonClick(IPropNode*) override
    {
        told << QStringLiteral("ButtonClick");
        return S_OK;
    }
    HRESULT GetDisplayText(IPropNode*, VARIANT*, BSTR*) override { return S_OK; }
    HRESULT BeforeDropDown(IPropNode*) override
    {
        told << QStringLiteral("BeforeDropDown");
        return S_OK;
    }
    HRESULT SelectionChanged(BSTR, BSTR) override { return S_OK; }
    HRESULT Activate(BOOL) override { return S_OK; }
    HRESULT GetPrinterDC(HDC*) override { return S_OK; }

    std::vector<ComPtr<CPropNode>> rows;
    std::vector<Variant> asked;
    QStringList told;
    QStringList changedRows;
    bool veto = false;
    std::vector<int> keys;
    // Bare pointers, kept to compare identity and not to keep the rows alive.
    std::vector<CPropNode*> rebuilt;

private:
    // Declared before m_browser and so destroyed after it: the browser goes first, while the
    // objects it was given are still held.
    std::vector<ComPtr<IDispatch>> m_objects;
    ComPtr<CZkPropertyBrowser> m_browser;
};

// The library attached, for its texts.
class PropEditors_ : public ServerTest {};

// Converts as OLE Automation does without special flags, so a true boolean becomes "-1" and not
// "True". The refusal test depends on this when it compares the row's value with the shown text.
QString textOf(const VARIANT& v)
{
    Variant t;
    VariantChangeType(&t, &v, 0, VT_BSTR);
    return bstrToQString(t.bstrVal);
}

} // namespace

TEST_F(PropEditors_, EachRowTypeGetsItsTools)
{
    EditorSample sample;
    sample.m_picture = QImage(4, 4, QImage::Format_RGB32);
    EditorSite site({&sample});
    // A row outside the list's rows gets no editor.
    auto stray = ComPtr<CPropNode>::attach(CPropNode::create());
    // Index 0 exists but belongs to another row, and the next line pairs a real row with an index
    // past the end. An editor is given only when row and index agree.
    EXPECT_EQ(PropEditors::editorOf(site, stray.get(), 0), nullptr);
    EXPECT_EQ(PropEditors::editorOf(site, site.row("Count"), 99), nullptr);
    struct Case {
        const char* row;
        LONG type;
        bool button;
        QString shown; // the text tool's text or the combo's; empty for the colour button
    };
    const Case cases[] = {
        {"Count", PNT_TEXT, false, QStringLiteral("3")},
        {"Caption", PNT_TEXT, false, QStringLiteral("Hello")},
        {"Visible", PNT_BOOL, false, QStringLiteral("True")},
        {"BackColor", PNT_COLOR, false, QString()},
        {"Font", PNT_FONT, true, QStringLiteral("DejaVu Sans")},
        {"Picture", PNT_PICTURE, true, QStringLiteral("(Bitmap)")},
        {"Alignment", PNT_ENUM, false, QStringLiteral("1 - AlignCenter")},
        {"Mode", PNT_PREDEFINED, false, QStringLiteral("fast")},
    };
    for (const Case& c : cases) {
        CPropNode* row = site.row(c.row);
        EXPECT_EQ(row->type(), c.type) << c.row;
        UIProxy* editor = site.editor(c.row);
        ASSERT_NE(editor, nullptr) << c.row;
        EXPECT_EQ(editor->valueTool()->userData(), row);
        // Both tools of an editor carry the row's index as their id; the button adds
        // kEditorButtonBit, which tells the two apart while the index can still be recovered.
        EXPECT_EQ(editor->valueTool()->id(), site.indexOf(row));
        EXPECT_EQ(editor->buttonTool() != nullptr, c.button) << c.row;
        if (editor->buttonTool()) {
            EXPECT_EQ(editor->buttonTool()->id(), site.indexOf(row) | kEditorButtonBit);
            EXPECT_STREQ(editor->buttonTool()->GetText(), "...");
        }
        if (!c.shown.isEmpty()) {
            EXPECT_EQ(site.text(c.row), c.shown) << c.row;
        }
        EXPECT_EQ(site.editor(c.row), editor) << "built once";
    }
    EXPECT_EQ(static_cast<ZkColorDropDownButton*>(site.tool("BackColor"))->GetColor(), 0x0000FFu);
    // True is the first item and False the second, so the index runs against the numeric value: 0
    // means true and 1 means false.
    EXPECT_EQ(static_cast<ZkCombobox2*>(site.tool("Visible"))->GetCurSel(), 0);
    // The enumeration's constants fill the list; the predefined strings theirs.
    CPropNode* alignment = site.row("Alignment");
    ASSERT_EQ(alignment->listCount(), 3);
    EXPECT_EQ(bstrToQString(alignment->listText(2)), QStringLiteral("2 - AlignRight"));
    EXPECT_EQ(alignment->listValue(2).lVal, 2);
    CPropNode* mode = site.row("Mode");
    ASSERT_EQ(mode->listCount(), 2);
    EXPECT_EQ(bstrToQString(mode->listText(1)), QStringLiteral("Slow"));
}

TEST_F(PropEditors_, TypedNumberIsWrittenAndReadBack)
{
    EditorSample sample;
    EditorSite site({&sample});
    // The leading zero makes the read-back visible. The owner is asked about the string "012" as
    // typed, the object stores 12, and the tool then shows "12", which can only come from reading
    // the value again.
    site.commit("Count", "012");
    EXPECT_EQ(sample.m_count, 12);
    EXPECT_EQ(site.text("Count"), QStringLiteral("12"));
    EXPECT_EQ(textOf(site.row("Count")->value()), QStringLiteral("12"));
    ASSERT_EQ(site.asked.size(), 1u);
    EXPECT_EQ(site.asked[0].vt, VT_BSTR);
    EXPECT_EQ(textOf(site.asked[0]), QStringLiteral("012"));
    EXPECT_EQ(site.told, QStringList{QStringLiteral("AfterChange")});
    EXPECT_TRUE(ui.messages().empty());
}

TEST_F(PropEditors_, AVetoRestoresTheShownValue)
{
    EditorSample sample;
    EditorSite site({&sample});
    site.veto = true;
    site.commit("Caption", "Bye");
    EXPECT_EQ(sample.m_caption, QStringLiteral("Hello"));
    EXPECT_EQ(site.text("Caption"), QStringLiteral("Hello"));

    auto* combo = static_cast<ZkCombobox2*>(site.tool("Visible"));
    // Moves the selection to False first, as a user's choice would. The later check for item 0
    // then proves that the veto put the selection back.
    combo->SetCurSel(1);
    site.OnToolEvent(combo, TOOL_SELCHANGE, 1, 0);
    EXPECT_TRUE(sample.m_visible);
    EXPECT_EQ(combo->GetCurSel(), 0);
    EXPECT_EQ(site.asked.size(), 2u);
    EXPECT_TRUE(site.told.isEmpty()) << "a vetoed change is no change";
}

TEST_F(PropEditors_, TrueAndFalseAreSentAsBooleans)
{
    EditorSample sample;
    EditorSite site({&sample});
    ILightTool* combo = site.tool("Visible");
    // The combo's own selection is not moved here, so the write has to follow the index in the
    // event: 1 gives False, and 0 below gives True again.
    site.OnToolEvent(combo, TOOL_SELCHANGE, 1, 0);
    EXPECT_FALSE(sample.m_visible);
    site.OnToolEvent(combo, TOOL_SELCHANGE, 0, 0);
    EXPECT_TRUE(sample.m_visible);
    ASSERT_EQ(site.asked.size(), 2u);
    EXPECT_EQ(site.asked[0].vt, VT_BOOL);
    EXPECT_EQ(site.asked[0].boolVal, VARIANT_FALSE);
    EXPECT_EQ(site.asked[1].vt, VT_BOOL);
    EXPECT_EQ(site.asked[1].boolVal, VARIANT_TRUE);
    EXPECT_EQ(site.told.size(), 2);
}

TEST_F(PropEditors_, ListsColoursAndTypedStringsWriteTheirValues)
{
    EditorSample sample;
    EditorSite site({&sample});
    // An enumeration item is written as its value; no veto is asked.
    site.OnToolEvent(site.tool("Alignment"), TOOL_SELCHANGE, 2, 0);
    EXPECT_EQ(sample.m_align, EditorSample::AlignRight);
    site.OnToolEvent(site.tool("Alignment"), TOOL_SELCHANGE, 7, 0);
    EXPECT_EQ(sample.m_align, EditorSample::AlignRight) << "an item beyond the list does nothing";

    // Dropping the list down refills it and selects the item of the value.
    auto* mode = static_cast<ZkCombobox2*>(site.tool("Mode"));
    site.OnToolEvent(mode, TOOL_DROPDOWN, 0, 0);
    EXPECT_EQ(mode->GetCount(), 2);
    site.OnToolEvent(mode, TOOL_SELCHANGE, 1, 0);
    EXPECT_EQ(sample.m_mode, QStringLiteral("slow"));
    // This text is in neither predefined pair. The row takes free text as well as its list, and a
    // typed text goes through BeforeChange, which accounts for the single entry in asked.
    mode->SetText("medium");
    site.OnToolEvent(mode, TOOL_TEXTCOMMIT, 0, 0);
    EXPECT_EQ(sample.m_mode, QStringLiteral("medium"));

    site.OnToolEvent(site.tool("BackColor"), TOOL_COLORCHOSEN, 0x00FF00, 0);
    EXPECT_EQ(sample.m_back, QColor(0, 255, 0));
    EXPECT_EQ(site.asked.size(), 1u) << "only the typed text is offered for a veto";
    // In order: the alignment item, the drop-down, the chosen "slow", the typed "medium" and the
    // colour. Item 7 left no entry, since a choice that writes nothing is not reported.
    EXPECT_EQ(site.told,
              (QStringList{QStringLiteral("AfterChange"), QStringLiteral("BeforeDropDown"),
                           QStringLiteral("AfterChange"), QStringLiteral("AfterChange"), QStringLiteral("AfterChange")}));

    // Tab in an editor is a key of the list.
    site.OnToolEvent(site.tool("Caption"), TOOL_TAB, VK_TAB, 0);
    EXPECT_EQ(site.keys, std::vector<int>{VK_TAB});
}

TEST_F(PropEditors_, AMixedValueShowsNothing)
{
    // Two objects that differ in Count (3 and 4) and in BackColor (red and blue) but share their
    // Caption, so one site has both mixed and common rows.
    EditorSample a, b;
    b.m_count = 4;
    b.m_back = QColor(0, 0, 255);
    EditorSite site({&a, &b});
    EXPECT_EQ(site.row("Count")->value().vt, VT_EMPTY);
    EXPECT_EQ(site.text("Count"), QString());
    EXPECT_EQ(static_cast<ZkColorDropDownButton*>(site.tool("BackColor"))->GetColor(), 0u);
    EXPECT_EQ(site.text("Caption"), QStringLiteral("Hello"));
}

TEST_F(PropEditors_, RefusedWritesShowWhatTheObjectHolds)
{
    struct Case {
        const char* row;
        const char* typed; // typed into a text row; null: choose False
        QString message;
        QString shown;
    };
    const Case cases[] = {
        {"Caption", "Much too long", QStringLiteral("A caption has at most 10 characters."), QStringLiteral("Hello")},
        {"Count", "abc", QString(), QStringLiteral("3")},
        {"Visible", nullptr, QStringLiteral("The control is locked."), QStringLiteral("True")},
    };
    for (const Case& c : cases) {
        EditorSample sample;
        // Matters only to the Visible case; the caption is refused for its length and the count
        // because "abc" is no number.
        sample.m_lockVisible = true;
        EditorSite site({&sample});
        ui.clear();
        ui.answer(ui::Answer::OK);
        if (c.typed) {
            site.commit(c.row, c.typed);
        } else {
            auto* combo = static_cast<ZkCombobox2*>(site.tool(c.row));
            combo->SetCurSel(1);
            site.OnToolEvent(combo, TOOL_SELCHANGE, 1, 0);
        }
        EXPECT_EQ(site.text(c.row), c.shown) << c.row;
        // The row's value is checked apart from the tool's text, since both must return to what
        // the object holds. For Visible the value reads "-1" where the tool shows "True".
        EXPECT_EQ(textOf(site.row(c.row)->value()), c.shown == QLatin1String("True") ? QStringLiteral("-1") : c.shown)
            << c.row;
        const auto messages = ui.messages();
        ASSERT_EQ(messages.size(), 1u) << c.row;
        EXPECT_EQ(messages[0].title, QStringLiteral("Quillon"));
        // An empty message in the table means the wording is not fixed by the sample: the failure
        // for "abc" does not come from one of its setters, so the test only asks that some text is
        // shown.
        if (!c.message.isEmpty())
            EXPECT_EQ(messages[0].text, c.message);
        else
            EXPECT_FALSE(messages[0].text.isEmpty());
        // Unlike a veto, a refused write still reaches AfterChange, once, after the attempt.
        EXPECT_EQ(site.told, QStringList{QStringLiteral("AfterChange")}) << c.row;
    }
}

TEST_F(PropEditors_, ARowTheListDropsWhileARefusalIsShownLastsUntilTheChoiceIsDone)
{
    struct Case {
        const char* row;
        int code;
        int value;
    };
    const Case cases[] = {
        {"Visible", TOOL_SELCHANGE, 1},
        {"Alignment", TOOL_SELCHANGE, 2},
        {"BackColor", TOOL_COLORCHOSEN, 0x00FF00},
    };
    for (const Case& c : cases) {
        EditorSample sample;
        // Both locks are needed: Visible looks at m_lockVisible, the other two setters at
        // m_lockAll. Without a refusal no message would appear and the hook below would not run.
        sample.m_lockVisible = true;
        sample.m_lockAll = true;
        EditorSite site({&sample});
        ILightTool* tool = site.tool(c.row);
        ui.clear();
        ui.answer(ui::Answer::OK);
        // The list is rebuilt while the message is up, as a posted refresh would do it.
        ui.whileNextMessage([&site] {
            for (auto& r : site.rows)
                r->releaseEditor();
            // Gives up the site's references to the rows while OnToolEvent is still working on one
            // of them. The code handling the event needs a reference of its own to get through the
            // rest.
            site.rows.clear();
        });
        site.OnToolEvent(tool, c.code, c.value, 0);
        EXPECT_EQ(ui.messages().size(), 1u) << c.row;
        // AfterChange runs once the message is closed and reads the name from the row itself, so
        // the right name shows that the row was still alive then.
        EXPECT_EQ(site.changedRows, QStringList{QString::fromLatin1(c.row)}) << c.row;
    }
}

TEST_F(PropEditors_, PictureTexts)
{
    const QImage image(2, 2, QImage::Format_RGB32);
    auto picture = [&](SHORT type) {
        auto p = ComPtr<StdPicture>::attach(StdPicture::create(image, type));
        return Variant::fromDispatch(static_cast<IPictureDisp*>(p.get()));
    };
    auto font = ComPtr<StdFont>::attach(StdFont::create(QFont(QStringLiteral("Arial"))));
    struct Case {
        VARIANT value;
        const char* text;
    };
    // The first four are no picture at all: empty, a null object, a number, and an object that is
    // a font. Types 3 and 4 share one text, and 5 lies past the known ones and counts as none.
    const Case cases[] = {
        {Variant(), "(None)"},
        {Variant::fromDispatch(nullptr), "(None)"},
        {Variant::fromI4(1), "(None)"},
        {Variant::fromDispatch(static_cast<IFontDisp*>(font.get())), "(None)"},
        {picture(PICTYPE_BITMAP), "(Bitmap)"},
        {picture(PICTYPE_ICON), "(Icon)"},
        {picture(PICTYPE_METAFILE), "(MetaFile)"},
        {picture(4), "(MetaFile)"},
        {picture(5), "(None)"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(PropEditors::pictureText(c.value), QString::fromLatin1(c.text)) << c.text;
}

TEST_F(PropEditors_, ChosenPictureFileBecomesTheValue)
{
    EditorSample sample;
    EditorSite site({&sample});
    const QString dir = testenv::freshDir();
    const QString png = dir + QStringLiteral("/logo.png");
    QImage logo(8, 6, QImage::Format_ARGB32);
    logo.fill(Qt::blue);
    ASSERT_TRUE(logo.save(png));
    // A placeable metafile's header: the filter offers metafiles, nothing here reads them.
    const QString metafile = dir + QStringLiteral("/logo.wmf");
    const QString notAPicture = dir + QStringLiteral("/notes.bmp");
    for (const auto& [path, bytes] : {std::pair{metafile, QByteArray::fromHex("d7cdc69a0000000000002003")},
                                      std::pair{notAPicture, QByteArray("not a picture")}}) {
        // The file object closes at the end of each round, so the bytes are on disk before the
        // editor opens the path.
        QFile f(path);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(bytes);
    }

    UIProxy* editor = site.editor("Picture");
    EXPECT_EQ(site.text("Picture"), QStringLiteral("(None)"));
    // A file that cannot be read is answered with a message; nothing is written and the owner
    // hears of no click.
    for (const QString& unreadable : {metafile, notAPicture}) {
        // Starts each round with an empty record, so the two calls counted below are this round's
        // file dialog and its message.
        ui.clear();
        ui.answerFile(unreadable);
        ui.answer(ui::Answer::OK);
        site.OnToolEvent(editor->buttonTool(), TOOL_CLICKED, 0, 0);
        EXPECT_TRUE(sample.m_picture.isNull());
        EXPECT_EQ(site.text("Picture"), QStringLiteral("(None)"));
        EXPECT_TRUE(site.told.isEmpty()) << site.told.join(QLatin1Char(' ')).toStdString();
        ASSERT_EQ(ui.calls().size(), 2u);
        EXPECT_EQ(ui.calls()[0].kind, QStringLiteral("openFile"));
        EXPECT_TRUE(ui.calls()[0].filter.contains(QStringLiteral("*.wmf"))) << ui.calls()[0].filter.toStdString();
        EXPECT_EQ(ui.messageTexts(),
                  QStringList{unreadable + QStringLiteral("\n\nThis file cannot be read as a picture. Bitmaps, "
                                                          "icons, cursors, JPEG, GIF and PNG pictures can be read; "
                                                          "metafiles (*.wmf) cannot.")});
    }

    site.told.clear();
    ui.answerFile(png);
    site.OnToolEvent(editor->buttonTool(), TOOL_CLICKED, 0, 0);
    EXPECT_EQ(sample.m_picture.size(), QSize(8, 6));
    EXPECT_EQ(site.text("Picture"), QStringLiteral("(Bitmap)"));
    // The value is written and reported first, and the click is passed on after it. An unreadable
    // file, as above, yields neither entry.
    EXPECT_EQ(site.told, (QStringList{QStringLiteral("AfterChange"), QStringLiteral("ButtonClick")}));

    // Delete takes the picture away, discards the editor and has the rows rebuilt.
    site.told.clear();
    CPropNode* row = site.row("Picture");
    PropEditors::deleteValue(site, row);
    EXPECT_TRUE(sample.m_picture.isNull());
    // No picture is still an object value, only with a null pointer; the row does not fall back to
    // VT_EMPTY, which stands for a mixed value.
    EXPECT_EQ(row->value().vt, VT_DISPATCH);
    EXPECT_EQ(row->value().pdispVal, nullptr);
    EXPECT_EQ(row->editor(), nullptr);
    EXPECT_EQ(site.rebuilt, std::vector<CPropNode*>{row});
    EXPECT_EQ(site.told, QStringList{QStringLiteral("AfterChange")});
}

TEST_F(PropEditors_, DeleteLeavesOtherRowsAlone)
{
    EditorSample sample;
    EditorSite site({&sample});
    for (const char* name : {"Caption", "Count", "Visible", "BackColor", "Alignment", "Mode"}) {
        // Builds the editor before the delete. Otherwise the check for a remaining editor could
        // not tell a kept one from one that was never made.
        site.editor(name);
        PropEditors::deleteValue(site, site.row(name));
        EXPECT_NE(site.row(name)->editor(), nullptr) << name;
    }
    EXPECT_EQ(sample.m_caption, QStringLiteral("Hello"));
    EXPECT_EQ(sample.m_count, 3);
    EXPECT_TRUE(site.told.isEmpty());
    EXPECT_TRUE(site.rebuilt.empty());
    // A disabled picture editor keeps its picture.
    sample.m_picture = QImage(2, 2, QImage::Format_RGB32);
    // A second site, because the first took its row values before the picture was set.
    EditorSite locked({&sample});
    locked.tool("Picture")->Enable(FALSE);
    PropEditors::deleteValue(locked, locked.row("Picture"));
    EXPECT_FALSE(sample.m_picture.isNull());
}

TEST_F(PropEditors_, FontSizeRule)
{
    struct Case {
        LONG height;
        int dpi;
        LONGLONG size;
    };
    // Sizes are in ten-thousandths of a point. A negative height is in pixels: 11 at 96 per inch
    // is 11 x 72 / 96 = 8.25 points, so 82500, and 13 at 120 is 7.8 points. The positive 12 comes
    // out as 12 points, where 12 pixels would be 9.
    const Case cases[] = {
        {-11, 96, 82500}, {-16, 96, 120000}, {-13, 120, 78000}, {-1, 96, 7500}, {-7, 72, 70000},
        {12, 96, 120000}, {0, 96, 0},
    };
    for (const Case& c : cases)
        EXPECT_EQ(PropEditors::fontSizeOfHeight(c.height, c.dpi), c.size) << c.height << " " << c.dpi;
}

TEST_F(PropEditors_, ChosenFontArrivesAsAStandardFont)
{
    EditorSample sample;
    EditorSite site({&sample});
    ui::FontChoice chosen;
    chosen.name = QStringLiteral("DejaVu Serif");
    chosen.size = 8;
    chosen.bold = true;
    chosen.underline = true;
    ui.answerFont(chosen);
    UIProxy* editor = site.editor("Font");
    site.OnToolEvent(editor->buttonTool(), TOOL_CLICKED, 0, 0);
    EXPECT_EQ(ui.lastFontShown().name, QStringLiteral("DejaVu Sans")) << "the dialog starts from the font shown";

    const VARIANT& value = site.row("Font")->value();
    ASSERT_EQ(value.vt, VT_DISPATCH);
    ComPtr<IFont> font;
    ASSERT_EQ(value.pdispVal->QueryInterface(IID_IFont, reinterpret_cast<void**>(&font)), S_OK);
    BStr name;
    CY size{};
    // Charset and italic start from values the font must not report, so a getter that leaves its
    // argument alone fails the checks below.
    SHORT weight = 0, charset = -1;
    BOOL underline = FALSE, italic = TRUE;
    font->get_Name(&name);
    font->get_Size(&size);
    font->get_Weight(&weight);
    font->get_Charset(&charset);
    font->get_Underline(&underline);
    font->get_Italic(&italic);
    const int dpi = site.widget->logicalDpiY();
    EXPECT_EQ(name.toQString(), QStringLiteral("DejaVu Serif"));
    // 8 points arrive as chosen, not as the whole pixels of their height (8.25 points at 96 per inch).
    EXPECT_EQ(size.int64, 80000);
    // Shows what a detour over pixels would give. At 96 per inch 8 points are 10.67 pixels,
    // rounded to 11, which is 8.25 points or 82500. The check needs a resolution at which 8 points
    // are not a whole number of pixels.
    EXPECT_NE(PropEditors::fontSizeOfHeight(-LONG(std::lround(8.0 * dpi / 72)), dpi), 80000) << "at " << dpi;
    EXPECT_EQ(weight, 700);
    EXPECT_EQ(charset, ANSI_CHARSET);
    EXPECT_TRUE(underline);
    EXPECT_FALSE(italic);
    EXPECT_EQ(sample.m_font.family(), QStringLiteral("DejaVu Serif"));
    EXPECT_TRUE(sample.m_font.bold());
    EXPECT_EQ(site.text("Font"), QStringLiteral("DejaVu Serif"));
    // A chosen font is reported by ButtonClick alone, whereas a chosen picture gives AfterChange
    // as well.
    EXPECT_EQ(site.told, QStringList{QStringLiteral("ButtonClick")});

    // A cancelled dialog changes nothing and tells nobody.
    ui.cancelFont();
    site.OnToolEvent(editor->buttonTool(), TOOL_CLICKED, 0, 0);
    EXPECT_EQ(site.told.size(), 1);

    // OK on the font as shown writes it and tells the owner; the font stays as it was.
    const QFont before = sample.m_font;
    sample.m_font = QFont(QStringLiteral("DejaVu Sans"), 10);  // changed behind the row's back
    // Answers with the font the cancelled dialog had shown, DejaVu Serif. The object now holds
    // DejaVu Sans, so the write can be seen: the member has to go back to the saved font.
    ui.answerFont(ui.lastFontShown());
    site.OnToolEvent(editor->buttonTool(), TOOL_CLICKED, 0, 0);
    EXPECT_EQ(ui.lastFontShown().name, QStringLiteral("DejaVu Serif"));
    EXPECT_EQ(sample.m_font, before) << "the font shown was written";
    EXPECT_EQ(site.text("Font"), QStringLiteral("DejaVu Serif"));
    EXPECT_EQ(site.told, (QStringList{QStringLiteral("ButtonClick"), QStringLiteral("ButtonClick")}));
}

TEST_F(PropEditors_, PropertyChangesRefreshTheRows)
{
    EditorSample sample;
    EditorSite site({&sample});
    // Builds every editor up front, so the refresh has to reach tools that already show the old
    // values; one built later could simply start with the new value.
    for (auto& r : site.rows)
        PropEditors::editorOf(site, r.get(), site.indexOf(r.get()));
    sample.m_count = 5;
    sample.m_caption = QStringLiteral("Changed");
    sample.m_visible = false;
    const DISPID countId = site.row("Count")->propertyValue()->info()->dispId();
    PropEditors::propertyChanged(site, countId);
    EXPECT_EQ(site.text("Count"), QStringLiteral("5"));
    EXPECT_EQ(site.text("Caption"), QStringLiteral("Hello")) << "only the row of that property";

    // By OLE's convention DISPID_UNKNOWN means that any number of properties may have changed, so
    // every row is read again, including the two left stale above.
    PropEditors::propertyChanged(site, DISPID_UNKNOWN);
    EXPECT_EQ(site.text("Caption"), QStringLiteral("Changed"));
    EXPECT_EQ(static_cast<ZkCombobox2*>(site.tool("Visible"))->GetCurSel(), 1);
}

} // namespace sarvik2

#include "PropEditorsTest.moc"
