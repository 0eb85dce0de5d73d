// The running simulator, seen from the program's side of a real pseudo-terminal.
#include <fcntl.h>
#include <poll.h>
#include <sys/wait.h>
#include <termios.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <cerrno>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

#include "support/SimProcess.h"

namespace {

using namespace std::chrono_literals;
using oxt::test::SimProcess;
using oxt::test::TranscriptEntry;
using Clock = std::chrono::steady_clock;

// A minimal program side: opens the device raw, writes commands, reads CR LF lines.
class PtyClient {
  public:
    // The device is opened non-blocking so reads never stall, and raw mode passes CR, LF and NUL
    // through unchanged. A failed open leaves m_fd at -1, which IsOpen reports.
    explicit PtyClient(const std::string& path) {
        m_fd = ::open(path.c_str(), O_RDWR | O_NOCTTY | O_NONBLOCK | O_CLOEXEC);
        if (m_fd >= 0) {
            termios tio{};
            tcgetattr(m_fd, &tio);
            cfmakeraw(&tio);
            tcsetattr(m_fd, TCSANOW, &tio);
        }
    }
    ~PtyClient() {
        if (m_fd >= 0) {
            ::close(m_fd);
        }
    }
    bool IsOpen() const { return m_fd >= 0; }

    // A fatal assertion here returns from Send only, so the calling test carries on.
    void Send(const std::string& bytes) {
        ASSERT_EQ(::write(m_fd, bytes.data(), bytes.size()), static_cast<ssize_t>(bytes.size()));
    }

    // Reads until the answer holds a final result line (OK, ERROR, +CME ERROR) or the time-out.
    std::vector<std::string> ReadAnswer(std::chrono::milliseconds timeout = 5000ms) {
        // Stops once the last line is OK or ERROR, or begins with +CME ERROR:. Lines before it,
        // such as +RPAR values, are kept.
        return ReadUntil(
            [](const std::vector<std::string>& lines) {
                return !lines.empty() && (lines.back() == "OK" || lines.back() == "ERROR" ||
                                          lines.back().rfind("+CME ERROR:", 0) == 0);
            },
            timeout);
    }

    std::vector<std::string> ReadLines(size_t count, std::chrono::milliseconds timeout = 5000ms) {
        // Stops once at least count lines have arrived, for answers with more than one final line.
        return ReadUntil([count](const std::vector<std::string>& lines) { return lines.size() >= count; },
                         timeout);
    }

    // Raw chunks as read() returned them, until total bytes arrived.
    std::vector<std::string> ReadChunks(size_t total, std::chrono::milliseconds timeout = 10000ms) {
        std::vector<std::string> chunks;
        size_t got = 0;
        auto deadline = Clock::now() + timeout;
        // Wait bounds each step by the time left. End of file, or any read error other than EAGAIN
        // and EINTR, stops the loop early.
        while (got < total && Wait(deadline)) {
            char buffer[256];
            ssize_t n = ::read(m_fd, buffer, sizeof buffer);
            if (n > 0) {
                // Chunks are kept exactly as read returned them, so the tests can see how the
                // output was paced.
                chunks.emplace_back(buffer, static_cast<size_t>(n));
                got += static_cast<size_t>(n);
            } else if (n == 0 || (errno != EAGAIN && errno != EINTR)) {
                break;
            }
        }
        return chunks;
    }

    // True when the device reports a hang-up (the simulator closed its side) within the time-out.
    bool WaitForHangUp(std::chrono::milliseconds timeout = 5000ms) {
        auto deadline = Clock::now() + timeout;
        // Polls in 50 ms slices until the deadline.
        while (Clock::now() < deadline) {
            pollfd pfd{m_fd, POLLIN, 0};
            if (::poll(&pfd, 1, 50) > 0) {
                // POLLHUP or POLLERR means the simulator's side is gone.
                if ((pfd.revents & (POLLHUP | POLLERR)) != 0) {
                    return true;
                }
                char buffer[256];
                // Bytes still arriving are read and discarded. A read of 0, or an EIO error, also
                // counts as a hang-up.
                ssize_t n = ::read(m_fd, buffer, sizeof buffer);
                if (n == 0 || (n < 0 && errno == EIO)) {
                    return true;
                }
            }
        }
        return false;
    }

    // Whether any byte is waiting right now (no waiting).
    bool HasPendingBytes() {
        pollfd pfd{m_fd, POLLIN, 0};
        // A timeout of 0 makes poll return at once.
        return ::poll(&pfd, 1, 0) > 0 && (pfd.revents & POLLIN) != 0;
    }

