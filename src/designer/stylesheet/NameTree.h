#pragma once

// Height-balanced search trees over the entries of a name table.

#include <QString>
#include <QStringView>

#include <cstdint>
#include <memory>

namespace sarvik2 {

struct NameEntry {
    QString name;
    std::int32_t index = -1;
};

class AVLNodeComparitor {
public:
    virtual int compare(const NameEntry& a, const NameEntry& b) const = 0;
    virtual ~AVLNodeComparitor() = default;
};

// The three tables compare their names alike, without regard to case.
class PropertyComparitor : public AVLNodeComparitor {
public:
    int compare(const NameEntry& a, const NameEntry& b) const override;
};
class KeywordComparitor : public AVLNodeComparitor {
public:
    int compare(const NameEntry& a, const NameEntry& b) const override;
};
class ColorComparitor : public AVLNodeComparitor {
public:
    int compare(const NameEntry& a, const NameEntry& b) const override;
};

// Case-insensitive comparison as the C run-time library does it: ASCII letters fold to lower case.
int compareNamesNoCase(QStringView a, QStringView b);

class NameTree {
public:
    // 0: left subtree one level taller, 1: balanced, 2: right subtree one level taller.
    struct Node {
        Node* left = nullptr;
        Node* right = nullptr;
        int balance = 1;
        const NameEntry* entry = nullptr;
    };

    explicit NameTree(std::unique_ptr<AVLNodeComparitor> comparitor);
    ~NameTree();
    NameTree(const NameTree&) = delete;
    NameTree& operator=(const NameTree&) = delete;

    // The tree does not own the entries; equal names go to the right.
    void insert(const NameEntry* entry);
    const NameEntry* find(QStringView name) const;

    const Node* root() const { return m_root; }
    int count() const { return m_count; }

private:
    bool insertInto(Node*& subtree, const NameEntry* entry);
    static void rotateRightHeavy(Node*& subtree);
    static void rotateLeftHeavy(Node*& subtree);
    static void freeNodes(Node* node);

    std::unique_ptr<AVLNodeComparitor> m_comparitor;
    Node* m_root = nullptr;
    int m_count = 0;
};

}  // namespace sarvik2
