// Every on-disk field that the reader reads, named once with its offset in
// its structure: the boot sector's parameter block, the directory entry, the
// MBR and its partition entries (an EBR's are the same), the VHD footer and
// dynamic header, and the dosemu header. The names are those the FAT
// layout's own documents give; the FSInfo sector is not read (its free-count
// hints are nothing a reader of the tree needs).
#pragma once

#include <cstddef>

namespace vorna::fat::on_disk {

// Boot sector (little-endian). The FAT32 fields follow the common ones.
inline constexpr std::size_t BS_JmpBoot = 0;        // EB xx 90, or E9 xx xx
inline constexpr std::size_t BPB_BytsPerSec = 11;   // 16 bits
inline constexpr std::size_t BPB_SecPerClus = 13;   // 8 bits
inline constexpr std::size_t BPB_RsvdSecCnt = 14;   // 16 bits
inline constexpr std::size_t BPB_NumFATs = 16;      // 8 bits
inline constexpr std::size_t BPB_RootEntCnt = 17;   // 16 bits
inline constexpr std::size_t BPB_TotSec16 = 19;     // 16 bits; 0: see BPB_TotSec32
inline constexpr std::size_t BPB_FATSz16 = 22;      // 16 bits; 0: see BPB_FATSz32
inline constexpr std::size_t BPB_TotSec32 = 32;     // 32 bits
inline constexpr std::size_t BPB_FATSz32 = 36;      // 32 bits, FAT32
inline constexpr std::size_t BPB_ExtFlags = 40;     // 16 bits, FAT32
inline constexpr std::size_t BPB_RootClus = 44;     // 32 bits, FAT32
inline constexpr std::size_t kBootSectorBytes = 512;

// Directory entry (32 bytes, little-endian).
inline constexpr std::size_t DIR_Name = 0;          // 8 bytes of base name, blank-padded
inline constexpr std::size_t DIR_Ext = 8;           // 3 bytes of extension, blank-padded
inline constexpr std::size_t DIR_Attr = 11;         // 8 bits
inline constexpr std::size_t DIR_FstClusHI = 20;    // 16 bits, FAT32 only
inline constexpr std::size_t DIR_WrtTime = 22;      // 16 bits
inline constexpr std::size_t DIR_WrtDate = 24;      // 16 bits
inline constexpr std::size_t DIR_FstClusLO = 26;    // 16 bits
inline constexpr std::size_t DIR_FileSize = 28;     // 32 bits
inline constexpr std::size_t kDirEntryBytes = 32;
inline constexpr std::size_t kNameBytes = 8;
inline constexpr std::size_t kExtBytes = 3;

// MBR, and each EBR of an extended partition's chain.
inline constexpr std::size_t MBR_PartitionTable = 446;  // four 16-byte entries
inline constexpr std::size_t MBR_Signature = 510;       // 0x55 0xAA
inline constexpr std::size_t kPartitionEntryBytes = 16;
// Partition entry, from its start (little-endian).
inline constexpr std::size_t PE_BootFlag = 0;       // 0x00, or 0x80 for the active one
inline constexpr std::size_t PE_Type = 4;           // 8 bits
inline constexpr std::size_t PE_FirstLBA = 8;       // 32 bits
inline constexpr std::size_t PE_Sectors = 12;       // 32 bits

// VHD footer (big-endian), at the end of a fixed VHD and copied at the start
// of a dynamic one.
inline constexpr std::size_t VHD_Cookie = 0;        // "conectix"
inline constexpr std::size_t VHD_DataOffset = 16;   // 64 bits: the dynamic header
inline constexpr std::size_t VHD_CurrentSize = 48;  // 64 bits: the disk's bytes
inline constexpr std::size_t VHD_DiskType = 60;     // 32 bits: 2 fixed, 3 dynamic, 4 differencing
inline constexpr std::size_t kVhdFooterBytes = 512;
// VHD dynamic header (big-endian).
inline constexpr std::size_t VHDD_Cookie = 0;           // "cxsparse"
inline constexpr std::size_t VHDD_TableOffset = 16;     // 64 bits: the block allocation table
inline constexpr std::size_t VHDD_MaxTableEntries = 28; // 32 bits
inline constexpr std::size_t VHDD_BlockSize = 32;       // 32 bits
inline constexpr std::size_t kVhdDynamicHeaderBytes = 1024;

// dosemu hard-disk image header: "DOSEMU", a zero byte, then heads, sectors
// and cylinders (32-bit little-endian numbers), then the disk's offset.
inline constexpr std::size_t DOSEMU_Magic = 0;      // "DOSEMU"
inline constexpr std::size_t DOSEMU_DiskOffset = 19;  // 32 bits

}  // namespace vorna::fat::on_disk
