// bqctl against hostile gateways and a broken environment: a flood that stops
// reading, bytes that are not UTF-8, control characters, a device whose values
// cannot be restored, a full disk, a closed output, a thread limit and endless
// input. Each ends in time with its documented status; no backup is lost.
#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <sstream>

#include "BqctlRun.h"
#include "tests/support/GatewaySimProcess.h"
#include "tests/support/LoopbackListener.h"
#include "tests/support/ScriptedGateway.h"
#include "tests/support/TempDir.h"

namespace {

std::string ReadFile(const std::string& path) {
    std::ifstream file(path, std::ios::binary);
    std::ostringstream text;
    text << file.rdbuf();
    return text.str();
}

size_t FilesIn(const std::string& folder) {
    size_t count = 0;
    for (const auto& entry : std::filesystem::directory_iterator(folder))
        count += entry.is_regular_file();
    return count;
}

std::vector<nlohmann::json> JsonLines(const std::string& text) {
    std::vector<nlohmann::json> lines;
    std::istringstream stream(text);
    for (std::string line; std::getline(stream, line);)
        if (!line.empty() && line[0] == '{') lines.push_back(nlohmann::json::parse(line));
    return lines;
}

std::string Inventory(const std::vector<int32_t>& ports) {
    std::string text = "host,port,gateway\n";
    for (const int32_t port : ports)
        text += "127.0.0.1," + std::to_string(port) + ",2001\n";
    return text;
}

// bqctl under /bin/sh, after `setup`, with `redirect` applied to its output.
BqctlRun RunInShell(const std::string& setup, const std::vector<std::string>& args,
                    const std::string& redirect = "") {
    return RunBqctlThrough({"sh", "-c", setup + " exec \"$0\" \"$@\" " + redirect}, args);
}

// No file may grow past 0 bytes, and the attempt fails with EFBIG instead of a
// signal: the write failure of a full disk, for this process alone.
const std::string NoFileSpace = "trap '' XFSZ; ulimit -f 0;";

// A gateway that floods short lines and never reads fills bqctl's send
// buffer with the returns it answers them with. Whether that happens before
// the timeout is up to the machine's speed: bqctl ends either way, with
// "Send timed out" (3) or without the answers (1), and a fleet goes on.
TEST(BqctlHostile, AFloodingGatewayThatStopsReadingEndsWithinTheTimeout) {
    GatewayScript script;
    script.Flood = true;
    ScriptedGateway flood(script);
    GatewaySimProcess sim;
    BqctlRun run = RunBqctl(At(flood.Port(), {"--timeout", "3", "info"}));
    EXPECT_TRUE(run.Exit == 3 || run.Exit == 1) << run.Exit << " " << run.Err;

    TempDir dir;
    dir.Write("inventory.csv", Inventory({flood.Port(), sim.Port()}));
    run = RunBqctl({"--timeout", "3", "fleet", dir.Path("inventory.csv"), "info"});
    EXPECT_TRUE(run.Exit == 3 || run.Exit == 1) << run.Exit << " " << run.Err;
    const std::vector<nlohmann::json> lines = JsonLines(run.Out);
    ASSERT_EQ(lines.size(), 2U) << run.Out;
    EXPECT_EQ(lines[0]["status"], run.Exit);
    EXPECT_EQ(lines[1]["status"], 0);
}

// E0 E1 are "аб" in Windows-1251; an escape is shown, not obeyed.
TEST(BqctlHostile, DeviceTextIsConvertedFromItsCodePageAndItsControlsEscaped) {
    GatewayScript script;
    script.Memory["01 00 08 00"] = "\xE0\xE1 11 22 33 44 55 66 77";
    script.Memory["87 00 01 00"] = "\x1B[";
    ScriptedGateway gateway(script);
    BqctlRun run = RunBqctl(At(gateway.Port(), {"info"}));
    EXPECT_EQ(run.Exit, 0) << run.Err;
    EXPECT_NE(run.Out.find("type:     \\x1B[\n"), std::string::npos) << run.Out;
    EXPECT_EQ(run.Out.find('\x1B'), std::string::npos);

    run = RunBqctl(At(gateway.Port(), {"--json", "info"}));
    EXPECT_EQ(run.Exit, 0) << run.Err;
    EXPECT_EQ(nlohmann::json::parse(run.Out)["result"]["mac"], "77665544332211\xD0\xB0\xD0\xB1");

    // The transcript on a terminal: the same conversion, the same escapes.
    run = RunBqctl(At(gateway.Port(), {"-v", "info"}));
    EXPECT_NE(run.Err.find("MEM 01 00 08 00 \xD0\xB0\xD0\xB1 11"), std::string::npos) << run.Err;
    EXPECT_NE(run.Err.find("MEM 87 00 01 00 \\x1B["), std::string::npos) << run.Err;
    EXPECT_EQ(run.Err.find('\x1B'), std::string::npos);

    TempDir dir;
    dir.Write("inventory.csv", Inventory({gateway.Port(), gateway.Port()}));
    ::mkdir(dir.Path("saved").c_str(), 0755);
    run = RunBqctl({"fleet", dir.Path("inventory.csv"), "backup", dir.Path("saved")});
    EXPECT_EQ(run.Exit, 0) << run.Err;
    EXPECT_EQ(JsonLines(run.Out).size(), 2U) << run.Out;
    const nlohmann::json backup = nlohmann::json::parse(
        ReadFile(dir.Path("saved/127.0.0.1_" + std::to_string(gateway.Port()) + "_2001.json")));
    EXPECT_EQ(backup["type"], "\x1B[");
}

TEST(BqctlHostile, ABackupThatRestoreWouldRefuseIsNotWritten) {
    GatewayScript script;
    script.Memory["84 00 04 00"] = "00 00 00 00"; // a mask of no channel
    ScriptedGateway gateway(script);
    TempDir dir;
    const BqctlRun run = RunBqctl(At(gateway.Port(), {"backup", dir.Path("b.json")}));
    EXPECT_EQ(run.Exit, 1);
    EXPECT_NE(run.Err.find("the device's channel"), std::string::npos) << run.Err;
    EXPECT_EQ(FilesIn(dir.Path("")), 0U);
}

// A failed backup leaves the older one as it was and no other file behind:
// a port where nothing listens, and a disk that takes no more bytes.
TEST(BqctlHostile, AFailedBackupKeepsTheOlderOne) {
    GatewaySimProcess sim;
    loopback::ClosedPort closed;
    TempDir dir;
    dir.Write("old.json", "older backup");
    BqctlRun run = RunBqctl(At(closed.Port(), {"backup", dir.Path("new.json")}));
    EXPECT_EQ(run.Exit, 3) << run.Err;
    run = RunInShell(NoFileSpace, At(sim.Port(), {"backup", dir.Path("old.json")}));
    EXPECT_EQ(run.Exit, 4) << run.Out;
    EXPECT_NE(run.Out.find("File too large"), std::string::npos) << run.Out;
    EXPECT_EQ(ReadFile(dir.Path("old.json")), "older backup");
    EXPECT_EQ(FilesIn(dir.Path("")), 1U);

    ::mkdir(dir.Path("saved").c_str(), 0755);
    dir.Write("saved/127.0.0.1_" + std::to_string(sim.Port()) + "_2001.json", "older backup");
    dir.Write("inventory.csv", Inventory({sim.Port(), sim.Port()}));
    run =
        RunInShell(NoFileSpace, {"fleet", dir.Path("inventory.csv"), "backup", dir.Path("saved")});
    EXPECT_EQ(run.Exit, 4) << run.Out;
    EXPECT_EQ(JsonLines(run.Out).size(), 2U) << run.Out;
    EXPECT_EQ(ReadFile(dir.Path("saved/127.0.0.1_" + std::to_string(sim.Port()) + "_2001.json")),
              "older backup");
    EXPECT_EQ(FilesIn(dir.Path("saved")), 1U);
}

TEST(BqctlHostile, OutputThatCannotBeWrittenIsAnError) {
    GatewaySimProcess sim;
    TempDir dir;
    dir.Write("inventory.csv", Inventory({sim.Port()}));
    for (const std::vector<std::string>& args :
         {At(sim.Port(), {"info"}), At(sim.Port(), {"backup", "-"}),
          std::vector<std::string>{"fleet", dir.Path("inventory.csv"), "info"}}) {
        const BqctlRun run = RunInShell("", args, "> /dev/full");
        EXPECT_EQ(run.Exit, 4) << args.back();
        EXPECT_NE(run.Out.find("bqctl: cannot write standard output"), std::string::npos)
            << run.Out;
    }
    // The transcript file: the result is printed, the status says what was lost,
    // unless the run failed otherwise.
    for (const std::vector<std::string>& args :
         {At(sim.Port(), {"--log", "/dev/full", "info"}),
          std::vector<std::string>{"--log", "/dev/full", "fleet", dir.Path("inventory.csv"),
                                   "info"}}) {
        const BqctlRun run = RunBqctl(args);
        EXPECT_EQ(run.Exit, 4) << args.back();
        EXPECT_NE(run.Out.find("7766554433221100"), std::string::npos) << run.Out;
        EXPECT_NE(run.Err.find("bqctl: /dev/full: cannot write the transcript"), std::string::npos)
            << run.Err;
    }
    loopback::ClosedPort closed;
    const BqctlRun run = RunBqctl(At(closed.Port(), {"--log", "/dev/full", "info"}));
    EXPECT_EQ(run.Exit, 3) << run.Err;
}

// No thread can be started: the row fails with a message, the fleet still
// prints every row, nothing aborts.
TEST(BqctlHostile, AThreadLimitFailsTheRowsInsteadOfAborting) {
    GatewaySimProcess sim;
    TempDir dir;
    ::chmod(dir.Path("").c_str(), 0755); // for the user without privileges below
    dir.Write("inventory.csv", Inventory({sim.Port(), sim.Port()}));
    // Root is not held to the limit: as root, the program runs as nobody.
    // LeakSanitizer, in a build with it, needs a thread of its own at exit.
    std::vector<std::string> launcher{"env", "ASAN_OPTIONS=detect_leaks=0", "prlimit", "--nproc=1",
                                      "--"};
    if (::geteuid() == 0)
        launcher.insert(launcher.begin(),
                        {"setpriv", "--reuid=65534", "--regid=65534", "--clear-groups"});
    BqctlRun run = RunBqctlThrough(launcher, At(sim.Port(), {"info"}));
    EXPECT_EQ(run.Exit, 3) << run.Out;
    EXPECT_NE(run.Out.find("bqctl: session failed: "), std::string::npos) << run.Out;
    run = RunBqctlThrough(launcher, {"fleet", dir.Path("inventory.csv"), "info"});
    EXPECT_EQ(run.Exit, 3) << run.Out;
    const std::vector<nlohmann::json> lines = JsonLines(run.Out);
    ASSERT_EQ(lines.size(), 2U) << run.Out;
    EXPECT_EQ(lines[1]["status"], 3);
    EXPECT_NE(run.Out.find("fleet: 0 of 2 workers started"), std::string::npos) << run.Out;
}

TEST(BqctlHostile, EndlessInputAndSecretsInArgumentsAreRefused) {
    BqctlRun run = RunBqctl({"restore", "/dev/zero"});
    EXPECT_EQ(run.Exit, 2);
    EXPECT_EQ(run.Err, "bqctl: /dev/zero: larger than 16384 bytes\n");
    run = RunBqctl({"--proxy", "socks5://ops:S3cret%zz@127.0.0.1:1080", "info"});
    EXPECT_EQ(run.Exit, 2);
    EXPECT_EQ(run.Err,
              "bqctl: --proxy 'socks5://***@127.0.0.1:1080': bad percent escape in the password\n");
}

// A line that went out is not a value the device took.
TEST(BqctlHostile, AWriteThatFailsHalfWaySaysWhichLinesWereSent) {
    GatewaySimProcess sim({"--close-after", "1"});
    const BqctlRun run = RunBqctl(
        At(sim.Port(), {"write", "--address", "33", "--channel", "1A", "--pan-id", "1234"}));
    EXPECT_EQ(run.Exit, 3);
    EXPECT_NE(run.Err.find("(sent: address"), std::string::npos) << run.Err;
}

// Answers cut into pieces of 7 bytes, each piece a chunk of its own.
TEST(BqctlHostile, AnswersSplitAcrossChunksAreTakenWhole) {
    GatewayScript script;
    script.Piece = 7;
    ScriptedGateway gateway(script);
    TempDir dir;
    dir.Write("b.json", "{\"mac\": \"7766554433221100\", \"address\": \"44\", "
                        "\"channel\": \"0B\", \"pan_id\": \"BEEF\"}");
    const BqctlRun run = RunBqctl(At(gateway.Port(), {"restore", dir.Path("b.json")}));
    EXPECT_EQ(run.Exit, 0) << run.Err;
}

// A device that never answers its type can still be written and restored:
// only what is compared is waited for. A lost answer is asked for again.
TEST(BqctlHostile, OnlyTheComparedFieldsAreWaitedForAndALostAnswerIsAskedAgain) {
    GatewayScript script;
    script.Memory.erase("87 00 01 00");
    ScriptedGateway gateway(script);
    BqctlRun run = RunBqctl(At(gateway.Port(), {"write", "--channel", "1A"}));
    EXPECT_EQ(run.Exit, 0) << run.Err;
    run = RunBqctl(At(gateway.Port(), {"--timeout", "2", "info"}));
    EXPECT_EQ(run.Exit, 1);
    EXPECT_EQ(run.Err, "bqctl: no answer within 2 s for type\n");
    loopback::Listener silent;
    run = RunBqctl(At(silent.Port(), {"--timeout", "0.05", "info"}));
    EXPECT_NE(run.Err.find("no answer within 0.05 s"), std::string::npos) << run.Err;

    GatewayScript losing;
    losing.LoseFirstAnswer = {"84 00 04 00"};
    ScriptedGateway forgetful(losing);
    run = RunBqctl(At(forgetful.Port(), {"info"}));
    EXPECT_EQ(run.Exit, 0) << run.Err;
    size_t asked = 0;
    for (const std::string& line : forgetful.Lines())
        asked += line == "< 2001 GET_MEM 84 00 04 00";
    EXPECT_EQ(asked, 2U);
}

} // namespace
