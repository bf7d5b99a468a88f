// A text file read line by line through a buffer.
#pragma once

#include <string_view>

#include "platform/line_reader.h"
#include "platform/os.h"

namespace vorna {

class TextFile {
 public:
  // Opens a DOS path; false when it names no readable regular file. A file
  // that is not open reads as one that has ended.
  bool open(std::string_view dosPath);
  void close();

  bool atEnd() { return reader_.atEnd(); }
  std::string_view readLine() { return reader_.readLine(); }
  bool lineTruncated() const { return reader_.lineTruncated(); }

 private:
  struct FileSource final : ChunkSource {
    os::InputFile file;
    long read(char* buffer, std::size_t size) override { return file.read(buffer, size); }
  };

  FileSource source_;
  LineReader reader_;
};

}  // namespace vorna
