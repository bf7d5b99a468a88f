// The FAT reader over any image: the image forms (boot sector, partition
// table and logical chain, VHD footer, header and block table, dosemu
// header), the boot sector's values, the FAT and the directories. Each input
// is located, mounted, and its whole tree walked, every directory listed and
// every file read.
//
// Input: one byte of flags (bits 0-2: the partition asked for; bit 3: the
// image is given as sectors, below; bits 4-7: after how many reads, times
// 64, the source fails, 0 never), then the image. As sectors: a 32-bit
// little-endian image size in sectors, then pieces of a 32-bit sector number
// and 512 bytes, so that small inputs can place tables far into a large,
// mostly empty image (an MBR partition at sector 2048).
//
// Checked: no crash, no undefined behaviour, no unbounded work or memory
// (libFuzzer's limits); a located source lies inside the image; entries are
// 8.3 names of at most 12 bytes, never a volume label, "." or ".."; a
// reader that ended stays ended; a file gives no more bytes than its size,
// and all of them when it reads without damage; a directory that is one of
// its ancestors is never entered.
#include <algorithm>
#include <map>
#include <vector>

#include "fuzz_check.h"
#include "platform/fat/image_forms.h"
#include "platform/fat/file_system.h"

namespace {

using namespace vorna::fat;

// The image: given bytes, or sectors in a mostly empty image; reads fail
// after a given number of them, as a file that shrank or a failing disk.
class FuzzImage : public BlockSource {
 public:
  std::uint64_t size() const override { return size_; }
  // As a sparse file on the host tells: only the sectors given are stored.
  std::uint64_t storedBytes() const override {
    return sparse_.empty() ? flat_.size() : sparse_.size() * 512;
  }
  bool readAt(std::uint64_t offset, std::span<std::uint8_t> out) override {
    ++reads;
    if (failAfter != 0 && reads > failAfter) return false;
    if (offset > size_ || out.size() > size_ - offset) return false;
    for (std::size_t i = 0; i < out.size();) {
      std::uint64_t at = offset + i;
      std::size_t within = static_cast<std::size_t>(at % 512);
      std::size_t run = std::min<std::size_t>(512 - within, out.size() - i);
      const std::uint8_t* from = sectorAt(at / 512);
      if (from) std::copy_n(from + within, run, out.begin() + std::ptrdiff_t(i));
      else std::fill_n(out.begin() + std::ptrdiff_t(i), run, std::uint8_t(0));
      i += run;
    }
    return true;
  }

  void setFlat(std::string_view bytes) {
    flat_ = bytes;
    size_ = bytes.size();
  }
  void setSparse(vorna::fuzz::InputSplitter& input) {
    std::uint32_t sectors = input.word() | std::uint32_t(input.word()) << 16;
    size_ = std::uint64_t(sectors) * 512;
    while (!input.rest().empty()) {
      std::uint32_t number = input.word() | std::uint32_t(input.word()) << 16;
      std::string_view bytes = input.bytes(512);
      auto& sector = sparse_[number];
      sector.fill(0);
      std::copy(bytes.begin(), bytes.end(), sector.begin());
    }
  }

  std::uint64_t reads = 0;
  std::uint64_t failAfter = 0;

 private:
  const std::uint8_t* sectorAt(std::uint64_t number) const {
    if (!sparse_.empty() || flat_.empty()) {
      auto found = sparse_.find(number);
      return found == sparse_.end() ? nullptr : found->second.data();
    }
    // The last sector of a flat image may be short: it reads padded with zeros.
    std::uint64_t at = number * 512;
    if (at + 512 <= flat_.size()) return reinterpret_cast<const std::uint8_t*>(flat_.data() + at);
    padded_.fill(0);
    if (at < flat_.size())
      std::copy(flat_.begin() + std::ptrdiff_t(at), flat_.end(), padded_.begin());
    return padded_.data();
  }

