/*
 * Exercises the image list from two sides: the object model that adds, finds, removes, enumerates
 * and draws images, and the stream format that Persist writes and reads. Many tests start from
 * layout 137 or from a small list saved by savedList, change bytes at fixed offsets and read the
 * result back. Those offsets share one layout: a 4-byte value, a 2-byte property length at 4, the
 * properties from 6, a 4-byte image count behind them, then the image records. Persist is called
 * directly where the images kept after a failure matter, while Load takes files and resources and
 * answers with the list's own error codes. Picture data comes back as a void pointer, so a test
 * must know an image's kind before it casts.
 */
#include "PngFixtures.h"

#include "designer/controls/ImageList.h"
#include "designer/framework/CHeapStream.h"
#include "designer/framework/CResourceStream.h"
#include "designer/framework/EnumX.h"
#include "designer/framework/StreamRecord.h"
#include "support/TestEnv.h"

#include <QBuffer>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QLinearGradient>
#include <QPainter>
#include <QPixmap>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace sarvik2 {

using pngfixtures::blankPng;
using pngfixtures::contentOf;
using pngfixtures::streamOver;

namespace {

// The golden file lies among the library's resources and not with the test data, so writing it
// anew replaces the layout itself. The round-trip test below then has to agree with the new bytes.
const char* const kLayoutGolden = "../src/designer/resources/LAYOUT/137";

// Gives the bytes the list would store. Persist works in both directions: -1 as its second
// argument writes, as here, and 0 reads, as in the tests that rebuild a list from bytes.
QByteArray savedList(CZkImageListCore& list)
{
    auto out = ComPtr<CHeapStream>::attach(new CHeapStream);
    // EXPECT and not ASSERT, because a googletest ASSERT returns without a value and so can't
    // stand in a function that returns one. After a failed save the caller still gets whatever
    // reached the stream.
    EXPECT_EQ(S_OK, list.Persist(out.get(), -1));
    return contentOf(out.get());
}

// Automation marks an omitted optional argument with VT_ERROR. Passed to Add as the first argument
// it means no position, so the image goes to the end; as the second it means no key.
VARIANT missing()
{
    VARIANT v;
    v.vt = VT_ERROR;
    return v;
}

// Drops the result of Item and reports a failed lookup as an empty pointer. Callers that look up
// something that may be absent must test the pointer before using it.
ComPtr<IImageListImage> item(CZkImageListCore& list, const VARIANT& index)
{
    ComPtr<IImageListImage> image;
    list.GetImages()->Item(index, &image);
    return image;
}

// Answers null for an empty slot, since GetImageData fails there. The cast is unchecked: it holds
// for images of kind 0, whose data is a PngReader, and must not be used on a cursor image, whose
// data is an AniCursor. The pointer is borrowed, so the image has to stay alive while it is used.
PngReader* picture(IImageListImage* image, LONG slot)
{
    void* object = nullptr;
    return SUCCEEDED(image->GetImageData(slot, &object)) ? static_cast<PngReader*>(object) : nullptr;
}

// The Report Settings button bar's list as the library loads it.
HRESULT loadLayout(CZkImageListCore& list)
{
    // The second argument picks the source: 1 is a resource, with its number first and its module
    // last, and 0 is a file, with its path first. Module 1 reaches the library's own resources
    // here; the failure test also passes a folder path as the module.
    return list.Load(Variant::fromI4(137), 1, Variant::fromI4(1));
}

} // namespace

// Resource LAYOUT 137 is made by the library's own writer from the five pictures beside it
// (VANTREL_UPDATE_GOLDEN=1 writes it anew).
TEST(ImageList, Layout137IsWrittenFromItsPictures)
{
    CZkImageListCore list;
    // A recognisable first property byte, so that the next test can tell that the list's
    // properties travel through the stream and not only its images.
    list.listProperties()[0] = 0xCC;
    const QDir pictures(testenv::sourcePath("../src/designer/resources/LAYOUT/pictures"));
    for (int i = 0; i < 5; ++i) {
        QFile file(pictures.filePath(QStringLiteral("page%1.png").arg(i)));
        ASSERT_TRUE(file.open(QIODevice::ReadOnly)) << file.fileName().toStdString();
        // The reader lives for one round of the loop, while the list is saved after the last
        // round. The test thus depends on SetImageData leaving the image with data that doesn't
        // refer back to this local.
        PngReader png;
        ASSERT_EQ(PngReader::Ok, png.Load(streamOver(file.readAll()).get(), 1.2, RGB(0, 0, 0)));
        ComPtr<IImageListImage> image;
        ASSERT_EQ(S_OK, list.GetImages()->Add(missing(), missing(), missing(), &image));
        // An empty text is not the same as no tag: the next test expects the loaded tag to be a
        // VT_BSTR of length 0, whereas the key, left out in Add, must come back null.
        ASSERT_EQ(S_OK, image->put_Tag(Variant::fromText(QStringLiteral(""))));
        ASSERT_EQ(S_OK, image->SetImageData(0, &png));
    }
    testenv::expectGolden(savedList(list), QString::fromLatin1(kLayoutGolden));
}

