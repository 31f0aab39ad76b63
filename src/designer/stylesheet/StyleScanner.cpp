/*
 * Cuts a style text into tokens, one per call of Next, or of NextUrl for the argument of a url
 * function. Characters come through read, which serves given-back characters before the input
 * itself; unread returns the last one read, and pushBack stacks several when a longer look ahead
 * fails. The first character picks the kind of token, mostly by a table of character classes
 * shared by all scanners, and a helper reads the rest. SetInput supplies the text and drops
 * whatever an earlier one left behind.
 */
#include "designer/stylesheet/StyleScanner.h"

#include "designer/server/LibraryLock.h"

#include <array>
#include <charconv>
#include <string>
#include <string_view>

namespace sarvik2 {

namespace {

enum CharClass : std::uint8_t {
    Space = 1,
    Digit = 2,
    HexDigit = 4,
    IdentStart = 8,
    IdentChar = 16,
};

std::array<std::uint8_t, 256> gClasses;
bool gClassesReady = false;

void setUpClasses()
{
    // Every constructor passes through this lock, so the table is complete before a scanner reads
    // it, and later reads need no lock because it no longer changes.
    std::lock_guard guard(libraryLock());
    if (gClassesReady)
        return;
    gClasses.fill(0);
    for (int c : {' ', '\t', '\n', '\v', '\f', '\r'})
        gClasses[c] |= Space;
    for (int c = '0'; c <= '9'; ++c)
        gClasses[c] |= Digit | HexDigit | IdentChar;
    for (int c = 'A'; c <= 'Z'; ++c) {
        gClasses[c] |= IdentStart | IdentChar;
        gClasses[c + ('a' - 'A')] |= IdentStart | IdentChar;
    }
    for (int c = 'A'; c <= 'F'; ++c) {
        gClasses[c] |= HexDigit;
        gClasses[c + ('a' - 'A')] |= HexDigit;
    }
    for (int c = 161; c <= 255; ++c)
        gClasses[c] |= IdentStart | IdentChar;
    // A backslash only starts a name here; inside one, readIdentifierBody tests for it before it
    // asks for the class.
    gClasses['\\'] |= IdentStart;
    for (int c : {'-', '.', '@'})
        gClasses[c] |= IdentChar;
    gClassesReady = true;
}

bool has(int c, std::uint8_t cls)
{
    // The range test comes first because the end of the input, -1, and characters from 256 up
    // would index outside the table.
    return c >= 0 && c < 256 && (gClasses[c] & cls);
}

bool isSpace(int c) { return has(c, Space); }
bool isDigit(int c) { return has(c, Digit); }
bool isHex(int c) { return has(c, HexDigit); }
// Characters from 256 up start and continue identifiers.
bool isIdentStart(int c) { return c >= 256 || has(c, IdentStart); }
bool isIdentChar(int c) { return c >= 256 || has(c, IdentChar); }
bool isLineEnd(int c) { return c == '\r' || c == '\n'; }

// Expects a hex digit. Setting bit 0x20 folds capitals to small letters: 'C' is 0x43, becomes
// 0x63, and gives 2 + 10 = 12.
int hexValue(int c)
{
    return c <= '9' ? c - '0' : (c | 0x20) - 'a' + 10;
}

}  // namespace

void StyleToken::clear()
{
    type = Identifier;
    symbol = 0;
    text = FWString();
    number = 0;
    hasInteger = false;
    integer = 0;
}

StyleScanner::StyleScanner()
{
    m_pushed.reserve(4);
    setUpClasses();
}

void StyleScanner::SetInput(const QString& text)
{
    m_input = text;
    m_pos = 0;
    m_pushed.clear();
    m_hasLast = false;
}

// Given-back characters form a stack, so the one pushed last is read first. The end can be read
// repeatedly, since the position stays at the input's size.
int StyleScanner::read()
{
    int c = kEnd;
    if (!m_pushed.empty()) {
        c = m_pushed.back();
        m_pushed.pop_back();
    } else if (m_pos < m_input.size()) {
        c = m_input.at(m_pos++).unicode();
    }
    m_last = c;
    m_hasLast = true;
    return c;
}

// Looking ahead uses up the one step unread can take: right after a peek, unread does nothing, so
// it cannot give back the character before the peeked one.
int StyleScanner::peek()
{
    const int c = read();
    unread();
    return c;
}

void StyleScanner::unread()
{
    if (m_hasLast)
        pushBack(m_last);
    m_hasLast = false;
}

// The end needs no giving back: it is read again anyway.
void StyleScanner::pushBack(int c)
{
    if (c != kEnd)
        m_pushed.push_back(c);
}

void StyleScanner::skipWhitespace()
{
    int c;
    do {
        c = read();
    } while (isSpace(c));
    unread();
}

void StyleScanner::finishLineEnd(int c)
{
    if (c == '\r') {
        const int n = read();
        if (n != '\n')
            unread();
    }
}

// Called with the backslash already taken. Up to six hex digits form one code point and one
// whitespace after them is swallowed, so \41, a space and B give "AB"; a seventh hex digit is
// ordinary text.
int StyleScanner::readEscape(char16_t out[2])
{
    int c = read();
    if (c == kEnd) {
        out[0] = u'\\';
        return 1;
    }
    if (isHex(c)) {
        std::uint32_t value = 0;
        int digits = 0;
        while (digits < 6 && isHex(c)) {
            value = value * 16 + std::uint32_t(hexValue(c));
            ++digits;
            // The sixth digit ends the loop without a further read, so the read below makes up for
            // it; either way c then holds the first character behind the digits.
            if (digits < 6)
                c = read();
        }
        if (digits == 6)
            c = read();
        // The character after the digits ends the escape; whitespace there belongs to it.
        if (isSpace(c))
            finishLineEnd(c);
        else
            pushBack(c);
        if (value == 0 || (value >= 0xD800 && value <= 0xDFFF) || value > 0x10FFFF) {
            out[0] = u'\uFFFD';
            return 1;
        }
        // Split into a surrogate pair: 1F600 less 10000 is F600, whose upper bits 3D give D83D and
        // whose lower ten bits 200 give DE00.
        if (value > 0xFFFF) {
            value -= 0x10000;
            out[0] = char16_t(0xD800 + (value >> 10));
            out[1] = char16_t(0xDC00 + (value & 0x3FF));
            return 2;
        }
        out[0] = char16_t(value);
        return 1;
    }
    if (isLineEnd(c)) {
        finishLineEnd(c);
        return 0;
    }
    out[0] = char16_t(c);
    return 1;
}

void StyleScanner::TextRun::appendTo(FWString& text) const
{
    // The run holds no zeros, because add drops them, so c_str gives all of it. With nothing added
    // the token's text is not touched.
    if (any)
        text.Append(chars.c_str());
}

void StyleScanner::appendEscape(TextRun& run)
{
    char16_t units[2];
    const int n = readEscape(units);
    for (int i = 0; i < n; ++i)
        run.add(units[i]);
}

// Takes characters up to one that is neither a name character, a space nor a backslash, and gives
// that one back. Spaces after the last word stay in the text, and as units are read here too, "2px
// solid" is one dimension with the text "px solid".
void StyleScanner::readIdentifierBody(int first, FWString& text)
{
    TextRun run;
    if (first == '\\')
        appendEscape(run);
    else
        run.add(char16_t(first));
    for (;;) {
        const int c = read();
        if (c == '\\') {
            appendEscape(run);
        } else if (isIdentChar(c) || c == ' ') {
            // A space does not end a name: "Times New Roman" is one identifier.
            run.add(char16_t(c));
        } else {
            unread();
            break;
        }
    }
    run.appendTo(text);
}

// Next has checked that a digit follows a leading sign or dot, so there is something to convert.
// Only one dot is taken: "1.2.3" gives 1.2 and leaves ".3" for the next token.
void StyleScanner::readNumber(int first, StyleToken& token)
{
    std::string digits;
    bool dot = first == '.';
    // from_chars accepts a leading minus but no plus.
    if (first != '+')
        digits.push_back(char(first));
    for (;;) {
        const int c = read();
        if (isDigit(c)) {
            digits.push_back(char(c));
        } else if (c == '.' && !dot) {
            dot = true;
            digits.push_back('.');
        } else {
            unread();
            break;
        }
    }
    double value = 0;
    std::from_chars(digits.data(), digits.data() + digits.size(), value);
    token.number = float(value);
    token.type = StyleToken::Number;
    if (!dot) {
        std::int32_t integer = 0;
        const auto result = std::from_chars(digits.data(), digits.data() + digits.size(), integer);
        // A run of digits too long for 32 bits keeps only its float value.
        token.hasInteger = result.ec == std::errc();
        token.integer = token.hasInteger ? integer : 0;
    }
    const int c = read();
    if (c == kEnd)
        return;
    if (isIdentStart(c)) {
        readIdentifierBody(c, token.text);
        token.type = StyleToken::Dimension;
        token.hasInteger = false;
    } else if (c == '%') {
        token.type = StyleToken::Percentage;
        // Worked out from the double, so "50%" gives 0.5, while integer still holds the 50.
        token.number = float(value * 0.01);
    } else {
        unread();
    }
}

// Starts behind the opening quote and takes the closing one. A line end also closes the string and
// is taken; only the end of the input gives false, and the token then still holds what was read.
bool StyleScanner::readString(int quote, StyleToken& token)
{
    token.type = StyleToken::String;
    token.symbol = char16_t(quote);
    token.text.SetLength(0);  // an empty string is a text, not no text
    TextRun run;
    bool ended = true;
    for (;;) {
        const int c = read();
        if (c == kEnd) {
            ended = false;
            break;
        }
        if (c == quote)
            break;
        if (isLineEnd(c)) {
            finishLineEnd(c);
            break;
        }
        if (c == '\\')
            appendEscape(run);
        else
            run.add(char16_t(c));
    }
    run.appendTo(token.text);
    return ended;
}

void StyleScanner::readComment(StyleToken& token)
{
    // Starts at 0 rather than at the opening star, so a slash right after that star does not close
    // the comment. The end of the input closes it too.
    int previous = 0;
    for (;;) {
        const int c = read();
        if (c == kEnd || (previous == '*' && c == '/'))
            break;
        previous = c;
    }
    token.type = StyleToken::Whitespace;
    token.text = FWString(u"/**/");
}

void StyleScanner::readWhitespace(int first, StyleToken& token)
{
    skipWhitespace();
    token.type = StyleToken::Whitespace;
    token.text.AppendChar(char16_t(first));
}

bool StyleScanner::Next(StyleToken& token)
{
    token.clear();
    const int c = read();
    if (c == kEnd)
        return false;
    // Names are tested first, so "-moz" is a name, while "-5" falls through to the number test
    // below.
    if (isIdentStart(c) || (c == '-' && isIdentStart(peek()))) {
        readIdentifierBody(c, token.text);
        // The parenthesis is only looked at: the caller still has to take it, also before NextUrl.
        token.type = peek() == '(' ? StyleToken::Function : StyleToken::Identifier;
        return true;
    }
    if (c == '+' || c == '-' || c == '.') {
        const int n1 = read();
        bool number = isDigit(n1);
        // "+.5" and "-.5" need a second character to be told from symbols. Giving back n2 before
        // n1 makes them come out in their old order.
        if (!number && n1 == '.' && c != '.') {
            const int n2 = read();
            number = isDigit(n2);
            pushBack(n2);
        }
        pushBack(n1);
        if (number) {
            readNumber(c, token);
            return true;
        }
    } else if (c == '@') {
        // A zero adds no character to a text, so it cannot part the at-sign from a name either:
        // "@", zero, "x" must read as "@x" does, which is how its text is written back.
        while (peek() == 0)
            read();
        if (isIdentStart(peek())) {
            readIdentifierBody(read(), token.text);
            token.type = StyleToken::AtKeyword;
            return true;
        }
        // An at-string runs to the next ";" or the end of the line.
        token.type = StyleToken::String;
        token.symbol = u'@';
        TextRun run;
        run.add(u'@');
        for (int n = read(); n != kEnd; n = read()) {
            if (n == ';' || isLineEnd(n)) {
                unread();
                break;
            }
            run.add(char16_t(n));
        }
        run.appendTo(token.text);
        return true;
    } else if (isDigit(c)) {
        readNumber(c, token);
        return true;
    } else if (c == '"' || c == '\'') {
        return readString(c, token);
    } else if (c == '#') {
        // Name characters alone are taken, so a hash may begin with a digit, as in "#00ff00", and
        // ends at a space or backslash. The "#" is not in the text.
        token.type = StyleToken::Hash;
        token.text.SetLength(0);
        TextRun run;
        for (int n = read();; n = read()) {
            if (!isIdentChar(n)) {
                unread();
                break;
            }
            run.add(char16_t(n));
        }
        run.appendTo(token.text);
        return true;
    }
    if (isSpace(c)) {
        readWhitespace(c, token);
        return true;
    }
    // Two- to four-character symbols; what does not complete one is given back.
    const auto follows = [this](std::u16string_view rest) {
        std::vector<int> taken;
        for (char16_t want : rest) {
            const int n = read();
            taken.push_back(n);
            if (n != want) {
                // Given back last to first, so the stack returns them in reading order: after "<",
                // a failed "!-x" is read again as "!", "-", "x".
                for (auto it = taken.rbegin(); it != taken.rend(); ++it)
                    pushBack(*it);
                return false;
            }
        }
        return true;
    };
    if (c == '-' && follows(u"->")) {
        token.type = StyleToken::CommentDelimiter;
        token.text = FWString(u"-->");
        return true;
    }
    if (c == '<' && follows(u"!--")) {
        token.type = StyleToken::CommentDelimiter;
        token.text = FWString(u"<!--");
        return true;
    }
    if (c == '/' && follows(u"*")) {
        readComment(token);
        return true;
    }
    if ((c == '~' || c == '|') && follows(u"=")) {
        token.type = c == '~' ? StyleToken::Includes : StyleToken::DashMatch;
        token.symbol = char16_t(c);
        return true;
    }
    token.type = StyleToken::Symbol;
    token.symbol = char16_t(c);
    return true;
}

// Leaves the closing parenthesis in the input. Quoted strings, whitespace and comments come back
// as tokens of their own, so the caller may have to call again to reach the URL or the
// parenthesis.
bool StyleScanner::NextUrl(StyleToken& token)
{
    int c = read();
    if (c == kEnd)
        return false;
    if (c >= 256)
        return true;  // the token stays what it was, which the parser refuses as a URL
    token.clear();
    if (c == '"' || c == '\'')
        return readString(c, token);
    if (isSpace(c)) {
        readWhitespace(c, token);
        return true;
    }
    if (c == '/' && peek() == '*') {
        read();
        readComment(token);
        return true;
    }
    // Starts as invalid and becomes Url only at the bottom, so "url()" yields an InvalidUrl with
    // an empty text.
    token.type = StyleToken::InvalidUrl;
    token.text.SetLength(0);
    if (c == ')') {
        unread();
        return true;
    }
    unread();
    bool invalid = false;
    TextRun run;
    for (;;) {
        c = read();
        if (c == kEnd)
            break;
        if (c == ')') {
            unread();
            break;
        }
        if (c == '\\') {
            appendEscape(run);
        } else if (isSpace(c)) {
            skipWhitespace();
            // Whitespace may only stand before the closing parenthesis. Elsewhere it is dropped
            // and spoils the URL, but reading goes on so that the rest of the argument is used up.
            if (peek() == ')')
                break;
            invalid = true;
        } else {
            if (c == '"' || c == '\'' || c == '(')
                invalid = true;
            run.add(char16_t(c));
        }
    }
    run.appendTo(token.text);
    if (!invalid)
        token.type = StyleToken::Url;
    return true;
}

}  // namespace sarvik2
