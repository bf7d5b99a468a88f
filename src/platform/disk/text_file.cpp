#include "platform/disk/text_file.h"

#include <algorithm>
#include <string>

#include "platform/disk/opened_file.h"

namespace vorna {

struct TextFile::Source final : ChunkSource {
  OpenedFile opened;
  std::uint64_t offset = 0;
  std::size_t left = 0;  // bytes that may still be read
  bool failed = false;

  long read(char* buffer, std::size_t size) override {
    if (!opened.isOpen() || left == 0) return 0;
    long n = opened.readAt(offset, buffer, std::min(size, left), &failed);
    if (n < 0) return n;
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
  s.failed = false;  // until a search, an open or a read fails
  if (!s.opened.open(disk, dosPath, &s.failed)) return false;
  s.left = readLimit;
  reader_.reset(source_.get());
  // A file of the host's own is named by its host path; one inside an image
  // by none, and the caller finds it there.
  if (onUnixLineEnds)
    reader_.watchForUnixLineEnds(
        [tell = std::move(onUnixLineEnds), path = s.opened.file().hostPath()] { tell(path); });
  return true;
}

void TextFile::close() {
  source_->opened.close();
  source_->offset = 0;
  reader_.reset(nullptr);
}

bool TextFile::volumeFailed() const { return source_->failed; }

std::optional<FileIdentity> TextFile::identity() const {
  return source_->opened.isOpen() ? source_->opened.file().identity() : std::nullopt;
}

}  // namespace vorna