// Loads the stored layout, checks each image's properties and pictures, then saves the list and
// compares it byte for byte with the resource. The last step catches a field that is read but not
// written back, which the single checks could miss.
TEST(ImageList, Layout137HoldsFiveButtonPicturesAndSavesTheSame)
{
    CZkImageListCore list;
    ASSERT_EQ(S_OK, loadLayout(list));
    EXPECT_EQ(0xCC, list.listProperties()[0]);
    SHORT count = 0;
    list.GetImages()->Count(&count);
    ASSERT_EQ(5, count);
    for (int i = 0; i < 5; ++i) {
        ComPtr<IImageListImage> image = item(list, Variant::fromI4(i));
        ASSERT_TRUE(image) << i;
        SHORT height = 0, width = 0, index = 0;
        image->get_ImageHeight(&height);
        image->get_ImageWidth(&width);
        image->get_Index(&index);
        EXPECT_EQ(48, height);
        EXPECT_EQ(48, width);
        EXPECT_EQ(i, index);
        BStr key;
        EXPECT_EQ(S_OK, image->get_Key(&key));
        EXPECT_TRUE(key.isNull()) << "no key";
        VARIANT tag;
        image->get_Tag(&tag);
        // The type has to be checked along with the length, because SysStringLen answers 0 for a
        // null string too.
        EXPECT_EQ(VT_BSTR, tag.vt);
        EXPECT_EQ(0u, SysStringLen(tag.bstrVal));
        VARIANT_BOOL bit0 = 0;
        image->get_FlagBit0(&bit0);
        EXPECT_EQ(VARIANT_TRUE, bit0);
        LONG kind = -1;
        image->get_ImageKind(&kind);
        EXPECT_EQ(0, kind);
        PngReader* png = picture(image.get(), 0);
        ASSERT_TRUE(png) << i;
        EXPECT_EQ(48u, png->width());
        EXPECT_EQ(4, png->channels());
        // Picture 1 is the one interlaced PNG and picture 3 the one with a black background, so a
        // load that mixed up the order or ignored either property would show here.
        EXPECT_EQ(i == 1 ? 1 : 0, png->interlaceType()) << i;
        EXPECT_EQ(i == 3 ? RGB(0, 0, 0) : RGB(255, 255, 255), png->background()) << i;
        for (LONG slot = 1; slot < 4; ++slot)
            EXPECT_EQ(nullptr, picture(image.get(), slot)) << i << " slot " << slot;
    }
    QFile resource(QStringLiteral(":/sarvik2/LAYOUT/137"));
    ASSERT_TRUE(resource.open(QIODevice::ReadOnly));
    EXPECT_EQ(resource.readAll(), savedList(list)) << "saved again the same layout";
    // Loading and then saving must leave the list unmodified; adding an image sets the flag, as
    // the next test checks.
    EXPECT_FALSE(list.modified());
}

