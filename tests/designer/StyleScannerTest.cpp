// Style text scanner: texts against the tokens they give.
#include "designer/stylesheet/StyleScanner.h"

#include <gtest/gtest.h>

#include <QStringList>

namespace sarvik2 {

namespace {

// One token as a short text: type, then what the type carries.
QString describeToken(const StyleToken& t)
{
    // Taken for every type, since the number and percentage forms below also report whether text
    // is present.
    const QString text = t.text.toQString();
    switch (t.type) {
    case StyleToken::Number:
        // An integral number shows both its values, because the default format keeps six digits:
        // 2147483647 prints as 2.14748e+09 and only the integer part is exact. A "!" means the
        // token carries text, which no expected result has; as scan() reuses one token, text left
        // from an earlier token would show here.
        return t.hasInteger ? QString("num %1 int %2").arg(t.number).arg(t.integer) + (t.text.hasText() ? "!" : "")
                            : QString("num %1").arg(t.number);
    case StyleToken::Percentage: return QString("pct %1").arg(t.number) + (t.text.hasText() ? "!" : "");
    case StyleToken::Dimension:
        // The mark "int" would show an integer flag on a dimension. No expected result has it, so
        // 10pt must come out without the flag although 10 is whole.
        return QString("dim %1 [%2]").arg(t.number).arg(text) + (t.hasInteger ? " int" : "");
    // The symbol of a string is its opening quote, or @ for text after an at sign that does not
    // begin a name.
    case StyleToken::String: return QString("str %1[%2]").arg(QChar(t.symbol)).arg(text);
    case StyleToken::Symbol: return QString("sym %1").arg(QChar(t.symbol));
    case StyleToken::Identifier: return QString("id [%1]").arg(text);
    case StyleToken::Function: return QString("fn [%1]").arg(text);
    case StyleToken::AtKeyword: return QString("at [%1]").arg(text);
    case StyleToken::Hash: return QString("hash [%1]").arg(text);
    case StyleToken::Whitespace: return QString("ws [%1]").arg(text);
    case StyleToken::Url: return QString("url [%1]").arg(text);
    case StyleToken::InvalidUrl: return QString("badurl [%1]").arg(text);
    case StyleToken::CommentDelimiter: return QString("cd [%1]").arg(text);
    case StyleToken::Includes: return "includes";
    case StyleToken::DashMatch: return "dashmatch";
    default: return "?";
    }
}

QStringList scan(const QString& input)
{
    StyleScanner scanner;
    scanner.SetInput(input);
    StyleToken token;
    QStringList tokens;
    // The limit turns a scanner that never reports its end into a failed comparison instead of a
    // test that hangs.
    while (scanner.Next(token) && tokens.size() < 100)
        tokens << describeToken(token);
    return tokens;
}

}  // namespace

TEST(StyleScanner, TextsGiveTheirTokens)
{
    struct Case {
        // Inputs with a zero character are built with an explicit length, because a plain C string
        // would end there.
        QString input;
        QStringList tokens;
    };
    const Case cases[] = {
        {"10pt;", {"dim 10 [pt]", "sym ;"}},
        {"50%", {"pct 0.5"}},
        {".5em", {"dim 0.5 [em]"}},
        {"+3", {"num 3 int 3"}},
        {"-x", {"id [-x]"}},
        {"-3.25", {"num -3.25"}},
        {"+.5", {"num 0.5"}},
        {"1.2.3", {"num 1.2", "num 0.3"}},
        {"'Arial'", {"str '[Arial]"}},
        {"\"a'b\"", {"str \"[a'b]"}},
        {"color: red; /* note */ font-size: 1",
         {"id [color]", "sym :", "ws [ ]", "id [red]", "sym ;", "ws [ ]", "ws [/**/]", "ws [ ]", "id [font-size]",
          "sym :", "ws [ ]", "num 1 int 1"}},
        {"a;/* open", {"id [a]", "sym ;", "ws [/**/]"}},
        {"\"abc", {}},
        {"x \"abc", {"id [x ]"}},
        {"'ab\ncd'", {"str '[ab]", "id [cd]"}},
        {"Times New Roman", {"id [Times New Roman]"}},
        {"bold ;", {"id [bold ]", "sym ;"}},
        {"font-size", {"id [font-size]"}},
        {"url(", {"fn [url]", "sym ("}},
        {"rgb(1,2)", {"fn [rgb]", "sym (", "num 1 int 1", "sym ,", "num 2 int 2", "sym )"}},
        {"#F0a;", {"hash [F0a]", "sym ;"}},
        {"#;", {"hash []", "sym ;"}},
        {"@media x", {"at [media x]"}},
        {"@1; b", {"str @[@1]", "sym ;", "ws [ ]", "id [b]"}},
        {QString::fromUtf8("@\0x;", 4), {"at [x]", "sym ;"}},
        {QString::fromUtf8("@\0 1", 5), {"str @[@ 1]"}},
        {"<!-- a -->", {"cd [<!--]", "ws [ ]", "id [a --]", "sym >"}},
        {"<!--\t-->", {"cd [<!--]", "ws [\t]", "cd [-->]"}},
        {"<!x", {"sym <", "sym !", "id [x]"}},
        {"~=|=~", {"includes", "dashmatch", "sym ~"}},
        {"\t\r\n x", {"ws [\t]", "id [x]"}},
        {"a_b", {"id [a]", "sym _", "id [b]"}},
        {"\\41 B", {"id [AB]"}},
        {"\\000041B", {"id [AB]"}},
        {"\\1F600x", {"id [\U0001F600x]"}},
        {"\\110000", {"id [\uFFFD]"}},
        {"\\D800", {"id [\uFFFD]"}},
        {"\\0", {"id [\uFFFD]"}},
        {"a\\\nb", {"id [ab]"}},
        {"\\", {"id [\\]"}},
        {"'a\\\nb'", {"str '[ab]"}},
        {"'a\\27 b'", {"str '[a'b]"}},
        {"10\\70 t", {"dim 10 [pt]"}},
        {"99999999999", {"num 1e+11"}},
        {"2147483647", {"num 2.14748e+09 int 2147483647"}},
        {"2147483648px", {"dim 2.14748e+09 [px]"}},
        {"\u00e9t\u00e9", {"id [\u00e9t\u00e9]"}},
        {"\u4e2d\uffff", {"id [\u4e2d\uffff]"}},
        {"10pt !important", {"dim 10 [pt ]", "sym !", "id [important]"}},
    };
    // Comparing the joined lists puts the whole token sequence into one failure message.
    for (const Case& c : cases)
        EXPECT_EQ(scan(c.input).join(" | ").toStdString(), c.tokens.join(" | ").toStdString()) << c.input.toStdString();
}

// Each input stands for what follows "url(". An address drops blanks before the parenthesis; a
// blank inside it or a bare opening parenthesis makes it invalid, while an escaped parenthesis is
// part of it. The end of the input closes an address too.
TEST(StyleScanner, AddressesAfterUrl)
{
    struct Case {
        QString input;
        QString token;
        QStringList rest;
    };
    const Case cases[] = {
        {"a.png  )", "url [a.png]", {"sym )"}},
        {"a b)", "badurl [ab]", {"sym )"}},
        {"a.png)", "url [a.png]", {"sym )"}},
        {")", "badurl []", {"sym )"}},
        {"'x y.png')", "str '[x y.png]", {"sym )"}},
        {"a(b)", "badurl [a(b]", {"sym )"}},
        {"a\\)b)", "url [a)b]", {"sym )"}},
        {"a.png", "url [a.png]", {}},
        {" a)", "ws [ ]", {"id [a]", "sym )"}},
        {"/* c */a)", "ws [/**/]", {"id [a]", "sym )"}},
    };
    for (const Case& c : cases) {
        StyleScanner scanner;
        scanner.SetInput(c.input);
        StyleToken token;
        // Called once per input: leading blanks or a comment use up this call as a whitespace
        // token, and the address is still unread.
        ASSERT_TRUE(scanner.NextUrl(token)) << c.input.toStdString();
        EXPECT_EQ(describeToken(token).toStdString(), c.token.toStdString()) << c.input.toStdString();
        QStringList rest;
        // Going on with Next() shows where NextUrl() stopped. The closing parenthesis must still
        // be there, and after leading blanks the address is read as a plain identifier.
        while (scanner.Next(token))
            rest << describeToken(token);
        EXPECT_EQ(rest.join(" | ").toStdString(), c.rest.join(" | ").toStdString()) << c.input.toStdString();
    }

    // The end of the input gives no token; a character from 256 up leaves the token as it was.
    StyleScanner scanner;
    StyleToken token;
    scanner.SetInput("");
    EXPECT_FALSE(scanner.NextUrl(token));
    scanner.SetInput(QString(QChar(0x4e2d)) + ")");
    // The preset symbol shows that a true result does not prove a token was written: it comes back
    // unchanged.
    token.type = StyleToken::Symbol;
    token.symbol = u'(';
    ASSERT_TRUE(scanner.NextUrl(token));
    EXPECT_EQ(describeToken(token), "sym (");
}

TEST(StyleScanner, ATextMissingMeansEmpty)
{
    StyleScanner scanner;
    scanner.SetInput(QString());
    StyleToken token;
    EXPECT_FALSE(scanner.Next(token));
    // New input starts the scanner afresh, even after it has reported the end.
    scanner.SetInput("a");
    ASSERT_TRUE(scanner.Next(token));
    EXPECT_EQ(describeToken(token), "id [a]");
    EXPECT_FALSE(scanner.Next(token));
    // Asking again after the end stays false.
    EXPECT_FALSE(scanner.Next(token));
}

// Long names, strings and addresses scan in one pass: each token's text is put together once.
TEST(StyleScanner, LongTextsScanWhole)
{
    // About a million characters, enough for repeated copying of the growing text to be felt as a
    // very slow run. The test itself checks types and lengths, not time.
    constexpr int kLength = 1 << 20;
    const QString run(kLength, QLatin1Char('a'));
    struct Case {
        QString input;
        int type;
        qsizetype length;
    };
    // The expected lengths follow from what a token keeps: quotes and # are not counted, an escape
    // counts as the one character it gives, and text after a stray @ includes the @ and the blank,
    // hence two more.
    const Case cases[] = {
        {run + ";", StyleToken::Identifier, kLength},
        {"'" + run + "'", StyleToken::String, kLength},
        {"\"" + run + "\\\"\"", StyleToken::String, kLength + 1},
        {"#" + run, StyleToken::Hash, kLength},
        {"@ " + run + ";", StyleToken::String, kLength + 2},
        {"1" + run, StyleToken::Dimension, kLength},
        {"\\41 " + run, StyleToken::Identifier, kLength + 1},
    };
    for (const Case& c : cases) {
        StyleScanner scanner;
        scanner.SetInput(c.input);
        StyleToken token;
        ASSERT_TRUE(scanner.Next(token)) << c.type;
        EXPECT_EQ(token.type, c.type);
        EXPECT_EQ(token.text.length(), c.length) << c.type;
    }
    StyleScanner scanner;
    scanner.SetInput(run + "\\)b)");
    StyleToken token;
    ASSERT_TRUE(scanner.NextUrl(token));
    EXPECT_EQ(token.type, StyleToken::Url);
    // The escaped parenthesis and the b after it each add one; the bare parenthesis ends the
    // address.
    EXPECT_EQ(token.text.length(), kLength + 2);
}

} // namespace sarvik2
