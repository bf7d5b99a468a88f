/*
 * Serves reads at any offset by turning the offset into a cluster number, moving the chain there
 * and copying one cluster's run at a time. The chain keeps its place between calls, and its
 * statuses pass through chainStatus(), which puts them in terms of the file.
 */
#include "platform/fat/file_reader.h"

#include <algorithm>


namespace vorna::fat {

Status FileReader::chainStatus(Status status) {
  // A further cluster is asked for only while the size calls for one, so an end here is damage.
  // The flag is needed because CheckedChain remembers damage but not an end.
  if (status == Status::end) {
    problem_ = "the chain of cluster " + std::to_string(first_) + " ends before the file's " +
               std::to_string(size_) + " bytes";
    stoppedShort_ = true;
    return Status::damaged;
  }
  if (status == Status::damaged) problem_ = chain_.problem();
  return status;
}

// Puts the chain on the file's cluster number `index`, from where it stands
// when that is not past it, else from the first cluster.
Status FileReader::moveToCluster(std::uint32_t index) {
  if (stoppedShort_) return Status::damaged;
  if (onChain_ && chain_.stopped() != Status::ok) return chainStatus(chain_.stopped());
  if (!onChain_) {
    std::uint64_t clusterBytes = storage_->geometry.bytesPerCluster();
    // Rounded up, in 64 bits so that a size near 4 GiB does not wrap: 10000 bytes in 4096-byte
    // clusters need 3.
    auto needed = static_cast<std::uint32_t>((std::uint64_t(size_) + clusterBytes - 1) / clusterBytes);
    chain_ = CheckedChain(storage_->fat, first_, needed);
    if (Status s = chain_.begin(); s != Status::ok) return chainStatus(s);
    onChain_ = true;
  } else if (chain_.index() > index) {
    // The chain only runs forward, so going back means starting over.
    if (Status s = chain_.rewind(); s != Status::ok) return chainStatus(s);
  }
  while (chain_.index() < index)
    if (Status s = chain_.next(); s != Status::ok) return chainStatus(s);
  return Status::ok;
}

Status FileReader::read(std::uint64_t offset, std::span<std::uint8_t> out, std::size_t& got) {
  got = 0;
  if (offset >= size_ || out.empty()) return Status::ok;
  const Geometry& g = storage_->geometry;
  std::uint64_t clusterBytes = g.bytesPerCluster();
  std::size_t wanted = static_cast<std::size_t>(std::min<std::uint64_t>(out.size(), size_ - offset));
  if (Status s = moveToCluster(static_cast<std::uint32_t>(offset / clusterBytes)); s != Status::ok)
    return s;
  while (got < wanted) {
    // Offset 5000 with 4096-byte clusters starts at byte 904 of cluster number 1; later runs start
    // at 0.
    std::uint64_t at = (offset + got) % clusterBytes;
    std::size_t run = static_cast<std::size_t>(std::min<std::uint64_t>(clusterBytes - at, wanted - got));
    std::uint64_t position = g.clusterSector(chain_.cluster()) * g.bytesPerSector + at;
    if (!storage_->source.readAt(position, out.subspan(got, run))) return Status::readFailed;
    got += run;
    // No step once the read is satisfied: a file that fills its last cluster would otherwise meet
    // the chain's end and count as damaged.
    if (got < wanted)
      if (Status s = chainStatus(chain_.next()); s != Status::ok) return s;
  }
  return Status::ok;
}

}  // namespace vorna::fat