TEST(ImageList, ItemsByKeyOrPosition)
{
    CZkImageListCore list;
    CImages* images = list.GetImages();
    // The keys are chosen to clash with positions: "0" stands at position 2 and "2" at position 3.
    // A text index can therefore show whether the key or the number wins. The fifth image, at
    // position 4, has no key.
    const char16_t* keys[] = {u"a", u"b", u"0", u"2"};
    for (const char16_t* key : keys) {
        ComPtr<IImageListImage> image;
        ASSERT_EQ(S_OK, images->Add(missing(), Variant::fromText(QString::fromUtf16(key)), missing(), &image));
    }
    ComPtr<IImageListImage> last;
    ASSERT_EQ(S_OK, images->Add(missing(), missing(), missing(), &last));
    EXPECT_TRUE(list.modified());

    // Keeps two outcomes apart: "none" means that no image was found, "null" that one was found
    // but has no key.
    auto keyOf = [&](const VARIANT& index) {
        ComPtr<IImageListImage> image = item(list, index);
        if (!image)
            return QStringLiteral("none");
        BStr key;
        image->get_Key(&key);
        return key.isNull() ? QStringLiteral("null") : key.toQString();
    };
    // Text is compared with the keys first and read as a number only when no key matches. "2"
    // finds the image at position 3 and not the one at 2, whose key is "0"; "4" matches no key and
    // so finds position 4.
    EXPECT_EQ(QStringLiteral("2"), keyOf(Variant::fromText(QStringLiteral("2")))) << "the key first";
    EXPECT_EQ(QStringLiteral("a"), keyOf(Variant::fromI2(0))) << "a number is a position";
    EXPECT_EQ(QStringLiteral("0"), keyOf(Variant::fromText(QStringLiteral("0")))) << "text matches the key \"0\"";
    EXPECT_EQ(QStringLiteral("null"), keyOf(Variant::fromText(QStringLiteral("4")))) << "else its number";
    EXPECT_EQ(QStringLiteral("b"), keyOf(Variant::fromI4(1)));
    EXPECT_EQ(QStringLiteral("none"), keyOf(Variant::fromI4(5))) << "5 of 5";
    EXPECT_EQ(QStringLiteral("none"), keyOf(Variant::fromText(QStringLiteral("B")))) << "keys are case-sensitive";
    ComPtr<IImageListImage> none;
    EXPECT_EQ(E_FAIL, images->Item(Variant::fromI4(5), &none));
    EXPECT_EQ(E_FAIL, images->Item(Variant::fromI4(-1), &none));

    // Added at a position found, the others move up.
    ComPtr<IImageListImage> inserted;
    // The order becomes a, x, b, 0, 2 and the image without a key, so b moves from position 1 to
    // 2.
    ASSERT_EQ(S_OK, images->Add(Variant::fromI4(1), Variant::fromText(QStringLiteral("x")), missing(), &inserted));
    EXPECT_EQ(QStringLiteral("x"), keyOf(Variant::fromI4(1)));
    EXPECT_EQ(QStringLiteral("b"), keyOf(Variant::fromI4(2)));

    EXPECT_EQ(S_OK, images->Remove(Variant::fromText(QStringLiteral("x"))));
    // With its key gone, "x" matches nothing and is no number either, so the second removal fails
    // and leaves the collection alone.
    EXPECT_EQ(E_FAIL, images->Remove(Variant::fromText(QStringLiteral("x"))));
    SHORT index = 0;
    // The image can still be asked because the test's own pointer keeps it alive after the
    // collection has let it go.
    inserted->get_Index(&index);
    EXPECT_EQ(-1, index) << "a removed image is in no collection";

    // The enumerator hands out the images as VT_DISPATCH with a reference each.
    ComPtr<IUnknown> unknown;
    ASSERT_EQ(S_OK, images->_NewEnum(&unknown));
    ComPtr<IEnumX> e;
    ASSERT_EQ(S_OK, unknown.queryTo(IID_IEnumVARIANT, &e));
    VARIANT got[6];
    ULONG fetched = 0;
    // Asks for one more than the five images left. Next then fills what it has, says so in fetched
    // and answers S_FALSE, so only the first five entries may be read or cleared.
    EXPECT_EQ(S_FALSE, e->Next(6, got, &fetched));
    ASSERT_EQ(5u, fetched);
    EXPECT_EQ(VT_DISPATCH, got[4].vt);
    EXPECT_EQ(static_cast<IDispatch*>(last.get()), got[4].pdispVal);
    for (ULONG i = 0; i < fetched; ++i)
        VariantClear(&got[i]);
}

// The enumerator is taken before RemoveAll, and the list dies at the end of the block. The images
// must then live on the enumerator's references alone, and each must know that it has no
// collection any more.
TEST(ImageList, AnEnumeratorOutlivingItsCollectionStillHandsOutItsImages)
{
    ComPtr<IEnumX> e;
    {
        CZkImageListCore list;
        CImages* images = list.GetImages();
        for (const char16_t* key : {u"first", u"second"}) {
            ComPtr<IImageListImage> image;
            ASSERT_EQ(S_OK, images->Add(missing(), Variant::fromText(QString::fromUtf16(key)), missing(), &image));
        }
        ComPtr<IUnknown> unknown;
        ASSERT_EQ(S_OK, images->_NewEnum(&unknown));
        ASSERT_EQ(S_OK, unknown.queryTo(IID_IEnumVARIANT, &e));
        images->RemoveAll();
    }
    ComPtr<IEnumX> clone;
    ASSERT_EQ(S_OK, e->Clone(&clone));
    // The clone must not lean on the enumerator it came from: with that one released, the clone
    // needs references of its own to the images.
    e.reset();
    VARIANT got[2];
    ULONG fetched = 0;
    // Exactly as many are asked for as exist, so the answer is S_OK and not S_FALSE, and every
    // entry of got is filled.
    ASSERT_EQ(S_OK, clone->Next(2, got, &fetched));
    QStringList keys;
    for (VARIANT& v : got) {
        ASSERT_EQ(VT_DISPATCH, v.vt);
        ComPtr<IImageListImage> image;
        ASSERT_EQ(S_OK, v.pdispVal->QueryInterface(IID_IImageListImage, reinterpret_cast<void**>(&image)));
        BStr key;
        image->get_Key(&key);
        keys << key.toQString();
        SHORT index = 0;
        image->get_Index(&index);
        EXPECT_EQ(-1, index) << "in no collection any more";
        VariantClear(&v);
    }
    EXPECT_EQ(QStringList({"first", "second"}), keys);
}

