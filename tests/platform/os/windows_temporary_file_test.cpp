// A file that the system removes with the process (the drive listing) stays
// an ordinary file until then: it can be closed, read back by name and
// deleted, and once deleted its name is free at once.
#include <gtest/gtest.h>

#include <cctype>
#include <string>

#include "platform/os/file.h"
#include "support/tree.h"

namespace vorna {
namespace {

using test::TempTree;

std::string readBack(const std::string& hostPath) {
  os::InputFile file;
  if (!file.open(hostPath)) return "(not opened)";
  std::string bytes;
  char buffer[256];
  for (long n; (n = file.read(buffer, sizeof buffer)) > 0;) bytes.append(buffer, std::size_t(n));
  return bytes;
}

std::string lowerCase(std::string text) {
  for (char& c : text) c = char(std::tolower(static_cast<unsigned char>(c)));
  return text;
}

// Written, made temporary and closed: the file is there for the reader, and
// deleting it by either spelling of its name lets another file take the
// name at once, which a name still held for deletion would refuse.
TEST(WindowsTemporaryFile, IsReadByNameAndDeletedLikeAnyFile) {
  for (bool otherCase : {false, true}) {
    SCOPED_TRACE(otherCase ? "deleted as spelt in lower case" : "deleted as written");
    TempTree tree;
    tree.makeDir("DAXL");
    const std::string path = tree.path("DAXL/LIST.$$$");
    os::OutputFile file;
    ASSERT_TRUE(file.create(path));
    ASSERT_TRUE(file.write("Directory of C:\\\r\n"));
    file.removeAtProcessEnd();
    file.close();
    EXPECT_TRUE(tree.exists("DAXL/LIST.$$$"));
    EXPECT_EQ(readBack(path), "Directory of C:\\\r\n");
    ASSERT_TRUE(os::unlinkFile(otherCase ? lowerCase(path) : path));
    EXPECT_FALSE(tree.exists("DAXL/LIST.$$$"));
    os::OutputFile again;
    EXPECT_TRUE(again.create(path));
    again.close();
    EXPECT_EQ(readBack(path), "");
  }
}

}  // namespace
}  // namespace vorna
