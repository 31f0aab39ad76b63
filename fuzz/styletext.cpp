// Style text: the scanner and the parser over any text, and the writer over what they made; the
// written text is read again: every property must come back from it as it was written, and a
// family text to the character.
#include "FuzzSupport.h"

#include "designer/stylesheet/CStyleSheetRule.h"
#include "designer/stylesheet/StyleDeclaration.h"
#include "designer/stylesheet/StyleScanner.h"
#include "designer/stylesheet/StyleTextParser.h"

using namespace sarvik2;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const QString text = QString::fromUtf8(fuzz::bytesOf(data, size));

    StyleScanner scanner;
    scanner.SetInput(text);
    StyleToken token;
    for (bool url = false; url ? scanner.NextUrl(token) : scanner.Next(token);)
        url = token.type == StyleToken::Function;

    StyleDeclaration declaration;
    StyleTextParser parser;
    parser.Parse(text, declaration);
    FWString written;
    declaration.ToText(&written);
    StyleDeclaration again;
    parser.Parse(written.toQString(), again);
    FWString twice;
    again.ToText(&twice);

    // Every value the writer wrote reads back to the same cell: the second declaration holds the
    // same properties with the same values, and so writes the same text.
    const FPtrArray* order = again.orderList();
    const int count = declaration.orderList() ? declaration.orderList()->GetSize() : 0;
    fuzz::check((order ? order->GetSize() : 0) == count, "every property written reads back");
    StyleDeclaration thrice;
    parser.Parse(twice.toQString(), thrice);
    for (int i = 0; order && i < order->GetSize(); ++i) {
        const int property = int(order->GetAt(i));
        StyleValue second, third;
        again.GetValue(property, &second);
        thrice.GetValue(property, &third);
        fuzz::check(second == third, "a written value reads back to the same cell");
    }
    fuzz::check(twice.toQString() == written.toQString(), "the written text reads back to the same text");

    // A family text comes back from its written form to the character (and so writes the same).
    StyleValue family, familyAgain;
    declaration.GetValue(prop::FontFamily, &family);
    again.GetValue(prop::FontFamily, &familyAgain);
    if (family.kind() == kind::String)
        fuzz::check(familyAgain.kind() == kind::String && familyAgain.text() == family.text(),
                    "a family text reads back as it was written");

    // The rule object's text property goes through the same parser and writer.
    CStyleSheetRule rule;
    BStr in(text);
    if (SUCCEEDED(rule.SetStyleText(in.get()))) {
        BStr out;
        rule.GetStyleText(&out);
    }
    return 0;
}
