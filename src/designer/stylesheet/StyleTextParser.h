#pragma once

// Reads the text form of one style ("font-family: 'Arial'; font-size: 10pt") into a declaration.

#include "designer/stylesheet/NameTables.h"
#include "designer/stylesheet/StyleScanner.h"

#include <QString>

#include <cstdint>
#include <optional>

namespace sarvik2 {

class StyleDeclaration;
class StyleValue;
struct StyleGrammar;

class StyleTextParser {
public:
    StyleTextParser();
    ~StyleTextParser();
    StyleTextParser(const StyleTextParser&) = delete;
    StyleTextParser& operator=(const StyleTextParser&) = delete;

    // Stores what it can read; a declaration that cannot be read is skipped. Always true.
    bool Parse(const QString& text, StyleDeclaration& declaration);

private:
    bool GetToken(bool skipWhitespace);
    void UngetToken();
    // The scanner keeps the blanks inside an identifier ("underline line-through" is one token):
    // the current identifier becomes its first word and the words after it the next token.
    // False when it is one word.
    bool splitWords();
    bool ExpectSymbol(char16_t symbol, bool skipWhitespace = true);
    bool ExpectEndProperty();
    bool SkipDeclaration(bool braces);
    bool SkipUntil(char16_t close);

    void parseDeclarationBlock(bool braces);
    bool parseDeclaration(bool braces);
    bool parsePropertyValue(int property);
    bool parseSingleProperty(int property);
    bool parseValue(const StyleGrammar& grammar, StyleValue* value);
    bool parseOneValue(int property, StyleValue* value);
    bool parseUnit(const StyleGrammar& grammar, StyleValue* value);
    bool parseUrl(StyleValue* value);
    bool parseColor(StyleValue* value);
    bool parseRgb(std::uint32_t* colour);
    bool parseFamilyList(StyleValue* value);
    bool parseFollowingKeywords(int property, int maxMore, StyleValue* value);
    int parseChoice(const int* properties, int count, StyleValue* cells);
    bool parseChoiceWithDefaults(const int* parts, const StyleValue* defaults, int count, StyleValue* cells);
    bool setAll(const int* parts, const StyleValue* cells, int count);
    bool setIfChanged(int property, const StyleValue& value);

    bool parseBox(const int* sides);
    // One side (0-3, top first) or, with -1, all four.
    bool parseBorder(int side);
    bool parseOutline();
    bool parseListStyle();
    bool parseBackground();
    bool parseBackgroundPosition();
    bool parseBorderSpacing();
    bool parseSize();
    bool parseCue();
    bool parsePause();
    bool parsePlayDuring();
    bool parseClip();
    bool parseFont();
    bool parseListProperty(int property);

    NameTableHold m_names;
    StyleScanner m_scanner;
    StyleToken m_token;
    // The words after the first of an identifier that was split, read before the scanner's next.
    std::optional<StyleToken> m_rest;
    bool m_reuse = false;
    bool m_haveToken = false;
    StyleDeclaration* m_declaration = nullptr;
};

}  // namespace sarvik2
