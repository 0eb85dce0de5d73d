// Line framing: the lines and the faults do not depend on where the input is split; delivered lines
// are never empty, hold no CR, start with no LF or NUL, and fit the receive buffer.
#include <fuzzer/FuzzedDataProvider.h>

#include <string>
#include <string_view>
#include <vector>

#include "FuzzCheck.h"
#include "link/LineFramer.h"

namespace {

using oxt::LineFramer;

struct Framed {
    std::vector<std::string> lines;
    std::vector<LineFramer::Fault> faults;

    bool operator==(const Framed&) const = default;
};

// Feeds the stream in pieces of the given sizes (cycled), stopping at the first feed that reports a
// fault, as the receive path does.
Framed FrameInPieces(std::string_view stream, const std::vector<std::size_t>& sizes) {
    Framed out;
    LineFramer framer([&](std::string line) { out.lines.push_back(std::move(line)); },
                      [&](LineFramer::Fault fault) { out.faults.push_back(fault); });
    std::size_t pos = 0;
    for (std::size_t i = 0; pos < stream.size(); ++i) {
        const std::size_t n = std::min(sizes[i % sizes.size()], stream.size() - pos);
        if (!framer.Feed(stream.substr(pos, n))) {
            break;
        }
        pos += n;
    }
    return out;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    FuzzedDataProvider input(data, size);
    // The piece sizes come from the end of the input, the stream is the rest.
    std::vector<std::size_t> sizes;
    const int pieces = input.ConsumeIntegralInRange(1, 16);
    for (int i = 0; i < pieces; ++i) {
        sizes.push_back(input.ConsumeIntegralInRange<std::size_t>(1, 64));
    }
    const std::string stream = input.ConsumeRemainingBytesAsString();

    const Framed whole = FrameInPieces(stream, {stream.size() + 1});
    FUZZ_CHECK(FrameInPieces(stream, {1}) == whole);
    FUZZ_CHECK(FrameInPieces(stream, sizes) == whole);

    // With its own buffers the framer never fails a swap: over-long lines are its only fault.
    for (LineFramer::Fault fault : whole.faults) {
        FUZZ_CHECK(fault == LineFramer::Fault::Overflow);
    }
    for (const std::string& line : whole.lines) {
        FUZZ_CHECK(!line.empty());
        FUZZ_CHECK(line.find('\r') == std::string::npos);
        FUZZ_CHECK(line.front() != '\n' && line.front() != '\0');
        FUZZ_CHECK(line.size() <= oxt::LineFramer::kMaxLine);
    }
    return 0;
}
