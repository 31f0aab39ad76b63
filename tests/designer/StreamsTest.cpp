/*
 * Checks the byte streams and the record formats built on them: a heap stream, a module resource
 * stream and a file stream, then text and variant records. The stream tests write or seek, then
 * compare result codes, position, size and content. The record tests write into a fresh heap
 * stream, compare exact bytes, and read back from the start or from hand-made damaged bytes. The
 * helpers share two habits: content is read through a clone, and objects living on the stack
 * answer AddRef and Release with fixed numbers so that no holder can delete them.
 */
#include "designer/framework/CHeapStream.h"
#include "designer/framework/CResourceStream.h"
#include "designer/framework/FVariant.h"
#include "designer/framework/FWString.h"
#include "designer/framework/FileStream.h"
#include "support/TestEnv.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QPointer>

#include <cmath>
#include <limits>
#include <vector>

namespace sarvik2 {

namespace {

ComPtr<CHeapStream> newHeap()
{
    return ComPtr<CHeapStream>::attach(new CHeapStream);
}

LARGE_INTEGER move(LONGLONG v)
{
    return makeLargeInteger(v);
}

// Asks by moving 0 from the current place. On a heap stream whose position lies past its end this
// changes the size, so tests that shrink a stream look at it through clonedContent instead. The
// answer is 0 if the seek fails.
ULONGLONG position(IStream* s)
{
    ULARGE_INTEGER at{};
    s->Seek(move(0), STREAM_SEEK_CUR, &at);
    return at.QuadPart;
}

// The content, read from a clone so that the stream itself stays as it is (even a seek by 0 from a
// position past the end would grow it).
QByteArray clonedContent(CHeapStream* s)
{
    ComPtr<IStream> copy;
    if (FAILED(s->Clone(&copy)))
        return "<no clone>";
    // A clone starts at its source's position, which is usually the end after a write, so without
    // this rewind the read would miss the content.
    copy->Seek(move(0), STREAM_SEEK_SET, nullptr);
    QByteArray out(qsizetype(s->Size()), '\0');
    ULONG got = 0;
    copy->Read(out.data(), ULONG(out.size()), &got);
    // Cut to the count actually read, so a short read shows up as a shorter result and not as
    // trailing zeros.
    return out.left(got);
}

ComPtr<CHeapStream> heapWith(const QByteArray& bytes)
{
    ComPtr<CHeapStream> s = newHeap();
    s->Write(bytes.constData(), ULONG(bytes.size()), nullptr);
    // The write leaves the position at the end; the tests using this want to read from the first
    // byte.
    s->Seek(move(0), STREAM_SEEK_SET, nullptr);
    return s;
}

// A target that records the size of every write; it lives on the stack.
class Recorder final : public StreamBase {
public:
    Recorder() = default;
    // Never deletes: the object is a local variable, and freeing it through a reference count
    // would be undefined behaviour.
    ULONG Release() override { return 1; }
    HRESULT Write(const void* pv, ULONG cb, ULONG* done) override
    {
        // Fails before anything is recorded, so writes and bytes keep what earlier calls left in
        // them.
        if (failWrites)
            return STG_E_READFAULT;
        writes.push_back(cb);
        bytes.append(static_cast<const char*>(pv), qsizetype(cb));
        if (done)
            *done = cb;
        return S_OK;
    }
    std::vector<ULONG> writes;
    QByteArray bytes;
    bool failWrites = false;
};

// An object that saves itself as four bytes after its class id.
class Saveable final : public IPersistStream {
public:
    HRESULT QueryInterface(REFIID riid, void** ppv) override
    {
        // Answers to exactly these two interfaces; IPersistStream is the one that lets a variant
        // holding this object be saved.
        if (riid == IID_IUnknown || riid == IID_IPersistStream) {
            *ppv = static_cast<IPersistStream*>(this);
            return S_OK;
        }
        *ppv = nullptr;
        return E_NOINTERFACE;
    }
    // Fixed counts, as in Recorder: variants may hold and drop this object freely, but it must
    // outlive them.
    ULONG AddRef() override { return 2; }
    ULONG Release() override { return 1; }
    HRESULT GetClassID(CLSID* id) override
    {
        guidFromString(QStringLiteral("{0D0C3DF3-A974-4407-A0BB-5EC2C63B6C48}"), id);
        return S_OK;
    }
    HRESULT IsDirty() override { return S_FALSE; }
    HRESULT Load(IStream*) override { return E_NOTIMPL; }
    // Writes the content alone. The class id in front of it in a record comes from the code that
    // calls this, by way of GetClassID.
    HRESULT Save(IStream* s, BOOL) override { return s->Write("DATA", 4, nullptr); }
    HRESULT GetSizeMax(ULARGE_INTEGER* size) override
    {
        size->QuadPart = 4;
        return S_OK;
    }
};

} // namespace

// Crosses the limit in two steps: 1048575 bytes stay in memory, and the next single byte makes
// 1048576 and switches the stream to its temporary file.
TEST(CHeapStream, MovesToAnHssFileAtOneMebibyteAndRemovesIt)
{
    QString file;
    {
        ComPtr<CHeapStream> s = newHeap();
        const QByteArray block(1048575, 'a');
        ASSERT_EQ(s->Write(block.constData(), ULONG(block.size()), nullptr), S_OK);
        EXPECT_FALSE(s->InFileStage());
        EXPECT_TRUE(s->TempFileName().isEmpty());
        ASSERT_EQ(s->Write("b", 1, nullptr), S_OK);
        ASSERT_TRUE(s->InFileStage());
        // Kept outside the inner scope, because the name is needed after the stream is gone to
        // check that the file went with it.
        file = s->TempFileName();
        EXPECT_TRUE(QFileInfo(file).fileName().startsWith(QLatin1String("HSS")));
        EXPECT_EQ(QFileInfo(file).absolutePath(), QFileInfo(QDir::tempPath()).absoluteFilePath());
        EXPECT_TRUE(QFile::exists(file));
        // The content survives the move and further growth of the mapping.
        const QByteArray more(3 * 1048576, 'c');
        // Three more mebibytes bring the total to 4194304, far beyond the size at which the file
        // was created, so the stream has to enlarge it while keeping the first bytes.
        ASSERT_EQ(s->Write(more.constData(), ULONG(more.size()), nullptr), S_OK);
        const QByteArray all = clonedContent(s.get());
        ASSERT_EQ(all.size(), 1048576 + more.size());
        EXPECT_EQ(all.left(1048575), block);
        EXPECT_EQ(all.at(1048575), 'b');
        EXPECT_EQ(all.mid(1048576), more);
    }
    // The scope has dropped the pointer to the stream, and its destruction must have removed the
    // file.
    EXPECT_FALSE(QFile::exists(file));
}

// Each row gets a stream of its own, because a move may change the size. Only a move from the
// current position may pass the end: 5 from 10 grows the stream to 15, while 1 past the end by
// STREAM_SEEK_END fails and leaves 10 bytes.
TEST(CHeapStream, SeekCases)
{
    struct Case {
        DWORD origin;
        LONGLONG move;
        HRESULT hr;
        ULONGLONG position;
        ULONG size;
    };
    // All on a 10-byte stream positioned at its end.
    const Case cases[] = {
        {STREAM_SEEK_END, -4, S_OK, 6, 10},
        {STREAM_SEEK_END, 1, E_FAIL, 10, 10},
        {STREAM_SEEK_END, -11, E_FAIL, 10, 10},
        {STREAM_SEEK_SET, 3, S_OK, 3, 10},
        {STREAM_SEEK_SET, 11, E_FAIL, 10, 10},
        {STREAM_SEEK_CUR, 5, S_OK, 15, 15},
        {STREAM_SEEK_CUR, -10, S_OK, 0, 10},
        {STREAM_SEEK_CUR, -11, STG_E_INVALIDFUNCTION, 10, 10},
        {3, 0, STG_E_INVALIDFUNCTION, 10, 10},
        // Moves are whole 64-bit numbers: none wraps round to a position within 4 GB.
        {STREAM_SEEK_SET, 0x100000003, E_FAIL, 10, 10},
        {STREAM_SEEK_SET, -1, E_FAIL, 10, 10},
        {STREAM_SEEK_CUR, 0xFFFFFFFB, E_OUTOFMEMORY, 10, 10},
        {STREAM_SEEK_CUR, 0x7FFFFFFFFFFFFFFF, E_OUTOFMEMORY, 10, 10},
        {STREAM_SEEK_CUR, -LONGLONG(0xFFFFFFFB), STG_E_INVALIDFUNCTION, 10, 10},
        {STREAM_SEEK_END, -LONGLONG(0x100000004), E_FAIL, 10, 10},
    };
    // The large moves are chosen so that their low 32 bits would give a believable place. 10 +
    // 0xFFFFFFFB is 0x100000005, which cut to 32 bits is 5; 0x100000003 would become 3; and
    // -0x100000004 from the end would look like -4 and land on 6.
    for (const Case& c : cases) {
        ComPtr<CHeapStream> s = newHeap();
        s->Write("0123456789", 10, nullptr);
        ULARGE_INTEGER at{};
        // A value no row expects, so a seek that should report its position but leaves the output
        // alone is noticed.
        at.QuadPart = 12345;
        EXPECT_EQ(s->Seek(move(c.move), c.origin, &at), c.hr) << c.origin << " " << c.move;
        EXPECT_EQ(position(s.get()), c.position) << c.origin << " " << c.move;
        EXPECT_EQ(s->Size(), c.size) << c.origin << " " << c.move;
        // A seek that ends in S_OK or E_FAIL must also report the resulting position. For the
        // other two codes the output is left unchecked, and just position and size are compared.
        if (c.hr != STG_E_INVALIDFUNCTION && c.hr != E_OUTOFMEMORY) {
            EXPECT_EQ(at.QuadPart, c.position);
        }
    }
    // Sizes and counts are whole 64-bit numbers as well.
    ComPtr<CHeapStream> s = heapWith("0123456789");
    ULARGE_INTEGER size{};
    // The low 32 bits are 4, so a size cut to 32 bits would shrink the stream to 4 bytes instead
    // of being refused.
    size.QuadPart = 0x100000004;
    EXPECT_EQ(s->SetSize(size), E_OUTOFMEMORY);
    EXPECT_EQ(s->Size(), 10u);
    Recorder target;
    ULARGE_INTEGER all{};
    // The low 32 bits are 0, so a count cut to 32 bits would copy nothing. Taken whole, it is
    // limited to the 10 bytes there are.
    all.QuadPart = 0x100000000;
    EXPECT_EQ(s->CopyTo(&target, all, nullptr, nullptr), S_OK);
    EXPECT_EQ(target.bytes, QByteArray("0123456789"));
}

// Bytes that come back into the stream after a shrink must not show their former content. Going
// from 10 bytes to 4 and then to 8 must give ABCD and four zeros, not ABCDEFGH.
TEST(CHeapStream, GrowthReadsAsZero)
{
    ComPtr<CHeapStream> s = newHeap();
    s->Write("ABCDEFGHIJ", 10, nullptr);
    ULARGE_INTEGER size{};
    size.QuadPart = 4;
    ASSERT_EQ(s->SetSize(size), S_OK);
    size.QuadPart = 8;
    ASSERT_EQ(s->SetSize(size), S_OK);
    EXPECT_EQ(clonedContent(s.get()), QByteArray("ABCD\0\0\0\0", 8));
    // Shrink below the position, then write: the gap reads as zero, not as the old bytes.
    size.QuadPart = 2;
    s->SetSize(size);
    // SetSize has left the position at 10 although the size is now 2. The write therefore lands at
    // offset 10, giving AB, eight zeros and Z, 11 bytes in all.
    ASSERT_EQ(s->Write("Z", 1, nullptr), S_OK);
    EXPECT_EQ(clonedContent(s.get()), QByteArray("AB\0\0\0\0\0\0\0\0Z", 11));
    // From 11 this reaches 14, and the growth comes from the seek alone, without a write.
    s->Seek(move(3), STREAM_SEEK_CUR, nullptr);
    EXPECT_EQ(clonedContent(s.get()), QByteArray("AB\0\0\0\0\0\0\0\0Z\0\0\0", 14));
}

TEST(CHeapStream, ReadCopyAndClone)
{
    ComPtr<CHeapStream> s = heapWith("hello world");
    char buf[32];
    // Starts at a number the read cannot return, so an output that is never set would be caught.
    ULONG got = 99;
    EXPECT_EQ(s->Read(buf, 5, &got), S_OK);
    EXPECT_EQ(got, 5u);
    Recorder target;
    ULARGE_INTEGER cb{}, read{}, written{};
    // More than the 6 bytes left after the first read; both counters must give the real amount,
    // not the amount asked for.
    cb.QuadPart = 100;
    EXPECT_EQ(s->CopyTo(&target, cb, &read, &written), S_OK);
    EXPECT_EQ(target.bytes, QByteArray(" world"));
    EXPECT_EQ(read.QuadPart, 6u);
    EXPECT_EQ(written.QuadPart, 6u);
    // At the end a heap stream still answers S_OK, with a count of 0. The resource stream answers
    // S_FALSE in the same place, so callers must look at the count.
    EXPECT_EQ(s->Read(buf, 5, &got), S_OK);
    EXPECT_EQ(got, 0u);
    s->Seek(move(2), STREAM_SEEK_SET, nullptr);
    ComPtr<IStream> copy;
    ASSERT_EQ(s->Clone(&copy), S_OK);
    // Written to the source after cloning, at the clone's own starting offset. The clone still
    // reads the old "llo world", so it shares neither content nor position with its source.
    s->Write("XX", 2, nullptr);
    ASSERT_EQ(copy->Read(buf, 32, &got), S_OK);
    EXPECT_EQ(QByteArray(buf, int(got)), QByteArray("llo world"));
    target.failWrites = true;
    s->Seek(move(0), STREAM_SEEK_SET, nullptr);
    // The target's own error code has to come through unchanged, not be replaced by a general
    // failure.
    EXPECT_EQ(s->CopyTo(&target, cb, nullptr, nullptr), STG_E_READFAULT);
    EXPECT_EQ(s->Stat(nullptr, 0), E_NOTIMPL);
    ComPtr<IUnknown> unknown;
    EXPECT_EQ(s->QueryInterface(IID_IDispatch, reinterpret_cast<void**>(&unknown)), E_NOINTERFACE);
}

TEST(CResourceStream, ReadsAModuleResource)
{
    const QString root = testenv::freshDir(QStringLiteral("module"));
    QDir(root).mkpath(QStringLiteral("RCDATA"));
    QFile f(resourcePath(root, QStringLiteral("2"), QStringLiteral("RCDATA")));
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write("0123456789");
    f.close();

    ComPtr<IStream> missing;
    // A resource that does not exist is reported as S_FALSE, which FAILED does not catch; a caller
    // has to test the pointer or compare with S_OK.
    EXPECT_EQ(CreateResourceStream(root, QStringLiteral("3"), QStringLiteral("RCDATA"), &missing), S_FALSE);
    EXPECT_FALSE(missing);
    ComPtr<IStream> s;
    ASSERT_EQ(CreateResourceStream(root, QStringLiteral("2"), QStringLiteral("RCDATA"), &s), S_OK);
    EXPECT_EQ(s->AddRef(), 2u) << "the caller holds the stream's one reference";
    EXPECT_EQ(s->Release(), 1u);
    char buf[16];
    ULONG got = 0;
    EXPECT_EQ(s->Read(buf, 4, &got), S_OK);
    EXPECT_EQ(QByteArray(buf, 4), QByteArray("0123"));
    // Sixteen bytes are asked for and 6 remain: a partial read is still S_OK, and S_FALSE comes
    // first when nothing is left.
    EXPECT_EQ(s->Read(buf, 16, &got), S_OK);
    EXPECT_EQ(got, 6u);
    EXPECT_EQ(s->Read(buf, 16, &got), S_FALSE);
    EXPECT_EQ(got, 0u);

    struct Case {
        DWORD origin;
        LONGLONG move;
        HRESULT hr;
        ULONGLONG position;
    };
    const Case cases[] = {
        {STREAM_SEEK_SET, 4, S_OK, 4},
        {STREAM_SEEK_CUR, 6, S_OK, 10},
        {STREAM_SEEK_CUR, 7, STG_E_INVALIDFUNCTION, 4},
        {STREAM_SEEK_END, 0, S_OK, 10},
        {STREAM_SEEK_SET, -1, E_FAIL, 4},
        {STREAM_SEEK_SET, 11, STG_E_INVALIDFUNCTION, 4},
        // Past the end however far: no move wraps round to a position within 4 GB.
        {STREAM_SEEK_CUR, 0xFFFFFFFE, STG_E_INVALIDFUNCTION, 4},
        {STREAM_SEEK_END, 0xFFFFFFF8, STG_E_INVALIDFUNCTION, 4},
    };
    // Each row starts from offset 4 on the same stream, which is read-only and cannot grow, so a
    // refused move must leave it at 4. Cut to 32 bits, 4 + 0xFFFFFFFE and 10 + 0xFFFFFFF8 would
    // both become offset 2.
    for (const Case& c : cases) {
        s->Seek(move(4), STREAM_SEEK_SET, nullptr);
        EXPECT_EQ(s->Seek(move(c.move), c.origin, nullptr), c.hr) << c.move;
        EXPECT_EQ(position(s.get()), c.position) << c.move;
    }
    EXPECT_EQ(s->Write("x", 1, nullptr), E_NOTIMPL);
}

// 200000 bytes must arrive as two writes of 80000 and one of 40000. The pattern repeats every 256
// bytes, and 80000 is no multiple of that, so swapped or repeated chunks would change the content.
TEST(FileStream, CopiesInChunksOfEightyThousandBytes)
{
    const QString path = testenv::freshDir(QStringLiteral("copy")) + QStringLiteral("/data.bin");
    QByteArray data(200000, '\0');
    for (int i = 0; i < data.size(); ++i)
        data[i] = char(i * 7);
    {
        QFile f(path);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(data);
    }
    // Allocated with new because Attach is passed true below, which hands the file to the stream
    // to delete.
    auto* file = new QFile(path);
    ASSERT_TRUE(file->open(QIODevice::ReadOnly));
    // QPointer turns null when its object is destroyed, so ownership can be checked without
    // touching a deleted file.
    QPointer<QFile> watch(file);
    {
        ComPtr<FileStream> s = ComPtr<FileStream>::attach(new FileStream);
        s->Attach(file, true);
        Recorder target;
        EXPECT_EQ(s->CopyToStream(&target), S_OK);
        EXPECT_EQ(target.writes, (std::vector<ULONG>{80000, 80000, 40000}));
        EXPECT_EQ(target.bytes, data);
    }
    // The stream owned the file.
    EXPECT_TRUE(watch.isNull());
}

// The file is open for writing only, which makes every read from it fail. The copy must report
// that as E_FAIL and not take it for an empty file.
TEST(FileStream, AFailingReadIsReported)
{
    const QString path = testenv::freshDir(QStringLiteral("fail")) + QStringLiteral("/out.bin");
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write("abc");
    ComPtr<FileStream> s = ComPtr<FileStream>::attach(new FileStream);
    s->Attach(&file, false);
    Recorder target;
    EXPECT_EQ(s->CopyToStream(&target), E_FAIL);
    EXPECT_TRUE(target.writes.empty());
    char buf[4];
    EXPECT_EQ(s->Read(buf, 4, nullptr), E_FAIL);
    // The file was attached with false, so dropping the stream must neither close nor delete it;
    // it is a local variable here.
    s.reset();
    EXPECT_TRUE(file.isOpen());
}

TEST(FileStream, ReadsWritesAndSeeks)
{
    const QString path = testenv::freshDir(QStringLiteral("rw")) + QStringLiteral("/f.bin");
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::ReadWrite));
    ComPtr<FileStream> s = ComPtr<FileStream>::attach(new FileStream);
    s->Attach(&file, false);
    ULONG n = 0;
    EXPECT_EQ(s->Write("abcdef", 6, &n), S_OK);
    EXPECT_EQ(n, 6u);
    ULARGE_INTEGER at{};
    EXPECT_EQ(s->Seek(move(-4), STREAM_SEEK_END, &at), S_OK);
    EXPECT_EQ(at.QuadPart, 2u);
    char buf[8];
    // Four bytes remain from offset 2, so a request for 8 gives S_FALSE together with those 4
    // bytes. A short read on this stream is not S_OK, unlike on the resource stream.
    EXPECT_EQ(s->Read(buf, 8, &n), S_FALSE);
    EXPECT_EQ(QByteArray(buf, int(n)), QByteArray("cdef"));
    // The read has moved the position to 6, so this would lead to -1.
    EXPECT_EQ(s->Seek(move(-7), STREAM_SEEK_CUR, nullptr), E_FAIL);
    EXPECT_EQ(s->SetSize(ULARGE_INTEGER{}), E_NOTIMPL);
}

