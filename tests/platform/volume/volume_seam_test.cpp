// The disk over a volume that is no host folder: a volume in memory whose
// entries stand in an order of its own, as a FAT directory keeps them. The
// probes, the path resolution, the file choice and the text and byte files
// answer as DOS does on such a volume; and the listing's rule of what is
// listed and entered.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <map>
#include <string>
#include <vector>

#include "platform/disk/byte_file.h"
#include "platform/disk/disk.h"
#include "platform/dos/dos_attributes.h"
#include "platform/dos/dos_name.h"
#include "platform/disk/text_file.h"
#include "platform/volume/listing_policy.h"

namespace vorna {
namespace {

using Names = std::vector<std::string>;

// Directories by their stored path ("" the root, "UUCP\IN"), each with its
// entries in the order they were added; files' bytes by their full path.
// Reads give at most 5 bytes at a time, so that readers must move on by
// their offsets.
class MemoryVolume final : public Volume {
 public:
  void add(const std::string& directory, VolumeEntry entry, std::string bytes = {}) {
    entry.size = bytes.size();
    if (entry.attributes & kAttrDirectory) directories_[join(directory, entry.name)];
    else files_[join(directory, entry.name)] = std::move(bytes);
    directories_[directory].push_back(std::move(entry));
  }

  // A directory that reads as damaged: its search gives nothing and says so.
  void damage(const std::string& directory) { damaged_ = directory; }

  std::unique_ptr<EntrySearch> search(VolumePath directory, std::string_view pattern,
                                      std::uint8_t mask) const override {
    auto search = std::make_unique<ListSearch>();
    if (key(directory) == damaged_) {
      search->fail(VolumeFailure{"image memory.img", "a cluster chain that loops"});
      return search;
    }
    auto found = directories_.find(key(directory));
    if (found == directories_.end() || pattern.empty()) return search;
    for (const VolumeEntry& entry : found->second)
      if (nameMatchesPattern(entry.name, pattern) && searchMaskAdmits(mask, entry.attributes))
        search->entries.push_back(entry);
    return search;
  }
  std::optional<VolumeEntry> lookUp(VolumePath directory, std::string_view name) const override {
    auto found = directories_.find(key(directory));
    if (found == directories_.end()) return std::nullopt;
    for (const VolumeEntry& entry : found->second)
      if (entry.name == name) return entry;
    return std::nullopt;
  }
  std::unique_ptr<VolumeFile> open(VolumePath directory, std::string_view name) const override {
    auto found = files_.find(join(key(directory), std::string(name)));
    if (found == files_.end()) return nullptr;
    return std::make_unique<MemoryFile>(found->second);
  }
  ListingTotals writeListing(char, ListingOutput&, unsigned) const override { return {}; }

 private:
  struct ListSearch final : EntrySearch {
    std::vector<VolumeEntry> entries;
    std::size_t next_ = 0;
    void fail(VolumeFailure failure) { failures().note(std::move(failure)); }
    std::optional<VolumeEntry> next() override {
      if (next_ == entries.size()) return std::nullopt;
      return entries[next_++];
    }
  };
  struct MemoryFile final : VolumeFile {
    explicit MemoryFile(std::string text) : bytes(std::move(text)) {}
    long readAt(std::uint64_t offset, char* buffer, std::size_t size) override {
      if (offset >= bytes.size()) return 0;
      std::size_t n = std::min({size, bytes.size() - std::size_t(offset), std::size_t(5)});
      std::memcpy(buffer, bytes.data() + offset, n);
      return long(n);
    }
    std::uint64_t size() const override { return bytes.size(); }
    std::string bytes;
  };

  static std::string join(const std::string& directory, const std::string& name) {
    return directory.empty() ? name : directory + '\\' + name;
  }
  static std::string key(VolumePath directory) {
    std::string path;
    for (const std::string& part : directory) path = join(path, part);
    return path;
  }

