#include "platform/text_file.h"

#include <algorithm>
#include <string>

#include "platform/disk.h"
#include "platform/os/file.h"

namespace vorna {

struct TextFile::Source final : ChunkSource {
  os::InputFile file;
  const Disk* disk = nullptr;
  std::string dosPath;
  std::string hostPath;
  std::size_t left = 0;  // bytes that may still be read
  bool failed = false;

  long read(char* buffer, std::size_t size) override {
    if (left == 0) return 0;
    long n = file.read(buffer, std::min(size, left));
    if (n < 0) {
      failed = disk->hostFailures().failed("read", dosPath, hostPath, file.takeError());
      return n;
    }
    left -= std::size_t(n);
    return n;
  }
};

TextFile::TextFile() : source_(std::make_unique<Source>()) {}
TextFile::~TextFile() = default;

bool TextFile::open(const Disk& disk, std::string_view dosPath, std::size_t readLimit,
                    UnixLineEndsNote onUnixLineEnds) {
  close();
  Source& s = *source_;
  s.failed = false;
  std::size_t toldBefore = disk.hostFailures().told();
  auto hostPath = disk.hostFileFor(dosPath);
  if (!hostPath) {
    s.failed = disk.hostFailures().told() != toldBefore;  // a search that failed
    return false;
  }
  if (!s.file.open(*hostPath)) {
    s.failed = disk.hostFailures().failed("open", dosPath, *hostPath, s.file.takeError());
    return false;
  }
  s.disk = &disk;
  s.dosPath.assign(dosPath);
  s.hostPath = std::move(*hostPath);
  s.left = readLimit;
  reader_.reset(source_.get());
  if (onUnixLineEnds)
    reader_.watchForUnixLineEnds(
        [tell = std::move(onUnixLineEnds), path = s.hostPath] { tell(path); });
  return true;
}

void TextFile::close() {
  source_->file.close();
  reader_.reset(nullptr);
}

bool TextFile::hostFailed() const { return source_->failed; }

}  // namespace vorna