  private:
    bool Wait(Clock::time_point deadline) {
        // The time left is truncated to whole milliseconds, so less than 1 ms counts as expired.
        auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now()).count();
        if (left <= 0) {
            return false;
        }
        pollfd pfd{m_fd, POLLIN, 0};
        return ::poll(&pfd, 1, static_cast<int>(left)) > 0;
    }

    template <typename Pred>
    std::vector<std::string> ReadUntil(Pred done, std::chrono::milliseconds timeout) {
        std::vector<std::string> lines;
        auto deadline = Clock::now() + timeout;
        // done is checked before each read, so lines that already satisfy it end the call without
        // waiting.
        while (!done(lines) && Wait(deadline)) {
            char buffer[512];
            ssize_t n = ::read(m_fd, buffer, sizeof buffer);
            if (n <= 0) {
                if (n < 0 && (errno == EAGAIN || errno == EINTR)) {
                    continue;
                }
                break;
            }
            // Partial lines stay in m_pending across reads and across calls. A line split over two
            // reads is joined, and the start of a later answer is not lost.
            m_pending.append(buffer, static_cast<size_t>(n));
            size_t end;
            while ((end = m_pending.find("\r\n")) != std::string::npos) {
                lines.push_back(m_pending.substr(0, end));
                // Removes the line and its CR LF. A bare CR or LF stays in the text.
                m_pending.erase(0, end + 2);
            }
        }
        return lines;
    }

    int m_fd = -1;
    // Bytes after the last CR LF, held until the rest of their line arrives.
    std::string m_pending;
};

using Lines = std::vector<std::string>;

TEST(SimulatorOverPty, LoginPasswordWithTrailingNulIsAcceptedAndTranscribed) {
    SimProcess sim;
    ASSERT_TRUE(sim.Started());
    PtyClient client(sim.PtyPath());
    ASSERT_TRUE(client.IsOpen());

    // The login writes the command, CR and a NUL in one go: 17 bytes plus the password.
    client.Send(std::string("AT+WPAR=9996,\"1234\"\r\0", 21));
    // The NUL after the CR gets no answer, so only the command's OK comes back.
    EXPECT_EQ(client.ReadAnswer(), Lines({"OK"}));

    // Waits until the last transcript entry is the NUL, so the dialogue check below sees every
    // entry.
    ASSERT_TRUE(sim.WaitForTranscript([](const std::vector<TranscriptEntry>& entries) {
        return !entries.empty() && entries.back().text == std::string(1, '\0');
    }));
    auto entries = sim.Transcript();
    std::vector<std::pair<char, std::string>> dialogue;
    for (const auto& entry : entries) {
        // Entries marked '#' are the simulator's notes, not bytes on the line.
        if (entry.direction != '#') {
            dialogue.emplace_back(entry.direction, entry.text);
        }
    }
    EXPECT_EQ(dialogue, (std::vector<std::pair<char, std::string>>{
                            {'<', "AT+WPAR=9996,\"1234\"\r"}, {'>', "OK\r\n"}, {'<', std::string(1, '\0')}}));
    // Commands lists only the framed command, without the stray NUL.
    EXPECT_EQ(sim.Commands(), Lines({"AT+WPAR=9996,\"1234\""}));
}

TEST(SimulatorOverPty, WriteAccessGuardsParameterWrites) {
    // The software password is 5678, so the default 1234 is refused below.
    SimProcess sim({"--password", "5678"});
    ASSERT_TRUE(sim.Started());
    PtyClient client(sim.PtyPath());

    client.Send("AT+WPAR=33,\"01\"\r");
    EXPECT_EQ(client.ReadAnswer(), Lines({"ERROR"})) << "write without write access";
    client.Send("AT+WPAR=9996,\"1234\"\r");
    EXPECT_EQ(client.ReadAnswer(), Lines({"ERROR"})) << "wrong software password";
    client.Send("AT+WPAR=9996,\"5678\"\r");
    EXPECT_EQ(client.ReadAnswer(), Lines({"OK"}));
    // Parameter values must be quoted.
    client.Send("AT+WPAR=33,01\r");
    EXPECT_EQ(client.ReadAnswer(), Lines({"ERROR"})) << "value without quotes";
    client.Send("AT+WPAR=33,\"01\"\r");
    EXPECT_EQ(client.ReadAnswer(), Lines({"OK"}));
    // 9995 takes no value and ends write access.
    client.Send("AT+WPAR=9995\r");
    EXPECT_EQ(client.ReadAnswer(), Lines({"OK"}));
    client.Send("AT+WPAR=35,\"01\"\r");
    EXPECT_EQ(client.ReadAnswer(), Lines({"ERROR"})) << "write after quitting write mode";

    EXPECT_EQ(sim.State().at("param.33"), "01");
    // 35 keeps its default of 00 because its write was refused.
    EXPECT_EQ(sim.State().at("param.35"), "00");
}

