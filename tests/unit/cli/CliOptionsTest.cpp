/*
 * Checks the command-line parser. ParseCliArguments returns a CliParse holding either options or
 * an error text. The tests cover option order, defaults, help and version, test timings, the
 * command-gap range and refused usages. OutputPathFor, which turns a "{port}" pattern into a file
 * per port, is checked as well.
 */
#include <gtest/gtest.h>

#include <optional>

#include "cli/CliOptions.h"
#include "cli/PortResult.h"

namespace oxt {
namespace {

using Args = std::vector<std::string>;

// Options come both before and after the command, in "--opt value" and "--opt=value" form. The two
// --port values are collected into a list in order.
TEST(CliOptions, CommandsAndOptionsAreTakenInAnyOrder) {
    const CliParse parse =
        ParseCliArguments({"--port", "ttyUSB0", "transmit", "--in=site.txt", "--port=/dev/pts/3", "--baud",
                           "115200", "--language", "2", "--forwards", "--json", "--password-file", "-"});
    ASSERT_TRUE(parse.options) << parse.error;
    const CliOptions& o = *parse.options;
    EXPECT_EQ(o.command, CliCommand::Transmit);
    EXPECT_EQ(o.ports, (Args{"ttyUSB0", "/dev/pts/3"}));
    EXPECT_EQ(o.inPath, "site.txt");
    EXPECT_EQ(o.baud, "115200");
    EXPECT_EQ(o.language, kPortuguese);
    EXPECT_TRUE(o.forwards);
    EXPECT_TRUE(o.json);
    // "-" is taken as the password file, and no password value is set.
    EXPECT_FALSE(o.password.value);
    EXPECT_EQ(o.password.file, "-");
}

TEST(CliOptions, DefaultsAreTheLoginDialogsOwn) {
    const CliParse parse = ParseCliArguments({"login", "--port", "ttyS0"});
    ASSERT_TRUE(parse.options) << parse.error;
    EXPECT_EQ(parse.options->baud, "19200");
    EXPECT_EQ(parse.options->language, kEnglish);
    EXPECT_FALSE(parse.options->forwards);
    EXPECT_EQ(parse.options->timing.responseWatchdog, Timing{}.responseWatchdog);
}

TEST(CliOptions, HelpNeedsNothingElse) {
    // Help is accepted even after a command with no --port.
    for (const Args& args : {Args{"--help"}, Args{"-h"}, Args{"receive", "--help"}}) {
        const CliParse parse = ParseCliArguments(args);
        ASSERT_TRUE(parse.options) << parse.error;
        EXPECT_EQ(parse.options->command, CliCommand::Help);
    }
    // The help text lists each outcome as its exit code, two spaces, then "id: meaning".
    for (const OutcomeRow& row : OutcomeTable()) {
        EXPECT_NE(CliHelpText().find(std::to_string(row.exitCode) + "  " + row.id + ": " + row.meaning),
                  std::string::npos)
            << row.id;
    }
}

TEST(CliOptions, VersionNeedsNothingElse) {
    for (const Args& args : {Args{"--version"}, Args{"receive", "--version"}}) {
        const CliParse parse = ParseCliArguments(args);
        ASSERT_TRUE(parse.options) << parse.error;
        EXPECT_EQ(parse.options->command, CliCommand::Version);
    }
    // Flags refuse an "=value" suffix.
    EXPECT_FALSE(ParseCliArguments({"--version=1"}).options) << "a flag takes no value";
}

TEST(CliOptions, TestTimingsShortenTheNamedTiming) {
    const CliParse parse = ParseCliArguments(
        {"login", "--port", "x", "--test-timing", "responseWatchdog=250", "--test-timing", "commandGap=0"});
    ASSERT_TRUE(parse.options) << parse.error;
    // Only the named timings change, in milliseconds; the others keep Timing's defaults.
    EXPECT_EQ(parse.options->timing.responseWatchdog, Timing::ms(250));
    EXPECT_EQ(parse.options->timing.commandGap, Timing::ms(0));
    EXPECT_EQ(parse.options->timing.loginTimer, Timing{}.loginTimer);
    EXPECT_EQ(CliHelpText().find("test-timing"), std::string::npos) << "for tests only, not offered";
}

// Only digits from 0 to 1000 inclusive are accepted, with no unit. Without the option commandGapMs
// stays empty.
TEST(CliOptions, TheCommandGapIsTakenFromZeroToOneSecond) {
    struct Case {
        const char* text;
        std::optional<int> gap;
    };
    const Case cases[] = {{"0", 0},
                          {"20", 20},
                          {"1000", 1000},
                          {"1001", std::nullopt},
                          {"-1", std::nullopt},
                          {"5ms", std::nullopt},
                          {"", std::nullopt}};
    for (const Case& c : cases) {
        const CliParse parse = ParseCliArguments({"login", "--port", "x", "--command-gap", c.text});
        EXPECT_EQ(parse.options.has_value(), c.gap.has_value()) << c.text << ": " << parse.error;
        if (parse.options) {
            EXPECT_EQ(parse.options->commandGapMs, c.gap) << c.text;
        }
    }
    const CliParse none = ParseCliArguments({"login", "--port", "x"});
    ASSERT_TRUE(none.options);
    EXPECT_FALSE(none.options->commandGapMs) << "the stored setting applies";
}

struct BadUsage {
    Args args;
    const char* error;
};

class CliOptionsRefuse : public testing::TestWithParam<BadUsage> {};

// A refused usage gives no options, and its error must contain the expected fragment.
TEST_P(CliOptionsRefuse, WithAReason) {
    const CliParse parse = ParseCliArguments(GetParam().args);
    EXPECT_FALSE(parse.options);
    EXPECT_NE(parse.error.find(GetParam().error), std::string::npos) << parse.error;
}

// Receiving from several ports needs "{port}" in --out, and --verify and --backup belong to
// transmit only.
INSTANTIATE_TEST_SUITE_P(
    CliOptions, CliOptionsRefuse,
    testing::Values(
        BadUsage{{}, "no command"}, BadUsage{{"flash"}, "unknown command flash"},
        BadUsage{{"login", "--port", "x", "--bogus"}, "unknown option --bogus"},
        BadUsage{{"login", "--port", "x", "extra"}, "unexpected argument extra"},
        BadUsage{{"login"}, "no --port given"}, BadUsage{{"login", "--port"}, "--port needs a value"},
        BadUsage{{"login", "--port", "ttyUSB0", "--port", "/dev/ttyUSB0"}, "given twice"},
        BadUsage{{"login", "--port", "x", "--baud", "9601"}, "--baud must be one of 2400, 4800"},
        BadUsage{{"login", "--port", "x", "--baud", "96"}, "--baud must be one of"},
        BadUsage{{"login", "--port", "x", "--language", "4"}, "--language must be 1"},
        BadUsage{{"login", "--port", "x", "--language", "1x"}, "--language must be 1"},
        BadUsage{{"login", "--port", "x", "--json=yes"}, "--json takes no value"},
        BadUsage{{"login", "--port", "x", "--password", "a", "--password-file", "f"}, "exclude"},
        BadUsage{{"receive", "--port", "x"}, "receive needs --out"},
        BadUsage{{"receive", "--port", "x", "--port", "y", "--out", "a.txt"}, "{port}"},
        BadUsage{{"transmit", "--port", "x"}, "needs --in"},
        BadUsage{{"verify", "--port", "x"}, "needs --in"}, BadUsage{{"diff", "--port", "x"}, "needs --in"},
        BadUsage{{"login", "--port", "x", "--test-timing", "nap=5"}, "NAME=MILLISECONDS"},
        BadUsage{{"login", "--port", "x", "--test-timing", "commandGap=-1"}, "NAME=MILLISECONDS"},
        BadUsage{{"verify", "--port", "x", "--in", "a", "--verify"}, "go with transmit only"},
        BadUsage{{"receive", "--port", "x", "--out", "a", "--backup", "b"}, "go with transmit only"},
        BadUsage{{"transmit", "--in", "a"}, "no --port given"},
        BadUsage{{"transmit", "--in", "a", "--units", ""}, "--units needs a value"},
        BadUsage{{"ports", "--report", "r.csv"}, "--report goes with"}));

TEST(CliOptions, OutputPathNamesEachPortByItsFilePrefix) {
    // "{port}" is replaced by the port's file prefix, so each "/" becomes "_2F". A pattern without
    // the placeholder is unchanged.
    EXPECT_EQ(OutputPathFor("site-{port}.txt", "/dev/pts/3"), "site-_2Fdev_2Fpts_2F3.txt");
    EXPECT_EQ(OutputPathFor("{port}/{port}.txt", "ttyUSB0"), "ttyUSB0/ttyUSB0.txt");
    EXPECT_EQ(OutputPathFor("plain.txt", "ttyUSB0"), "plain.txt");
}

// Two terminals whose names a plain replacement would merge still get two files, and a name cannot
// turn "{port}" into a folder of its own.
TEST(CliOptions, OutputPathsOfDistinctPortsAreDistinctFilesInTheGivenFolder) {
    // Escaping keeps names that differ only by "/" versus "_", or by space versus "_", as separate
    // files.
    EXPECT_NE(OutputPathFor("out/{port}", "/x/a_b"), OutputPathFor("out/{port}", "/x/a/b"));
    EXPECT_NE(OutputPathFor("out/{port}", "a b"), OutputPathFor("out/{port}", "a_b"));
    for (const char* port : {"..", ".", "../x", "/"}) {
        const std::string path = OutputPathFor("out/{port}", port);
        // Searching from position 4, past "out/", proves the port added no folder of its own.
        EXPECT_EQ(path.find('/', 4), std::string::npos) << port << " -> " << path;
        EXPECT_NE(path, "out/..");
        EXPECT_NE(path, "out/.");
    }
}

}  // namespace
}  // namespace oxt
