#include "platform/shell/RichText.h"

#include "platform/shell/TextFile.h"

#include <QFile>
#include <QFileInfo>
#include <QSet>
#include <algorithm>
#include <cctype>
#include <vector>

namespace shell {

namespace {

const QByteArray kHeader = QByteArrayLiteral(
    "{\\rtf1\\ansi\\ansicpg1252\\deff0{\\fonttbl{\\f0\\fmodern\\fcharset0 Courier New;}}\\f0\\fs17 ");

const char kHex[] = "0123456789abcdef";

void appendHexByte(QByteArray& out, unsigned char b)
{
    out += "\\'";
    out += kHex[b >> 4];
    out += kHex[b & 0x0f];
}

} // namespace

QByteArray plainTextToRtf(const QString& text)
{
    QByteArray out = kHeader;
    out.reserve(kHeader.size() + text.size() + text.size() / 8 + 8);
    const qsizetype n = text.size();
    for (qsizetype i = 0; i < n; ++i) {
        const char16_t c = text[i].unicode();
        if (c == u'\r' || c == u'\n') {
            // CR LF is taken as one line end, so "a\r\nb" gives a single \par.
            if (c == u'\r' && i + 1 < n && text[i + 1] == u'\n')
                ++i;
            out += "\\par\r\n";
        } else if (c == u'\\' || c == u'{' || c == u'}') {
            out += '\\';
            out += char(c);
        } else if (c == u'\t') {
            // The space ends the control word. Without it a tab before "le" would read as the word
            // "table".
            out += "\\tab ";
        } else if (c < 0x20) {
            // Other control characters have no place in a press text.
        } else if (c < 0x80) {
            out += char(c);
        } else if (!QChar::isSurrogate(c) && inWindows1252(c)) {
            // The euro sign U+20AC becomes byte 0x80, written \'80. The test above has already
            // found a byte for the character, so the "?" mode never comes into play.
            appendHexByte(out, static_cast<unsigned char>(toWindows1252(QString(QChar(c)), Unmappable::QuestionMark)[0]));
        } else {
            // RTF numbers are signed 16-bit: units above 32767 are written negative. A character
            // beyond the basic plane goes as its two surrogate units, each with its "?" stand-in.
            out += "\\u";
            out += QByteArray::number(int(qint16(c)));
            out += '?';
        }
    }
    out += '}';
    return out;
}

namespace {

// Destinations whose content is no text of the document.
const QSet<QByteArray>& skippedDestinations()
{
    static const QSet<QByteArray> names = {
        "fonttbl", "colortbl", "stylesheet", "info", "pict", "object", "objdata", "header", "headerl",
        "headerr", "headerf", "footer", "footerl", "footerr", "footerf", "footnote", "listtable",
        "listoverridetable", "revtbl", "rsidtbl", "generator", "xmlnstbl", "themedata",
        "colorschememapping", "latentstyles", "datastore", "filetbl", "fldinst", "pgdsctbl", "mmathPr",
        "bkmkstart", "bkmkend", "xe", "tc", "private", "userprops", "docvar", "template", "pn",
        "listtext", "shpinst", "nonshppict", "blipuid", "atnid", "atnauthor", "annotation"};
    return names;
}

// The state is copied when a group opens and dropped when it closes, so a change made inside a
// group ends with it and the outer values return.
struct GroupState {
    bool skip = false; // inside a destination that is no text
    int uc = 1;        // characters that stand in for each \uN
};

// Meant for one call of read() per object, as position, stack and result are not reset. It keeps a
// reference to the bytes, which must outlive it.
class RtfReader {
public:
    explicit RtfReader(const QByteArray& bytes)
        : m_in(bytes)
    {
    }

