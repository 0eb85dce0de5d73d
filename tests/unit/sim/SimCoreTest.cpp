// Framing, pacing, escapes, state files and the command line of the simulator.
#include <sys/stat.h>

#include <gtest/gtest.h>

#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "LineFramer.h"
#include "OutputPacer.h"
#include "SimOptions.h"
#include "TerminalState.h"
#include "TextEscape.h"

namespace {

using namespace std::chrono_literals;
using oxt::sim::LineFramer;
using oxt::sim::OutputPacer;
using oxt::sim::TerminalState;

// The explicit size keeps embedded NUL bytes, which a plain C-string constructor would cut off at
// the first NUL.
std::string Nul(const char* text, size_t size) {
    return std::string(text, size);
}

// Framing must not depend on how the bytes were cut into chunks.
TEST(LineFramer, SameEventsWhateverTheChunking) {
    // 37 bytes: a 19-byte command, CR, NUL, then AT+RPAR=33 with CR LF, and finally AT with CR CR.
    const std::string stream = Nul("AT+WPAR=9996,\"1234\"\r\0AT+RPAR=33\r\nAT\r\r", 37);
    // Chunks of 1, 2 and 5 bytes split the CR NUL, CR LF and CR CR pairs across Feed calls, while
    // 100 feeds everything at once.
    for (size_t chunk : {1u, 2u, 5u, 100u}) {
        LineFramer framer;
        std::vector<std::string> commands;
        std::string raw;
        // The last chunk may be shorter, because substr clamps it to the end of the stream.
        for (size_t i = 0; i < stream.size(); i += chunk) {
            for (const auto& event : framer.Feed(std::string_view(stream).substr(i, chunk))) {
                if (event.kind == LineFramer::Event::Kind::Command) {
                    commands.push_back(event.text);
                }
                // Raw bytes from every event kind are joined, so the check below proves that no
                // byte is lost or repeated.
                raw += event.raw;
            }
        }
        // The LF after a CR yields no command of its own, while the second CR of the final pair
        // ends an empty command.
        EXPECT_EQ(commands, (std::vector<std::string>{"AT+WPAR=9996,\"1234\"", "AT+RPAR=33", "AT", ""}))
            << "chunk " << chunk;
        EXPECT_EQ(raw, stream) << "every byte is reported once, chunk " << chunk;
    }
}

TEST(LineFramer, NulAfterCrIsAStrayEventOfItsOwn) {
    LineFramer framer;
    // 21 bytes: the 20-byte command ending in CR, then one NUL.
    auto events = framer.Feed(Nul("AT+WPAR=9996,\"1234\"\r\0", 21));
    // The NUL does not start the next command; it comes out as an event of its own.
    ASSERT_EQ(events.size(), 2u);
    EXPECT_EQ(events[0].kind, LineFramer::Event::Kind::Command);
    EXPECT_EQ(events[0].raw, "AT+WPAR=9996,\"1234\"\r");
    EXPECT_EQ(events[1].kind, LineFramer::Event::Kind::Stray);
    EXPECT_EQ(events[1].raw, Nul("\0", 1));
}

TEST(LineFramer, LfAndNulInsideACommandAreDropped) {
    LineFramer framer;
    // 13 bytes: AT, LF, +RPAR, NUL, =33, CR. The LF and the NUL vanish from the text.
    auto events = framer.Feed(Nul("AT\n+RPAR\0=33\r", 13));
    ASSERT_EQ(events.size(), 1u);
    EXPECT_EQ(events[0].text, "AT+RPAR=33");
    // A command without its CR yields no event but leaves the framer in the middle of a command.
    EXPECT_TRUE(framer.Feed("AT+R").empty());
    EXPECT_TRUE(framer.InCommand());
}

TEST(LineFramer, BackspaceEditsTheCommand) {
    LineFramer framer;
    // The leading backspace on empty input does nothing, DEL removes the X, and the final
    // backspace removes the 4, giving AT+RPAR=33.
    auto events = framer.Feed("\bAT+RPAX\x7fR=334\b\r");
    ASSERT_EQ(events.size(), 1u);
    EXPECT_EQ(events[0].text, "AT+RPAR=33");
}

TEST(LineFramer, OverlongCommandIsCutAndMarked) {
    LineFramer framer;
    // There are kMaxCommand + 10 bytes before the CR, so the text is cut to kMaxCommand and the
    // event is flagged.
    auto events = framer.Feed(std::string(LineFramer::kMaxCommand + 10, 'A') + "\r");
    ASSERT_EQ(events.size(), 1u);
    EXPECT_TRUE(events[0].overlong);
    EXPECT_EQ(events[0].text.size(), LineFramer::kMaxCommand);
    // The overlong flag does not carry over to the next command.
    EXPECT_FALSE(framer.Feed("AT\r")[0].overlong);
}

// Sends everything the pacer gives at each step in [start, end] and records when each byte left.
std::vector<OutputPacer::Clock::duration> DueOffsets(OutputPacer& pacer,
                                                     OutputPacer::Clock::time_point start) {
    std::vector<OutputPacer::Clock::duration> offsets;
    // Each batch is taken at exactly the moment it becomes due, so the offsets show the pacer's
    // schedule, not the test's real time.
    while (auto due = pacer.NextDue()) {
        std::string bytes = pacer.TakeDue(*due);
        for (size_t i = 0; i < bytes.size(); ++i) {
            // Every byte of one batch gets the same offset.
            offsets.push_back(*due - start);
        }
    }
    return offsets;
}

TEST(OutputPacer, WithoutPacingEverythingIsDueAtOnce) {
    // Baud 0 with no byte delay turns pacing off, so the whole text is due at its enqueue time.
    OutputPacer pacer(0, 0us);
    auto start = OutputPacer::Clock::now();
    pacer.Enqueue("OK\r\n", start);
    EXPECT_EQ(pacer.TakeDue(start), "OK\r\n");
    EXPECT_TRUE(pacer.Empty());
}

TEST(OutputPacer, ByteDelaySpacesBytesAndHandsThemOutOneByOne) {
    // With baud 0 and a 10 ms byte delay, bytes are spaced by the delay alone.
    OutputPacer pacer(0, 10ms);
    auto start = OutputPacer::Clock::now();
    pacer.Enqueue("OK", start);
    pacer.Enqueue("\r\n", start);  // queued behind, not overlapping
    // At start + 1 s all four bytes are overdue, yet TakeDue still hands out just one.
    EXPECT_EQ(pacer.TakeDue(start + 1s), "O") << "one byte per write even when late";
    OutputPacer fresh(0, 10ms);
    fresh.Enqueue("OK\r\n", start);
    // Each byte is due 10 ms after the one before it, giving 0, 10, 20 and 30 ms.
    EXPECT_EQ(DueOffsets(fresh, start), (std::vector<OutputPacer::Clock::duration>{0ms, 10ms, 20ms, 30ms}));
}

TEST(OutputPacer, BaudRateGivesTenBitsPerByte) {
    OutputPacer pacer(9600, 0us);
    // Ten bits per byte at 9600 bit/s is 10/9600 s, which is 1041666.67 ns, truncated to 1041666
    // ns.
    EXPECT_EQ(pacer.ByteTime(), std::chrono::nanoseconds(1041666));
    auto start = OutputPacer::Clock::now();
    pacer.Enqueue("AB", start);
    // The first two bytes finish at about 2.08 ms, so C, queued at 10 ms, starts from its own
    // enqueue time.
    pacer.Enqueue("C", start + 10ms);  // the line was idle in between
    auto byte = pacer.ByteTime();
    // A byte is due when its transmission ends: A at one byte time, B at two, and C one byte time
    // after 10 ms.
    EXPECT_EQ(DueOffsets(pacer, start),
              (std::vector<OutputPacer::Clock::duration>{byte, 2 * byte, 10ms + byte}));
    // Receiving: bytes arriving together finish one byte time apart.
    auto done = pacer.Received(3, start);
    // Three bytes received together at start finish three byte times later.
    EXPECT_EQ(done - start, 3 * byte);
    // One more byte received at the same instant queues behind those three, so reception state
    // carries over between calls.
    EXPECT_EQ(pacer.Received(1, start) - start, 4 * byte);
}

TEST(TextEscape, EveryByteRoundTripsAndControlBytesAreVisible) {
    std::string all;
    // Builds all 256 byte values in order, NUL included.
    for (int byte = 0; byte < 256; ++byte) {
        all += static_cast<char>(byte);
    }
    std::string escaped = oxt::sim::EscapeText(all);
    // No raw CR or LF survives escaping, so an escaped value always fits on one line.
    EXPECT_EQ(escaped.find('\n'), std::string::npos);
    EXPECT_EQ(escaped.find('\r'), std::string::npos);
    EXPECT_EQ(oxt::sim::UnescapeText(escaped), all);
    // CR, LF, NUL and backslash get letter escapes, while ESC becomes \x followed by two uppercase
    // hex digits.
    EXPECT_EQ(oxt::sim::EscapeText(Nul("OK\r\n\0\\\x1b", 7)), "OK\\r\\n\\0\\\\\\x1B");
    // A dangling backslash, an unknown letter, a single hex digit and non-hex digits must each
    // make UnescapeText fail.
    for (const char* bad : {"\\", "\\q", "\\x1", "\\xZZ"}) {
        EXPECT_FALSE(oxt::sim::UnescapeText(bad)) << bad;
    }
}

TEST(TerminalState, DefaultsHoldEveryIdTheProgramReads) {
    auto state = TerminalState::Defaults();
    // Inclusive id ranges that Defaults must fill.
    std::vector<std::pair<int, int>> ranges = {
        {2, 2},         {5, 5},         {32, 35},       {1000, 1001},   {3000, 3050},   {4000, 4050},
        {5000, 5000},   {6000, 6005},   {7000, 7001},   {8000, 8050},   {9000, 9050},   {9200, 9200},
        {9400, 9400},   {9500, 9500},   {9600, 9600},   {9610, 9610},   {9620, 9620},   {9630, 9630},
        {16207, 16210}, {16512, 16513}, {16515, 16517}, {16539, 16551}, {16553, 16553}, {16560, 16560},
        {17000, 17599}, {18000, 18002}, {18004, 18007}};
    for (const auto& [first, last] : ranges) {
        for (int id = first; id <= last; ++id) {
            EXPECT_TRUE(state.params.count(id)) << id;
        }
    }
    // 3051 lies just past 3000–3050, and 18003 is the gap between 18000–18002 and 18004–18007.
    for (int id : {1, 9995, 9996, 9999, 3051, 18003}) {
        EXPECT_FALSE(state.params.count(id)) << id;
    }
    EXPECT_EQ(state.params.at(33), "00");
    // 3001 is present with an empty value, which is not the same as being absent.
    EXPECT_EQ(state.params.at(3001), "");
    EXPECT_EQ(state.params.at(18002), "75");
    EXPECT_EQ(state.softwarePassword, "1234");
}

TEST(TerminalState, SerializeAndParseRoundTrip) {
    auto state = TerminalState::Defaults();
    // The values below carry a space, '=', quotes, commas, backslashes and CR LF, so Serialize
    // must escape them for the round trip to hold.
    state.softwarePassword = "98 76";
    state.pin = "4321";
    state.callWaiting = true;
    state.forwards[2] = {true, "+55860", 145};
    state.noReplyTime = 25;
    state.clockOffset = 12345;
    state.clockZone = "+08";
    state.firmwareVersion = "B9=x";
    state.params[3001] = "a\"b,c\\d\r\ne";
    state.params[16550] = "01";

    TerminalState loaded = TerminalState::Defaults();
    std::string error;
    ASSERT_TRUE(loaded.Parse(state.Serialize(), &error)) << error;
    // Comparing the two serialized texts checks every field at once, not only the ones asserted
    // below.
    EXPECT_EQ(loaded.Serialize(), state.Serialize());
    EXPECT_EQ(loaded.params.at(3001), "a\"b,c\\d\r\ne");
    EXPECT_EQ(loaded.forwards[2].number, "+55860");
    EXPECT_EQ(loaded.forwards[2].type, 145);
}

TEST(TerminalState, ParseRefusesBrokenFiles) {
    // Each line fails for one reason: a line with no '=', an unknown key, a non-boolean, a
    // non-numeric id, an out-of-range id, a forward slot past the last one, an unknown forward
    // field, or a bad escape.
    for (const char* text : {"nonsense\n", "colour=blue\n", "call_waiting=yes\n", "param.x=1\n",
                             "param.70000=1\n", "forward4.number=1\n", "forward0.colour=1\n", "pin=\\q\n"}) {
        auto state = TerminalState::Defaults();
        std::string error;
        EXPECT_FALSE(state.Parse(text, &error)) << text;
        // The error must name the line where parsing stopped.
        EXPECT_NE(error.find("line 1"), std::string::npos) << error;
    }
}

TEST(TerminalState, SaveIsPrivateAndLoadOfAMissingFileKeepsDefaults) {
    // The process id in the directory name keeps concurrent runs apart.
    auto dir = std::filesystem::temp_directory_path() / ("oxt-sim-state-" + std::to_string(::getpid()));
    std::filesystem::create_directories(dir);
    auto path = (dir / "state.txt").string();

    auto state = TerminalState::Defaults();
    std::string error;
    // Loading a missing file succeeds and leaves the defaults unchanged.
    ASSERT_TRUE(state.Load(path, &error)) << error;
    EXPECT_EQ(state.Serialize(), TerminalState::Defaults().Serialize());

    state.params[33] = "01";
    ASSERT_TRUE(state.Save(path, &error)) << error;
    struct stat st {};
    ASSERT_EQ(::stat(path.c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 0777, 0600u);
    // Save leaves no path + ".tmp" file behind once it returns.
    EXPECT_FALSE(std::filesystem::exists(path + ".tmp"));

    auto loaded = TerminalState::Defaults();
    ASSERT_TRUE(loaded.Load(path, &error)) << error;
    EXPECT_EQ(loaded.params.at(33), "01");
    std::filesystem::remove_all(dir);
}

TEST(SimOptions, ParsesValuesInBothForms) {
    // Values come both as the next argument and after '=', as in --baud=9600.
    auto parsed = oxt::sim::ParseSimOptions({"--link", "./oxt-terminal", "--baud=9600", "--param", "18002=80",
                                             "--refuse-id", "9996:write", "--drop", "3:final", "--garble",
                                             "4:2", "--unsolicited", "*:+CPIN: READY", "--overlong", "5",
                                             "--exit-after-idle", "1.5", "--echo"});
    ASSERT_TRUE(parsed.options) << parsed.error;
    const auto& options = *parsed.options;
    EXPECT_EQ(options.link, "./oxt-terminal");
    EXPECT_EQ(options.baud, 9600);
    ASSERT_EQ(options.params.size(), 1u);
    EXPECT_EQ(options.params[0], std::make_pair(18002, std::string("80")));
    ASSERT_EQ(options.faults.refusedIds.size(), 1u);
    EXPECT_FALSE(options.faults.refusedIds[0].reads);
    EXPECT_TRUE(options.faults.refusedIds[0].writes);
    EXPECT_EQ(options.faults.drops[0].which, oxt::sim::LineFault::Which::Final);
    EXPECT_EQ(options.faults.garbles[0].line, 2);
    // The "*" in "*:+CPIN: READY" is stored as 0.
    EXPECT_EQ(options.faults.unsolicited[0], std::make_pair(0, std::string("+CPIN: READY")));
    // --overlong 5 without a length gets a length of 4096.
    EXPECT_EQ(options.faults.overlong[0], std::make_pair(5, 4096));
    EXPECT_EQ(options.exitAfterIdle, 1.5);
    EXPECT_TRUE(options.faults.echo);
}

TEST(SimOptions, RefusesBadCommandLines) {
    // Each entry fails for one reason: an unknown option, a missing or out-of-range value, a bad
    // field, a value given to a flag, or a bare argument.
    const std::vector<std::vector<std::string>> bad = {{"--bogus"},
                                                       {"--baud"},
                                                       {"--baud", "0"},
                                                       {"--latency", "-5"},
                                                       {"--drop", "x"},
                                                       {"--drop", "1:last"},
                                                       {"--refuse-id", "5-2"},
                                                       {"--refuse-id", "5:both"},
                                                       {"--param", "=1"},
                                                       {"--overlong", "1:0"},
                                                       {"--noise", "1:0"},
                                                       {"--late", "3"},
                                                       {"--unsolicited", "0:RDY"},
                                                       {"--exit-after-idle", "0"},
                                                       {"--verbose=yes"},
                                                       {"stray"}};
    for (const auto& args : bad) {
        auto parsed = oxt::sim::ParseSimOptions(args);
        EXPECT_FALSE(parsed.options) << args[0];
        EXPECT_FALSE(parsed.error.empty()) << args[0];
    }
    // --help sets help instead of counting as an error.
    EXPECT_TRUE(oxt::sim::ParseSimOptions({"--help"}).help);
}

}  // namespace
