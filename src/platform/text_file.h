// A text file read line by line through a buffer.
#pragma once

#include <functional>
#include <memory>
#include <string>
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
  // The same, and `onUnixLineEnds` is given the host path once the text has
  // ended if it held line feeds and no carriage return.
  using UnixLineEndsNote = std::function<void(const std::string& hostPath)>;
  bool open(const Disk& disk, std::string_view dosPath, UnixLineEndsNote onUnixLineEnds);
  void close();

  bool atEnd() { return reader_.atEnd(); }
  std::string_view readLine() { return reader_.readLine(); }
  bool lineTruncated() const { return reader_.lineTruncated(); }

 private:
  struct Source;  // the open file
  std::unique_ptr<Source> source_;
  LineReader reader_;
};

}  // namespace vorna