// A record is a 16-bit little-endian count of bytes followed by UTF-16 units with a closing zero,
// which the count includes: "ab" gives (2 + 1) * 2 = 6. Null and empty text both become a bare
// count of 0, so the difference is lost and both load as null.
TEST(PersistBSTR, TextRecords)
{
    struct Case {
        QString text;  // null: a null BSTR
        QByteArray bytes;
    };
    const Case cases[] = {
        {QString(), QByteArray::fromHex("0000")},
        {QLatin1String(""), QByteArray::fromHex("0000")},
        {QStringLiteral("ab"), QByteArray::fromHex("0600610062000000")},
        {QStringLiteral("€"), QByteArray::fromHex("0400ac200000")},
    };
    for (const Case& c : cases) {
        ComPtr<CHeapStream> s = newHeap();
        BStr b(c.text);
        // A borrowed pointer, needed because PersistBSTR takes the address of a BSTR; b still owns
        // the string and frees it.
        BSTR raw = b.get();
        EXPECT_EQ(PersistBSTR(s.get(), &raw, TRUE), S_OK);
        EXPECT_EQ(clonedContent(s.get()), c.bytes);
        s->Seek(move(0), STREAM_SEEK_SET, nullptr);
        // Loading into a variable that already holds text shows that the old value is replaced, by
        // null as well.
        BSTR back = SysAllocString(u"old");
        EXPECT_EQ(PersistBSTR(s.get(), &back, FALSE), S_OK);
        if (c.text.isEmpty())
            EXPECT_EQ(back, nullptr);
        else
            EXPECT_EQ(bstrToQString(back), c.text);
        SysFreeString(back);
    }
}

