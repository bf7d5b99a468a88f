// The documents hold: the commands that README.md and the installed README
// give are run as written (with their /tmp paths moved into a temporary
// tree), and print what the documents say they print; the manual page names
// the package; the image tool answers --help. POSIX only: the commands are a
// shell's.
#include <gtest/gtest.h>

#include <string>
#include <string_view>
#include <vector>

#include "support/checker_run.h"
#include "support/messages.h"
#include "support/run_program.h"
#include "support/source_files.h"

namespace vorna::test {
namespace {

// The shell blocks of the section `heading` of a Markdown file, in order,
// joined.
std::string shellBlocksOf(const std::string& text, std::string_view heading) {
  std::size_t at = text.find("\n" + std::string(heading) + "\n");
  if (at == std::string::npos) return {};
  std::size_t end = text.find("\n#", at + heading.size() + 2);
  std::string section = text.substr(at, end == std::string::npos ? end : end - at);
  std::string blocks;
  for (std::size_t open = section.find("```sh\n"); open != std::string::npos;
       open = section.find("```sh\n", open)) {
    std::size_t start = open + 6;
    std::size_t close = section.find("```\n", start);
    if (close == std::string::npos) break;
    blocks += section.substr(start, close - start);
    open = close + 4;
  }
  return blocks;
}

std::string replaced(std::string text, std::string_view from, const std::string& to) {
  for (std::size_t at = text.find(from); at != std::string::npos;
       at = text.find(from, at + to.size()))
    text.replace(at, from.size(), to);
  return text;
}

struct ShellRun {
  int exitCode = -1;
  std::string output;
  std::string errors;
};

// The commands in a shell started in `tree`'s directory `cwd`, with `path`
// before the PATH, and none of the VORNACHK_ variables of the test's own
// environment: the documents' commands run as in a user's fresh shell.
ShellRun runShell(const TempTree& tree, const std::string& commands, const std::string& cwd,
                  const std::string& path = {}) {
  tree.writeFile("commands.sh", commands);
  std::string line = "for v in $(env | sed -n 's/^\\(VORNACHK_[A-Za-z0-9_]*\\)=.*/\\1/p'); do "
                     "unset \"$v\"; done; cd '" + tree.path(cwd) + "' && " +
                     (path.empty() ? "" : "PATH='" + path + "':$PATH ") + "sh '" +
                     tree.path("commands.sh") + "' >'" + tree.path("output.txt") + "' 2>'" +
                     tree.path("errors.txt") + "'";
  ShellRun run;
  run.exitCode = runProgram({"sh", "-c", line});
  run.output = tree.readFile("output.txt");
  run.errors = tree.readFile("errors.txt");
  return run;
}

bool haveFatTools() {
  return runProgram({"sh", "-c", "command -v mcopy && command -v mmd && test -x /sbin/mkfs.fat"}) ==
         0;
}

// Run in a directory laid out as the source tree is after tools/run-example:
// examples/ and build/vornachk.
TEST(Docs, TheReadmesImageRecipePrintsTheExampleReport) {
  if (!haveFatTools()) GTEST_SKIP() << "mkfs.fat, mcopy or mmd is missing";
  std::string recipe = shellBlocksOf(readBytes(sourceRoot() / "README.md"), "### Try it on an image");
  ASSERT_NE(recipe, "");
  TempTree tree;
  tree.makeDir("source/build");
  tree.makeDir("tmp");
  tree.symlink(examplesDir().string(), "source/examples");
  placeChecker(tree, "source/build/vornachk");
  ShellRun run = runShell(tree, replaced(recipe, "/tmp/", tree.path("tmp") + "/"), "source");
  EXPECT_EQ(run.exitCode, 0);
  EXPECT_EQ(run.errors, "");
  EXPECT_EQ(run.output, readBytes(examplesDir() / "good.expected"));
}

// Both snippets of the installed README, typed one after the other in one
// shell, as a reader types them.
TEST(Docs, TheInstalledReadmesExampleRunsFollowOneAnother) {
  std::string snippets = shellBlocksOf(readBytes(sourceRoot() / "packaging" / "README.md"),
                                       "## Trying it on the example set-up");
  ASSERT_NE(snippets, "");
  TempTree tree;
  tree.makeDir("doc");
  tree.makeDir("bin");
  tree.symlink(examplesDir().string(), "doc/examples");
  placeChecker(tree, "bin/vornachk");
  std::string commands = replaced(snippets, "/tmp/drive-c", tree.path("drive-c"));
  commands = replaced(commands, "/usr/share/doc/vornachk", tree.path("doc"));
  ShellRun run = runShell(tree, commands, "", tree.path("bin"));
  EXPECT_EQ(run.errors, std::string(kTracePointer) + "\n");  // the broken variant's finding
  EXPECT_EQ(run.output, readBytes(examplesDir() / "good.expected") +
                            readBytes(examplesDir() / "broken-host.expected"));
}

// The page's footer names the package and its version, as --version does.
TEST(Docs, TheManualPageNamesThePackagesVersion) {
  std::string page = readBytes(sourceRoot() / "doc" / "vornachk.1");
  std::string title = page.substr(0, page.find('\n'));
  EXPECT_NE(title.find("\"vornachk " VORNACHK_PACKAGE_VERSION "\""), std::string::npos) << title;
}

// The package says that an image is read by the program itself.
TEST(Docs, ThePackageDescriptionReadsImagesWithoutAMount) {
  std::string rules = readBytes(sourceRoot() / "cmake" / "package.cmake");
  EXPECT_NE(rules.find("without mounting it"), std::string::npos);
  EXPECT_EQ(rules.find("as it is mounted"), std::string::npos);
}

TEST(Docs, TheImageToolAnswersHelp) {
  TempTree tree;
  ShellRun run = runShell(tree, "'" + (sourceRoot() / "tools" / "make-fat-image").string() +
                                    "' --help\n", "");
  EXPECT_EQ(run.exitCode, 0);
  EXPECT_EQ(run.errors, "");
  EXPECT_EQ(run.output.rfind("usage: ", 0), 0u) << run.output;
  for (const char* option : {"  -F  ", "  -k  ", "  -p  ", "  -f  "})
    EXPECT_NE(run.output.find(option), std::string::npos) << option;
}

}  // namespace
}  // namespace vorna::test
