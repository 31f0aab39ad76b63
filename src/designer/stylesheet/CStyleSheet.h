#pragma once

// The report's style sheet: its rules in order, the last identifier given, and a table of numbered
// texts carried unchanged. Its stream is what the report engine reads.

#include "designer/framework/FPtrArray.h"
#include "designer/stylesheet/CStyleSheetRule.h"

#include <cstdint>
#include <memory>
#include <vector>

namespace com {
class IStream;
}

namespace sarvik2 {

class CStyleSheet {
public:
    CStyleSheet() = default;
    ~CStyleSheet();
    CStyleSheet(const CStyleSheet&) = delete;
    CStyleSheet& operator=(const CStyleSheet&) = delete;

    // Appends a new rule with the name and the next identifier; the style sheet owns it.
    HRESULT AddRule(const OLECHAR* name, CStyleSheetRule** rule);
    HRESULT GetCount(SHORT* count) const;
    HRESULT GetRule(int index, CStyleSheetRule** rule) const;
    // The rules based on the deleted one take its base in its place.
    HRESULT DeleteRule(int index);
    // The last identifier and the text table stay.
    void RemoveAllRules();
    // Through a save into a memory stream and a load from it.
    HRESULT CopyFrom(const CStyleSheet* other);
    // Mode -1 saves, mode 0 loads. A load reads the whole stream into a new collection and takes
    // it over only when all of it was read; a damaged stream fails with E_STYLE_STREAM and leaves
    // the style sheet and the stream's position as they were. A save whose 16-bit text counts
    // would wrap is refused with E_INVALIDARG before anything is written; a save writes the texts
    // in the order of their keys.
    HRESULT Persist(com::IStream* stream, int mode);

    std::uint16_t LastId() const { return m_lastId; }
    LONG TextCounter() const { return m_textCounter; }
    // The text under the key; null when there is none.
    BSTR Text(LONG key) const;
    int TextCount() const { return m_texts->GetCount(); }
    // The text table's buckets: a load sizes them from the texts it read.
    UINT TextBuckets() const { return m_texts->GetHashTableSize(); }

private:
    CStyleSheetRule* ruleAt(int index) const { return m_rules->PtrAt<CStyleSheetRule>(index); }
    CStyleSheetRule* findRule(LONG id, const CStyleSheetRule* skip = nullptr) const;
    HRESULT save(com::IStream* stream) const;
    HRESULT load(com::IStream* stream);
    static void relinkBases(const std::vector<std::unique_ptr<CStyleSheetRule>>& rules);

    // Held through pointers so that a load can build new ones and take them over whole.
    std::unique_ptr<FPtrArray> m_rules = std::make_unique<FPtrArray>();
    // Identifiers run 1 ... 65535 and wrap to 0, never to the -1 that means "no base".
    std::uint16_t m_lastId = 0;
    LONG m_textCounter = 0;
    std::unique_ptr<FPtrMap> m_texts = std::make_unique<FPtrMap>();
};

} // namespace sarvik2