TEST(PersistBSTR, DamagedRecordsLoadNothing)
{
    struct Case {
        const char* hex;
        HRESULT hr;
        const char16_t* text;  // null: the BSTR stays null
    };
    const Case cases[] = {
        {"0300610062", E_FAIL, nullptr},          // odd count
        {"0100", E_FAIL, nullptr},                // a count of 1
        {"08006100", E_FAIL, nullptr},            // cut short
        {"06", E_FAIL, nullptr},                  // count cut short
        {"ffff6100", E_FAIL, nullptr},            // a large count, few bytes
        {"0400610062000000", S_OK, u"a"},         // count / 2 - 1 units, whatever the last holds
    };
    for (const Case& c : cases) {
        ComPtr<CHeapStream> s = heapWith(QByteArray::fromHex(c.hex));
        // Holds text beforehand, so a null result proves that a failed load clears the variable
        // and does not just leave it alone.
        BSTR back = SysAllocString(u"old");
        EXPECT_EQ(PersistBSTR(s.get(), &back, FALSE), c.hr) << c.hex;
        if (c.text)
            EXPECT_EQ(bstrToQString(back), QString::fromUtf16(c.text)) << c.hex;
        else
            EXPECT_EQ(back, nullptr) << c.hex;
        // A failed load puts the stream back to where the record began, even when the count had
        // already been read.
        if (FAILED(c.hr)) {
            EXPECT_EQ(position(s.get()), 0u) << c.hex;
        }
        SysFreeString(back);
    }
}