  std::string_view flat_;
  std::map<std::uint32_t, std::array<std::uint8_t, 512>> sparse_;
  mutable std::array<std::uint8_t, 512> padded_{};
  std::uint64_t size_ = 0;
};

// Harness limits, so that one input costs little: a huge file in a huge
// virtual disk is legitimate, but reading it all proves nothing more.
constexpr std::uint64_t kFileBytesRead = 1 << 20;
constexpr std::uint64_t kAllBytesRead = 8 << 20;

void checkEntry(const Entry& entry) {
  FUZZ_CHECK(entry.name.size() <= 12);
  FUZZ_CHECK(entry.name != "." && entry.name != "..");
  FUZZ_CHECK((entry.attributes & vorna::kAttrVolume) == 0);
  FUZZ_CHECK(entry.name.empty() || entry.name.back() != ' ');
}

void readWholeFile(FileSystem& volume, const Entry& entry, std::uint64_t& allRead) {
  FileReader reader = volume.openFile(entry);
  FUZZ_CHECK(reader.size() == entry.size);
  std::vector<std::uint8_t> buffer(65536);
  std::uint64_t offset = 0;
  Status status = Status::ok;
  while (offset < kFileBytesRead && allRead < kAllBytesRead) {
    std::size_t got = 0;
    status = reader.read(offset, buffer, got);
    FUZZ_CHECK(got <= buffer.size());
    FUZZ_CHECK(offset + got <= entry.size);
    FUZZ_CHECK(status == Status::ok || !reader.problem().empty() || status == Status::readFailed);
    offset += got;
    allRead += got;
    if (status != Status::ok || got == 0) break;
  }
  if (status == Status::ok && offset < kFileBytesRead && allRead < kAllBytesRead)
    FUZZ_CHECK(offset == entry.size);
  // A read far into the file, and one back at its start, after all that.
  std::size_t got = 0;
  std::array<std::uint8_t, 16> small;
  Status far = reader.read(entry.size > 20 ? entry.size - 20 : 0, small, got);
  FUZZ_CHECK(got <= 16);
  if (status == Status::damaged) FUZZ_CHECK(far != Status::ok || got == 0 || entry.size == 0);
}

struct Walk {
  std::uint32_t cluster;
  std::vector<std::uint32_t> ancestors;
};

void walkTree(FileSystem& volume) {
  std::uint64_t budget = volume.slotCapacity();
  std::uint64_t slots = 0;
  std::uint64_t allRead = 0;
  std::vector<Walk> pending;
  pending.push_back({0, {}});
  while (!pending.empty() && slots <= budget) {
    Walk walk = std::move(pending.back());
    pending.pop_back();
    DirectoryReader reader = volume.openDirectory(walk.cluster, walk.ancestors);
    const Geometry& g = volume.geometry();
    bool isAncestor = std::any_of(walk.ancestors.begin(), walk.ancestors.end(), [&](std::uint32_t a) {
      return g.directoryKey(a) == g.directoryKey(walk.cluster);
    });
    Entry entry;
    Status status;
    std::uint64_t entries = 0;
    while ((status = reader.next(entry)) == Status::ok) {
      FUZZ_CHECK(!isAncestor);
      ++entries;
      checkEntry(entry);
      if (entry.isDirectory()) {
        std::vector<std::uint32_t> below = walk.ancestors;
        below.push_back(walk.cluster);
        pending.push_back({entry.firstCluster, std::move(below)});
      } else {
        readWholeFile(volume, entry, allRead);
      }
    }
    FUZZ_CHECK(entries <= reader.slotsRead());
    FUZZ_CHECK(reader.next(entry) == status);  // it stays ended
    if (status == Status::damaged) FUZZ_CHECK(!reader.problem().empty());
    slots += reader.slotsRead();
    // Each sound directory is read once, so a walk within the budget has
    // pending work no larger than the slots that it read.
    FUZZ_CHECK(pending.size() <= slots + 1);
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* bytes, std::size_t size) {
  vorna::fuzz::InputSplitter input(bytes, size);
  std::uint8_t flags = input.byte();
  FuzzImage image;
  if (flags & 8) image.setSparse(input);
  else image.setFlat(input.rest());
  image.failAfter = std::uint64_t(flags >> 4) * 64;

  LocatedVolume located = locateVolume(image, flags & 7);
  if (!located.source) {
    FUZZ_CHECK(!located.problem.empty());
    return 0;
  }
  FUZZ_CHECK(located.source->storedBytes() <= located.source->size());
  MountResult mounted = FileSystem::mount(*located.source);
  if (!mounted.fileSystem) {
    FUZZ_CHECK(!mounted.problem.empty());
    return 0;
  }
  const Geometry& g = mounted.fileSystem->geometry();
  FUZZ_CHECK(g.totalSectors * g.bytesPerSector <= located.source->size());
  FUZZ_CHECK(g.clusterCount >= 1);
  walkTree(*mounted.fileSystem);
  return 0;
}
