#pragma once

// Cuts a style text (a list of declarations) into tokens.

#include "designer/framework/FWString.h"

#include <QString>

#include <cstdint>
#include <string>
#include <vector>

namespace sarvik2 {

struct StyleToken {
    enum Type : int {
        Identifier = 0,
        AtKeyword = 1,
        Number = 2,
        Percentage = 3,
        Dimension = 4,
        String = 5,
        Whitespace = 6,
        Symbol = 7,
        Hash = 8,
        Function = 9,
        Url = 10,
        InvalidUrl = 11,
        CommentDelimiter = 12,
        Includes = 13,
        DashMatch = 14,
    };

    int type = Identifier;
    char16_t symbol = 0;  // the symbol, or the quote character of a string
    FWString text;
    float number = 0;     // percentages as a fraction
    bool hasInteger = false;
    std::int32_t integer = 0;

    void clear();
};

class StyleScanner {
    // The characters of a token's text, handed to the token at once: an FWString copies its whole
    // text on every append.
    struct TextRun {
        std::u16string chars;
        bool any = false;  // something was added, if only a zero, which adds no character

        void add(char16_t c)
        {
            any = true;
            if (c)
                chars.push_back(c);
        }
        void appendTo(FWString& text) const;
    };

public:
    StyleScanner();

    void SetInput(const QString& text);
    // False at the end of the input (also when a string is cut off by it).
    bool Next(StyleToken& token);
    // The variant used right after "url(".
    bool NextUrl(StyleToken& token);

private:
    // The end of the input is a value of its own, never a character.
    static constexpr int kEnd = -1;

    int read();
    int peek();
    void unread();
    void pushBack(int c);
    void skipWhitespace();
    // After a carriage return: takes the line feed of a CR LF pair.
    void finishLineEnd(int c);
    // Decodes the escape after a backslash into 0, 1 or 2 UTF-16 units.
    int readEscape(char16_t out[2]);
    void appendEscape(TextRun& run);

    void readIdentifierBody(int first, FWString& text);
    void readNumber(int first, StyleToken& token);
    bool readString(int quote, StyleToken& token);
    void readComment(StyleToken& token);
    void readWhitespace(int first, StyleToken& token);

    QString m_input;
    qsizetype m_pos = 0;
    std::vector<int> m_pushed;
    int m_last = kEnd;
    bool m_hasLast = false;
};

}  // namespace sarvik2