// The 16-bit count sets the limit. 32766 characters and the closing zero take 32767 * 2 = 65534
// bytes, which fits; one character more needs 65536, which does not.
TEST(PersistBSTR, ATextTooLongForItsCountIsRefusedUnwritten)
{
    ComPtr<CHeapStream> s = newHeap();
    BStr fits(QString(32766, QLatin1Char('x')));
    BSTR raw = fits.get();
    EXPECT_EQ(PersistBSTR(s.get(), &raw, TRUE), S_OK);
    EXPECT_EQ(s->Size(), 2u + 65534u);
    ComPtr<CHeapStream> t = newHeap();
    BStr tooLong(QString(32767, QLatin1Char('x')));
    raw = tooLong.get();
    EXPECT_EQ(PersistBSTR(t.get(), &raw, TRUE), E_INVALIDARG);
    EXPECT_EQ(t->Size(), 0u);
    FVariant v = Variant::fromText(QString(40000, QLatin1Char('y')));
    // The variant's type word comes before its text, so the length must be checked before that
    // word is written; otherwise two stray bytes would remain.
    EXPECT_EQ(v.WriteToStream(t.get()), E_INVALIDARG);
    EXPECT_EQ(t->Size(), 0u);
}

// A record is a 16-bit type followed by the value: raw bytes for numbers such as I4 and R8, a text
// record for strings and decimals, and a 16-byte class id plus the saved content for objects. The
// decimal -12345.6789 has 11 characters, hence its count of (11 + 1) * 2 = 24, or 0x18.
TEST(FVariant, RecordsByteForByte)
{
    Variant r8 = Variant::fromR8(1.0 / 3.0);
    Variant dec;
    const Variant decText = Variant::fromText(QStringLiteral("-12345.6789"));
    ASSERT_EQ(VariantChangeType(&dec, &decText, 0, VT_DECIMAL), S_OK);
    Variant nullObject;
    nullObject.vt = VT_UNKNOWN;
    nullObject.punkVal = nullptr;
    // Declared before the variants that point to it, so it is destroyed after them.
    Saveable saveable;
    Variant object = Variant::fromUnknown(&saveable);
    struct Case {
        Variant value;
        QByteArray bytes;
        // The expected answer of GetSizeMax, which is not always the record's length: empty text
        // gives 2 for 4 bytes, a null object 16 for 18, and an object with content passes on its
        // own 4.
        ULONG sizeMax;
    };
    // In the class id the first three fields are stored little-endian and the last eight bytes in
    // order, so 0D0C3DF3-A974-4407 appears as f33d0c0d 74a9 0744.
    const Case cases[] = {
        {Variant(), QByteArray::fromHex("0000"), 2},
        {Variant::fromI4(5), QByteArray::fromHex("030005000000"), 6},
        {Variant::fromI2(-2), QByteArray::fromHex("0200feff"), 4},
        {Variant::fromBool(true), QByteArray::fromHex("0b00ffff"), 4},
        {Variant::fromText(QStringLiteral("ab")), QByteArray::fromHex("08000600610062000000"), 10},
        {Variant::fromText(QLatin1String("")), QByteArray::fromHex("08000000"), 2},
        {r8, QByteArray::fromHex("0500") + QByteArray(reinterpret_cast<const char*>(&r8.dblVal), 8), 10},
        {dec, QByteArray::fromHex("0e001800") + QByteArray(reinterpret_cast<const char*>(u"-12345.6789"), 24), 28},
        {nullObject, QByteArray::fromHex("0d00") + QByteArray(16, '\0'), 16},
        {object, QByteArray::fromHex("0d00f33d0c0d74a90744a0bb5ec2c63b6c48") + QByteArray("DATA"), 4},
    };
    QByteArray all;
    for (const Case& c : cases) {
        ComPtr<CHeapStream> s = newHeap();
        const FVariant v = c.value;
        EXPECT_EQ(v.WriteToStream(s.get()), S_OK);
        EXPECT_EQ(clonedContent(s.get()).toHex(), c.bytes.toHex()) << "vt " << c.value.vt;
        ULONG size = 0;
        EXPECT_EQ(v.GetSizeMax(&size), S_OK);
        EXPECT_EQ(size, c.sizeMax) << "vt " << c.value.vt;
        all += clonedContent(s.get());
    }
    // The golden file holds the records joined in table order, so adding, removing or moving a row
    // changes what it must contain.
    testenv::expectGolden(all, QStringLiteral("designer/golden/variant_records.bin"));
}