// A longer property block must be read for the part the list knows and skipped for the rest.
// Without the skip the extra 0x77 bytes would be taken for the image count.
TEST(ImageList, ListHeaderSkipsExtraPropertyBytes)
{
    CZkImageListCore source;
    source.listProperties()[0] = 0x5A;
    ComPtr<IImageListImage> image;
    source.GetImages()->Add(missing(), Variant::fromText(QStringLiteral("k")), missing(), &image);
    QByteArray bytes = savedList(source);
    // Property length 30: 16 bytes more than the list knows.
    bytes[4] = 30;
    // The 14 known bytes fill offsets 6 to 19, so the extra 16 go in at 20, just before the count.
    // Together they make the 30 given as the length.
    bytes.insert(20, QByteArray(16, '\x77'));

    CZkImageListCore list;
    ASSERT_EQ(S_OK, list.Persist(streamOver(bytes).get(), 0));
    EXPECT_EQ(0x5A, list.listProperties()[0]);
    // Puts together the lowest and highest byte of the little-endian colour at offsets 2 to 5:
    // 0x05 and 0x80 give 0x80000005. The two bytes between them are not looked at.
    EXPECT_EQ(0x80000005u, DWORD(list.listProperties()[2]) | DWORD(list.listProperties()[5]) << 24);
    SHORT count = 0;
    list.GetImages()->Count(&count);
    EXPECT_EQ(1, count);
    EXPECT_EQ(QStringLiteral("k"), [&] {
        BStr key;
        item(list, Variant::fromI4(0))->get_Key(&key);
        return key.toQString();
    }());
}

// Each case must fail, yet the images whose records were complete before the damage stay in the
// list. The expected number is therefore the count of whole records in front of the bad spot, not
// zero throughout.
TEST(ImageList, DamagedStreamsFailAndKeepWhatWasRead)
{
    QFile resource(QStringLiteral(":/sarvik2/LAYOUT/137"));
    ASSERT_TRUE(resource.open(QIODevice::ReadOnly));
    const QByteArray layout = resource.readAll();
    ASSERT_GT(layout.size(), 1000);
    QByteArray hugeCount = layout;
    // Offset 20 is where the image count stands: 6 bytes of header and 14 of properties come
    // first. The five real records are still read before the stream runs out.
    putLittleEndian32(reinterpret_cast<unsigned char*>(hugeCount.data()) + 20, 0x7FFFFFFF);
    QByteArray hugeProperties = layout;
    putLittleEndian16(reinterpret_cast<unsigned char*>(hugeProperties.data()) + 4, 0xFFFF);
    // The first record's tag as a text of 0xFFFE bytes in a stream of 200.
    QByteArray hugeTag = layout.left(200);
    hugeTag[30] = char(0xFE);
    hugeTag[31] = char(0xFF);
    // Where each record's picture ends.
    std::vector<qsizetype> ends;
    // A PNG ends with the chunk type IEND and a 4-byte checksum, so its end lies 8 bytes after the
    // start of that text. The size check below guards the indexes into ends used by the cases.
    for (qsizetype at = layout.indexOf("IEND"); at >= 0; at = layout.indexOf("IEND", at + 1))
        ends.push_back(at + 8);
    ASSERT_EQ(5u, ends.size());
    QByteArray damagedPicture = layout;
    // The record starts at 24 and its size takes 4 bytes; 26 bytes of fields and the 4-byte mark
    // of the first slot follow, which puts the PNG at 58. Byte 20 of a PNG is the first byte of
    // the height, so the chunk's checksum no longer fits.
    damagedPicture[24 + 26 + 4 + 4 + 20] = 'X';  // inside the first picture's IHDR

    struct Case {
        const char* name;
        QByteArray bytes;
        int imagesKept;
    };
    const Case cases[] = {
        {"empty", {}, 0},
        {"cut in the header", layout.left(10), 0},
        {"cut before the count", layout.left(22), 0},
        {"cut in the third picture", layout.left((ends[1] + ends[2]) / 2), 2},
        {"cut before IEND of the last", layout.left(ends[4] - 6), 4},
        {"a count of 2^31 - 1", hugeCount, 5},
        {"a property length of 65535", hugeProperties, 0},
        {"a tag longer than the stream", hugeTag, 0},
        {"a damaged picture", damagedPicture, 0},
    };
    for (const Case& c : cases) {
        CZkImageListCore list;
        const HRESULT hr = list.Persist(streamOver(c.bytes).get(), 0);
        EXPECT_NE(S_OK, hr) << c.name;
        // Starts at -1, a number no case expects, so a list that hands out no collection fails the
        // comparison instead of passing as empty.
        SHORT count = -1;
        if (CImages* images = list.GetImages())
            images->Count(&count);
        EXPECT_EQ(c.imagesKept, count) << c.name;
    }
}

