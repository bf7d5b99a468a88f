// A text file read line by line through a buffer.
#pragma once

#include <memory>
#include <string_view>

#include "platform/dos/line_reader.h"

namespace vorna {

class Disk;

class TextFile {
 public:
  TextFile();
  ~TextFile();

  // Opens a DOS path; false when it names no readable regular file. A file
  // that is not open reads as one that has ended.
  bool open(const Disk& disk, std::string_view dosPath);
  void close();

  bool atEnd() { return reader_.atEnd(); }
  std::string_view readLine() { return reader_.readLine(); }
  bool lineTruncated() const { return reader_.lineTruncated(); }

 private:
  struct Source;  // the open file and how far it has been read
  std::unique_ptr<Source> source_;
  LineReader reader_;
};

}  // namespace vorna
