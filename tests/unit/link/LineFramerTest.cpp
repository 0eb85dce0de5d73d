/*
 * Tests for LineFramer, which turns received bytes into lines ended by CR and reports faults
 * through a second callback. FrameInChunks feeds one input in chosen chunk sizes, and Kinds
 * classifies each line with CCommThread's IsError and IsFinal. The table in FramingCases is
 * checked fed whole, fed one byte at a time and fed in random chunks, and every split must give
 * the same lines. Further tests cover overlong lines, Reset, a line notification with no line
 * waiting, and a handler that feeds the framer again from inside its callback.
 */
#include <gtest/gtest.h>

#include <functional>
#include <random>
#include <string>
#include <vector>

#include "link/CCommThread.h"
#include "link/LineFramer.h"

namespace oxt {
namespace {

using Fault = LineFramer::Fault;

// Holds what one framing run produced. completed turns false only when a Feed call returned false.
struct Framed {
    std::vector<std::string> lines;
    std::vector<Fault> faults;
    bool completed = true;
};

// Feeds the bytes in the given chunk sizes (cycled), stopping at the first feed that reports a fault.
Framed FrameInChunks(const std::string& bytes, const std::vector<std::size_t>& chunks) {
    Framed out;
    // Both callbacks capture out by reference, so the framer must not outlive this call. It
    // doesn't, because it is a local.
    LineFramer framer([&](std::string line) { out.lines.push_back(std::move(line)); },
                      [&](Fault f) { out.faults.push_back(f); });
    std::size_t pos = 0;
    std::size_t i = 0;
    while (pos < bytes.size()) {
        // The chunk index wraps with modulo, and the last chunk is clipped to the bytes left. With
        // 10 bytes and chunks {4}, the feeds are 4, 4 and 2 bytes.
        const std::size_t n = std::min(chunks[i++ % chunks.size()], bytes.size() - pos);
        // The first false return stops the run, so no bytes after that chunk are fed and any lines
        // they hold are never seen.
        if (!framer.Feed(std::string_view(bytes).substr(pos, n))) {
            out.completed = false;
            break;
        }
        pos += n;
    }
    return out;
}

// kinds has one character per expected line, so its length must equal the size of lines.
struct FramingCase {
    const char* name;
    std::string bytes;
    std::vector<std::string> lines;
    // How the engine takes each line: 'o' final OK, 'e' final error, '.' anything else.
    std::string kinds;
};

// IsError is tested before IsFinal, so a line that passes both is marked 'e'. The table's "two
// finals in one read" case yields "oe" this way.
std::string Kinds(const std::vector<std::string>& lines) {
    std::string kinds;
    for (const auto& line : lines) {
        kinds += CCommThread::IsError(line) ? 'e' : CCommThread::IsFinal(line) ? 'o' : '.';
    }
    return kinds;
}

// Turns each '@' into a NUL byte so NUL cases can be written as readable literals. For example,
// "a@b" becomes a, NUL, b.
std::string Nul(std::string text) {
    for (char& c : text) {
        c = c == '@' ? '\0' : c;
    }
    return text;
}

// A function-local static builds the table once, on first use, and every test shares it by
// reference.
const std::vector<FramingCase>& FramingCases() {
    static const std::vector<FramingCase> cases = {
        {"answer and final", "\r\n+RPAR: 12\r\n\r\nOK\r\n", {"+RPAR: 12", "OK"}, ".o"},
        {"CR alone closes", "OK\r", {"OK"}, "o"},
        {"no CR, no line", "OK", {}, ""},
        {"blank lines between lines give nothing", "\r\r\n\n\r\nERROR\r\n\r\n", {"ERROR"}, "e"},
        {"nothing but line ends", "\r\n\r\n\n\r", {}, ""},
        {"CR CR LF endings", "+RPAR: 5\r\r\nOK\r\r\n", {"+RPAR: 5", "OK"}, ".o"},
        {"CR inside an answer splits it", "+RPAR: 1\r2\r", {"+RPAR: 1", "2"}, ".."},
        {"LF inside a line is kept", "ab\ncd\r", {"ab\ncd"}, "."},
        {"LF right after the opening byte is kept", "a\n\r", {"a\n"}, "."},
        {"LF-only endings make no line before a CR", "OK\n\nOK\n", {}, ""},
        {"an LF-ended OK is not an OK", "OK\n\r", {"OK\n"}, "."},
        {"prompt without CR", "> ", {"> "}, "."},
        {"prompt then a line", "> hello\r\n", {"> ", "hello"}, ".."},
        {"prompt then OK", "\r\n> OK\r\n", {"> ", "OK"}, ".o"},
        {"'>' inside a line is ordinary", "a> b\r", {"a> b"}, "."},
        {"'>' followed by text is a normal line", ">x y\r", {">x y"}, "."},
        {"'>' then CR", ">\r", {">"}, "."},
        {"blanks are kept, so a padded OK is no OK", "  OK  \r", {"  OK  "}, "."},
        {"lower-case ok", "\r\nok\r\n", {"ok"}, "o"},
        {"mixed-case Ok", "Ok\r\n", {"Ok"}, "o"},
        {"lower-case error", "\r\nerror\r\n", {"error"}, "e"},
        {"CME error with a code", "\r\n+CME ERROR: 10\r\n", {"+CME ERROR: 10"}, "e"},
        {"CME error without a code", "+CME ERROR:\r\n", {"+CME ERROR:"}, "e"},
        {"lower-case CME error", "+cme error: 3\r\n", {"+cme error: 3"}, "e"},
        {"ERROR with a code is no final", "ERROR: 5\r\n", {"ERROR: 5"}, "."},
        {"data then CME error", "+RPAR: 7\r\n+CME ERROR: 100\r\n", {"+RPAR: 7", "+CME ERROR: 100"}, ".e"},
        {"leading NUL bytes before an answer", Nul("@@\r\nOK\r\n"), {"OK"}, "o"},
        {"NUL bytes right before a line", Nul("@@@+RPAR: 3\r\nOK\r\n"), {"+RPAR: 3", "OK"}, ".o"},
        {"NUL inside a line is data", Nul("a@b\r"), {Nul("a@b")}, "."},
        {"NUL after OK keeps it from being final", Nul("OK@\r"), {Nul("OK@")}, "."},
        {"unsolicited line before an answer",
         "RING\r\n+RPAR: 1\r\nOK\r\n",
         {"RING", "+RPAR: 1", "OK"},
         "..o"},
        {"unsolicited line inside an answer",
         "+RPAR: 1\r\n+CMTI: \"SM\",1\r\nOK\r\n",
         {"+RPAR: 1", "+CMTI: \"SM\",1", "OK"},
         "..o"},
        {"unsolicited line after an answer", "OK\r\n\r\nRING\r\n", {"OK", "RING"}, "o."},
        {"unsolicited lines in between",
         "RDY\r\n+CPIN: READY\r\n+RPAR: 1\r\nOK\r\n",
         {"RDY", "+CPIN: READY", "+RPAR: 1", "OK"},
         "...o"},
        {"echo then answer",
         "AT+RPAR=33\r\r\n+RPAR: 00\r\n\r\nOK\r\n",
         {"AT+RPAR=33", "+RPAR: 00", "OK"},
         "..o"},
        {"echo that contains ERROR",
         "AT+WPAR=3001,\"ERROR\"\r\r\nOK\r\n",
         {"AT+WPAR=3001,\"ERROR\"", "OK"},
         ".o"},
        {"echo of a bare AT", "AT\r\r\nOK\r\n", {"AT", "OK"}, ".o"},
        {"a value that reads OK is data", "+RPAR: OK\r\nOK\r\n", {"+RPAR: OK", "OK"}, ".o"},
        // The protocol cannot tell an information line "OK" from the final result: it ends the answer.
        {"a data line that is exactly OK", "OK\r\n+RPAR: 1\r\nOK\r\n", {"OK", "+RPAR: 1", "OK"}, "o.o"},
        {"empty value", "+RPAR: EMPTY\r\nOK\r\n", {"+RPAR: EMPTY", "OK"}, ".o"},
        {"quoted value with a comma",
         "+CCFC: 1,7,\"5551234\",129\r\nOK\r\n",
         {"+CCFC: 1,7,\"5551234\",129", "OK"},
         ".o"},
        {"bytes with the high bit set", "\xff\xfe\x80\r\nOK\r\n", {"\xff\xfe\x80", "OK"}, ".o"},
        {"two finals in one read", "OK\rERROR\r", {"OK", "ERROR"}, "oe"},
        {"tabs are kept", "\tOK\r", {"\tOK"}, "."},
        {"longest line", std::string(2048, 'x') + "\r", {std::string(2048, 'x')}, "."},
        {"longest data line then OK",
         std::string(2048, 'y') + "\r\nOK\r\n",
         {std::string(2048, 'y'), "OK"},
         ".o"},
    };
    return cases;
}

TEST(LineFramer, FramesTheSameLinesWholeByteByByteAndInRandomChunks) {
    for (const FramingCase& c : FramingCases()) {
        SCOPED_TRACE(c.name);
        // The single chunk is one byte longer than the input, and the clipping in FrameInChunks
        // cuts it to the exact length, so the whole input goes in one Feed.
        const Framed whole = FrameInChunks(c.bytes, {c.bytes.size() + 1});
        EXPECT_EQ(whole.lines, c.lines);
        EXPECT_EQ(Kinds(whole.lines), c.kinds);
        EXPECT_TRUE(whole.faults.empty());
        EXPECT_TRUE(whole.completed);

        // One-byte chunks put the CR and LF of each ending in separate feeds, so the framer must
        // carry what it has seen from one call to the next.
        EXPECT_EQ(FrameInChunks(c.bytes, {1}).lines, c.lines);

        // Fixed seeds keep the random chunk sizes the same on every run. The 32 sizes between 1
        // and 8 are cycled until the input is used up.
        for (unsigned seed : {1u, 7u, 42u, 1234u}) {
            std::mt19937 rng(seed);
            std::uniform_int_distribution<std::size_t> size(1, 8);
            std::vector<std::size_t> chunks(32);
            for (auto& n : chunks) {
                n = size(rng);
            }
            EXPECT_EQ(FrameInChunks(c.bytes, chunks).lines, c.lines) << "seed " << seed;
        }
    }
}

TEST(LineFramer, ALineLongerThanTheBufferIsReportedOnceAndDroppedUpToItsCR) {
    // 64 KiB of noise, then the answer: the answer still comes through, however the bytes arrive.
    const std::string bytes = "+RPAR: 1\r\n" + std::string(64 * 1024, 'x') + "\r\nOK\r\n";
    // The chunk sizes range from one byte to more than the whole input, so the overlong line
    // arrives split in many ways or in one piece.
    for (std::size_t chunk : {std::size_t{2048}, std::size_t{1}, std::size_t{5000}, std::size_t{70000}}) {
        SCOPED_TRACE(chunk);
        const Framed f = FrameInChunks(bytes, {chunk});
        EXPECT_TRUE(f.completed);
        // The 64 KiB line gives exactly one Overflow, however many feeds it spans. The lines on
        // either side of it still come through.
        EXPECT_EQ(f.faults, std::vector<Fault>{Fault::Overflow});
        EXPECT_EQ(f.lines, (std::vector<std::string>{"+RPAR: 1", "OK"}));
    }
    // 2049 and 3000 bytes are both over the 2048-byte line that the table shows is accepted. Each
    // gives its own Overflow, and neither is delivered.
    const Framed twice =
        FrameInChunks(std::string(2049, 'a') + "\r" + std::string(3000, 'b') + "\rOK\r", {7});
    EXPECT_EQ(twice.faults, (std::vector<Fault>{Fault::Overflow, Fault::Overflow}));
    EXPECT_EQ(twice.lines, std::vector<std::string>{"OK"});
}

TEST(LineFramer, ResetAfterAFaultStartsClean) {
    std::vector<std::string> lines;
    std::vector<Fault> faults;
    LineFramer framer([&](std::string l) { lines.push_back(std::move(l)); },
                      [&](Fault f) { faults.push_back(f); });
    // 2049 bytes with no CR overflow inside this Feed, yet the call still returns true.
    EXPECT_TRUE(framer.Feed(std::string(2049, 'x')));
    // After Reset, the leading CR LF that follows closes no leftover of the overflowed line, so
    // only "OK" is delivered.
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
    // No line is waiting, so this notification reports NoData.
    framer.OnRecvLine();
    ASSERT_TRUE(framer.Feed("OK\r"));
    // Feed already delivered "OK" at its CR, so nothing is held and NoData is reported a second
    // time.
    framer.OnRecvLine();  // the line was taken already
    EXPECT_EQ(lines, std::vector<std::string>{"OK"});
    EXPECT_EQ(faults, (std::vector<Fault>{Fault::NoData, Fault::NoData}));
}

// A handler that is slow to give control back may feed the framer again (a nested event loop does):
// the line it holds was released before it was handed on, so the nested line closes without a fault
// and both arrive whole, in order.
TEST(LineFramer, AHandlerThatFeedsAgainGetsEveryLineWholeAndInOrder) {
    std::vector<std::string> lines;
    std::vector<Fault> faults;
    // This is a separate std::function, assigned after the framer exists, because the handler must
    // call Feed on that same framer.
    std::function<void(std::string)> onLine;
    LineFramer framer([&](std::string l) { onLine(std::move(l)); }, [&](Fault f) { faults.push_back(f); });
    onLine = [&](std::string l) {
        const bool first = lines.empty();
        lines.push_back(std::move(l));
        // Only the first line feeds again. Otherwise every nested line would trigger another
        // nested Feed.
        if (first) {
            EXPECT_TRUE(framer.Feed("OK\r"));
        }
    };
    // The nested Feed runs inside this call, after "+RPAR: 7" has been handed out and before the
    // trailing LF is consumed. The expected order shows the nested line arriving second.
    ASSERT_TRUE(framer.Feed("+RPAR: 7\r\n"));
    EXPECT_EQ(lines, (std::vector<std::string>{"+RPAR: 7", "OK"}));
    EXPECT_TRUE(faults.empty());
}

}  // namespace
}  // namespace oxt