namespace {

// A stream that seeks by the low 32 bits of a position, as the memory stream once did: a seek past
// 4 GB lands before the position asked for.
class LowHalfSeekStream final : public StreamBase {
public:
    explicit LowHalfSeekStream(const QByteArray& bytes)
        : m_inner(pngfixtures::memoryStreamOver(bytes))
    {
    }
    HRESULT Read(void* pv, ULONG cb, ULONG* read) override { return m_inner->Read(pv, cb, read); }
    HRESULT Seek(LARGE_INTEGER move, DWORD origin, ULARGE_INTEGER* at) override
    {
        // Drops the upper half of an absolute position: 2^32 + 24 becomes 24. Relative moves pass
        // unchanged, because a negative one would turn into a huge forward move if it lost its
        // upper half.
        if (origin == STREAM_SEEK_SET)
            move.QuadPart = move.u.LowPart;
        return m_inner->Seek(move, origin, at);
    }

private:
    ComPtr<IStream> m_inner;
};

} // namespace

// 116 bytes: a list that promises 2^32 - 1 images, the first a cursor whose RIFF claims to end
// 2^32 bytes after the image's record begins. Through any stream the list makes at most the one
// image it has a record for, and at once.
TEST(ImageList, AListMakesNoImageItHasNoRecordFor)
{
    QByteArray bytes = QByteArray::fromHex("10000000" "0e00") + QByteArray(14, '\0');
    bytes += QByteArray::fromHex("ffffffff");
    const qsizetype record = bytes.size();
    bytes += QByteArray::fromHex("64000000" "0000" "0000" "1400");  // record size, empty tag, no key
    QByteArray properties(20, '\0');
    properties[14] = 1;  // a cursor image
    bytes += properties + QByteArray::fromHex("01000000");
    // The record begins at 24 and the cursor at 58, after 10 bytes of sizes and texts, 20 of
    // properties and the 4-byte slot mark.
    const qsizetype cursor = bytes.size();
    // The RIFF's end, counted from the cursor, wraps round to where the image's record began.
    const std::uint32_t riffSize = std::uint32_t(0x100000000ll + record - cursor - 8);
    QByteArray riff = QByteArray("RIFF") + QByteArray(4, '\0') + "ACON";
    putLittleEndian32(reinterpret_cast<unsigned char*>(riff.data()) + 4, riffSize);
    bytes += riff;
    bytes += QByteArray(116 - bytes.size(), '\0');
    ASSERT_EQ(116, bytes.size());

    const QString folder = testenv::freshDir(QStringLiteral("norecord"));
    QFile file(folder + QStringLiteral("/list.lay"));
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(bytes);
    // Closed before Load opens the path, so that the buffered bytes are in the file.
    file.close();
    const struct {
        const char* kind;
        ComPtr<IStream> stream;
        int images;
    } streams[] = {
        {"memory", pngfixtures::memoryStreamOver(bytes), 1},
        {"resource", streamOver(bytes), 1},
        // The cursor's end lands on the record already read: the list takes it as no record.
        {"seeking by the low half", ComPtr<IStream>::attach(new LowHalfSeekStream(bytes)), 0},
    };
    for (const auto& s : streams) {
        CZkImageListCore list;
        EXPECT_NE(S_OK, list.Persist(s.stream.get(), 0)) << s.kind;
        EXPECT_EQ(s.images, list.GetImages()->count()) << s.kind;
    }
    CZkImageListCore fromFile;
    EXPECT_EQ(E_IMAGELIST_STREAM, fromFile.Load(Variant::fromText(file.fileName()), 0, {}));
    EXPECT_EQ(1, fromFile.GetImages()->count());
}

