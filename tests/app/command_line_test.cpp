#include <sys/wait.h>

#include <array>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>

#include <gtest/gtest.h>

#include "tests/common/temp_dir.h"

namespace {

struct Result {
  int status = -1;
  std::string out;  // stdout and stderr together
};

Result Courier(const std::string& args) {
  const std::string cmd = std::string(COURIER_BINARY_DIR) + "/bin/courier " + args + " 2>&1";
  Result r;
  FILE* p = popen(cmd.c_str(), "r");
  if (!p) return r;
  std::array<char, 4096> buf{};
  while (size_t n = fread(buf.data(), 1, buf.size(), p)) r.out.append(buf.data(), n);
  const int raw = pclose(p);
  r.status = WIFEXITED(raw) ? WEXITSTATUS(raw) : -1;
  return r;
}

// One folder for the stores, scripts and dumps of this run, removed when the program ends.
std::filesystem::path Temp(const std::string& name) {
  static const courier::testing::TempDir folder;
  return folder.path() / name;
}

const std::string kFixtures = std::string(COURIER_SOURCE_DIR) + "/tests/scenes/app/";

TEST(CommandLine, CheckPassesOnTheGamesContent) {
  const Result r = Courier("check " + std::string(COURIER_SOURCE_DIR) + "/content");
  EXPECT_EQ(r.status, 0) << r.out;
}

TEST(CommandLine, CheckListsEveryProblemAndFails) {
  const Result r = Courier("check " + kFixtures + "broken_level.json");
  EXPECT_EQ(r.status, 1);
  for (const char* line : {
           "broken_level.json: /objects/2/components/0/type: unknown type \"Hovercraft\"",
           "broken_level.json: /objects/0/components/0/shape: no shape named \"triangle\"",
           "broken_level.json: /objects/1/components/0/isTrigger: expected bool, got a string",
           "broken_level.json: /objects/2/components/1/boxPlacement: no object named \"Nowhere\"",
           "broken_level.json: /objects/2/components/1/moneyPoint/0: no template named "
           "\"money_gold\"",
       }) {
    EXPECT_NE(r.out.find(line), std::string::npos) << line << "\n" << r.out;
  }
  EXPECT_NE(r.out.find("problem(s)"), std::string::npos) << r.out;
}

TEST(CommandLine, StoreToolsSetGetAndList) {
  const std::string store = "--store " + Temp("tools.db").string();
  EXPECT_EQ(Courier("store set Cash 150 " + store).status, 0);
  EXPECT_EQ(Courier("store set level 2 " + store).status, 0);
  const Result get = Courier("store get Cash " + store);
  EXPECT_EQ(get.status, 0);
  EXPECT_EQ(get.out, "150\n");
  const Result list = Courier("store list " + store);
  EXPECT_EQ(list.out, "Cash 150\nlevel 2\n");
  EXPECT_EQ(Courier("store get Coins " + store).status, 1) << "an absent key";
  EXPECT_EQ(Courier("store set Cash lots " + store).status, 2);
  EXPECT_EQ(Courier("store set Cash 99999999999 " + store).status, 2) << "beyond 32 bits";
}

TEST(CommandLine, UsageErrorsExitWithTwo) {
  EXPECT_EQ(Courier("--no-such-flag").status, 2);
  EXPECT_EQ(Courier("--headless --fps 0").status, 2);
  EXPECT_EQ(Courier("store").status, 2);
}

}  // namespace

namespace {

std::string ReadFile(const std::filesystem::path& file) {
  std::ifstream in(file);
  return std::string(std::istreambuf_iterator<char>(in), {});
}

TEST(Headless, AutoplayCompletesTheFirstLevelAndDumpsTheState) {
  const auto dump = Temp("autoplay.json");
  const Result r = Courier("--headless --autoplay --seed 1 --log-time --store " +
                           Temp("autoplay.db").string() + " --dump " + dump.string());
  ASSERT_EQ(r.status, 0) << r.out;
  EXPECT_NE(r.out.find("] Level Success"), std::string::npos) << "with the frame and time prefix";
  const std::string state = ReadFile(dump);
  EXPECT_NE(state.find("\"index\": 1"), std::string::npos) << "the loader opened level 1";
  EXPECT_NE(state.find("\"timeScale\": 1.0"), std::string::npos);
  EXPECT_NE(state.find("\"objects\""), std::string::npos);
}

TEST(Headless, InputScriptHoldingThroughTrafficFailsAndFreezes) {
  const auto script = Temp("hold.txt");
  std::ofstream(script) << "# hold from the first frame, never let go\n0 down\n";
  const auto dump = Temp("hold.json");
  const Result r = Courier("--headless --scene 1 --seconds 60 --input " + script.string() +
                           " --store " + Temp("hold.db").string() + " --dump " + dump.string());
  ASSERT_EQ(r.status, 0) << r.out;
  EXPECT_EQ(r.out.find("Level Success"), std::string::npos);
  EXPECT_NE(ReadFile(dump).find("\"timeScale\": 0.0"), std::string::npos);
}

TEST(Headless, CorruptStoreIsSetAsideAndTheGameRunsOnAFreshOne) {
  const auto store = Temp("corrupt.db");
  std::ofstream(store) << "this is not a database, just words";
  const Result r = Courier("--headless --frames 5 --store " + store.string());
  EXPECT_EQ(r.status, 0) << r.out;
  EXPECT_NE(r.out.find("started a fresh store"), std::string::npos) << r.out;
  bool keptAside = false;
  for (const auto& e : std::filesystem::directory_iterator(store.parent_path())) {
    keptAside |= e.path().filename().string().rfind("corrupt.db.corrupt-", 0) == 0;
  }
  EXPECT_TRUE(keptAside);
}

TEST(Headless, BadSceneOrScriptIsReported) {
  EXPECT_EQ(Courier("--headless --scene 99").status, 2);
  EXPECT_EQ(Courier("--headless --scene NoSuchScene").status, 2);
  const auto script = Temp("bad.txt");
  std::ofstream(script) << "1 jump\n";
  const Result r = Courier("--headless --input " + script.string());
  EXPECT_EQ(r.status, 1);
  EXPECT_NE(r.out.find("bad.txt:1: unknown event \"jump\""), std::string::npos) << r.out;
}

}  // namespace
