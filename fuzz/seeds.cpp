// Writes the first inputs of every fuzz target into <corpus>/<target>/: the library's own
// resources and the tests' golden files and fixtures, and streams the library writes itself.
// Usage: fuzz_seeds <source folder> <corpus folder>
#include "FuzzSupport.h"
#include "TinyFont.h"

#include "designer/controls/AniCursor.h"
#include "designer/controls/ImageList.h"
#include "designer/framework/CHeapStream.h"
#include "designer/framework/FVariant.h"
#include "designer/framework/FWString.h"
#include "designer/framework/StreamRecord.h"
#include "designer/stylesheet/CStyleSheet.h"
#include "toolbarctl/Layout.h"

#include <QCryptographicHash>
#include <QDir>
#include <QFile>

#include <cstdio>

using namespace sarvik2;

namespace {

// main sets both folders before any seeder runs; seed resolves its paths against corpus,
// sourceFile and seedFolder theirs against source.
QDir corpus;
QDir source;
int written = 0;

// Names the file after the SHA-1 of its bytes, so equal seeds of one target share a file and a
// second run over the same sources rewrites the same names. The counter goes up at each call, so
// it counts writes and not distinct files.
void seed(const char* target, const QByteArray& bytes)
{
    corpus.mkpath(QString::fromLatin1(target));
    const QString name = QString::fromLatin1(QCryptographicHash::hash(bytes, QCryptographicHash::Sha1).toHex());
    QFile f(corpus.filePath(QString::fromLatin1(target) + QLatin1Char('/') + name));
    // The length is compared as well, so a partly written seed fails the check instead of staying
    // in the corpus unnoticed.
    fuzz::check(f.open(QIODevice::WriteOnly) && f.write(bytes) == bytes.size(), "a seed is written");
    ++written;
}

// Takes a path relative to the source folder. A file that does not open fails the check with that
// path as its message, so a moved resource can be found by name.
QByteArray sourceFile(const QString& path)
{
    QFile f(source.filePath(path));
    fuzz::check(f.open(QIODevice::ReadOnly), qPrintable(path));
    return f.readAll();
}

// Takes the files directly inside the folder, not those of subfolders. Without patterns every file
// counts; a folder that is missing lists nothing and so adds no seed.
void seedFolder(const char* target, const QString& folder, const QStringList& patterns = {})
{
    const QDir dir(source.filePath(folder));
    for (const QString& name : dir.entryList(patterns, QDir::Files))
        seed(target, sourceFile(folder + QLatin1Char('/') + name));
}

// Runs the given writer on a fresh stream and returns what it left there. The writer must return
// an HRESULT, since a failure code is what stops the run.
template <class Write>
QByteArray writtenBy(Write write)
{
    auto out = fuzz::newStream();
    fuzz::check(SUCCEEDED(write(out.get())), "a seed stream is written");
    return fuzz::contentOf(out.get());
}

// Each text serves twice in styleSeeds: as a seed of its own for the parser, and as one rule of
// the sheet whose saved stream becomes another seed.
const char* const kStyleTexts[] = {
    "font-family: 'Arial'; font-size: 10pt; color: red",
    "font-family: Times New Roman, \"Courier New\", serif; font-weight: 600",
    "font: italic small-caps bold 12pt/1.5 'O\\'Brien', sans-serif",
    "margin: 1.5in 2cm; padding: 20% 3em 4ex 5px; border: solid 2px rgb(10,20,30)",
    "color: #336699; background: buttonface url(a.png) repeat-x fixed 10% 20%",
    "line-height: 1.5; opacity: 0.25; z-index: -3; orphans: 2; vertical-align: -10%",
    "azimuth: 30deg behind; pitch: 2khz; pause: 20ms 1s; elevation: above; volume: loud",
    "content: \"a\" url(b) counter(c) attr(d); counter-reset: chapter 2 page; quotes: '<' '>'",
    "display: table-cell; position: absolute; clip: rect(1px, 2px, 3px, 4px); cursor: url(x.cur), pointer",
    "text-decoration: underline line-through; text-shadow: 1px 2px 3px red; white-space: pre",
    "/* comment */ size: 21cm 29.7cm landscape; marks: crop cross; page-break-after: always",
    "zko-line-color: blue; zko-line-weight: 2; zko-can-grow: 1; zko-char-set: ANSI; <!-- x -->",
    "font-family: Arial, 'Times'; voice-family: 'a ', b",
};

void styleSeeds()
{
    for (const char* text : kStyleTexts)
        seed("styletext", QByteArray(text));
    CStyleSheet sheet;
    CStyleSheetRule* base = nullptr;
    for (const char* text : kStyleTexts) {
        CStyleSheetRule* rule = nullptr;
        // The rule is named by the first twelve characters of its text, so the first, second and
        // last texts all give "font-family:". The temporary string behind the pointer lasts only
        // until AddRule returns.
        sheet.AddRule(reinterpret_cast<const OLECHAR*>(QString::fromLatin1(text).left(12).utf16()), &rule);
        BStr styleText(QString::fromUtf8(text));
        rule->SetStyleText(styleText.get());
        // Each rule after the first takes the one before it as its base, so the saved sheet holds
        // a chain through all the texts instead of unrelated rules.
        if (base)
            rule->SetBase(base);
        base = rule;
    }
    seed("stylestream", writtenBy([&](IStream* s) { return sheet.Persist(s, -1); }));
    seed("stylestream", sourceFile(QStringLiteral("tests/designer/golden/stylesheet_two_rules.bin")));
    // A text table that repeats a key: its first save once differed from every later one.
    QByteArray repeated = QByteArray::fromHex("0000" "00000000" "14000000" "14000000");
    for (int i = 0; i < 18; ++i)
        repeated += QByteArray(6, '\0');
    repeated += QByteArray::fromHex("000001310000" "0000003f0000");
    seed("stylestream", repeated);
}

// Builds two runs in the form the records target reads: one byte for the kind, then the record.
// The target takes that byte modulo 3, so 0 leads a VARIANT, 1 a BSTR and 2 an FWString; a changed
// case there needs the same change here.
void recordSeeds()
{
    const Variant values[] = {Variant::fromI4(-7), Variant::fromR8(1.0 / 3.0), Variant::fromText(QStringLiteral("Größe")),
                              Variant::fromR4(0.1f), Variant::fromText(QString())};
    QByteArray run;
    for (const Variant& value : values) {
        const FVariant v = value;
        run += QByteArray(1, '\0') + writtenBy([&](IStream* s) { return v.WriteToStream(s); });
    }
    for (const char16_t* text : {u"", u"Kopf", u"Fu\u00df \u4e2d"}) {
        // PersistBSTR gets the address of the string, but this loop allocated it and frees it once
        // the record is written.
        BSTR b = SysAllocString(text);
        run += QByteArray(1, '\1') + writtenBy([&](IStream* s) { return PersistBSTR(s, &b, TRUE); });
        SysFreeString(b);
        FWString w(text);
        run += QByteArray(1, '\2') + writtenBy([&](IStream* s) { return w.Persist(s, -1); });
    }
    seed("records", run);
    // The tests' golden VARIANT records, each behind its kind.
    const QByteArray golden = sourceFile(QStringLiteral("tests/designer/golden/variant_records.bin"));
    auto stream = fuzz::streamOver(golden);
    QByteArray goldenRun;
    // The golden file has no kind bytes, so the record borders are found by reading. The stream
    // position before and after each read marks one record: from 20 to 36, for example, would copy
    // 16 bytes starting at 20. The first read that fails, at the end of the data at the latest,
    // leaves the loop before anything is appended.
    for (;;) {
        ULARGE_INTEGER from{};
        stream->Seek(makeLargeInteger(0), STREAM_SEEK_CUR, &from);
        FVariant v;
        if (FAILED(v.ReadFromStream(stream.get())))
            break;
        ULARGE_INTEGER to{};
        stream->Seek(makeLargeInteger(0), STREAM_SEEK_CUR, &to);
        goldenRun += QByteArray(1, '\0') + golden.mid(qsizetype(from.QuadPart), qsizetype(to.QuadPart - from.QuadPart));
    }
    seed("records", goldenRun);
}

void pictureSeeds()
{
    seedFolder("png", QStringLiteral("src/designer/resources/LAYOUT/pictures"), {QStringLiteral("*.png")});
    using Background = std::vector<std::uint16_t>;
    // The shapes differ in bit depth, colour type, interlacing and background, so that the small
    // set reaches different paths of the reader.
    pngfixtures::PngShape shapes[] = {
        {.width = 3, .height = 2, .bitDepth = 8, .colorType = 6, .background = Background{255, 255, 255}},
        {.width = 5, .height = 3, .bitDepth = 2, .colorType = 0, .interlaced = true, .background = Background{2}},
        {.width = 4, .height = 4, .bitDepth = 8, .colorType = 3, .background = Background{1}},
        {.width = 2, .height = 2, .bitDepth = 16, .colorType = 2},
        {.width = 7, .height = 1, .bitDepth = 16, .colorType = 4, .interlaced = true},
        {.width = 1, .height = 1, .bitDepth = 1, .colorType = 0},
    };
    for (pngfixtures::PngShape& shape : shapes) {
        // Fills the rows with a fixed pattern, so each run makes the same picture and thus the
        // same file name. The bytes begin 11, 48, 85; at i = 7 the sum 270 is cut to 14.
        for (int i = 0; i < pngfixtures::rowBytes(shape) * shape.height; ++i)
            shape.pixels += char(i * 37 + 11);
        seed("png", pngfixtures::makePng(shape));
    }

    seedFolder("ico", QStringLiteral("src/designer/resources/ICON"), {QStringLiteral("[0-9]*")});
    // A cursor of three steps over the library's icons, with its texts, rates and sequence.
    AniCursor cursor;
    cursor.header().flags = 1;
    cursor.header().displayRate = 6;
    cursor.setTitle("Busy");
    cursor.setArtist("Vantrel");
    const QStringList icons = QDir(source.filePath(QStringLiteral("src/designer/resources/ICON"))).entryList({QStringLiteral("[0-9]*")});
    std::vector<AniFrame*> frames;
    for (const QString& name : icons) {
        const QByteArray bytes = sourceFile(QStringLiteral("src/designer/resources/ICON/") + name);
        // The reference that comes with new is kept in frames and given back by the loop at the
        // end of the function, after both the cursor and the image list have been written.
        auto* frame = new AniFrame;
        frame->Read(fuzz::streamOver(bytes).get(), ULONG(bytes.size()));
        frame->MakeIcon();
        frames.push_back(frame);
    }
    // The rates rise by one with each frame, so the steps have different values: two icons would
    // give 6 and 7.
    for (std::size_t i = 0; i < frames.size(); ++i)
        cursor.addStep(DWORD(6 + i), frames[i]);
    // The first frame is added a second time, so the sequence returns to an earlier frame and has
    // one step more than there are icons.
    if (!frames.empty())
        cursor.addStep(6, frames[0]);
    // WriteAni answers true or false, while writtenBy expects an HRESULT, hence the translation.
    const QByteArray ani = writtenBy([&](IStream* s) { return cursor.WriteAni(s) ? S_OK : E_FAIL; });
    seed("cursor", ani);

    // The button bar's list, and a list of one cursor image.
    seed("imagelist", sourceFile(QStringLiteral("src/designer/resources/LAYOUT/137")));
    CZkImageListCore list;
    ComPtr<IImageListImage> image;
    VARIANT missing;
    missing.vt = VT_ERROR;
    // Add hands the new image back through its last argument; the calls below fill it through that
    // pointer, and the list is saved only after them.
    list.GetImages()->Add(missing, missing, missing, &image);
    image->put_ImageKind(1);
    image->put_Key(BStr(QStringLiteral("busy")).get());
    image->SetImageData(0, &cursor);
    seed("imagelist", writtenBy([&](IStream* s) { return list.Persist(s, -1); }));
    for (AniFrame* frame : frames)
        frame->Release();
}

void fontSeeds()
{
    fontfixtures::TinyFont font;
    seed("truetype", font.file());
    // The same font object is changed and written again, so the second seed differs from the first
    // in just these two fields.
    font.symbol = true;
    font.unitsPerEm = 2048;
    seed("truetype", font.file());
}

void resourceSeeds()
{
    seedFolder("toolbar", QStringLiteral("src/designer/resources/241"));
    seedFolder("dlginit", QStringLiteral("src/designer/resources/240"));
    seedFolder("dialog", QStringLiteral("src/designer/resources/DIALOG"));
    seed("layout", sourceFile(QStringLiteral("src/designer/resources/RCDATA/2")));
    toolbarctl::LayoutRecord layout;
    toolbarctl::BandRecord band;
    // The names and texts carry a percent sign, quotes, a backslash, a line break and an umlaut,
    // so the layout seed holds more than plain letters.
    band.name = QStringLiteral("%1 \"Format\"");
    band.caption = QStringLiteral("Form\\at\nnext");
    toolbarctl::ToolRecord tool;
    tool.id = 1000;
    tool.name = QStringLiteral("FontName");
    tool.text = QStringLiteral("Arial");
    tool.hasTag = true;
    tool.tag = -5;
    tool.list = {QStringLiteral("Arial"), QStringLiteral("Zürich")};
    // push_back stores a copy, so the tool has to be complete before it joins the band, and the
    // band before it joins the layout.
    band.tools.push_back(tool);
    layout.bands.push_back(band);
    seed("layout", toolbarctl::writeLayout(layout));
}

} // namespace

int main(int argc, char** argv)
{
    if (argc != 3) {
        std::fprintf(stderr, "usage: fuzz_seeds <source folder> <corpus folder>\n");
        return 2;
    }
    // Comes before the seeders, because they create library objects and have them write their
    // streams.
    fuzz::startLibrary();
    source = QDir(QString::fromLocal8Bit(argv[1]));
    corpus = QDir(QString::fromLocal8Bit(argv[2]));
    // Makes the corpus folder itself, with any missing parents; seed later adds one folder per
    // target.
    corpus.mkpath(QStringLiteral("."));
    styleSeeds();
    recordSeeds();
    pictureSeeds();
    fontSeeds();
    resourceSeeds();
    std::printf("%d seeds in %s\n", written, argv[2]);
    return 0;
}