// All the pictures of a list share one budget: four slots of a picture that fits three times are
// refused, with the library's load error, however small the stream.
TEST(ImageList, PicturesShareOneBudgetPerLoad)
{
    // 1800 x 1800 one-bit grey: 19.4 MB of rows and composited picture.
    const QByteArray png = blankPng(1800);
    CZkImageListCore empty;
    ComPtr<IImageListImage> image;
    ASSERT_EQ(S_OK, empty.GetImages()->Add(missing(), missing(), missing(), &image));
    const QByteArray withoutPictures = savedList(empty);
    ASSERT_TRUE(withoutPictures.endsWith(QByteArray(16, '\0'))) << "four empty slots";
    // Swaps the four empty slot marks at the end of the saved record for new ones: a filled slot
    // is the mark 1 followed by a whole PNG, an empty one is just the mark 0. Slots are filled
    // from 0 upwards, so filled - 1 is the last one with a picture.
    auto withSlots = [&](int filled) {
        QByteArray bytes = withoutPictures.left(withoutPictures.size() - 16);
        for (int i = 0; i < 4; ++i) {
            QByteArray present(4, '\0');
            putLittleEndian32(reinterpret_cast<unsigned char*>(present.data()), i < filled ? 1 : 0);
            bytes += i < filled ? present + png : present;
        }
        return bytes;
    };
    // At 19.4 MB each, three pictures need about 58 MB and four about 78 MB. Three must load and
    // four must not, so the budget has to lie between the two.
    for (const int filled : {1, 3}) {
        CZkImageListCore list;
        ASSERT_EQ(S_OK, list.Persist(streamOver(withSlots(filled)).get(), 0)) << filled;
        EXPECT_EQ(1800u, picture(item(list, Variant::fromI4(0)).get(), filled - 1)->width());
    }
    const QByteArray four = withSlots(4);
    // Shows that the refusal can't come from the stream's length: four pictures that unpack to
    // tens of megabytes take less than 64 KB here.
    ASSERT_LT(four.size(), 64 * 1024);
    CZkImageListCore list;
    EXPECT_EQ(E_FAIL, list.Persist(streamOver(four).get(), 0));
    const QString file = testenv::freshDir() + QStringLiteral("/four.lst");
    QFile out(file);
    ASSERT_TRUE(out.open(QIODevice::WriteOnly));
    out.write(four);
    out.close();
    EXPECT_EQ(E_IMAGELIST_STREAM, list.Load(Variant::fromText(file), 0, Variant()));
}

TEST(ImageList, LoadFromFileAndResourceReportsFailures)
{
    const QString dir = testenv::freshDir(QStringLiteral("imagelist"));
    QFile resource(QStringLiteral(":/sarvik2/LAYOUT/137"));
    ASSERT_TRUE(resource.open(QIODevice::ReadOnly));
    const QByteArray layout = resource.readAll();
    // The file object closes as the helper returns, so the data is written out before a Load opens
    // the path.
    auto write = [&](const QString& name, const QByteArray& bytes) {
        QFile f(QDir(dir).filePath(name));
        EXPECT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(bytes);
        return f.fileName();
    };
    const QString good = write(QStringLiteral("good.lay"), layout);
    // The layout is more than 1000 bytes long, so the first 300 hold the list's header but not all
    // five pictures.
    const QString bad = write(QStringLiteral("bad.lay"), layout.left(300));
    // A folder can serve as a module, with a resource found under its type and number, as in
    // LAYOUT/10. The folders must exist before the writes below, since QFile creates files but no
    // directories.
    QDir(dir).mkpath(QStringLiteral("module/LAYOUT"));
    write(QStringLiteral("module/LAYOUT/9"), layout.left(300));
    write(QStringLiteral("module/LAYOUT/10"), layout);

    CZkImageListCore list;
    EXPECT_EQ(S_OK, list.Load(Variant::fromText(good), 0, {}));
    EXPECT_EQ(E_IMAGELIST_FILE, list.Load(Variant::fromText(dir + QStringLiteral("/none.lay")), 0, {}));
    EXPECT_EQ(E_IMAGELIST_STREAM, list.Load(Variant::fromText(bad), 0, {}));
    // E_INVALIDARG answers arguments of the wrong form: a number where a path is needed, a source
    // that is neither 0 nor 1, a floating-point resource number. Module 0 is well formed but can't
    // be used, and gives E_FAIL.
    EXPECT_EQ(E_INVALIDARG, list.Load(Variant::fromI4(137), 0, {}));
    EXPECT_EQ(E_INVALIDARG, list.Load(Variant::fromI4(137), 2, Variant::fromI4(1)));
    EXPECT_EQ(E_FAIL, list.Load(Variant::fromI4(137), 1, Variant::fromI4(0)));
    EXPECT_EQ(E_INVALIDARG, list.Load(Variant::fromR8(137), 1, Variant::fromI4(1)));
    EXPECT_EQ(S_OK, list.Load(Variant::fromI2(10), 1, Variant::fromText(dir + QStringLiteral("/module"))));
    EXPECT_EQ(E_IMAGELIST_STREAM, list.Load(Variant::fromI4(9), 1, Variant::fromText(dir + QStringLiteral("/module"))))
        << "a damaged resource is a failed load";
    // An absent resource gives the same error as a damaged one, unlike files, where an absent file
    // has a code of its own.
    EXPECT_EQ(E_IMAGELIST_STREAM, list.Load(Variant::fromI4(77), 1, Variant::fromI4(1))) << "no such resource";
}

