// The VARIANT, BSTR and FWString records of the streams: a record read once writes, and what it
// writes reads and writes again to the same bytes. Each input is a run of records, each led by a
// byte that names its kind.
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

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    auto stream = fuzz::streamOver(fuzz::bytesOf(data, size));
    for (;;) {
        unsigned char kind = 0;
        if (FAILED(com::readExactly(stream.get(), &kind, 1)))
            return 0;
        switch (kind % 3) {
        case 0: {
            FVariant value;
            if (FAILED(value.ReadFromStream(stream.get())))
                return 0;
            ULONG size = 0;
            fuzz::check(SUCCEEDED(value.GetSizeMax(&size)), "a read VARIANT has a size");
            roundTrip([&](IStream* s) { return value.WriteToStream(s); }, [&](IStream* s) { return value.ReadFromStream(s); },
                      "a read VARIANT writes and reads back");
            break;
        }
        case 1: {
            BSTR text = nullptr;
            if (FAILED(PersistBSTR(stream.get(), &text, FALSE)))
                return 0;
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
            if (FAILED(text.Persist(stream.get(), 0)))
                return 0;
            roundTrip([&](IStream* s) { return text.Persist(s, -1); }, [&](IStream* s) { return text.Persist(s, 0); },
                      "a read FWString writes and reads back");
            break;
        }
        }
    }
}