TEST(SimulatorOverPty, ReadAnswersValueThenOk) {
    // --param overrides the default 75 of id 18002.
    SimProcess sim({"--param", "18002=81"});
    ASSERT_TRUE(sim.Started());
    PtyClient client(sim.PtyPath());

    client.Send("AT+RPAR=18002\r");
    EXPECT_EQ(client.ReadAnswer(), Lines({"+RPAR: 81", "OK"}));
    // 05 is read as id 5, so leading zeros are accepted.
    client.Send("AT+RPAR=05\r");
    EXPECT_EQ(client.ReadAnswer(), Lines({"+RPAR: 00", "OK"}));
    client.Send("AT+RPAR=3050\r");
    // An empty value reads back as EMPTY.
    EXPECT_EQ(client.ReadAnswer(), Lines({"+RPAR: EMPTY", "OK"}));
    client.Send("AT+RPAR=4242\r");
    // 4242 is not a known id, so the read answers ERROR.
    EXPECT_EQ(client.ReadAnswer(), Lines({"ERROR"}));
}

TEST(SimulatorOverPty, PinChangeAnswersTwoFinalLines) {
    SimProcess sim({"--pin", "1111", "--param", "16550=01"});
    ASSERT_TRUE(sim.Started());
    PtyClient client(sim.PtyPath());

    client.Send("AT+WPAR=9996,\"1234\"\r");
    ASSERT_EQ(client.ReadAnswer(), Lines({"OK"}));
    // A PIN change answers OK twice, and ReadAnswer would stop at the first one, so ReadLines(2)
    // is used.
    client.Send("AT+WPAR=16548,\"1111\",\"2222\"\r");
    EXPECT_EQ(client.ReadLines(2), Lines({"OK", "OK"}));
    client.Send("AT+WPAR=16553,\"7391\"\r");
    EXPECT_EQ(client.ReadAnswer(), Lines({"OK"}));
    client.Send("AT+WPAR=16548,\"1111\",\"3333\"\r");
    EXPECT_EQ(client.ReadAnswer(), Lines({"ERROR"})) << "the old PIN is no longer valid";
    EXPECT_EQ(sim.State().at("pin"), "2222");
}

TEST(SimulatorOverPty, StateSurvivesRestart) {
    SimProcess sim;
    ASSERT_TRUE(sim.Started());
    {
        PtyClient client(sim.PtyPath());
        // Logs in, stores a value, changes the software password to 9876 through id 1, registers a
        // call forward and turns call waiting on. The client closes before the restart.
        for (const char* command :
             {"AT+WPAR=9996,\"1234\"\r", "AT+WPAR=3001,\"5551234\"\r",
              "AT+WPAR=1,\"1234\",\"9876\",\"9876\"\r", "AT+CCFC=0,3,\"+3512345\",145\r", "AT+CCWA=1,1\r"}) {
            client.Send(command);
            ASSERT_EQ(client.ReadAnswer(), Lines({"OK"})) << command;
        }
    }
    // The values below must come from the first run, so the state is kept across the restart.
    ASSERT_TRUE(sim.Restart());
    PtyClient client(sim.PtyPath());
    client.Send("AT+RPAR=3001\r");
    EXPECT_EQ(client.ReadAnswer(), Lines({"+RPAR: 5551234", "OK"}));
    client.Send("AT+CCFC=0,2\r");
    EXPECT_EQ(client.ReadAnswer(), Lines({"+CCFC: 1,1,\"+3512345\",145", "OK"}));
    client.Send("AT+CCWA=1,2\r");
    EXPECT_EQ(client.ReadAnswer(), Lines({"+CCWA: 1,1", "OK"}));
    client.Send("AT+WPAR=9996,\"1234\"\r");
    // The old password no longer works after the restart, while the new one does.
    EXPECT_EQ(client.ReadAnswer(), Lines({"ERROR"}));
    client.Send("AT+WPAR=9996,\"9876\"\r");
    EXPECT_EQ(client.ReadAnswer(), Lines({"OK"}));
    // The transcript of both runs is in one file.
    EXPECT_EQ(sim.Commands().size(), 10u);
}

