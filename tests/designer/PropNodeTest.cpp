// The rows of the property list and their collections.
#include "designer/browser/PropNode.h"
#include "designer/browser/UIProxy.h"
#include "designer/controls/Textbox.h"
#include "designer/server/Module.h"
#include "ToolHost.h"
#include "support/TestEnv.h"

#include <gtest/gtest.h>

namespace sarvik2 {

namespace {

// Records what a collection tells its list.
struct NotifyLog : IPropNodesNotify {
    // Goes up by one for each change to the collection's make-up; a new value on a row is logged
    // separately in changed, as a bare pointer.
    void OnNodesChanged() override { ++nodesChanged; }
    void OnNodeChanged(IPropNode* node) override { changed.push_back(node); }
    int nodesChanged = 0;
    std::vector<IPropNode*> changed;
};

// The returned pointer holds the only reference, so a count of 1 in the tests means that no
// collection has the row.
ComPtr<CPropNode> row(const QString& name)
{
    auto node = ComPtr<CPropNode>::attach(CPropNode::create());
    BStr n(name);
    node->put_Name(n.get());
    return node;
}

// Rows "Width", "Height", "2", "width" at positions 0-3.
ComPtr<CPropNodes> sizes()
{
    // The rows are temporaries here and live on only through the reference that the collection
    // takes in Add.
    auto nodes = ComPtr<CPropNodes>::attach(CPropNodes::create());
    for (const char* name : {"Width", "Height", "2", "width"})
        EXPECT_EQ(nodes->Add(row(QString::fromLatin1(name)).get()), S_OK);
    return nodes;
}

// Leaves the node's reference alone; a caller that got the node from Item still has to release it.
QString nameOf(IPropNode* node)
{
    BStr name;
    node->get_Name(&name);
    return name.toQString();
}

} // namespace

TEST(PropNodes, ItemByPositionOrExactNameOnly)
{
    auto nodes = sizes();
    VARIANT byRef;
    // byRef points at this variable, so it must outlive the loop. The index is read through the
    // reference: 1 gives position 1, "Height".
    SHORT one = 1;
    byRef.vt = VT_I2 | VT_BYREF;
    byRef.piVal = &one;
    struct Case {
        VARIANT index;
        QString found; // empty: E_FAIL
    };
    // Names are compared with their case, so "width" finds position 3 and not "Width" at 0, and
    // "HEIGHT" finds nothing. Whole numbers are positions from 0 to 3; 4 and -1 are refused.
    const Case cases[] = {
        {Variant::fromText(QStringLiteral("Height")), QStringLiteral("Height")},
        {Variant::fromText(QStringLiteral("width")), QStringLiteral("width")},
        {Variant::fromText(QStringLiteral("HEIGHT")), QString()},
        // A row called "2" is found by name; a text naming no row is not taken as a position.
        {Variant::fromText(QStringLiteral("2")), QStringLiteral("2")},
        {Variant::fromText(QStringLiteral("1")), QString()},
        // A double is a name, not a position: 1.0 reads "1", which no row is called.
        {Variant::fromR8(1.0), QString()},
        {Variant::fromR8(2.0), QStringLiteral("2")},
        {Variant::fromI4(3), QStringLiteral("width")},
        {Variant::fromI2(0), QStringLiteral("Width")},
        {byRef, QStringLiteral("Height")},
        {Variant::fromI4(4), QString()},
        {Variant::fromI4(-1), QString()},
    };
    for (const Case& c : cases) {
        IPropNode* found = nullptr;
        const HRESULT hr = nodes->Item(c.index, &found);
        if (c.found.isEmpty()) {
            EXPECT_EQ(hr, E_FAIL) << c.index.vt;
            EXPECT_EQ(found, nullptr);
        } else {
            ASSERT_EQ(hr, S_OK) << c.found.toStdString();
            EXPECT_EQ(nameOf(found), c.found);
            // Item hands out a reference of its own, given back here.
            found->Release();
        }
    }
    // A null place for the result is refused even though position 0 exists.
    EXPECT_EQ(nodes->Item(Variant::fromI4(0), nullptr), E_FAIL);
    IUnknown* e = reinterpret_cast<IUnknown*>(0x10);
    EXPECT_EQ(nodes->_NewEnum(&e), E_NOTIMPL);
}

TEST(PropNodes, AddAndRemoveTellTheTargetAndKeepTheParentLink)
{
    NotifyLog log;
    auto nodes = ComPtr<CPropNodes>::attach(CPropNodes::create());
    nodes->setTarget(&log);
    // A null row is refused before anything changes, so the list hears nothing.
    EXPECT_EQ(nodes->Add(nullptr), DISP_E_BADINDEX);
    EXPECT_EQ(log.nodesChanged, 0);

    auto a = row(QStringLiteral("A"));
    auto b = row(QStringLiteral("B"));
    ASSERT_EQ(nodes->Add(a.get()), S_OK);
    ASSERT_EQ(nodes->Add(b.get()), S_OK);
    EXPECT_EQ(log.nodesChanged, 2);
    EXPECT_EQ(a->refCount(), 2u) << "the collection holds a reference of its own";
    EXPECT_EQ(a->parent(), nodes.get());
    LONG count = 0;
    nodes->get_Count(&count);
    EXPECT_EQ(count, 2);

    // A value put on a row reaches the list through the collection that holds it.
    ASSERT_EQ(b->put_Value(Variant::fromI4(7)), S_OK);
    ASSERT_EQ(log.changed.size(), 1u);
    EXPECT_EQ(log.changed[0], static_cast<IPropNode*>(b.get()));

    EXPECT_EQ(nodes->Remove(Variant::fromText(QStringLiteral("C"))), DISP_E_BADINDEX);
    // Two rows are held, so 2 is one past the last position. A failed removal must not notify,
    // hence the count of 2 below.
    EXPECT_EQ(nodes->Remove(Variant::fromI4(2)), DISP_E_BADINDEX);
    EXPECT_EQ(log.nodesChanged, 2);
    ASSERT_EQ(nodes->Remove(Variant::fromText(QStringLiteral("A"))), S_OK);
    EXPECT_EQ(log.nodesChanged, 3);
    EXPECT_EQ(a->refCount(), 1u);
    // A removed row no longer reports to the collection.
    EXPECT_EQ(a->parent(), nullptr);
    // With the link gone the value is still set but no one is told, so the log keeps its single
    // entry from B.
    a->put_Value(Variant::fromI4(1));
    EXPECT_EQ(log.changed.size(), 1u);

    // Clearing notifies as well, taking the count from 3 to 4, and unlinks and releases the
    // remaining row just as Remove does.
    nodes->clear();
    EXPECT_EQ(log.nodesChanged, 4);
    EXPECT_EQ(b->parent(), nullptr);
    EXPECT_EQ(b->refCount(), 1u);
}

TEST(PropNodes, ChildrenAreMadeOnceAndTellNobody)
{
    NotifyLog log;
    auto root = ComPtr<CPropNodes>::attach(CPropNodes::create());
    root->setTarget(&log);
    auto parent = row(QStringLiteral("Font"));
    root->Add(parent.get());
    // The child collection does not exist until get_Nodes first asks for it; reading children()
    // does not make one.
    EXPECT_EQ(parent->children(), nullptr);
    EXPECT_FALSE(parent->hasChildren());

    ComPtr<IPropNodes> first, second;
    ASSERT_EQ(parent->get_Nodes(&first), S_OK);
    ASSERT_EQ(parent->get_Nodes(&second), S_OK);
    // The second call returns the collection made by the first, so rows added through either
    // pointer end up in the same place.
    EXPECT_EQ(first.get(), second.get());
    EXPECT_FALSE(parent->hasChildren()) << "an empty collection is no children";

    auto child = row(QStringLiteral("Size"));
    first->Add(child.get());
    EXPECT_TRUE(parent->hasChildren());
    // The child's collection has no target, so this value is reported nowhere. The one notice
    // counted below came from adding the parent to the root.
    child->put_Value(Variant::fromI4(9));
    EXPECT_EQ(log.nodesChanged, 1) << "only the root collection tells the list";
    EXPECT_TRUE(log.changed.empty());
}

TEST(PropNodes, ListTextsFollowTheValueRules)
{
    auto node = row(QStringLiteral("Alignment"));
    VARIANT refI4;
    // refI4 only points here, so the variable has to live as long as the item is in use.
    LONG two = 2;
    refI4.vt = VT_I4 | VT_BYREF;
    refI4.plVal = &two;
    VARIANT cy;
    cy.vt = VT_CY;
    // A currency value counts ten-thousandths, so this is 1.5 and the 15001 used further down is
    // the nearest different amount.
    cy.cyVal.int64 = 15000;
    VARIANT nullText;
    nullText.vt = VT_BSTR;
    nullText.bstrVal = nullptr;
    struct Item {
        VARIANT value;
        VARIANT text;
    };
    const Item items[] = {
        {Variant::fromI4(0), Variant::fromText(QStringLiteral("0 - Left"))},
        {Variant::fromI2(1), Variant::fromI4(1)},      // a number converts to its text
        {Variant::fromBool(true), Variant::fromText(QStringLiteral("Yes"))},
        {Variant::fromR8(2.5), refI4},                 // a reference converts through its value
        {cy, Variant::fromText(QStringLiteral("Cy"))},
        {Variant::fromText(QStringLiteral("a")), nullText},
        {Variant::fromText(QStringLiteral("A")), Variant::fromText(QStringLiteral("Upper"))},
    };
    for (const Item& i : items)
        ASSERT_EQ(node->AddListItem(i.value, i.text), S_OK);
    ASSERT_EQ(node->listCount(), 7);

    struct Case {
        VARIANT value;
        const char* text; // null: no text
    };
    VARIANT otherCy = cy;
    otherCy.cyVal.int64 = 15001;
    // A match needs the same kind as well as the same value. True is stored as -1, yet the 16-bit
    // number -1 does not find "Yes". The text for 2.5 is the 2 that refI4 points to, and a
    // currency value one unit off finds nothing.
    const Case cases[] = {
        {Variant::fromI4(0), "0 - Left"},
        {Variant::fromI2(0), nullptr}, // same number, other kind
        {Variant::fromI2(1), "1"},
        {Variant::fromBool(true), "Yes"},
        {Variant::fromI2(-1), nullptr},
        {Variant::fromR8(2.5), "2"},
        {cy, "Cy"},
        {otherCy, nullptr},
        {Variant::fromText(QStringLiteral("A")), "Upper"},
        {Variant::fromText(QStringLiteral("b")), nullptr},
        {Variant(), nullptr},
    };
    for (const Case& c : cases) {
        // The text stays with the row and is not freed here.
        const BSTR text = node->listTextOf(c.value);
        if (!c.text)
            EXPECT_EQ(text, nullptr) << c.value.vt;
        else
            EXPECT_EQ(bstrToQString(text), QString::fromLatin1(c.text)) << c.value.vt;
    }
    // The text of "a" did not convert: it is kept as no text, and the value still matches.
    EXPECT_EQ(node->listText(5), nullptr);

    node->ClearList();
    EXPECT_EQ(node->listCount(), 0);
    EXPECT_EQ(node->listTextOf(Variant::fromI4(0)), nullptr);
}

TEST(PropNodes, TypeAndButton)
{
    struct Case {
        LONG type;
        LONG base;
        bool button;
    };
    // The button flag is stripped from the base type. Pictures and fonts have a button without the
    // flag; the other types listed have one only with it.
    const Case cases[] = {
        {PNT_TEXT, PNT_TEXT, false},         {PNT_READONLY | PNT_BUTTON, PNT_READONLY, true},
        {PNT_ENUM, PNT_ENUM, false},         {PNT_COLOR | PNT_BUTTON, PNT_COLOR, true},
        {PNT_PICTURE, PNT_PICTURE, true},    {PNT_FONT, PNT_FONT, true},
        {PNT_HEADING, PNT_HEADING, false},
    };
    auto node = row(QStringLiteral("X"));
    // Starts at a value that is no expected type, so reading PNT_TEXT shows that a new row begins
    // as text.
    LONG type = -1;
    node->get_Type(&type);
    EXPECT_EQ(type, PNT_TEXT);
    for (const Case& c : cases) {
        ASSERT_EQ(node->put_Type(c.type), S_OK);
        EXPECT_EQ(node->baseType(), c.base) << c.type;
        EXPECT_EQ(node->hasButton(), c.button) << c.type;
    }

    // Once the row has an editor its type stays; putting the same type again is no change.
    TestHost host;
    // The loop left the row a heading. It is set back to text first, because the type can no
    // longer change once the editor is in.
    node->put_Type(PNT_TEXT);
    auto* box = new ZkTextbox(0, &host);
    node->setEditor(new UIProxy(box, nullptr));
    EXPECT_EQ(node->put_Type(PNT_TEXT), S_OK);
    EXPECT_EQ(node->put_Type(PNT_ENUM), E_FAIL);
    EXPECT_EQ(node->type(), PNT_TEXT);
    // Frees the type again. It also has to happen before the test ends, because host is declared
    // after node and so is destroyed first.
    node->releaseEditor();
    EXPECT_EQ(node->put_Type(PNT_ENUM), S_OK);
}

TEST(PropNodes, RowsAreCountedObjects)
{
    // Only differences are compared, since other counted objects may be alive already.
    const long before = objectCount();
    {
        auto nodes = sizes();
        // Four rows and their collection make 5. Asking a row for its children makes one more
        // collection, hence 6 below.
        EXPECT_EQ(objectCount(), before + 5);
        ComPtr<IPropNodes> children;
        nodes->at(0)->get_Nodes(&children);
        EXPECT_EQ(objectCount(), before + 6);
    }
    // Leaving the block drops the children pointer and then the collection, which lets go of its
    // rows; any reference left over would show as a higher count.
    EXPECT_EQ(objectCount(), before);
}

} // namespace sarvik2
