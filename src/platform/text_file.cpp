#include "platform/text_file.h"

#include "platform/disk.h"
#include "platform/os/file.h"

namespace vorna {

struct TextFile::Source final : ChunkSource {
  os::InputFile file;
  long read(char* buffer, std::size_t size) override { return file.read(buffer, size); }
};

TextFile::TextFile() : source_(std::make_unique<Source>()) {}
TextFile::~TextFile() = default;

bool TextFile::open(const Disk& disk, std::string_view dosPath) { return open(disk, dosPath, {}); }

bool TextFile::open(const Disk& disk, std::string_view dosPath, UnixLineEndsNote onUnixLineEnds) {
  close();
  auto hostPath = disk.hostFileFor(dosPath);
  if (!hostPath || !source_->file.open(*hostPath)) return false;
  reader_.reset(source_.get());
  if (onUnixLineEnds)
    reader_.watchForUnixLineEnds(
        [tell = std::move(onUnixLineEnds), path = std::move(*hostPath)] { tell(path); });
  return true;
}

void TextFile::close() {
  source_->file.close();
  reader_.reset(nullptr);
}

}  // namespace vorna