TEST(ImageList, DrawingChecksItsSlotsAndSteps)
{
    CZkImageListCore list;
    ASSERT_EQ(S_OK, loadLayout(list));
    ComPtr<IImageListImage> image = item(list, Variant::fromI4(0));
    QImage target(60, 60, QImage::Format_RGB32);
    target.fill(Qt::magenta);
    {
        DeviceContext dc(&target);
        // Slot 1 exists but is empty, and slot 7 lies beyond the four slots. Both must fail
        // without touching the target, which the magenta pixel confirms after the device context
        // is gone.
        EXPECT_EQ(E_FAIL, image->Draw(&dc, Variant::fromI4(0), Variant::fromI4(0), Variant::fromI4(1), Variant::fromI4(48),
                                      Variant::fromI4(48)));
        EXPECT_EQ(E_FAIL, image->DrawTransparent(&dc, Variant::fromI4(0), Variant::fromI4(0), Variant::fromI4(7),
                                                 Variant::fromI4(48), Variant::fromI4(48)));
    }
    EXPECT_EQ(QColor(Qt::magenta), target.pixelColor(24, 24)) << "nothing drawn";
    {
        DeviceContext dc(&target);
        // A width and height of -1 stand for the picture's own size. At 48 x 48 from the corner it
        // leaves (50, 50) magenta.
        EXPECT_EQ(S_OK, image->Draw(&dc, Variant::fromI4(0), Variant::fromI4(0), Variant::fromI4(0), Variant::fromI4(-1),
                                    Variant::fromI4(-1)));
    }
    EXPECT_EQ(QColor(Qt::white), target.pixelColor(0, 0)) << "transparent corner on its white background";
    EXPECT_EQ(QColor(Qt::magenta), target.pixelColor(50, 50));

    // A cursor image draws the frame of its current step; a step outside draws nothing.
    QImage frame(32, 32, QImage::Format_ARGB32);
    frame.fill(Qt::green);
    QByteArray ico;
    {
        QBuffer buffer(&ico);
        buffer.open(QIODevice::WriteOnly);
        ASSERT_TRUE(frame.save(&buffer, "ICO"));
    }
    auto* aniFrame = new AniFrame;
    auto in = streamOver(ico);
    ASSERT_EQ(S_OK, aniFrame->Read(in.get(), ULONG(ico.size())));
    ASSERT_TRUE(aniFrame->MakeIcon());
    AniCursor cursor;
    cursor.header().frames = 1;
    cursor.header().steps = 1;
    cursor.header().flags = 1;
    cursor.addStep(0, aniFrame);
    // Gives up the reference that came with new. The cursor goes on using the frame, so addStep
    // must have taken a reference of its own.
    aniFrame->Release();
    ComPtr<IImageListImage> cursorImage;
    ASSERT_EQ(S_OK, list.GetImages()->Add(missing(), missing(), missing(), &cursorImage));
    // The kind goes in before the data: SetImageData takes a bare pointer, so nothing in that call
    // says that it is an AniCursor. Of 0x11 only the low 4 bits count, which leaves 1.
    cursorImage->put_ImageKind(0x11);
    LONG kind = 0;
    cursorImage->get_ImageKind(&kind);
    EXPECT_EQ(1, kind) << "the low 4 bits";
    ASSERT_EQ(S_OK, cursorImage->SetImageData(0, &cursor));
    {
        DeviceContext dc(&target);
        EXPECT_EQ(S_OK, cursorImage->Draw(&dc, Variant::fromI4(40), Variant::fromI4(40), {}, Variant::fromI4(10),
                                          Variant::fromI4(10)));
    }
    EXPECT_EQ(QColor(Qt::green), target.pixelColor(45, 45));
    // The cursor has one step, numbered 0, so step 3 has no frame to draw.
    static_cast<CImage*>(cursorImage.get())->setCurrentStep(3);
    DeviceContext dc(&target);
    EXPECT_EQ(E_FAIL, cursorImage->Draw(&dc, Variant::fromI4(0), Variant::fromI4(0), {}, Variant::fromI4(10),
                                        Variant::fromI4(10)));

    // The cursor image goes through the stream and back.
    CZkImageListCore again;
    ASSERT_EQ(S_OK, again.Persist(streamOver(savedList(list)).get(), 0));
    SHORT count = 0;
    again.GetImages()->Count(&count);
    ASSERT_EQ(6, count);
    void* object = nullptr;
    ASSERT_EQ(S_OK, item(again, Variant::fromI4(5))->GetImageData(0, &object));
    EXPECT_EQ(1u, static_cast<AniCursor*>(object)->steps().size());

    // A cursor whose header counts more steps than it holds fails the list's load.
    QByteArray overpromised = savedList(list);
    const qsizetype header = overpromised.indexOf("anih");
    ASSERT_GT(header, 0);
    // After the chunk name come its size, the header's own size and the frame count, 4 bytes each,
    // so the step count stands 16 bytes after the name. The length is given to QByteArray because
    // the bytes begin with a zero, which would otherwise end the text at once.
    overpromised.replace(header + 16, 4, QByteArray("\x00\x00\x01\x00", 4));  // 65536 steps
    CZkImageListCore refused;
    EXPECT_NE(S_OK, refused.Persist(streamOver(overpromised).get(), 0));
    QTemporaryDir folder;
    QFile file(folder.filePath(QStringLiteral("cursor.zil")));
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(overpromised);
    file.close();
    EXPECT_EQ(E_IMAGELIST_STREAM, refused.Load(Variant::fromText(file.fileName()), 0, Variant()));
}

