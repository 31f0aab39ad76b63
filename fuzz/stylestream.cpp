// The style-sheet stream: a load takes the stream whole or leaves the sheet as it was; a sheet it
// took saves and loads again to the same sheet, and each rule's text is read by the parser.
#include "FuzzSupport.h"

#include "designer/stylesheet/CStyleSheet.h"
#include "designer/stylesheet/StyleDeclaration.h"
#include "designer/stylesheet/StyleTextParser.h"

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
    CStyleSheet sheet;
    CStyleSheetRule* rule = nullptr;
    sheet.AddRule(u"Before", &rule);
    const QByteArray before = saved(sheet);
    if (FAILED(sheet.Persist(fuzz::streamOver(fuzz::bytesOf(data, size)).get(), 0))) {
        fuzz::check(saved(sheet) == before, "a refused load leaves the sheet as it was");
        return 0;
    }
    // A load puts each text at the head of its bucket and a save walks the buckets, so the texts
    // of one bucket turn their order round at every load: the same bytes come back after two.
    const QByteArray once = saved(sheet);
    CStyleSheet again;
    fuzz::check(again.Persist(fuzz::streamOver(once).get(), 0) == S_OK, "a saved sheet loads");
    const QByteArray twice = saved(again);
    fuzz::check(twice.size() == once.size(), "a saved sheet saves as long again");
    CStyleSheet third;
    fuzz::check(third.Persist(fuzz::streamOver(twice).get(), 0) == S_OK, "a saved sheet loads again");
    fuzz::check(saved(third) == once, "a saved sheet saves the same again");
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