TEST(FVariant, ValuesReadBackEqual)
{
    Variant dec;
    // Its digits without the point are 2^96 - 1, the largest number a DECIMAL can hold, so any
    // loss of precision on the way through text would show.
    const Variant decText = Variant::fromText(QStringLiteral("79228162514264337593543950.335"));
    ASSERT_EQ(VariantChangeType(&dec, &decText, 0, VT_DECIMAL), S_OK);
    Variant cy;
    cy.vt = VT_CY;
    cy.cyVal.int64 = -987654321;
    Variant date;
    date.vt = VT_DATE;
    date.date = 35890.5;
    Variant ui1;
    ui1.vt = VT_UI1;
    ui1.bVal = 200;
    Variant i8;
    i8.vt = VT_I8;
    i8.llVal = std::numeric_limits<LONGLONG>::min();
    Variant nullObject;
    nullObject.vt = VT_DISPATCH;
    nullObject.punkVal = nullptr;
    const Variant values[] = {Variant::fromR8(1.0 / 3.0), Variant::fromR8(-1e-300), Variant::fromR4(0.1f), dec, cy,
                              date, ui1, i8, Variant::fromText(QStringLiteral("Größe")), nullObject};
    for (const Variant& value : values) {
        ComPtr<CHeapStream> s = newHeap();
        const FVariant v = value;
        ASSERT_EQ(v.WriteToStream(s.get()), S_OK) << value.vt;
        s->Seek(move(0), STREAM_SEEK_SET, nullptr);
        FVariant back;
        ASSERT_EQ(back.ReadFromStream(s.get()), S_OK) << value.vt;
        EXPECT_EQ(back.vt, value.vt);
        // Decimals are compared over the whole structure, scale and sign included, and texts by
        // content, since the two strings are separate allocations. The rest are compared through
        // all 8 bytes of llVal, so for narrow types such as VT_UI1 the unused bytes must match
        // too.
        if (value.vt == VT_DECIMAL)
            EXPECT_EQ(std::memcmp(&back.decVal, &value.decVal, sizeof(DECIMAL)), 0);
        else if (value.vt == VT_BSTR)
            EXPECT_EQ(bstrToQString(back.bstrVal), bstrToQString(value.bstrVal));
        else
            EXPECT_EQ(back.llVal, value.llVal) << value.vt;
        // Reading must use up the record exactly, or a following record would start at the wrong
        // place.
        EXPECT_EQ(position(s.get()), s->Size());
    }
}

