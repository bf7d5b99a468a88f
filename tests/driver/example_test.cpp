// The bundled example set-ups: each one prints the console output and ends
// with the exit code stored beside it, leaves its tree as it was but for the
// log, and every CONFIG.CTL in them is exactly what tools/make-config-ctl
// builds from the description next to it.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <map>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

#include "support/checker_run.h"
#include "support/source_files.h"
#ifndef _WIN32
#include "support/run_program.h"
#endif

namespace vorna::test {
namespace {

namespace fs = std::filesystem;

// The examples are those with a stored console output, examples/<name>.expected;
// examples/<name>.status holds the run's exit code.
std::vector<std::string> exampleNames() {
  std::vector<std::string> names;
  for (const auto& entry : fs::directory_iterator(examplesDir()))
    if (entry.path().extension() == ".expected") names.push_back(entry.path().stem().string());
  std::sort(names.begin(), names.end());
  return names;
}

std::string withCrLf(const std::string& consoleBytes) {
  std::string text;
  for (char c : consoleBytes) {
    if (c == '\n') text += '\r';
    text += c;
  }
  return text;
}

#ifndef _WIN32
// The generator is a script for the build host, so its tests run only there.

std::string generator() { return (sourceRoot() / "tools" / "make-config-ctl").string(); }

// What the generator makes of `description`, or nothing when it fails.
std::optional<std::string> generate(const std::string& description) {
  TempTree work;
  work.writeFile("BOARDS.TXT", description);
  if (runProgram({generator(), work.path("BOARDS.TXT"), work.path("CONFIG.CTL")}) != 0)
    return std::nullopt;
  return work.readFile("CONFIG.CTL");
}
#endif

class Example : public ::testing::TestWithParam<std::string> {};

TEST_P(Example, RunGivesItsStoredOutputAndExitCode) {
  const std::string& name = GetParam();
  TempTree tree;
  writeExample(tree, name);
  std::map<std::string, std::string> before = filesBelow(tree.root());

  CheckerRun run = runChecker(tree);

  EXPECT_EQ(run.console, readBytes(examplesDir() / (name + ".expected")));
  EXPECT_EQ(std::to_string(run.exitCode) + "\n", readBytes(examplesDir() / (name + ".status")));
  ASSERT_TRUE(run.log);
  EXPECT_EQ(*run.log, withCrLf(run.console));
  // A read-only checker: the log is the only trace it leaves.
  std::map<std::string, std::string> after = filesBelow(tree.root());
  after.erase("DAXL/vornachk.log");
  EXPECT_EQ(after, before);
}

INSTANTIATE_TEST_SUITE_P(Bundled, Example, ::testing::ValuesIn(exampleNames()),
                         [](const ::testing::TestParamInfo<std::string>& info) {
                           std::string id = info.param;
                           std::replace(id.begin(), id.end(), '-', '_');
                           return id;
                         });

TEST(Examples, EveryVariantHasItsOutputAndExitCodeAndTheGoodOneEndsWithDone) {
  std::vector<std::string> names = exampleNames();
  for (const auto& entry : fs::directory_iterator(examplesDir())) {
    if (!entry.is_directory()) continue;
    std::string name = entry.path().filename().string();
    EXPECT_TRUE(std::binary_search(names.begin(), names.end(), name)) << name;
  }
  for (const std::string& name : names) {
    EXPECT_TRUE(fs::is_directory(examplesDir() / name)) << name;
    EXPECT_TRUE(fs::is_regular_file(examplesDir() / (name + ".status"))) << name;
  }
  std::string good = readBytes(examplesDir() / "good.expected");
  EXPECT_TRUE(good.ends_with("\nDone\n")) << good;
  EXPECT_EQ(readBytes(examplesDir() / "good.status"), "0\n");
}

#ifndef _WIN32
TEST(Examples, EveryConfigCtlIsWhatItsDescriptionGenerates) {
  int checked = 0;
  for (const auto& entry : fs::recursive_directory_iterator(examplesDir())) {
    if (entry.path().filename() != "CONFIG.CTL") continue;
    fs::path description = entry.path().parent_path() / "BOARDS.TXT";
    ASSERT_TRUE(fs::is_regular_file(description)) << description;
    EXPECT_EQ(generate(readBytes(description)), readBytes(entry.path())) << entry.path();
    ++checked;
  }
  EXPECT_GE(checked, 2);
}

TEST(ConfigGenerator, WritesVersionAndBoardRecords) {
  std::string blanks11(11, ' ');
  std::string board;
  board += std::string("\x0A\x40\x00", 3);
  board += "OFF TOPIC" + std::string(7, ' ');     // name, blank-padded to 16
  board += std::string(4, '\0');                   // not read by the checker
  board += std::string("\x04\x00", 2);             // A3 and A4 flag bytes
  board += std::string(64 - 22, '\0');
  std::string mail = std::string("\x0A\x40\x00", 3) + "Mail\xE9" + blanks11 +
                     std::string(64 - 16, '\0');
  std::string expected = std::string("\xFF\x02\x00\x03\x69", 5) + board + mail;
  EXPECT_EQ(generate("# comment\r\n\nversion 3.105\r\nboard \"OFF TOPIC\" a3=4\n"
                     "  board Mail\xE9 a4=00\n"),
            expected);
}

TEST(ConfigGenerator, RefusesWhatItCannotEncode) {
  for (const char* description : {
           "board ABCDEFGHIJKLMNOPQ\n",  // 17 bytes
           "board GENERAL a3=100\n",
           "board GENERAL a5=01\n",
           "version 1.256\n",
           "boards GENERAL\n",
       })
    EXPECT_EQ(generate(description), std::nullopt) << description;
}
#endif

}  // namespace
}  // namespace vorna::test