TEST(SimulatorOverPty, FallsSilentAfterNCommands) {
    // The simulator answers the first command only.
    SimProcess sim({"--silent-after", "1"});
    ASSERT_TRUE(sim.Started());
    PtyClient client(sim.PtyPath());

    client.Send("AT\r");
    EXPECT_EQ(client.ReadAnswer(), Lines({"OK"}));
    client.Send("AT+RPAR=33\r");
    // The simulator notes the silence before it would have answered; after that nothing may come.
    ASSERT_TRUE(sim.WaitForTranscript([](const std::vector<TranscriptEntry>& entries) {
        return !entries.empty() && entries.back().direction == '#' &&
               entries.back().text.find("silent") != std::string::npos;
    }));
    EXPECT_FALSE(client.HasPendingBytes());
    // SentLines confirms that only the first OK went out.
    EXPECT_EQ(sim.SentLines(), Lines({"OK"}));
}

TEST(SimulatorOverPty, HangsUpAfterNCommands) {
    // --link port names the device through a link in sim.Dir, which must be gone after exit.
    SimProcess sim({"--hangup-after", "1", "--link", "port"});
    ASSERT_TRUE(sim.Started());
    PtyClient client(sim.PtyPath());

    client.Send("AT\r");
    EXPECT_EQ(client.ReadAnswer(), Lines({"OK"}));
    client.Send("AT+RPAR=33\r");
    // The second command triggers the hang-up.
    EXPECT_TRUE(client.WaitForHangUp());
    // A hang-up ends the simulator with exit status 0.
    EXPECT_EQ(sim.WaitForExit(5000ms), 0);
    EXPECT_FALSE(std::filesystem::exists(std::filesystem::path(sim.Dir()) / "port"));
}

TEST(SimulatorOverPty, SendsAnswersByteByByte) {
    // With a byte delay set, the bytes of OK CR LF are written one at a time.
    SimProcess sim({"--byte-delay", "200"});
    ASSERT_TRUE(sim.Started());
    PtyClient client(sim.PtyPath());

    client.Send("AT\r");
    auto chunks = client.ReadChunks(4);
    std::string all;
    for (const auto& chunk : chunks) {
        all += chunk;
    }
    EXPECT_EQ(all, "OK\r\n");
    ASSERT_FALSE(chunks.empty());
    // The first byte must arrive alone. Later bytes may merge if the reader falls behind, so only
    // more than one chunk is required.
    EXPECT_EQ(chunks.front().size(), 1u) << "the first byte comes alone";
    EXPECT_GT(chunks.size(), 1u);
}

TEST(SimulatorOverPty, BaudRateDeliversAtWirePace) {
    // 300 bit/s: 33 ms per byte, so the answer cannot arrive in one piece.
    SimProcess sim({"--baud", "300"});
    ASSERT_TRUE(sim.Started());
    PtyClient client(sim.PtyPath());

    client.Send("AT\r");
    auto chunks = client.ReadChunks(4);
    std::string all;
    for (const auto& chunk : chunks) {
        all += chunk;
    }
    EXPECT_EQ(all, "OK\r\n");
    ASSERT_FALSE(chunks.empty());
    // Four bytes at about 33 ms each take about 133 ms, so the first read sees fewer than four.
    EXPECT_LT(chunks.front().size(), 4u);
}

TEST(SimulatorOverPty, FaultsShapeWhatReachesTheProgram) {
    // Echo repeats each command, command 2 gets an unsolicited line, and command 3's final line is
    // garbled.
    SimProcess sim({"--echo", "--unsolicited", "2:+CPIN: READY", "--garble", "3:final"});
    ASSERT_TRUE(sim.Started());
    PtyClient client(sim.PtyPath());

    client.Send("AT\r");
    // The echoed command arrives as its own line, before the answer.
    EXPECT_EQ(client.ReadAnswer(), Lines({"AT", "OK"}));
    client.Send("AT+RPAR=18002\r");
    // The unsolicited line comes between the value and the final OK.
    EXPECT_EQ(client.ReadAnswer(), Lines({"AT+RPAR=18002", "+RPAR: 75", "+CPIN: READY", "OK"}));
    client.Send("AT\r");
    // The garbled OK arrives as O#, which is not a final result, so lines are counted instead of
    // using ReadAnswer.
    EXPECT_EQ(client.ReadLines(2), Lines({"AT", "O#"}));
    // SentLines records what the simulator wrote after the faults were applied.
    EXPECT_EQ(sim.SentLines(),
              Lines({"AT", "OK", "AT+RPAR=18002", "+RPAR: 75", "+CPIN: READY", "OK", "AT", "O#"}));
}

