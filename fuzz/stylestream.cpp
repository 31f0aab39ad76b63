// The style-sheet stream: a load takes the stream whole or leaves the sheet as it was, alike through
// each kind of stream; a sheet it took saves and loads again to the same bytes, and each rule's
// text is read by the parser.
#include "FuzzSupport.h"

#include "designer/stylesheet/CStyleSheet.h"
#include "designer/stylesheet/StyleDeclaration.h"
#include "designer/stylesheet/StyleTextParser.h"

#include <memory>
#include <vector>

using namespace sarvik2;

namespace {

QByteArray saved(CStyleSheet& sheet)
{
    auto out = fuzz::newStream();
    fuzz::check(SUCCEEDED(sheet.Persist(out.get(), -1)), "a loaded sheet saves");
    return fuzz::contentOf(out.get());
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    CStyleSheetRule* rule = nullptr;
    std::vector<std::unique_ptr<CStyleSheet>> sheets;
    std::vector<HRESULT> answers;
    QByteArray before;
    for (const auto& stream : fuzz::streamsOver(fuzz::bytesOf(data, size))) {
        sheets.push_back(std::make_unique<CStyleSheet>());
        sheets.back()->AddRule(u"Before", &rule);
        before = saved(*sheets.back());
        answers.push_back(sheets.back()->Persist(stream.get(), 0));
        fuzz::check(answers.back() == answers.front() && saved(*sheets.back()) == saved(*sheets.front()),
                    "each stream loads a sheet alike");
    }
    CStyleSheet& sheet = *sheets.front();
    if (FAILED(answers.front())) {
        fuzz::check(saved(sheet) == before, "a refused load leaves the sheet as it was");
        return 0;
    }
    // A sheet saves the same bytes at every round.
    const QByteArray once = saved(sheet);
    CStyleSheet again;
    fuzz::check(again.Persist(fuzz::streamOver(once).get(), 0) == S_OK, "a saved sheet loads");
    fuzz::check(saved(again) == once, "a saved sheet saves the same again");
    CStyleSheet copy;
    fuzz::check(copy.CopyFrom(&sheet) == S_OK, "a sheet copies");

    SHORT count = 0;
    sheet.GetCount(&count);
    for (int i = 0; i < count; ++i) {
        if (FAILED(sheet.GetRule(i, &rule)))
            continue;
        BStr text;
        rule->GetStyleText(&text);
        StyleDeclaration declaration;
        StyleTextParser().Parse(text.toQString(), declaration);
    }
    while (count > 0 && SUCCEEDED(sheet.DeleteRule(--count))) {
    }
    return 0;
}
