// A text file read line by line through a buffer.
#pragma once

#include <cstddef>
#include <functional>
#include <limits>
#include <memory>
#include <string>
#include <string_view>
#include <utility>

#include "platform/dos/line_reader.h"
#include "platform/volume/volume.h"

namespace vorna {

class Disk;

class TextFile {
 public:
  TextFile();
  ~TextFile();

  // Opens a DOS path; false when it names no readable regular file. A file
  // that is not open reads as one that has ended. No more than `readLimit`
  // bytes of the file are read: the rest reads as not there. An open or a
  // read that fails for a reason DOS has no answer for is told through the
  // disk, and the file then reads as ended. `onUnixLineEnds`, when given, is
  // given the host path (empty for a file inside an image) once the text has
  // ended if it held line feeds and no carriage return.
  using UnixLineEndsNote = std::function<void(const std::string& hostPath)>;
  bool open(const Disk& disk, std::string_view dosPath,
            std::size_t readLimit = std::numeric_limits<std::size_t>::max(),
            UnixLineEndsNote onUnixLineEnds = {});
  bool open(const Disk& disk, std::string_view dosPath, UnixLineEndsNote onUnixLineEnds) {
    return open(disk, dosPath, std::numeric_limits<std::size_t>::max(),
                std::move(onUnixLineEnds));
  }
  void close();
  // The volume failed under an open or a read of this file (told already):
  // the system under a host folder, or damage in an image.
  bool volumeFailed() const;
  // Which file of the host is open, where the host tells.
  std::optional<FileIdentity> identity() const;

  bool atEnd() { return reader_.atEnd(); }
  std::string_view readLine() { return reader_.readLine(); }
  bool lineTruncated() const { return reader_.lineTruncated(); }

 private:
  struct Source;  // the open file
  std::unique_ptr<Source> source_;
  LineReader reader_;
};

}  // namespace vorna