TEST(SimulatorOverPty, LinkNamesTheDeviceWhileRunning) {
    SimProcess sim({"--link", "./oxt-terminal"});
    ASSERT_TRUE(sim.Started());
    // A relative --link is placed in sim.Dir.
    auto link = std::filesystem::path(sim.Dir()) / "oxt-terminal";
    ASSERT_TRUE(std::filesystem::is_symlink(link));
    // The link points at the pty path itself.
    EXPECT_EQ(std::filesystem::read_symlink(link).string(), sim.PtyPath());

    // The program may open and close the device repeatedly without the simulator noticing.
    for (int round = 0; round < 3; ++round) {
        PtyClient client(link.string());
        client.Send("AT\r");
        EXPECT_EQ(client.ReadAnswer(), Lines({"OK"})) << "round " << round;
    }
}

TEST(SimulatorOverPty, EndsAfterIdleTime) {
    // 0.2 idle seconds with no client, after which the simulator exits with status 0.
    SimProcess sim({"--exit-after-idle", "0.2"});
    ASSERT_TRUE(sim.Started());
    EXPECT_EQ(sim.WaitForExit(10000ms), 0);
}

// Runs the simulator to its end and returns its exit status and output.
struct RunResult {
    int status = -1;
    std::string out;
    std::string err;
};

// Runs the simulator binary through the shell with stdin from /dev/null. Its stdout and stderr go
// to temporary files named by process id, which are read back and then removed.
RunResult RunSimulator(const std::string& args) {
    auto dir = std::filesystem::temp_directory_path();
    auto out = dir / ("oxt-sim-out-" + std::to_string(getpid()));
    auto err = dir / ("oxt-sim-err-" + std::to_string(getpid()));
    std::string command = std::string(OXT_TERMINAL_SIM_PATH) + " " + args + " >" + out.string() + " 2>" +
                          err.string() + " </dev/null";
    RunResult result;
    int status = std::system(command.c_str());
    // A run ended by a signal reports -1.
    result.status = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    auto slurp = [](const std::filesystem::path& path) {
        std::string text;
        // An output file that cannot be opened reads as empty.
        if (FILE* file = std::fopen(path.c_str(), "rb")) {
            char buffer[4096];
            size_t n;
            while ((n = std::fread(buffer, 1, sizeof buffer, file)) > 0) {
                text.append(buffer, n);
            }
            std::fclose(file);
        }
        return text;
    };
    result.out = slurp(out);
    result.err = slurp(err);
    std::filesystem::remove(out);
    std::filesystem::remove(err);
    return result;
}

TEST(SimulatorCommandLine, HelpDocumentsEveryOption) {
    auto result = RunSimulator("--help");
    EXPECT_EQ(result.status, 0);
    for (const char* option : {"--link",      "--state",        "--transcript",   "--exit-after-idle",
                               "--password",  "--pin",          "--param",        "--baud",
                               "--latency",   "--byte-delay",   "--refuse-id",    "--refuse-command",
                               "--cme-error", "--silent-after", "--hangup-after", "--drop",
                               "--garble",    "--unsolicited",  "--overlong",     "--echo",
                               "--verbose",   "--firmware",     "--noise",        "--late",
                               "--refuse-at", "--kill-at",      "Transcript:"}) {
        // Each option, and the Transcript: heading, must appear in the help text on stdout.
        EXPECT_NE(result.out.find(option), std::string::npos) << option;
    }
}

TEST(SimulatorCommandLine, BadOptionsExitWithTwo) {
    // Each run fails for one reason: an unknown option, a missing or non-numeric value, a negative
    // or zero count, a reversed range, a missing position, a value on a flag, a param without '=',
    // kill-at 0 or a bad suffix.
    for (const char* args :
         {"--no-such-option", "--baud", "--baud fast", "--silent-after -1", "--drop 0", "--refuse-id 9-3",
          "--unsolicited RDY", "--echo=1", "--param 33", "--kill-at 0", "--kill-at 2:x"}) {
        auto result = RunSimulator(args);
        EXPECT_EQ(result.status, 2) << args;
        // Errors go to stderr, prefixed with the program name, and stdout stays empty.
        EXPECT_NE(result.err.find("oxt-terminal-sim: "), std::string::npos) << args;
        EXPECT_TRUE(result.out.empty()) << args;
    }
}

}  // namespace
