#include "platform/text_file.h"

#include "platform/host_paths.h"

namespace vorna {

bool TextFile::open(std::string_view dosPath) {
  close();
  auto hostPath = hostFileFor(dosPath);
  if (!hostPath || !source_.file.open(*hostPath)) return false;
  reader_.reset(&source_);
  return true;
}

void TextFile::close() {
  source_.file.close();
  reader_.reset(nullptr);
}

}  // namespace vorna
