#pragma once

// What the fuzz targets share: Qt started once for those that draw or make widgets, the input as a
// stream (the tests' own helpers), and the stop on a broken promise of a reader.

#include "PngFixtures.h"

#include <QByteArray>

#include <cstddef>
#include <cstdint>
#include <vector>

// What libFuzzer (or the plain driver of the normal build) calls: Initialize once, in FuzzSupport,
// then each target's TestOneInput for every input.
extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv);
extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size);

namespace fuzz {

using pngfixtures::contentOf;
using pngfixtures::streamOver;

// Before the first input of every target (LLVMFuzzerInitialize): a QApplication on the offscreen
// platform with Qt's own messages kept quiet, the library attached over a registry of its own,
// every message box answered.
void startLibrary();
// Has `warm` run once before the first input, after the library has started: work Qt does once per
// process would otherwise count against the limit of whichever input first asks for it. A target
// calls it at namespace scope (`const bool warmed = fuzz::beforeFirstInput(...);`).
bool beforeFirstInput(void (*warm)());

QByteArray bytesOf(const std::uint8_t* data, std::size_t size);
// The input as each stream a reader of outside bytes meets, at its start: the read-only resource
// stream and the growable memory stream, whose answers to a read at the end or a seek past it
// differ. A target reads it through both and holds the reader to the same result.
std::vector<com::ComPtr<com::IStream>> streamsOver(const QByteArray& bytes);
// A new empty memory stream.
com::ComPtr<sarvik2::CHeapStream> newStream();

// A reader broke one of its promises (what it read does not write and read back as it should):
// says which and stops, so that libFuzzer keeps the input.
[[noreturn]] void finding(const char* what);
inline void check(bool kept, const char* what)
{
    if (!kept)
        finding(what);
}

} // namespace fuzz
