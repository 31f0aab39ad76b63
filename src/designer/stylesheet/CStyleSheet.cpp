#include "designer/stylesheet/CStyleSheet.h"

#include "designer/framework/CHeapStream.h"
#include "designer/stylesheet/StyleStream.h"
#include "platform/com/Stream.h"

#include <QHash>

#include <algorithm>
#include <new>
#include <numeric>
#include <vector>

namespace sarvik2 {

namespace {

using RuleList = std::vector<std::unique_ptr<CStyleSheetRule>>;

FPtrMap::Key textKey(LONG key)
{
    return FPtrMap::Key(std::uint32_t(key));
}

// Each key and text of the table in the table's own order.
template <class Visit>
void forEachText(const FPtrMap& texts, Visit visit)
{
    if (texts.GetCount() == 0)
        return;
    FPtrMap::POSITION at = FPtrMap::BEFORE_START_POSITION;
    while (at) {
        FPtrMap::Key key = 0;
        FPtrMap::Value value = 0;
        texts.GetNextAssoc(at, &key, &value);
        visit(key, reinterpret_cast<BSTR>(value));
    }
}

void freeTexts(FPtrMap& texts)
{
    forEachText(texts, [](FPtrMap::Key, BSTR text) { SysFreeString(text); });
    texts.RemoveAll();
}

// Frees the texts of a table on every way out of a load that does not take the table over.
struct TextTable {
    std::unique_ptr<FPtrMap> map = std::make_unique<FPtrMap>();
    ~TextTable()
    {
        if (map)
            freeTexts(*map);
    }
};

} // namespace

CStyleSheet::~CStyleSheet()
{
    RemoveAllRules();
    freeTexts(*m_texts);
}

BSTR CStyleSheet::Text(LONG key) const
{
    FPtrMap::Value value = 0;
    return m_texts->Lookup(textKey(key), &value) ? reinterpret_cast<BSTR>(value) : nullptr;
}

HRESULT CStyleSheet::AddRule(const OLECHAR* name, CStyleSheetRule** rule)
{
    CStyleSheetRule* made = new (std::nothrow) CStyleSheetRule;
    if (!made)
        return E_OUTOFMEMORY;
    if (FAILED(m_rules->SetAtGrow(m_rules->GetSize(), FPtrArray::Slot(made))) || FAILED(made->SetName(name))) {
        if (m_rules->GetSize() > 0 && ruleAt(m_rules->GetSize() - 1) == made)
            m_rules->RemoveAt(m_rules->GetSize() - 1);
        delete made;
        return E_OUTOFMEMORY;
    }
    ++m_lastId;
    made->m_id = m_lastId;
    if (rule)
        *rule = made;
    return S_OK;
}

HRESULT CStyleSheet::GetCount(SHORT* count) const
{
    if (!count)
        return E_POINTER;
    *count = SHORT(m_rules->GetSize());
    return S_OK;
}

HRESULT CStyleSheet::GetRule(int index, CStyleSheetRule** rule) const
{
    if (!rule)
        return E_POINTER;
    if (index < 0 || index >= m_rules->GetSize())
        return E_FAIL;
    *rule = ruleAt(index);
    return S_OK;
}

CStyleSheetRule* CStyleSheet::findRule(LONG id, const CStyleSheetRule* skip) const
{
    for (int i = 0; i < m_rules->GetSize(); ++i) {
        CStyleSheetRule* r = ruleAt(i);
        if (r != skip && r->m_id == id)
            return r;
    }
    return nullptr;
}

HRESULT CStyleSheet::DeleteRule(int index)
{
    if (index < 0 || index >= m_rules->GetSize())
        return E_FAIL;
    CStyleSheetRule* gone = ruleAt(index);
    CStyleSheetRule* newBase = gone->m_baseId == -1 ? nullptr : findRule(gone->m_baseId, gone);
    for (int i = 0; i < m_rules->GetSize(); ++i) {
        CStyleSheetRule* r = ruleAt(i);
        // A rule pointing at the deleted one is re-based too, whatever its identifier says.
        if (r == gone || (r->m_baseId != gone->m_id && r->m_base != gone))
            continue;
        if (!newBase) {
            r->m_base = nullptr;
            r->m_baseId = -1;
        } else if (r->WouldCloseCycle(newBase)) {
            // As after a load: the identifier stays, the link is not made.
            r->m_base = nullptr;
            r->m_baseId = newBase->m_id;
        } else {
            r->m_base = newBase;
            r->m_baseId = newBase->m_id;
        }
    }
    delete gone;
    m_rules->RemoveAt(index);
    return S_OK;
}

void CStyleSheet::RemoveAllRules()
{
    for (int i = 0; i < m_rules->GetSize(); ++i)
        delete ruleAt(i);
    m_rules->SetSize(0);
}

HRESULT CStyleSheet::CopyFrom(const CStyleSheet* other)
{
    if (!other)
        return E_POINTER;
    auto* stream = new (std::nothrow) CHeapStream;
    if (!stream)
        return E_OUTOFMEMORY;
    HRESULT hr = other->save(stream);
    if (SUCCEEDED(hr))
        hr = stream->Seek(makeLargeInteger(0), STREAM_SEEK_SET, nullptr);
    if (SUCCEEDED(hr))
        hr = load(stream);
    stream->Release();
    return hr;
}

HRESULT CStyleSheet::Persist(IStream* stream, int mode)
{
    if (!stream)
        return E_POINTER;
    if (mode == -1)
        return save(stream);
    if (mode == 0)
        return load(stream);
    return E_INVALIDARG;
}

HRESULT CStyleSheet::save(IStream* stream) const
{
    // Refused before the first byte: a wrapped count would make every later record unreadable.
    bool fits = true;
    for (int i = 0; i < m_rules->GetSize(); ++i)
        fits = fits && FitsText16(ruleAt(i)->m_name.get());
    forEachText(*m_texts, [&fits](FPtrMap::Key, BSTR text) { fits = fits && FitsText16(text); });
    if (!fits)
        return E_INVALIDARG;

    StyleStreamWriter out(stream);
    out.put16(m_lastId);
    out.put32(std::uint32_t(m_rules->GetSize()));
    for (int i = 0; i < m_rules->GetSize(); ++i)
        ruleAt(i)->save(out);
    out.put32(std::uint32_t(m_textCounter));
    out.put32(std::uint32_t(m_texts->GetCount()));
    // In the order of their keys: the table's own order turns the keys of one bucket round at
    // every load, and a style sheet saves the same bytes however often it went through a load.
    std::vector<std::pair<std::int32_t, BSTR>> texts;
    texts.reserve(std::size_t(m_texts->GetCount()));
    forEachText(*m_texts, [&texts](FPtrMap::Key key, BSTR text) { texts.emplace_back(std::int32_t(key), text); });
    std::sort(texts.begin(), texts.end(), [](const auto& a, const auto& b) { return a.first < b.first; });
    for (const auto& [key, text] : texts) {
        out.put32(std::uint32_t(key));
        out.putText16(text);
    }
    return out.flush();
}

// Links every base identifier to the first rule with that identifier, through an index. A link
// that would lead back to its own rule is not made (the identifier stays, as for a missing one):
// the links form a forest, and a rule not yet linked is the root of its tree, so a base in the
// same tree would close a cycle.
void CStyleSheet::relinkBases(const RuleList& rules)
{
    QHash<LONG, int> byId;
    byId.reserve(qsizetype(rules.size()));
    for (int i = 0; i < int(rules.size()); ++i)
        if (!byId.contains(rules[std::size_t(i)]->Id()))
            byId.insert(rules[std::size_t(i)]->Id(), i);
    std::vector<int> tree(rules.size());
    std::iota(tree.begin(), tree.end(), 0);
    const auto rootOf = [&tree](int i) {
        while (tree[std::size_t(i)] != i) {
            tree[std::size_t(i)] = tree[std::size_t(tree[std::size_t(i)])];
            i = tree[std::size_t(i)];
        }
        return i;
    };
    for (int i = 0; i < int(rules.size()); ++i) {
        CStyleSheetRule& rule = *rules[std::size_t(i)];
        if (rule.BaseId() == -1)
            continue;
        const auto found = byId.constFind(rule.BaseId());
        if (found == byId.cend())
            continue;
        const int base = found.value();
        const int baseRoot = rootOf(base);
        const int ownRoot = rootOf(i);
        if (baseRoot == ownRoot)
            continue;
        rule.m_base = rules[std::size_t(base)].get();
        tree[std::size_t(ownRoot)] = baseRoot;
    }
}

HRESULT CStyleSheet::load(IStream* stream)
{
    StyleStreamReader in(stream);
    RuleList rules;
    TextTable texts;
    std::int16_t lastId = 0;
    std::int32_t ruleCount = 0;
    std::int32_t textCounter = 0;
    std::int32_t textCount = 0;
    try {
        HRESULT hr = in.read16(&lastId);
        if (SUCCEEDED(hr))
            hr = in.read32(&ruleCount);
        if (FAILED(hr))
            return hr;
        if (ruleCount < 0)
            return E_STYLE_STREAM;
        // One rule at a time: a count that promises more than follows ends at the stream's end.
        for (std::int32_t i = 0; i < ruleCount; ++i) {
            auto rule = std::make_unique<CStyleSheetRule>();
            hr = rule->load(in);
            if (FAILED(hr))
                return hr;
            rules.push_back(std::move(rule));
        }
        hr = in.read32(&textCounter);
        if (SUCCEEDED(hr))
            hr = in.read32(&textCount);
        if (FAILED(hr))
            return hr;
        if (textCount < 0)
            return E_STYLE_STREAM;
        // Read whole first, then put into a table sized from what was read, so that no bucket of a
        // long table grows long.
        std::vector<std::pair<std::int32_t, BStr>> entries;
        for (std::int32_t i = 0; i < textCount; ++i) {
            std::int32_t key = 0;
            BStr text;
            hr = in.read32(&key);
            if (SUCCEEDED(hr))
                hr = in.readText16(&text);
            if (FAILED(hr))
                return hr;
            entries.emplace_back(key, std::move(text));
        }
        // Sized from the keys, not the entries: a key read again replaces its text.
        std::vector<std::int32_t> keys;
        keys.reserve(entries.size());
        for (const auto& entry : entries)
            keys.push_back(entry.first);
        std::sort(keys.begin(), keys.end());
        const std::size_t distinct = std::size_t(std::unique(keys.begin(), keys.end()) - keys.begin());
        if (FAILED(texts.map->InitHashTable(UINT(std::max<std::size_t>(17, distinct | 1)))))
            return E_OUTOFMEMORY;
        for (auto& [key, text] : entries) {
            FPtrMap::Value earlier = 0;
            if (texts.map->Lookup(textKey(key), &earlier))
                SysFreeString(reinterpret_cast<BSTR>(earlier));
            if (FAILED(texts.map->SetAt(textKey(key), FPtrMap::Value(text.get()))))
                return E_OUTOFMEMORY;
            text.detach();
        }
        relinkBases(rules);

        auto list = std::make_unique<FPtrArray>();
        if (FAILED(list->SetSize(int(rules.size()))))
            return E_OUTOFMEMORY;
        for (std::size_t i = 0; i < rules.size(); ++i)
            list->SetAtGrow(int(i), FPtrArray::Slot(rules[i].release()));
        RemoveAllRules();
        freeTexts(*m_texts);
        m_rules = std::move(list);
        m_texts = std::exchange(texts.map, nullptr);
        m_lastId = std::uint16_t(lastId);
        m_textCounter = textCounter;
        in.done();
        return S_OK;
    } catch (const std::bad_alloc&) {
        return E_OUTOFMEMORY;
    }
}

} // namespace sarvik2