// A fresh image with no data: the picture property is refused both ways, an empty slot fails
// instead of giving a null object, and a null result pointer is E_INVALIDARG even in get_Picture,
// which fails for a valid one too.
TEST(ImageList, AnswersOfTheImageSlots)
{
    CZkImageListCore list;
    ComPtr<IImageListImage> image;
    ASSERT_EQ(S_OK, list.GetImages()->Add(missing(), missing(), missing(), &image));
    IDispatch* picture = nullptr;
    EXPECT_EQ(E_FAIL, image->get_Picture(&picture));
    EXPECT_EQ(E_INVALIDARG, image->get_Picture(nullptr));
    EXPECT_EQ(E_FAIL, image->put_Picture(nullptr));
    EXPECT_EQ(E_FAIL, image->Reserved16());
    EXPECT_EQ(E_INVALIDARG, image->get_Key(nullptr));
    EXPECT_EQ(E_INVALIDARG, image->get_Tag(nullptr));
    void* object = nullptr;
    EXPECT_EQ(E_FAIL, image->GetImageData(0, &object));
    ComPtr<IDispatch> dispatch;
    EXPECT_EQ(S_OK, image.queryTo(IID_IDispatch, &dispatch));
    ComPtr<IUnknown> other;
    EXPECT_EQ(E_NOINTERFACE, image.queryTo(IID_IStream, &other));
    OLE_COLOR back = 0, mask = 0;
    image->get_BackColor(&back);
    image->get_MaskColor(&mask);
    // An OLE_COLOR with 0x80 in its top byte names a system colour by index and not an RGB value,
    // so an untouched image starts with indexes 5 and 15.
    EXPECT_EQ(0x80000005u, back);
    EXPECT_EQ(0x8000000Fu, mask);
}

// The five pictures drawn opaque (top row, on the background each was composited on) and blended
// over a gradient (bottom row), as the button bar draws them.
TEST(ImageList, ShotOfTheFivePictures)
{
    CZkImageListCore list;
    ASSERT_EQ(S_OK, loadLayout(list));
    // Each cell is 56 pixels, a 48-pixel picture and a gap of 8, with 8 more at the start: 288 x
    // 120. The second row thus begins at 8 + 56 = 64.
    QImage canvas(5 * 56 + 8, 2 * 56 + 8, QImage::Format_RGB32);
    {
        QPainter p(&canvas);
        QLinearGradient gradient(0, 0, canvas.width(), canvas.height());
        gradient.setColorAt(0, QColor(0xE8, 0xEE, 0xF6));
        gradient.setColorAt(1, QColor(0x8F, 0xA8, 0xC8));
        p.fillRect(canvas.rect(), gradient);
    }
    {
        DeviceContext dc(&canvas);
        for (int i = 0; i < 5; ++i) {
            ComPtr<IImageListImage> image = item(list, Variant::fromI4(i));
            ASSERT_EQ(S_OK, image->Draw(&dc, Variant::fromI4(8 + 56 * i), Variant::fromI4(8), Variant::fromI4(0),
                                        Variant::fromI4(48), Variant::fromI4(48)));
            ASSERT_EQ(S_OK, image->DrawTransparent(&dc, Variant::fromI4(8 + 56 * i), Variant::fromI4(64),
                                                   Variant::fromI4(0), Variant::fromI4(48), Variant::fromI4(48)));
        }
    }
    // Opaque: the printer's corner is its white background; blended: the gradient shows through.
    EXPECT_EQ(QColor(Qt::white), canvas.pixelColor(8 + 56, 8));
    EXPECT_NE(QColor(Qt::white), canvas.pixelColor(8 + 56, 64));
    // Compares a gap pixel with its neighbour inside the picture. This can be exact only because
    // the gradient is so slow: red falls by 89 levels over the whole canvas, about a quarter of a
    // level per pixel.
    EXPECT_EQ(canvas.pixelColor(8 + 56 - 1, 64), canvas.pixelColor(8 + 56, 64)) << "a transparent pixel shows what lies below";
    QLabel label;
    label.setPixmap(QPixmap::fromImage(canvas));
    label.resize(canvas.size());
    // Reading the file back shows that the shot was really written as an image.
    const QString shot = testenv::keepShot(label, QStringLiteral("imagelist_layout137"));
    EXPECT_FALSE(QImage(shot).isNull());
}

} // namespace sarvik2
