#include <sys/wait.h>

#include <unistd.h>

#include <array>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>

#include <gtest/gtest.h>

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

std::filesystem::path Temp(const std::string& name) {
  auto dir = std::filesystem::temp_directory_path() / ("courier-cli-" + std::to_string(getpid()));
  std::filesystem::create_directories(dir);
  return dir / name;
}

const std::string kFixtures = std::string(COURIER_SOURCE_DIR) + "/tests/scenes/scene/";

TEST(CommandLine, CheckPassesOnTheGamesContent) {
  const Result r = Courier("check " + std::string(COURIER_SOURCE_DIR) + "/content");
  EXPECT_EQ(r.status, 0) << r.out;
}

TEST(CommandLine, CheckListsEveryProblemAndFails) {
  const Result r = Courier("check " + kFixtures + "broken.json");
  EXPECT_EQ(r.status, 1);
  EXPECT_NE(r.out.find("broken.json: /objects/0/components/1/type: unknown type \"Hovercraft\""),
            std::string::npos)
      << r.out;
  EXPECT_NE(r.out.find("scene_broken_crate.json: /components/0/count:"), std::string::npos);
  EXPECT_NE(r.out.find("16 problem(s)"), std::string::npos) << r.out;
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
