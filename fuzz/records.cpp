// The VARIANT, BSTR and FWString records of the streams: a record read once writes, and what it
// writes reads and writes again to the same bytes. Each input is a run of records, each led by a
// byte that names its kind, read through each kind of stream to as many records.
#include "FuzzSupport.h"

#include "designer/framework/CHeapStream.h"
#include "designer/framework/FVariant.h"
#include "designer/framework/FWString.h"
#include "platform/com/Stream.h"

using namespace sarvik2;

namespace {

// Writes, reads back and writes again; both writes must agree.
template <class Write, class Read>
void roundTrip(Write write, Read read, const char* what)
{
    auto first = fuzz::newStream();
    fuzz::check(SUCCEEDED(write(first.get())), what);
    const QByteArray bytes = fuzz::contentOf(first.get());
    auto back = fuzz::streamOver(bytes);
    auto second = fuzz::newStream();
    fuzz::check(SUCCEEDED(read(back.get())) && SUCCEEDED(write(second.get())), what);
    fuzz::check(fuzz::contentOf(second.get()) == bytes, what);
}

// The records of the run, each read, written and read back, until the first that does not read;
// how many were read.
int readRun(IStream* stream)
{
    for (int records = 0;; ++records) {
        unsigned char kind = 0;
        if (FAILED(com::readExactly(stream, &kind, 1)))
            return records;
        switch (kind % 3) {
        case 0: {
            FVariant value;
            if (FAILED(value.ReadFromStream(stream)))
                return records;
            ULONG size = 0;
            fuzz::check(SUCCEEDED(value.GetSizeMax(&size)), "a read VARIANT has a size");
            roundTrip([&](IStream* s) { return value.WriteToStream(s); }, [&](IStream* s) { return value.ReadFromStream(s); },
                      "a read VARIANT writes and reads back");
            break;
        }
        case 1: {
            BSTR text = nullptr;
            if (FAILED(PersistBSTR(stream, &text, FALSE)))
                return records;
            roundTrip([&](IStream* s) { return PersistBSTR(s, &text, TRUE); },
                      [&](IStream* s) {
                          SysFreeString(text);
                          text = nullptr;
                          return PersistBSTR(s, &text, FALSE);
                      },
                      "a read BSTR writes and reads back");
            SysFreeString(text);
            break;
        }
        default: {
            FWString text;
            if (FAILED(text.Persist(stream, 0)))
                return records;
            roundTrip([&](IStream* s) { return text.Persist(s, -1); }, [&](IStream* s) { return text.Persist(s, 0); },
                      "a read FWString writes and reads back");
            break;
        }
        }
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    int first = -1;
    for (const auto& stream : fuzz::streamsOver(fuzz::bytesOf(data, size))) {
        const int records = readRun(stream.get());
        fuzz::check(first < 0 || records == first, "each stream reads as many records");
        first = records;
    }
    return 0;
}
