#include "platform/disk/text_file.h"

#include <algorithm>
#include <string>

#include "platform/disk/disk.h"

namespace vorna {

struct TextFile::Source final : ChunkSource {
  std::unique_ptr<VolumeFile> file;
  const Disk* disk = nullptr;
  std::string dosPath;
  std::uint64_t offset = 0;
  std::size_t left = 0;  // bytes that may still be read
  bool failed = false;

  long read(char* buffer, std::size_t size) override {
    if (!file || left == 0) return 0;
    long n = file->readAt(offset, buffer, std::min(size, left));
    if (n < 0) {
      if (auto failure = file->takeFailure()) {
        disk->portNotes().failed("read", dosPath, *failure);
        failed = true;
      }
      return n;
    }
    offset += std::uint64_t(n);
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
  bool failed = false;  // a search or an open that failed
  s.file = disk.openFile(dosPath, &failed);
  if (!s.file) {
    s.failed = failed;
    return false;
  }
  s.disk = &disk;
  s.dosPath.assign(dosPath);
  s.left = readLimit;
  reader_.reset(source_.get());
  // A file of the host's own is named by its host path; one inside an image
  // by none, and the caller finds it there.
  if (onUnixLineEnds)
    reader_.watchForUnixLineEnds(
        [tell = std::move(onUnixLineEnds), path = s.file->hostPath()] { tell(path); });
  return true;
}

void TextFile::close() {
  source_->file.reset();
  source_->offset = 0;
  reader_.reset(nullptr);
}

bool TextFile::hostFailed() const { return source_->failed; }

std::optional<FileIdentity> TextFile::identity() const {
  return source_->file ? source_->file->identity() : std::nullopt;
}

}  // namespace vorna