TEST(FVariant, DamagedRecordsLeaveTheVariantEmpty)
{
    struct Case {
        const char* what;
        QByteArray bytes;
        HRESULT hr;
    };
    // Type 0x14 is VT_I8, whose value is stored as text. That is how a 64-bit number can fail with
    // a type mismatch for "ab", or with an overflow for twenty nines, whose count is (20 + 1) * 2
    // = 42, or 0x2a.
    const Case cases[] = {
        {"type cut short", QByteArray::fromHex("03"), E_FAIL},
        {"value cut short", QByteArray::fromHex("05000000"), E_FAIL},
        {"odd text count", QByteArray::fromHex("0800030031003200"), E_FAIL},
        {"text cut short", QByteArray::fromHex("08000a006100"), E_FAIL},
        {"an object's class id", QByteArray::fromHex("0d00f33d0c0d74a90744a0bb5ec2c63b6c48") + "DATA",
         REGDB_E_CLASSNOTREG},
        {"class id cut short", QByteArray::fromHex("0900000000"), E_FAIL},
        {"text that is no number", QByteArray::fromHex("14000600610062000000"), DISP_E_TYPEMISMATCH},
        {"a number too large",
         QByteArray::fromHex("14002a00") + QByteArray(reinterpret_cast<const char*>(u"99999999999999999999"), 42),
         DISP_E_OVERFLOW},
    };
    for (const Case& c : cases) {
        ComPtr<CHeapStream> s = heapWith(c.bytes);
        // Starts with a number, so VT_EMPTY afterwards proves that the failed read cleared it.
        FVariant v = Variant::fromI4(1);
        const HRESULT hr = v.ReadFromStream(s.get());
        EXPECT_TRUE(FAILED(hr)) << c.what;
        // For rows listed with E_FAIL any failure code is accepted; the others must match exactly.
        if (c.hr != E_FAIL) {
            EXPECT_EQ(hr, c.hr) << c.what;
        }
        EXPECT_EQ(v.vt, VT_EMPTY) << c.what;
        EXPECT_EQ(position(s.get()), 0u) << c.what;
    }
}