    QString read()
    {
        // A base state below the document's own group. It is never popped, so m_states.back() is
        // valid even with surplus closing braces or none.
        m_states.push_back(GroupState{});
        const qsizetype n = m_in.size();
        while (m_pos < n) {
            const char c = m_in[m_pos];
            if (c == '{') {
                ++m_pos;
                m_states.push_back(m_states.back());
                m_pendingSkip = 0;
            } else if (c == '}') {
                ++m_pos;
                m_pendingSkip = 0;
                if (m_states.size() > 1)
                    m_states.pop_back();
                // Back at the base state the document's group is closed; what follows is not read.
                // "{\rtf1 a}b" gives "a".
                if (m_states.size() == 1)
                    break; // the end of the document
            } else if (c == '\\') {
                controlSymbolOrWord();
            } else if (c == '\r' || c == '\n') {
                ++m_pos; // line ends of the file itself are no text
            } else {
                ++m_pos;
                emitByte(static_cast<unsigned char>(c));
            }
        }
        return m_out;
    }

private:
    bool skipping() const { return m_states.back().skip; }

    // One character of text, unless it is a stand-in of the \uN before it.
    bool consumedAsStandIn()
    {
        if (m_pendingSkip > 0) {
            --m_pendingSkip;
            return true;
        }
        return false;
    }

    void emitByte(unsigned char b)
    {
        if (consumedAsStandIn() || skipping())
            return;
        if (b < 0x80)
            m_out += QChar(b);
        else
            m_out += fromWindows1252(QByteArray(1, char(b)));
    }

    void emitText(const QString& text)
    {
        if (!skipping())
            m_out += text;
    }

    void controlSymbolOrWord()
    {
        const qsizetype n = m_in.size();
        ++m_pos; // the backslash
        if (m_pos >= n)
            return;
        const char c = m_in[m_pos];
        if (std::isalpha(static_cast<unsigned char>(c))) {
            controlWord();
            return;
        }
        ++m_pos;
        switch (c) {
        case '\\':
        case '{':
        case '}':
            emitByte(static_cast<unsigned char>(c));
            break;
        case '\'': {
            if (m_pos + 2 <= n) {
                bool ok = false;
                const int b = m_in.mid(m_pos, 2).toInt(&ok, 16);
                m_pos += 2;
                if (ok)
                    emitByte(static_cast<unsigned char>(b));
            } else {
                m_pos = n;
            }
            break;
        }
        case '*':
            // The flag holds until the group closes, so "{\*\abc x}y" gives "y".
            m_states.back().skip = true;
            break;
        case '~':
            if (!consumedAsStandIn())
                emitText(QString(QChar(0x00a0)));
            break;
        case '_':
            if (!consumedAsStandIn())
                emitText(QStringLiteral("-"));
            break;
        // After a backslash and CR LF just the CR is taken here; read() then drops the LF, so one
        // line end results.
        case '\r':
        case '\n':
            // A backslash before a line end of the file stands for a paragraph end.
            emitText(QStringLiteral("\r\n"));
            break;
        default:
            break; // \- (optional hyphen), \| and others carry no text
        }
    }