  std::map<std::string, std::vector<VolumeEntry>> directories_;
  std::map<std::string, std::string> files_;
  std::string damaged_ = "(none)";
};

VolumeEntry entry(std::string name, std::uint8_t attributes = 0) {
  VolumeEntry e;
  e.name = std::move(name);
  e.attributes = attributes;
  return e;
}

// C: is a memory volume, the run is in C:\DAXL.
class SeamTest : public testing::Test {
 protected:
  SeamTest() {
    auto volume = std::make_unique<MemoryVolume>();
    MemoryVolume& c = *volume;
    c_ = volume.get();
    c.add("", entry("UUCP", kAttrDirectory));
    c.add("", entry("DAXL", kAttrDirectory));
    c.add("", entry("uucp2", kAttrDirectory));
    c.add("UUCP", entry("In", kAttrDirectory));
    c.add("UUCP", entry("IN", kAttrDirectory));
    c.add("UUCP\\In", entry("ZETA.X"), "U news zeta\r\n");
    c.add("UUCP\\In", entry("ALPHA.X"), "U news alpha\r\n");
    c.add("UUCP\\In", entry("HIDE.X", kAttrHidden), "U news hidden\r\n");
    c.add("UUCP\\In", entry("MID.X", kAttrReadOnly | kAttrArchive), "U news mid\r\n");
    c.add("UUCP\\IN", entry("OTHER.X"), "U news other\r\n");
    c.add("DAXL", entry("vorna.ctl", kAttrSystem), "system one\r\n");
    c.add("DAXL", entry("VORNA.CTL"), "first line\r\nsecond line\r\nlast");
    c.add("DAXL", entry("Vorna.Ctl"), "a later spelling\r\n");
    DriveTable table;
    for (auto& slot : table.letters) slot.volume = std::make_unique<MemoryVolume>();
    table.letters['C' - 'A'].volume = std::move(volume);
    table.letters['C' - 'A'].mapped = true;
    table.current = {'C', {"DAXL"}};
    table.writeDirectory = "/nowhere";
    disk_.emplace(std::move(table), notes_);
  }

  MemoryVolume* c_ = nullptr;

  Names search(std::string_view pattern, std::uint8_t mask) {
    Names names;
    for (std::string name = disk_->findFirst(pattern, mask); !name.empty();
         name = disk_->findNext())
      names.push_back(name);
    return names;
  }

  std::vector<std::string> lines(std::string_view dosPath) {
    TextFile file;
    std::vector<std::string> read;
    if (!file.open(*disk_, dosPath)) return {"(not opened)"};
    while (!file.atEnd()) read.emplace_back(file.readLine());
    return read;
  }

