/*
 * Keeps name entries in a height-balanced binary search tree so that a lookup by name takes a
 * number of steps logarithmic in the count. Insertion recurses to an empty link, then adjusts
 * balance on the way back up until a subtree reports that it did not grow. The comparator fixed at
 * construction orders both insertion and lookup, so it must stay consistent for the life of the
 * tree.
 */
#include "designer/stylesheet/NameTree.h"

namespace sarvik2 {

namespace {

// Characters outside A to Z pass through unchanged, so accented letters differing in case compare
// as different.
char16_t foldCase(char16_t c)
{
    return (c >= u'A' && c <= u'Z') ? char16_t(c + (u'a' - u'A')) : c;
}

}  // namespace

int compareNamesNoCase(QStringView a, QStringView b)
{
    // A name that is a prefix of the other sorts first: "border" comes before "BORDER-top".
    const qsizetype n = std::min(a.size(), b.size());
    for (qsizetype i = 0; i < n; ++i) {
        const char16_t x = foldCase(a[i].unicode());
        const char16_t y = foldCase(b[i].unicode());
        if (x != y)
            return x < y ? -1 : 1;
    }
    return a.size() == b.size() ? 0 : (a.size() < b.size() ? -1 : 1);
}

int PropertyComparitor::compare(const NameEntry& a, const NameEntry& b) const
{
    return compareNamesNoCase(a.name, b.name);
}

int KeywordComparitor::compare(const NameEntry& a, const NameEntry& b) const
{
    return compareNamesNoCase(a.name, b.name);
}

int ColorComparitor::compare(const NameEntry& a, const NameEntry& b) const
{
    return compareNamesNoCase(a.name, b.name);
}

NameTree::NameTree(std::unique_ptr<AVLNodeComparitor> comparitor) : m_comparitor(std::move(comparitor)) {}

NameTree::~NameTree()
{
    freeNodes(m_root);
}

// Children go before their parent because the links are read from the node being deleted.
void NameTree::freeNodes(Node* node)
{
    if (!node)
        return;
    freeNodes(node->left);
    freeNodes(node->right);
    delete node;
}

void NameTree::insert(const NameEntry* entry)
{
    insertInto(m_root, entry);
    ++m_count;
}

// Reports whether the subtree grew by one level.
bool NameTree::insertInto(Node*& subtree, const NameEntry* entry)
{
    if (!subtree) {
        subtree = new Node;
        subtree->entry = entry;
        return true;
    }
    Node* node = subtree;
    // An equal name descends right, but a later rotation can leave it on either side of its twin.
    if (m_comparitor->compare(*node->entry, *entry) <= 0) {
        if (!insertInto(node->right, entry))
            return false;
        switch (node->balance) {
        case 0: node->balance = 1; return false;
        case 1: node->balance = 2; return true;
        default: rotateRightHeavy(subtree); return false;
        }
    }
    if (!insertInto(node->left, entry))
        return false;
    switch (node->balance) {
    case 2: node->balance = 1; return false;
    case 1: node->balance = 0; return true;
    default: rotateLeftHeavy(subtree); return false;
    }
}

// The new node lies below y, so y leans one way. Leaning right takes a single rotation, leaning
// left lifts z above both.
void NameTree::rotateRightHeavy(Node*& subtree)
{
    Node* x = subtree;
    Node* y = x->right;
    if (y->balance == 2) {
        x->right = y->left;
        y->left = x;
        x->balance = 1;
        subtree = y;
    } else {
        Node* z = y->left;
        y->left = z->right;
        z->right = y;
        x->right = z->left;
        z->left = x;
        // If z leaned left, its shorter right subtree went to y, which now leans right (2), while
        // x is even.
        y->balance = z->balance == 0 ? 2 : 1;
        x->balance = z->balance == 2 ? 0 : 1;
        subtree = z;
    }
    subtree->balance = 1;
}

void NameTree::rotateLeftHeavy(Node*& subtree)
{
    Node* x = subtree;
    Node* y = x->left;
    if (y->balance == 0) {
        x->left = y->right;
        y->right = x;
        x->balance = 1;
        subtree = y;
    } else {
        Node* z = y->right;
        y->right = z->left;
        z->left = y;
        x->left = z->right;
        z->right = x;
        y->balance = z->balance == 2 ? 0 : 1;
        x->balance = z->balance == 0 ? 2 : 1;
        subtree = z;
    }
    subtree->balance = 1;
}

// With duplicate names, the one met nearest the root is returned.
const NameEntry* NameTree::find(QStringView name) const
{
    NameEntry key{name.toString(), -1};
    const Node* node = m_root;
    while (node) {
        const int c = m_comparitor->compare(key, *node->entry);
        if (c == 0)
            return node->entry;
        node = c < 0 ? node->left : node->right;
    }
    return nullptr;
}

}  // namespace sarvik2
