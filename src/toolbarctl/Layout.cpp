/*
 * Turns a toolbar layout into text and back. Reading goes line by line: parseLayout splits the
 * decoded text at newlines, tokenize cuts a line into words, quoted texts and key=value pairs, and
 * a table of setters for each kind of record puts the values into their fields and refuses keys it
 * does not know. Tools are added to the last band read, so a BAND line has to come before its
 * tools. writeLayout produces the same form and escapes texts through quoted, so that tokenize
 * gets the same characters back.
 */
#include "toolbarctl/Layout.h"

#include <functional>
#include <map>

namespace toolbarctl {

namespace {

// The first line that is not blank must equal this exactly, so changing it makes layouts already
// written unreadable.
inline constexpr const char* kHeader = "CV2LAYOUT 1";

// Escapes what would end the text or the line early. A quote or backslash gets a backslash before
// it, and a newline becomes a backslash and an n, because parseLayout splits at newlines before it
// looks at quotes. The text a"b comes out as "a\"b".
QString quoted(const QString& text)
{
    QString out = QStringLiteral("\"");
    for (const QChar c : text) {
        if (c == QLatin1Char('"') || c == QLatin1Char('\\'))
            out += QLatin1Char('\\');
        if (c == QLatin1Char('\n'))
            out += QStringLiteral("\\n");
        else
            out += c;
    }
    return out + QLatin1Char('"');
}

// One line as words: bare words, "texts" and key=value pairs whose value may be a text.
struct Token {
    QString key; // empty for a positional word
    QString value;
    // True when the value stood in quotes. It keeps Caption=5 and Caption="5" apart, so a text is
    // not taken for a number or the reverse.
    bool text = false;
};

// Walks the line once with i, splitting at spaces only. A quote opens a text at the start of a
// word or right after the equals sign; elsewhere in a bare word it is an ordinary character.
// Type=0 gives the key Type and the value 0, "Bold" gives a text without a key. False means a text
// that does not end properly, and *out may then hold the words before it.
bool tokenize(const QString& line, std::vector<Token>* out)
{
    int i = 0;
    const int n = int(line.size());
    // Starts on the opening quote and leaves i just past the closing one. It reverses quoted: \n
    // is read as a newline, and a backslash before another character yields that character.
    auto readText = [&](QString* value) {
        ++i; // the opening quote
        while (i < n && line[i] != QLatin1Char('"')) {
            if (line[i] == QLatin1Char('\\')) {
                // A backslash at the very end of the line has nothing to escape, so the text is
                // unfinished.
                if (++i >= n)
                    return false;
                *value += line[i] == QLatin1Char('n') ? QChar(QLatin1Char('\n')) : line[i];
            } else {
                *value += line[i];
            }
            ++i;
        }
        if (i >= n)
            return false;
        ++i; // the closing quote
        // The closing quote must also end the word: "a"b is refused and not read as two words.
        return i >= n || line[i] == QLatin1Char(' ');
    };
    while (i < n) {
        if (line[i] == QLatin1Char(' ')) {
            ++i;
            continue;
        }
        Token t;
        if (line[i] == QLatin1Char('"')) {
            t.text = true;
            if (!readText(&t.value))
                return false;
            out->push_back(t);
            continue;
        }
        int start = i;
        while (i < n && line[i] != QLatin1Char(' ') && line[i] != QLatin1Char('='))
            ++i;
        if (i < n && line[i] == QLatin1Char('=')) {
            t.key = line.mid(start, i - start);
            ++i;
            if (i < n && line[i] == QLatin1Char('"')) {
                t.text = true;
                if (!readText(&t.value))
                    return false;
            } else {
                start = i;
                while (i < n && line[i] != QLatin1Char(' '))
                    ++i;
                t.value = line.mid(start, i - start);
            }
        } else {
            t.value = line.mid(start, i - start);
        }
        out->push_back(t);
    }
    return true;
}

// Takes a bare whole number in the range of int; quoted digits are refused. *v is written even
// when the conversion fails (toInt then gives 0), so callers must go by the result.
bool number(const Token& t, com::LONG* v)
{
    if (t.text)
        return false;
    bool ok = false;
    const int x = t.value.toInt(&ok);
    *v = x;
    return ok;
}

// Only 0 and -1 pass, the two values writeLayout gives a flag; Visible=1 makes the record
// unreadable.
bool flag(const Token& t, bool* v)
{
    com::LONG x = 0;
    if (!number(t, &x) || (x != 0 && x != -1))
        return false;
    *v = x != 0;
    return true;
}

bool text(const Token& t, QString* v)
{
    if (!t.text)
        return false;
    *v = t.value;
    return true;
}

using Setter = std::function<bool(const Token&)>;

// Runs the setter for each token from index from on. A word without a key, an unknown key or a
// refused value stops the run with earlier fields already set, so the caller has to drop the
// record. When a key comes twice the setter runs twice, and for plain fields the later value wins.
bool applyKeys(const std::vector<Token>& tokens, std::size_t from, const std::map<QString, Setter>& keys)
{
    for (std::size_t k = from; k < tokens.size(); ++k) {
        const auto it = keys.find(tokens[k].key);
        if (tokens[k].key.isEmpty() || it == keys.end() || !it->second(tokens[k]))
            return false;
    }
    return true;
}

// t[0] is the word BAND and t[1] must be the quoted name, so the keys start at index 2.
bool readBand(const std::vector<Token>& t, BandRecord* b)
{
    if (t.size() < 2 || !t[1].key.isEmpty() || !text(t[1], &b->name))
        return false;
    // The setters write through b while the keys are applied. Rows has a lower limit besides being
    // a number: Rows=0 makes the band unreadable.
    return applyKeys(t, 2,
                     {{"Caption", [&](const Token& x) { return text(x, &b->caption); }},
                      {"Type", [&](const Token& x) { return number(x, &b->type); }},
                      {"Visible", [&](const Token& x) { return flag(x, &b->visible); }},
                      {"Audience", [&](const Token& x) { return number(x, &b->audience); }},
                      {"Flags", [&](const Token& x) { return number(x, &b->flags); }},
                      {"Row", [&](const Token& x) { return number(x, &b->row); }},
                      {"Rows", [&](const Token& x) { return number(x, &b->rows) && b->rows >= 1; }},
                      {"Vertical", [&](const Token& x) { return flag(x, &b->vertical); }},
                      {"FitWindow", [&](const Token& x) { return flag(x, &b->fitWindow); }},
                      {"DockWidth", [&](const Token& x) { return number(x, &b->dockWidth); }},
                      {"FloatWidth", [&](const Token& x) { return number(x, &b->floatWidth); }}});
}

// The id must be a bare number and the name a text, in this order and before the keys, as in TOOL
// 1002 "Bold".
bool readTool(const std::vector<Token>& t, ToolRecord* r)
{
    if (t.size() < 3 || !t[1].key.isEmpty() || !number(t[1], &r->id) || !t[2].key.isEmpty() || !text(t[2], &r->name))
        return false;
    // Tag sets hasTag as well, so Tag=0 differs from no tag at all. Item may be repeated: each one
    // appends, so the order in the line is the order of the list.
    return applyKeys(t, 3,
                     {{"Caption", [&](const Token& x) { return text(x, &r->caption); }},
                      {"Description", [&](const Token& x) { return text(x, &r->description); }},
                      {"Text", [&](const Token& x) { return text(x, &r->text); }},
                      {"Type", [&](const Token& x) { return number(x, &r->type); }},
                      {"Visible", [&](const Token& x) { return flag(x, &r->visible); }},
                      {"Enabled", [&](const Token& x) { return flag(x, &r->enabled); }},
                      {"Checked", [&](const Token& x) { return flag(x, &r->checked); }},
                      {"Width", [&](const Token& x) { return number(x, &r->width); }},
                      {"Height", [&](const Token& x) { return number(x, &r->height); }},
                      {"Tag", [&](const Token& x) { return r->hasTag = number(x, &r->tag); }},
                      {"Item", [&](const Token& x) {
                           QString item;
                           if (!text(x, &item))
                               return false;
                           r->list << item;
                           return true;
                       }}});
}

} // namespace

// Fills a local record and moves it to *layout only once END has been seen, which keeps the
// caller's layout whole on failure. error may be null.
bool parseLayout(const QByteArray& bytes, LayoutRecord* layout, QString* error)
{
    const QString all = QString::fromUtf8(bytes);
    const QStringList lines = all.split(QLatin1Char('\n'));
    LayoutRecord read;
    bool header = false, ended = false;
    for (int i = 0; i < lines.size(); ++i) {
        QString line = lines[i];
        // With CR LF line ends the split leaves the CR on the line, and the header comparison
        // would fail on it.
        if (line.endsWith(QLatin1Char('\r')))
            line.chop(1);
        // Lines count from 1 and blank ones are counted too, so the number matches what a text
        // editor shows.
        auto fail = [&](const char* why) {
            if (error)
                *error = QStringLiteral("line %1: %2").arg(i + 1).arg(QLatin1String(why));
            return false;
        };
        if (line.trimmed().isEmpty())
            continue;
        if (ended)
            return fail("text after END");
        if (!header) {
            if (line != QLatin1String(kHeader))
                return fail("not a toolbar layout");
            header = true;
            continue;
        }
        std::vector<Token> tokens;
        // The first word names the record, so it must be bare, neither quoted nor a key=value
        // pair.
        if (!tokenize(line, &tokens) || tokens.empty() || !tokens[0].key.isEmpty() || tokens[0].text)
            return fail("unreadable record");
        const QString& word = tokens[0].value;
        if (word == QLatin1String("BAND")) {
            BandRecord band;
            if (!readBand(tokens, &band))
                return fail("unreadable band");
            read.bands.push_back(std::move(band));
        } else if (word == QLatin1String("TOOL")) {
            ToolRecord tool;
            // A tool before the first band has nowhere to go, and back() below needs a vector that
            // is not empty.
            if (read.bands.empty() || !readTool(tokens, &tool))
                return fail("unreadable tool");
            read.bands.back().tools.push_back(std::move(tool));
        } else if (word == QLatin1String("END")) {
            ended = true;
        } else {
            return fail("unknown record");
        }
    }
    // Without this a text cut off between two lines would pass as a smaller layout. An empty text
    // gets here too, with header still false.
    if (!ended) {
        if (error)
            *error = header ? QStringLiteral("the layout ends before END") : QStringLiteral("not a toolbar layout");
        return false;
    }
    *layout = std::move(read);
    return true;
}

QByteArray writeLayout(const LayoutRecord& layout)
{
    // Each line is put together piece by piece: a name holding "%1" must stay a name, never become
    // a place for the numbers after it.
    QString out = QLatin1String(kHeader) + QLatin1Char('\n');
    auto number = [&out](const char* key, com::LONG v) {
        out += QLatin1Char(' ') + QLatin1String(key) + QLatin1Char('=') + QString::number(v);
    };
    // True is written as -1, as in a COM VARIANT_BOOL.
    auto flag = [&number](const char* key, bool v) { number(key, v ? -1 : 0); };
    auto text = [&out](const char* key, const QString& v) {
        out += QLatin1Char(' ') + QLatin1String(key) + QLatin1Char('=') + quoted(v);
    };
    for (const BandRecord& b : layout.bands) {
        out += QStringLiteral("BAND ") + quoted(b.name);
        text("Caption", b.caption);
        number("Type", b.type);
        flag("Visible", b.visible);
        number("Audience", b.audience);
        number("Flags", b.flags);
        number("Row", b.row);
        number("Rows", b.rows);
        flag("Vertical", b.vertical);
        flag("FitWindow", b.fitWindow);
        number("DockWidth", b.dockWidth);
        number("FloatWidth", b.floatWidth);
        out += QLatin1Char('\n');
        for (const ToolRecord& t : b.tools) {
            out += QStringLiteral("TOOL ") + QString::number(t.id) + QLatin1Char(' ') + quoted(t.name);
            text("Caption", t.caption);
            number("Type", t.type);
            flag("Visible", t.visible);
            flag("Enabled", t.enabled);
            flag("Checked", t.checked);
            // From here on a key is written only when it differs from what a fresh ToolRecord
            // holds, because a key left out reads back as that default. A width of 0 therefore
            // needs no Width=0.
            if (!t.description.isEmpty())
                text("Description", t.description);
            if (!t.text.isEmpty())
                text("Text", t.text);
            if (t.width)
                number("Width", t.width);
            if (t.height)
                number("Height", t.height);
            // Goes by hasTag and not by the value, so that a tag of 0 is kept.
            if (t.hasTag)
                number("Tag", t.tag);
            for (const QString& item : t.list)
                text("Item", item);
            out += QLatin1Char('\n');
        }
    }
    out += QStringLiteral("END\n");
    return out.toUtf8();
}

} // namespace toolbarctl