  std::vector<std::string> told_;
  PortNotes notes_{[this](std::string_view line) { told_.emplace_back(line); }};
  std::optional<Disk> disk_;
};

TEST_F(SeamTest, SearchesGiveTheVolumesOwnOrder) {
  // The exact spelling "In" is a directory, so it is the one entered.
  EXPECT_EQ(search("C:\\UUCP\\In\\*.x", 0), (Names{"ZETA.X", "ALPHA.X", "MID.X"}));
  EXPECT_EQ(search("C:\\UUCP\\In\\*.X", kAttrHidden),
            (Names{"ZETA.X", "ALPHA.X", "HIDE.X", "MID.X"}));
  EXPECT_EQ(search("c:\\", kAttrDirectory), (Names{"UUCP", "DAXL", "uucp2"}));
  EXPECT_TRUE(disk_->fileExists("\\UUCP\\IN\\OTHER.X"));
  EXPECT_FALSE(disk_->fileExists("\\UUCP\\IN\\HIDE.X"));
  EXPECT_EQ(disk_->attributeOf("\\UUCP\\In\\HIDE.X"), kAttrHidden);
  EXPECT_EQ(disk_->attributeOf("C:\\UUCP\\In\\MID.X"), kAttrReadOnly | kAttrArchive);
  EXPECT_FALSE(disk_->attributeOf("C:\\UUCP\\In\\"));
  EXPECT_FALSE(disk_->attributeOf("C:\\UUCP\\In\\*.X"));
  EXPECT_FALSE(disk_->entryExists("C:\\NOWHERE\\*.*"));
}

TEST_F(SeamTest, DirectoriesAreFoundByTheirFieldsInTheVolumesOrder) {
  // No exact "uucp": the first directory whose name matches, in the
  // volume's order, is UUCP; a written trailing "." is an empty extension.
  EXPECT_EQ(search("C:\\uucp\\in.\\*.*", 0), (Names{"ZETA.X", "ALPHA.X", "MID.X"}));
  auto where = disk_->locate("C:\\uucp\\in\\x");
  ASSERT_TRUE(where);
  EXPECT_EQ(where->directory, (Names{"UUCP", "In"}));
  EXPECT_EQ(where->last, "x");
  // Relative paths start from the current directory, which needs no look-up.
  where = disk_->locate("sub\\..\\vorna.ctl");
  ASSERT_TRUE(where);
  EXPECT_EQ(where->directory, (Names{"DAXL"}));
  EXPECT_FALSE(disk_->locate("C:\\UUCP\\I*\\x"));
}

TEST_F(SeamTest, FilesAreChosenAndReadThroughTheVolume) {
  // "vorna.ctl" as written is a system file: the first normal file that
  // matches, in the volume's order, is opened.
  EXPECT_EQ(lines("vorna.ctl"), (Names{"first line", "second line", "last"}));
  EXPECT_EQ(lines("Vorna.Ctl"), (Names{"a later spelling"}));
  EXPECT_EQ(lines("C:\\DAXL\\VORNA.CTL"), (Names{"first line", "second line", "last"}));
  EXPECT_EQ(lines("\\uucp\\in\\hide.x"), (Names{"U news hidden"}));
  EXPECT_EQ(lines("\\UUCP\\In\\NONE.X"), (Names{"(not opened)"}));
  EXPECT_EQ(lines("\\UUCP\\In"), (Names{"(not opened)"}));

  ByteFile bytes;
  ASSERT_TRUE(bytes.open(*disk_, "vorna.ctl"));
  EXPECT_EQ(bytes.length(), 29u);
  std::uint8_t got[12];
  EXPECT_EQ(bytes.skip(12), 12u);
  EXPECT_EQ(bytes.read(got, sizeof got), sizeof got);
  EXPECT_EQ(std::string(reinterpret_cast<char*>(got), sizeof got), "second line\r");
  bytes.stepBack(3);
  EXPECT_EQ(bytes.read(got, 4), 4u);
  EXPECT_EQ(std::string(reinterpret_cast<char*>(got), 4), "ne\r\n");
}

// What a volume cannot answer (here damage in an image) is told once per
// question, with the DOS path asked about, and the run can no longer pass;
// the probe itself reads as nothing found.
TEST_F(SeamTest, AVolumeThatFailsIsToldAndTheCheckIsNotMade) {
  EXPECT_TRUE(told_.empty());
  EXPECT_FALSE(notes_.anyCheckNotMade());
  c_->damage("UUCP\\In");
  EXPECT_FALSE(disk_->fileExists("C:\\UUCP\\In\\*.X"));
  EXPECT_EQ(told_, (Names{"vornachk: cannot search for C:\\UUCP\\In\\*.X (image memory.img): "
                          "a cluster chain that loops"}));
  EXPECT_TRUE(notes_.anyCheckNotMade());
  // A directory on the way that reads as damaged is not found in.
  EXPECT_FALSE(disk_->locate("C:\\UUCP\\In\\SUB\\X"));
  ASSERT_EQ(told_.size(), 2u);
  EXPECT_EQ(told_[1], "vornachk: cannot search for C:\\UUCP\\In\\SUB\\X (image memory.img): "
                      "a cluster chain that loops");
  // Its own look-up still finds the damaged directory by its exact name.
  EXPECT_EQ(disk_->attributeOf("C:\\UUCP\\In"), kAttrDirectory);
  EXPECT_EQ(told_.size(), 2u);
}

TEST(ListingPolicy, ListsXFilesAndEntersDirectoriesThatDosShows) {
  struct Case {
    std::string name;
    bool isDirectory;
    std::size_t pathLength;
    std::uint8_t attributes;
    ListingRole role;
    bool attributesAsked;
  };
  const std::size_t longest = kMaxLineLength - kListingHeaderPrefix.size() - 1;
  const Case cases[] = {
      {"A.X", false, 2, 0x00, ListingRole::listed, true},
      {"A.x", false, 2, 0x21, ListingRole::listed, true},
      {"A.X", false, 2, kAttrHidden, ListingRole::passedOver, true},
      {"A.X", false, 2, kAttrSystem, ListingRole::passedOver, true},
      {"A.TXT", false, 2, 0x00, ListingRole::passedOver, false},
      {"A B.X", false, 2, 0x00, ListingRole::passedOver, false},
      {"A\rB.X", false, 2, 0x00, ListingRole::passedOver, false},
      {"DIR", true, 2, kAttrDirectory, ListingRole::entered, true},
      {"A B", true, 2, kAttrDirectory, ListingRole::entered, true},
      {"DIR", true, 2, kAttrDirectory | kAttrSystem, ListingRole::passedOver, true},
      {"DIR", true, 2, kAttrDirectory | kAttrHidden, ListingRole::passedOver, true},
      {"A\\B", true, 2, kAttrDirectory, ListingRole::passedOver, false},
      {"A\x1a", true, 2, kAttrDirectory, ListingRole::passedOver, false},
      {"D", true, longest - 1, kAttrDirectory, ListingRole::entered, true},
      {"DI", true, longest - 1, kAttrDirectory, ListingRole::passedOver, false},
  };
  for (const Case& c : cases) {
    bool asked = false;
    auto role = listingRole(c.name, c.isDirectory, c.pathLength, [&] {
      asked = true;
      return c.attributes;
    });
    EXPECT_EQ(role, c.role) << testing::PrintToString(c.name);
    EXPECT_EQ(asked, c.attributesAsked) << testing::PrintToString(c.name);
  }
}

}  // namespace
}  // namespace vorna
