// The listing's output in walk order while parts of the walk run on several
// threads.
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <string>
#include <thread>

#include "platform/volume/listing_output.h"
#include "platform/disk/writable_file.h"
#include "support/tree.h"

namespace vorna {
namespace {

std::string lines(char tag, int count) {
  std::string text;
  for (int i = 0; i < count; ++i) text += std::string(98, tag) + "\r\n";
  return text;
}

void write(ListingOutput& out, ListingOutput::Piece* piece, char tag, int count) {
  for (int i = 0; i < count; ++i) out.line(piece, std::string(98, tag));
}

// With nothing to be held, a piece that is not the first waits at its first
// flush until every piece before it is written; each piece goes out whole
// and in the order of the walk, not in the order the threads finished.
TEST(ListingOutput, PiecesGoOutInWalkOrderAndWaitPastTheHeldLimit) {
  test::TempTree tree;
  os::OutputFile file;
  ASSERT_TRUE(createForWriting(file, tree.path("vornachk.$$$")));
  ListingOutput out(file, 0);
  ListingOutput::Piece* first = out.firstPiece();
  ListingOutput::Piece* last = out.pieceAfter(first);
  ListingOutput::Piece* middle = out.pieceAfter(first);  // taken later, walked before `last`

  std::atomic<bool> lastDone = false;
  std::thread lastThread([&] {
    write(out, last, 'c', 2000);  // some 200 KB: it flushes, and waits
    out.finish(last);
    lastDone = true;
  });
  std::thread middleThread([&] {
    write(out, middle, 'b', 10);  // stays below a flush: held, finished
    out.finish(middle);
  });
  middleThread.join();
  std::this_thread::sleep_for(std::chrono::milliseconds(50));
  EXPECT_FALSE(lastDone) << "a later piece went out before the first was done";
  write(out, first, 'a', 700);
  out.finish(first);
  lastThread.join();
  out.lastLine("end");
  file.close();

  EXPECT_FALSE(out.failed());
  EXPECT_TRUE(tree.readFile("vornachk.$$$") == lines('a', 700) + lines('b', 10) + lines('c', 2000) + "end\r\n");
}

}  // namespace
}  // namespace vorna
