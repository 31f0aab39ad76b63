/*
 * Checks the growable slot array and the two hash maps by comparing sizes, capacities, bucket
 * numbers and visiting order with values worked out by hand. The array tests copy the contents
 * into a vector, so a whole state is compared at once. The maps make their table only when the
 * first entry is stored, and several tests run as one sequence in which each step depends on the
 * state left by the last.
 */
#include "designer/framework/FPtrArray.h"
#include "designer/toolbars/FStringMap.h"
#include "support/TestEnv.h"

#include <set>
#include <vector>

namespace sarvik2 {

namespace {

// Reads through the checked index operator and stops at the size, so spare capacity is never seen.
std::vector<FPtrArray::Slot> slotsOf(const FPtrArray& a)
{
    std::vector<FPtrArray::Slot> out;
    for (int i = 0; i < a.GetSize(); ++i)
        out.push_back(a[i]);
    return out;
}

} // namespace

TEST(FPtrArray, GrowthFollowsTheStep)
{
    struct Step {
        int newSize;
        int growBy;
        int count;
        int capacity;
    };
    // From nothing exactly; then the automatic step count / 8 within 4..1024; an explicit step.
    const Step steps[] = {
        {5, -1, 5, 5},      {6, -1, 6, 9},         {9, -1, 9, 9},        {10, -1, 10, 13},
        {800, -1, 800, 800}, {801, -1, 801, 900},  {0, -1, 0, 0},        {3, 10, 3, 3},
        {4, -1, 4, 13},     {9000, 0, 9000, 9000}, {9001, -1, 9001, 10024},
    };
    FPtrArray a;
    for (const Step& s : steps) {
        ASSERT_EQ(a.SetSize(s.newSize, s.growBy), S_OK) << s.newSize;
        EXPECT_EQ(a.GetSize(), s.count) << s.newSize;
        EXPECT_EQ(a.GetCapacity(), s.capacity) << s.newSize;
    }
    EXPECT_EQ(a.SetSize(-1), E_INVALIDARG);
}

TEST(FPtrArray, GrowingClearsTheNewSlots)
{
    FPtrArray a;
    ASSERT_EQ(a.SetAtGrow(2, 7), S_OK);
    EXPECT_EQ(slotsOf(a), (std::vector<FPtrArray::Slot>{0, 0, 7}));
    // Cuts off the slot that held 7 and grows again; the old value must not come back.
    ASSERT_EQ(a.SetSize(1), S_OK);
    ASSERT_EQ(a.SetSize(3), S_OK);
    EXPECT_EQ(slotsOf(a), (std::vector<FPtrArray::Slot>{0, 0, 0}));
    EXPECT_EQ(a.SetAtGrow(-1, 1), E_FAIL);
}

TEST(FPtrArray, InsertAtMovesTheTailUp)
{
    struct Case {
        int index;
        int n;
        HRESULT hr;
        std::vector<FPtrArray::Slot> expected;
    };
    // In the first row the tail 12, 13, 14 moves up two places. Index 5 equals the size and
    // appends. Index 7 lies beyond the end, so slots 5 and 6 are filled with zero. A negative
    // index or a count of zero fails and changes nothing.
    const Case cases[] = {
        {2, 2, S_OK, {10, 11, 99, 99, 12, 13, 14}},
        {0, 1, S_OK, {99, 10, 11, 12, 13, 14}},
        {5, 1, S_OK, {10, 11, 12, 13, 14, 99}},
        {7, 2, S_OK, {10, 11, 12, 13, 14, 0, 0, 99, 99}},
        {-1, 1, E_FAIL, {10, 11, 12, 13, 14}},
        {1, 0, E_FAIL, {10, 11, 12, 13, 14}},
    };
    for (const Case& c : cases) {
        FPtrArray a;
        for (int i = 0; i < 5; ++i)
            a.SetAtGrow(i, FPtrArray::Slot(10 + i));
        EXPECT_EQ(a.InsertAt(c.index, 99, c.n), c.hr) << c.index;
        EXPECT_EQ(slotsOf(a), c.expected) << c.index;
    }
}

TEST(FPtrArray, AccessAndRemovalOutsideTheArrayDoNothing)
{
    FPtrArray a;
    EXPECT_EQ(a[0], 0u);
    a.RemoveAt(0);
    for (int i = 0; i < 4; ++i)
        a.SetAtGrow(i, FPtrArray::Slot(i + 1));
    EXPECT_EQ(a[-1], 0u);
    EXPECT_EQ(a[4], 0u);
    // The range starts inside but ends past the last slot. It is refused whole, not shortened to
    // the one slot that exists.
    a.RemoveAt(3, 2);
    a.RemoveAt(-1, 1);
    a.RemoveAt(1, 0);
    EXPECT_EQ(slotsOf(a), (std::vector<FPtrArray::Slot>{1, 2, 3, 4}));
    a.RemoveAt(1, 2);
    EXPECT_EQ(slotsOf(a), (std::vector<FPtrArray::Slot>{1, 4}));
    EXPECT_EQ(a.Find(4), 1);
    EXPECT_EQ(a.Find(2), -1);
    int object = 0;
    // A slot is wide enough to hold an address, and PtrAt turns it back into a typed pointer.
    a.SetAtGrow(2, reinterpret_cast<FPtrArray::Slot>(&object));
    EXPECT_EQ(a.PtrAt<int>(2), &object);
}

TEST(FPtrMap, KeysFallIntoBucketsByKeyOverSixteen)
{
    struct Case {
        FPtrMap::Key key;
        UINT bucket;
    };
    // The bucket is key / 16 modulo 17: 0x120 gives 18 and so 1, 0x110 gives 17 and so 0, and the
    // last key gives 22 and so 5.
    const Case cases[] = {{0x10, 1}, {0x120, 1}, {0x0F, 0}, {0x110, 0}, {17 * 16 + 5 * 16, 5}};
    FPtrMap map;
    for (const Case& c : cases) {
        // Starts at a number no bucket has. FindNode must fill it in even though the key is absent
        // and there is no table yet.
        UINT bucket = 99;
        EXPECT_EQ(map.FindNode(c.key, &bucket), nullptr);
        EXPECT_EQ(bucket, c.bucket) << c.key;
    }
    EXPECT_FALSE(map.HasHashTable());
    ASSERT_EQ(map.SetAt(0x10, 1), S_OK);
    EXPECT_TRUE(map.HasHashTable());
    EXPECT_EQ(map.GetHashTableSize(), 17u);
}

TEST(FPtrMap, GetNextAssocVisitsBucketByBucketNewestFirst)
{
    FPtrMap map(3);
    const std::pair<FPtrMap::Key, FPtrMap::Value> entries[] = {
        {0x10, 1}, {0x20, 2}, {0x120, 3}, {0x05, 4}, {0x230, 5}, {0x2000, 6}};
    for (const auto& [k, v] : entries)
        ASSERT_EQ(map.SetAt(k, v), S_OK);
    // Storing under an existing key replaces the value in place: the count stays at 6 and the
    // entry keeps its position in the bucket.
    ASSERT_EQ(map.SetAt(0x20, 22), S_OK);
    EXPECT_EQ(map.GetCount(), 6);
    // Buckets: 0x05 -> 0; 0x10, 0x120, 0x230 -> 1; 0x20 -> 2; 0x2000 -> 512 mod 17 = 2.
    std::vector<std::pair<FPtrMap::Key, FPtrMap::Value>> seen;
    // The position becomes 0 along with the last entry, so that entry must still be taken; hence
    // the test at the loop's end, which needs a map that isn't empty.
    FPtrMap::POSITION pos = FPtrMap::BEFORE_START_POSITION;
    do {
        FPtrMap::Key k;
        FPtrMap::Value v;
        map.GetNextAssoc(pos, &k, &v);
        seen.emplace_back(k, v);
    } while (pos != 0);
    const std::vector<std::pair<FPtrMap::Key, FPtrMap::Value>> expected = {
        {0x05, 4}, {0x230, 5}, {0x120, 3}, {0x10, 1}, {0x2000, 6}, {0x20, 22}};
    EXPECT_EQ(seen, expected);
}

TEST(FPtrMap, RemovedNodesAreReused)
{
    FPtrMap map(2);
    for (FPtrMap::Key k = 1; k <= 5; ++k)
        map.SetAt(k * 16, k);
    EXPECT_TRUE(map.RemoveKey(3 * 16));
    EXPECT_FALSE(map.RemoveKey(3 * 16));
    EXPECT_EQ(map.GetCount(), 4);
    FPtrMap::Value v = 0;
    EXPECT_FALSE(map.Lookup(3 * 16, &v));
    EXPECT_TRUE(map.Lookup(4 * 16, &v));
    EXPECT_EQ(v, 4u);
    // A new node counts at once, before it has a key, and comes back with its key cleared.
    FPtrMap::Node* reused = map.NewNode();
    EXPECT_EQ(reused->key, 0u);
    EXPECT_EQ(map.GetCount(), 5);
    // A new table carries the entries over.
    ASSERT_EQ(map.InitHashTable(31), S_OK);
    EXPECT_TRUE(map.Lookup(5 * 16, &v));
    EXPECT_EQ(v, 5u);
    EXPECT_EQ(map.InitHashTable(0), E_INVALIDARG);
    map.RemoveAll();
    EXPECT_EQ(map.GetCount(), 0);
    EXPECT_FALSE(map.Lookup(5 * 16, &v));
}

TEST(FStringMap, KeysMatchWithoutRegardToCase)
{
    FStringMap map(10);
    EXPECT_FALSE(map.HasHashTable());
    // ValueAt makes a missing entry and returns a reference to its value, which also creates the
    // table. Lookup adds nothing.
    map.ValueAt(u"Appearance") = 7;
    EXPECT_TRUE(map.HasHashTable());
    EXPECT_EQ(map.GetHashTableSize(), 17u);
    struct Case {
        const char16_t* key;
        bool found;
    };
    const Case cases[] = {
        {u"Appearance", true}, {u"APPEARANCE", true}, {u"appearance", true},
        {u"Appearances", false}, {u"", false},
    };
    for (const Case& c : cases) {
        FStringMap::Value v = 0;
        EXPECT_EQ(map.Lookup(c.key, &v) == TRUE, c.found) << QString::fromUtf16(c.key).toStdString();
        if (c.found) {
            EXPECT_EQ(v, 7u);
        }
    }
    map.ValueAt(u"Größe") = 1;
    map.ValueAt(u"Grosse") = 2;
    // Finds the entry made as Größe, so 1 becomes 11. Grosse is a key of its own, so the count is
    // 3.
    map.ValueAt(u"größe") += 10;
    EXPECT_EQ(map.GetCount(), 3);
    FStringMap::Value v = 0;
    ASSERT_TRUE(map.Lookup(u"GRÖßE", &v));
    EXPECT_EQ(v, 11u);
    // Merely reading a missing key this way adds it with the value 0, as the count of 4 shows.
    EXPECT_EQ(map.ValueAt(u"Neu"), 0u);
    EXPECT_EQ(map.GetCount(), 4);
    map.RemoveAll();
    EXPECT_EQ(map.GetCount(), 0);
    EXPECT_FALSE(map.Lookup(u"Appearance", &v));
}

TEST(FStringMap, HashUpperCasesAnsiCharactersOnly)
{
    struct Case {
        const char16_t* key;
        UINT hash;
    };
    // h = h * 33 + c over the upper-cased units.
    const Case cases[] = {
        {u"", 0},
        {u"a", 'A'},
        {u"ab", 'A' * 33u + 'B'},
        {u"é", 0xC9},
        {u"Ω", 0x3A9},
        {u"ω", 0x3C9},
    };
    for (const Case& c : cases)
        EXPECT_EQ(FStringMap::HashKey(c.key), c.hash) << QString::fromUtf16(c.key).toStdString();
    // Spellings that count as the same key need the same hash, or a lookup would search another
    // bucket.
    EXPECT_EQ(FStringMap::HashKey(u"Appearance"), FStringMap::HashKey(u"APPEARANCE"));
}

} // namespace sarvik2