    void controlWord()
    {
        const qsizetype n = m_in.size();
        const qsizetype start = m_pos;
        while (m_pos < n && std::isalpha(static_cast<unsigned char>(m_in[m_pos])))
            ++m_pos;
        const QByteArray word = m_in.mid(start, m_pos - start);
        bool hasParam = false;
        long long param = 0;
        const qsizetype numStart = m_pos;
        if (m_pos < n && (m_in[m_pos] == '-' || std::isdigit(static_cast<unsigned char>(m_in[m_pos])))) {
            ++m_pos;
            // At most twelve characters, sign included, are taken, so the number fits a long long.
            while (m_pos < n && std::isdigit(static_cast<unsigned char>(m_in[m_pos])) && m_pos - numStart < 12)
                ++m_pos;
            bool ok = false;
            param = m_in.mid(numStart, m_pos - numStart).toLongLong(&ok);
            hasParam = ok;
        }
        // One space at most is swallowed; a second one is text. "\b  x" gives " x".
        if (m_pos < n && m_in[m_pos] == ' ')
            ++m_pos; // the delimiter belongs to the word

        // The count must be jumped over as raw bytes, since braces or backslashes in the data
        // would upset the group stack. After "\bin3 " the next three bytes are passed, and a count
        // beyond the input stops at its end.
        if (word == "bin") {
            // Binary data: skip its bytes whatever the group.
            m_pos = hasParam && param > 0 ? std::min<qsizetype>(n, m_pos + qsizetype(param)) : m_pos;
            return;
        }
        if (skippedDestinations().contains(word)) {
            m_states.back().skip = true;
            return;
        }
        if (word == "uc") {
            m_states.back().uc = hasParam && param >= 0 ? int(std::min<long long>(param, 8)) : 1;
            return;
        }
        if (word == "u") {
            if (!hasParam)
                return;
            long long v = param;
            if (v < 0)
                v += 65536;
            if (v >= 0 && v <= 0xffff && !skipping())
                m_out += QChar(char16_t(v));
            m_pendingSkip = m_states.back().uc;
            return;
        }
        // A control word that stands for text counts as one stand-in character of a \uN.
        QString text;
        if (word == "par" || word == "line" || word == "row" || word == "sect" || word == "page")
            text = QStringLiteral("\r\n");
        else if (word == "tab" || word == "cell")
            text = QStringLiteral("\t");
        else if (word == "emdash")
            text = QString(QChar(0x2014));
        else if (word == "endash")
            text = QString(QChar(0x2013));
        else if (word == "bullet")
            text = QString(QChar(0x2022));
        else if (word == "lquote")
            text = QString(QChar(0x2018));
        else if (word == "rquote")
            text = QString(QChar(0x2019));
        else if (word == "ldblquote")
            text = QString(QChar(0x201c));
        else if (word == "rdblquote")
            text = QString(QChar(0x201d));
        else if (word == "emspace" || word == "enspace" || word == "qmspace")
            text = QStringLiteral(" ");
        if (text.isEmpty())
            return;
        if (consumedAsStandIn())
            return;
        emitText(text);
    }

    const QByteArray& m_in;
    qsizetype m_pos = 0;
    std::vector<GroupState> m_states;
    int m_pendingSkip = 0;
    QString m_out;
};

} // namespace

std::optional<QString> rtfToPlainText(const QByteArray& rtf)
{
    // A UTF-8 byte order mark and leading blanks are passed over, so that the reader starts
    // exactly at the opening brace, on which its group count rests.
    qsizetype start = 0;
    if (rtf.startsWith("\xEF\xBB\xBF"))
        start = 3;
    while (start < rtf.size() && (rtf[start] == ' ' || rtf[start] == '\r' || rtf[start] == '\n' || rtf[start] == '\t'))
        ++start;
    if (rtf.mid(start, 5) != "{\\rtf")
        return std::nullopt;
    // A named copy, because the reader holds a reference to it while it runs.
    const QByteArray body = rtf.mid(start);
    return RtfReader(body).read();
}

void writeRtfFile(const QString& path, const QString& text)
{
    writeFileBytes(path, plainTextToRtf(text));
}

RtfRead readRtfFile(const QString& path)
{
    RtfRead result;
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        result.failure = QStringLiteral("Le fichier « %1 » ne peut pas être lu: %2").arg(path, file.errorString());
        return result;
    }
    const QByteArray bytes = file.readAll();
    // readAll has no failure result of its own: it returns the bytes it got, so the error state is
    // checked apart.
    if (file.error() != QFileDevice::NoError) {
        result.failure = QStringLiteral("Le fichier « %1 » ne peut pas être lu: %2").arg(path, file.errorString());
        return result;
    }
    std::optional<QString> text = rtfToPlainText(bytes);
    // No value means the bytes are not RTF. An RTF document without text has a value, the empty
    // string, and counts as success.
    if (!text) {
        result.failure = QStringLiteral("Le fichier « %1 » n'est pas un fichier RTF!").arg(QFileInfo(path).fileName());
        return result;
    }
    result.ok = true;
    result.text = *text;
    return result;
}

} // namespace shell
