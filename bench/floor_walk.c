/* The floor of the image figure: the plainest walk of a FAT volume's whole
 * tree in C, one pread per 512-byte sector of a directory (and per FAT
 * sector, the last one kept), depth first, every directory's entries read
 * until its end mark. It prints the files and directories it met.
 *
 *   floor_walk IMAGE [--prefetch]
 *
 * The volume is the first partition of an MBR disk, or the image itself when
 * it begins with a boot sector. With --prefetch, the first sector of each
 * directory's subdirectories is asked of the kernel ahead of time
 * (posix_fadvise WILLNEED) once the directory is read: the floor of a walk
 * with a cold page cache. */
#define _XOPEN_SOURCE 700
#include <fcntl.h>
#include <stdint.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <unistd.h>

static int fd;
static uint64_t base, first_data, fat_start, root_area, root_entries;
static uint32_t sector_size, per_cluster, root_cluster, fat_bits;
static int prefetch;
static uint64_t files, directories;

static uint32_t le16(const uint8_t *b) { return (uint32_t)b[0] | (uint32_t)b[1] << 8; }
static uint32_t le32(const uint8_t *b) { return le16(b) | le16(b + 2) << 16; }

static void read_sector(uint64_t sector, uint8_t *out) {
  if (pread(fd, out, sector_size, (off_t)(base + sector * sector_size)) != (ssize_t)sector_size) {
    perror("pread");
    exit(2);
  }
}

static uint32_t next_cluster(uint32_t cluster) {
  static uint8_t fat[4096];
  static uint64_t held = UINT64_MAX;
  uint64_t at = fat_bits == 32 ? 4ull * cluster : fat_bits == 16 ? 2ull * cluster : cluster + cluster / 2;
  uint64_t sector = fat_start + at / sector_size;
  if (sector != held) {
    read_sector(sector, fat);
    held = sector;
  }
  uint32_t within = (uint32_t)(at % sector_size);
  if (fat_bits == 32) return le32(fat + within) & 0x0FFFFFFF;
  if (fat_bits == 16) return le16(fat + within);
  uint8_t pair[2] = {fat[within], 0};
  if (within + 1 < sector_size) pair[1] = fat[within + 1];
  else { uint8_t next[4096]; read_sector(sector + 1, next); pair[1] = next[0]; held = UINT64_MAX; }
  uint32_t v = le16(pair);
  return cluster & 1 ? v >> 4 : v & 0xFFF;
}

static int is_last(uint32_t v) {
  return v < 2 || (fat_bits == 32 ? v >= 0x0FFFFFF8 : fat_bits == 16 ? v >= 0xFFF8 : v >= 0xFF8);
}

struct stack { uint32_t *items; size_t size, room; };
static void push(struct stack *s, uint32_t v) {
  if (s->size == s->room) {
    s->room = s->room ? 2 * s->room : 1024;
    s->items = realloc(s->items, s->room * sizeof *s->items);
    if (!s->items) exit(2);
  }
  s->items[s->size++] = v;
}

static uint64_t cluster_sector(uint32_t c) { return first_data + (uint64_t)(c - 2) * per_cluster; }

/* Reads one directory's slots; its subdirectories go on the stack. */
static void walk_directory(uint32_t cluster, struct stack *due) {
  uint8_t sector[4096];
  size_t pushed_from = due->size;
  uint64_t n = 0;
  for (;;) {
    uint64_t s;
    if (cluster == 0) {
      if (n * 32 >= root_entries * 32) break;
      s = root_area + n * 32 / sector_size;
    } else {
      uint64_t in = n % ((uint64_t)per_cluster * sector_size / 32);
      if (n > 0 && in == 0) {
        cluster = next_cluster(cluster);
        if (is_last(cluster)) break;
      }
      s = cluster_sector(cluster) + in * 32 / sector_size;
    }
    read_sector(s, sector);
    int ended = 0;
    for (uint32_t i = 0; i < sector_size / 32; ++i, ++n) {
      const uint8_t *e = sector + 32 * i;
      if (e[0] == 0) { ended = 1; break; }
      if (e[0] == 0xE5 || (e[11] & 0x0F) == 0x0F || (e[11] & 0x08) || e[0] == '.') continue;
      if (e[11] & 0x10) {
        uint32_t c = (fat_bits == 32 ? le16(e + 20) << 16 : 0) | le16(e + 26);
        ++directories;
        push(due, c);
      } else {
        ++files;
      }
    }
    if (ended) break;
  }
  if (prefetch)
    for (size_t i = pushed_from; i < due->size; ++i)
      posix_fadvise(fd, (off_t)(base + cluster_sector(due->items[i]) * sector_size), sector_size,
                    POSIX_FADV_WILLNEED);
}

int main(int argc, char **argv) {
  if (argc < 2) {
    fprintf(stderr, "usage: floor_walk IMAGE [--prefetch]\n");
    return 2;
  }
  prefetch = argc > 2 && strcmp(argv[2], "--prefetch") == 0;
  fd = open(argv[1], O_RDONLY);
  if (fd < 0) {
    perror(argv[1]);
    return 2;
  }
  uint8_t boot[512];
  sector_size = 512;
  read_sector(0, boot);
  if (!(boot[0] == 0xEB || boot[0] == 0xE9)) {
    base = (uint64_t)le32(boot + 446 + 8) * 512;
    read_sector(0, boot);
  }
  sector_size = le16(boot + 11);
  per_cluster = boot[13];
  uint32_t reserved = le16(boot + 14), fats = boot[16];
  root_entries = le16(boot + 17);
  uint64_t total = le16(boot + 19) ? le16(boot + 19) : le32(boot + 32);
  uint64_t fat_size = le16(boot + 22) ? le16(boot + 22) : le32(boot + 36);
  fat_start = reserved;
  root_area = reserved + fats * fat_size;
  first_data = root_area + (root_entries * 32 + sector_size - 1) / sector_size;
  uint64_t clusters = (total - first_data) / per_cluster;
  fat_bits = clusters < 4085 ? 12 : clusters < 65525 ? 16 : 32;
  root_cluster = fat_bits == 32 ? le32(boot + 44) : 0;

  struct stack due = {0};
  push(&due, root_cluster);
  while (due.size > 0) walk_directory(due.items[--due.size], &due);
  printf("%llu files, %llu directories\n", (unsigned long long)files,
         (unsigned long long)directories);
  return 0;
}