TEST(FVariant, WhatCannotBeWrittenWritesNothing)
{
    Variant null;
    null.vt = VT_NULL;
    // An object that offers no interface at all, so it cannot be asked to save itself.
    struct Plain final : IUnknown {
        HRESULT QueryInterface(REFIID, void** ppv) override
        {
            *ppv = nullptr;
            return E_NOINTERFACE;
        }
        ULONG AddRef() override { return 2; }
        ULONG Release() override { return 1; }
    } plain;
    const Variant values[] = {null, Variant::fromUnknown(&plain)};
    for (const Variant& value : values) {
        ComPtr<CHeapStream> s = newHeap();
        const FVariant v = value;
        EXPECT_TRUE(FAILED(v.WriteToStream(s.get()))) << value.vt;
        // The refusal has to come before the type word is written, since a lone type would damage
        // whatever is stored next.
        EXPECT_EQ(s->Size(), 0u) << value.vt;
        ULONG size = 0;
        EXPECT_TRUE(FAILED(v.GetSizeMax(&size))) << value.vt;
    }
}

// The types must agree before values count, so I4 5 and I2 5 differ. Two results are not what a
// plain comparison of values would give: a NaN matches 1.0, and two currency values of 5 do not
// match. Null and empty text are equal, and text is case-sensitive.
TEST(FVariant, IsEqual)
{
    Variant nan = Variant::fromR8(std::nan(""));
    Variant null1, null2;
    null1.vt = null2.vt = VT_NULL;
    Variant cy1, cy2;
    cy1.vt = cy2.vt = VT_CY;
    cy1.cyVal.int64 = cy2.cyVal.int64 = 5;
    struct Case {
        Variant a;
        Variant b;
        bool equal;
    };
    const Case cases[] = {
        {Variant(), Variant(), true},
        {null1, null2, true},
        {Variant::fromI4(5), Variant::fromI4(5), true},
        {Variant::fromI4(5), Variant::fromI2(5), false},
        {Variant::fromBool(true), Variant::fromBool(true), true},
        {Variant::fromR8(0.5), Variant::fromR8(0.5), true},
        {nan, Variant::fromR8(1.0), true},
        {Variant::fromText(QStringLiteral("ab")), Variant::fromText(QStringLiteral("ab")), true},
        {Variant::fromText(QStringLiteral("ab")), Variant::fromText(QStringLiteral("aB")), false},
        {Variant::fromText(QString()), Variant::fromText(QLatin1String("")), true},
        {cy1, cy2, false},
    };
    for (const Case& c : cases) {
        const FVariant a = c.a;
        EXPECT_EQ(a.IsEqual(c.b) == TRUE, c.equal) << c.a.vt << " " << c.b.vt;
    }
    // A NaN is unequal to itself in plain floating-point comparison, yet a variant must equal
    // itself.
    const FVariant self = Variant::fromR8(std::nan(""));
    EXPECT_TRUE(self.IsEqual(self));
}

} // namespace sarvik2
