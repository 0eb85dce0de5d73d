#include <gtest/gtest.h>

#include <random>
#include <string>
#include <vector>

#include "link/LineFramer.h"

namespace oxt {
namespace {

using Fault = LineFramer::Fault;

struct Framed {
    std::vector<std::string> lines;
    std::vector<Fault> faults;
    bool completed = true;
};

// Feeds the bytes in the given chunk sizes (cycled), stopping at the first feed that reports a fault.
Framed FrameInChunks(const std::string& bytes, const std::vector<std::size_t>& chunks) {
    Framed out;
    LineFramer framer([&](std::string line) { out.lines.push_back(std::move(line)); },
                      [&](Fault f) { out.faults.push_back(f); });
    std::size_t pos = 0;
    std::size_t i = 0;
    while (pos < bytes.size()) {
        const std::size_t n = std::min(chunks[i++ % chunks.size()], bytes.size() - pos);
        if (!framer.Feed(std::string_view(bytes).substr(pos, n))) {
            out.completed = false;
            break;
        }
        pos += n;
    }
    return out;
}

struct FramingCase {
    const char* name;
    std::string bytes;
    std::vector<std::string> lines;
};

const std::vector<FramingCase>& FramingCases() {
    static const std::vector<FramingCase> cases = {
        {"answer and final", "\r\n+RPAR: 12\r\n\r\nOK\r\n", {"+RPAR: 12", "OK"}},
        {"CR alone closes", "OK\r", {"OK"}},
        {"no CR, no line", "OK", {}},
        {"blank lines between lines give nothing", "\r\r\n\n\r\nERROR\r\n\r\n", {"ERROR"}},
        {"LF inside a line is kept", "ab\ncd\r", {"ab\ncd"}},
        {"LF right after the opening byte is kept", "a\n\r", {"a\n"}},
        {"prompt without CR", "> ", {"> "}},
        {"prompt then a line", "> hello\r\n", {"> ", "hello"}},
        {"'>' inside a line is ordinary", "a> b\r", {"a> b"}},
        {"'>' followed by text is a normal line", ">x y\r", {">x y"}},
        {"'>' then CR", ">\r", {">"}},
        {"blanks are kept", "  OK  \r", {"  OK  "}},
        {"unsolicited lines in between",
         "RDY\r\n+CPIN: READY\r\n+RPAR: 1\r\nOK\r\n",
         {"RDY", "+CPIN: READY", "+RPAR: 1", "OK"}},
        {"NUL is data", std::string("a\0b\r", 4), {std::string("a\0b", 3)}},
        {"longest line", std::string(2048, 'x') + "\r", {std::string(2048, 'x')}},
    };
    return cases;
}

TEST(LineFramer, FramesTheSameLinesWholeByteByByteAndInRandomChunks) {
    for (const FramingCase& c : FramingCases()) {
        SCOPED_TRACE(c.name);
        const Framed whole = FrameInChunks(c.bytes, {c.bytes.size() + 1});
        EXPECT_EQ(whole.lines, c.lines);
        EXPECT_TRUE(whole.faults.empty());
        EXPECT_TRUE(whole.completed);

        EXPECT_EQ(FrameInChunks(c.bytes, {1}).lines, c.lines);

        for (unsigned seed : {1u, 7u, 42u, 1234u}) {
            std::mt19937 rng(seed);
            std::uniform_int_distribution<std::size_t> size(1, 9);
            std::vector<std::size_t> chunks(32);
            for (auto& n : chunks) {
                n = size(rng);
            }
            EXPECT_EQ(FrameInChunks(c.bytes, chunks).lines, c.lines) << "seed " << seed;
        }
    }
}

TEST(LineFramer, ALineLongerThanTheBufferStopsTheReadWithOverflow) {
    const std::string bytes = std::string(2049, 'x') + "\rOK\r";
    for (std::size_t chunk : {std::size_t{2048}, std::size_t{1}, std::size_t{5000}}) {
        const Framed f = FrameInChunks(bytes, {chunk});
        EXPECT_FALSE(f.completed);
        EXPECT_EQ(f.faults, std::vector<Fault>{Fault::Overflow});
        EXPECT_TRUE(f.lines.empty()) << "the rest of the read is dropped";
    }
}

TEST(LineFramer, ResetAfterAFaultStartsClean) {
    std::vector<std::string> lines;
    std::vector<Fault> faults;
    LineFramer framer([&](std::string l) { lines.push_back(std::move(l)); },
                      [&](Fault f) { faults.push_back(f); });
    EXPECT_FALSE(framer.Feed(std::string(2049, 'x')));
    framer.Reset();
    EXPECT_TRUE(framer.Feed("\r\nOK\r\n"));
    EXPECT_EQ(lines, std::vector<std::string>{"OK"});
    EXPECT_EQ(faults.size(), 1u);
}

TEST(LineFramer, ALineNotificationWithoutALineReportsNoData) {
    std::vector<std::string> lines;
    std::vector<Fault> faults;
    LineFramer framer([&](std::string l) { lines.push_back(std::move(l)); },
                      [&](Fault f) { faults.push_back(f); });
    framer.OnRecvLine();
    ASSERT_TRUE(framer.Feed("OK\r"));
    framer.OnRecvLine();  // the line was taken already
    EXPECT_EQ(lines, std::vector<std::string>{"OK"});
    EXPECT_EQ(faults, (std::vector<Fault>{Fault::NoData, Fault::NoData}));
}

TEST(LineFramer, FramesIntoTheChannelsBuffers) {
    SerialPort port;
    std::vector<std::string> lines;
    LineFramer framer(
        port, [&](std::string l) { lines.push_back(std::move(l)); }, [](Fault) {});
    SerialPort::RecvBuffer* firstFill = port.m_pFillBuffer;
    ASSERT_TRUE(framer.Feed("+RPAR: 7\r\nO"));
    EXPECT_EQ(lines, std::vector<std::string>{"+RPAR: 7"});
    EXPECT_NE(port.m_pFillBuffer, firstFill) << "closing a line swaps the buffers";
    EXPECT_EQ(port.m_spareReleased, 1) << "the completed line was taken";

    // A spare buffer that was never released blocks the next line.
    port.m_spareReleased = 0;
    std::vector<Fault> faults;
    LineFramer blocked(
        port, [](std::string) {}, [&](Fault f) { faults.push_back(f); });
    EXPECT_FALSE(blocked.Feed("OK\r"));
    EXPECT_EQ(faults, std::vector<Fault>{Fault::SwapFailed});
}

}  // namespace
}  // namespace oxt
