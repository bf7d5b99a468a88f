#include "platform/text_file.h"

#include "platform/disk.h"

namespace vorna {

struct TextFile::Source final : ChunkSource {
  std::unique_ptr<VolumeFile> file;
  std::uint64_t offset = 0;

  long read(char* buffer, std::size_t size) override {
    if (!file) return -1;
    long n = file->readAt(offset, buffer, size);
    if (n > 0) offset += std::uint64_t(n);
    return n;
  }
};

TextFile::TextFile() : source_(std::make_unique<Source>()) {}
TextFile::~TextFile() = default;

bool TextFile::open(const Disk& disk, std::string_view dosPath) {
  close();
  source_->file = disk.openFile(dosPath);
  if (!source_->file) return false;
  reader_.reset(source_.get());
  return true;
}

void TextFile::close() {
  source_->file.reset();
  // failed is not reset here, so hostFailed still answers after close.
  source_->offset = 0;
  reader_.reset(nullptr);
}

}  // namespace vorna
