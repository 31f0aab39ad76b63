// Times 4 MiB written into a heap stream in 4-byte writes (crossing into its file stage at 1 MiB)
// and read back the same way, beside the same bytes appended to a QByteArray.
// The last line reads "heapstream_write_s=… heapstream_read_s=… heapstream_bytearray_s=…".

#include "designer/framework/CHeapStream.h"

#include <QByteArray>
#include <QCoreApplication>
#include <QElapsedTimer>

#include <cstdio>
#include <cstring>

using com::FAILED;
using com::STREAM_SEEK_SET;
using com::ULONG;
using com::makeLargeInteger;
using sarvik2::CHeapStream;

namespace {

constexpr quint32 kBytes = 4 * 1024 * 1024;
constexpr quint32 kWrites = kBytes / 4;

double seconds(const QElapsedTimer& t)
{
    return double(t.nsecsElapsed()) / 1e9;
}

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    auto* stream = new CHeapStream;
    QElapsedTimer t;
    t.start();
    for (quint32 i = 0; i < kWrites; ++i) {
        if (FAILED(stream->Write(&i, 4, nullptr))) {
            std::fprintf(stderr, "write %u failed\n", i);
            return 1;
        }
    }
    const double write = seconds(t);
    const bool fileStage = stream->InFileStage();

    stream->Seek(makeLargeInteger(0), STREAM_SEEK_SET, nullptr);
    t.restart();
    quint64 sum = 0;
    for (quint32 i = 0; i < kWrites; ++i) {
        quint32 v = 0;
        ULONG got = 0;
        stream->Read(&v, 4, &got);
        if (got != 4 || v != i) {
            std::fprintf(stderr, "read %u came back wrong\n", i);
            return 1;
        }
        sum += v;
    }
    const double read = seconds(t);
    stream->Release();

    t.restart();
    QByteArray bytes;
    for (quint32 i = 0; i < kWrites; ++i)
        bytes.append(reinterpret_cast<const char*>(&i), 4);
    const double array = seconds(t);

    std::printf("bytes=%u file_stage=%d checksum=%llu array_size=%lld\n", kBytes, fileStage ? 1 : 0,
                static_cast<unsigned long long>(sum), static_cast<long long>(bytes.size()));
    std::printf("heapstream_write_s=%.4f heapstream_read_s=%.4f heapstream_bytearray_s=%.4f\n", write, read, array);
    return 0;
}
