// Defaults kept between runs: the command line beats a --site, which beats
// the environment, which beats the config file; what is in effect is shown
// with the password hidden, and a password from the environment reaches the
// proxy.
#include <gtest/gtest.h>

#include <filesystem>

#include "BqctlRun.h"
#include "tests/support/FakeSocksProxy.h"
#include "tests/support/GatewaySimProcess.h"
#include "tests/support/TempDir.h"

namespace {

const std::string Config = R"(# defaults for every run
host = "file.example"
port = 1001
gateway = "F001"
timeout = 7
[site.north]
host = "north.example"
proxy = "socks5://ops@jump.example:1080"
proxy_password = "s3cret"
)";

// The line of `bqctl config` that shows `key`.
std::string Shown(const std::string& text, const std::string& key) {
    const size_t at = text.find(key + ":");
    return at == std::string::npos ? "" : text.substr(at, text.find('\n', at) - at);
}

TEST(BqctlDefaults, CommandLineBeatsSiteBeatsEnvironmentBeatsFile) {
    TempDir dir;
    dir.Write("config", Config);
    const std::string file = dir.Path("config");
    const std::map<std::string, std::string> environment{{"BQCTL_HOST", "env.example"},
                                                         {"BQCTL_PORT", "2002"}};
    BqctlRun run = RunBqctl({"--config", file, "config"}, environment);
    EXPECT_EQ(run.Exit, 0) << run.Err;
    EXPECT_NE(Shown(run.Out, "host").find("env.example"), std::string::npos) << run.Out;
    EXPECT_NE(Shown(run.Out, "host").find("from environment BQCTL_HOST"), std::string::npos);
    EXPECT_NE(Shown(run.Out, "port").find("2002"), std::string::npos) << run.Out;
    EXPECT_NE(Shown(run.Out, "gateway").find("F001"), std::string::npos) << run.Out;
    EXPECT_NE(Shown(run.Out, "timeout").find("from " + file), std::string::npos) << run.Out;
    EXPECT_NE(Shown(run.Out, "proxy").find("none"), std::string::npos) << run.Out;

    run = RunBqctl({"--config", file, "--site", "north", "--gateway", "c001", "--show-config"},
                   environment);
    EXPECT_EQ(run.Exit, 0) << run.Err;
    EXPECT_NE(Shown(run.Out, "host").find("north.example"), std::string::npos) << run.Out;
    EXPECT_NE(Shown(run.Out, "port").find("2002"), std::string::npos) << run.Out;
    EXPECT_NE(Shown(run.Out, "gateway").find("c001"), std::string::npos) << run.Out;
    EXPECT_NE(Shown(run.Out, "gateway").find("from command line"), std::string::npos);
    EXPECT_NE(Shown(run.Out, "proxy_password").find("(hidden)"), std::string::npos) << run.Out;
    EXPECT_EQ(run.Out.find("s3cret"), std::string::npos) << run.Out;

    run = RunBqctl({"--proxy", "socks5://ops:pw@jump:1080", "config"},
                   {{"ALL_PROXY", "socks5://other:1"}});
    EXPECT_NE(Shown(run.Out, "proxy").find("socks5://ops:****@jump:1080"), std::string::npos)
        << run.Out;
    EXPECT_EQ(run.Out.find("pw@"), std::string::npos) << run.Out;
    run = RunBqctl({"config"}, {{"ALL_PROXY", "socks5://other:1"}});
    EXPECT_NE(Shown(run.Out, "proxy").find("from environment ALL_PROXY"), std::string::npos)
        << run.Out;
    run = RunBqctl({"config"}, {{"ALL_PROXY", "http://web-proxy:3128"}});
    EXPECT_NE(Shown(run.Out, "proxy").find("none"), std::string::npos) << run.Out;
}

// The default file, a site's port and the environment's port reach the simulator.
TEST(BqctlDefaults, TheDefaultFileAndTheEnvironmentPointAtTheGateway) {
    GatewaySimProcess sim;
    TempDir dir;
    std::filesystem::create_directories(dir.Path("home/bqctl"));
    dir.Write("home/bqctl/config",
              "port = 1\n[site.lab]\nport = " + std::to_string(sim.Port()) + "\n");
    BqctlRun run = RunBqctl({"--site", "lab", "info"},
                            {{"XDG_CONFIG_HOME", dir.Path("home")}, {"APPDATA", dir.Path("home")}});
    EXPECT_EQ(run.Exit, 0) << run.Err;
    run = RunBqctl({"info"}, {{"BQCTL_PORT", std::to_string(sim.Port())}});
    EXPECT_EQ(run.Exit, 0) << run.Err;
}

TEST(BqctlDefaults, APasswordFromTheEnvironmentReachesTheProxy) {
    FakeSocksProxy proxy({{ProxyStep::Expect, std::string("\x05\x01\x02", 3)},
                          {ProxyStep::Answer, std::string("\x05\x02", 2)},
                          {ProxyStep::Expect, std::string("\x01\x03", 2) + "ops\x06" + "s3cret"},
                          {ProxyStep::Answer, std::string("\x01\x01", 2)}});
    const BqctlRun run =
        RunBqctl({"--proxy", "socks5://ops@127.0.0.1:" + std::to_string(proxy.Port()), "info"},
                 {{"BQCTL_PROXY_PASSWORD", "s3cret"}});
    EXPECT_EQ(proxy.Mismatch(), "");
    EXPECT_EQ(run.Exit, 3);
    EXPECT_NE(run.Err.find("refused the user name or password"), std::string::npos) << run.Err;
}

TEST(BqctlDefaults, BadDefaultsAreNamedByTheirSource) {
    TempDir dir;
    dir.Write("config", Config);
    dir.Write("unknown", "colour = \"green\"\n");
    const auto refused = [](const BqctlRun& run, const std::string& message) {
        EXPECT_EQ(run.Exit, 2);
        EXPECT_EQ(run.Err, "bqctl: " + message + "\n");
    };
    refused(RunBqctl({"info"}, {{"BQCTL_PORT", "abc"}}),
            "BQCTL_PORT 'abc': a number from 1 to 65535 expected");
    refused(RunBqctl({"--config", dir.Path("config"), "--site", "south", "info"}),
            "--site 'south': no [site.south] in " + dir.Path("config"));
    refused(RunBqctl({"--config", dir.Path("missing"), "info"}),
            dir.Path("missing") + ": No such file or directory");
    const BqctlRun run = RunBqctl({"--config", dir.Path("unknown"), "info"});
    EXPECT_EQ(run.Exit, 2);
    EXPECT_EQ(run.Err.rfind("bqctl: " + dir.Path("unknown") + ": unknown setting 'colour'", 0), 0U)
        << run.Err;
}

} // namespace
