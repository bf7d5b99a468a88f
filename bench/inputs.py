"""Synthetic inputs for the benchmarks: drives with a DAXL set-up on them.

Every drive is a directory that VORNACHK_DRIVE_C maps to C:, with the
program's working directory in its DAXL directory. Nothing here is stored in
the repository: each benchmark run builds what it needs in a temporary
directory and removes it afterwards.
"""

import os
import shutil
import subprocess

REPO = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))
GOOD_EXAMPLE = os.path.join(REPO, "examples", "good")

# One block of numbered comment lines, written over and over: the scan does
# the same work for every comment line, so the numbers need not go on.
COMMENT_BLOCK_LINES = 10_000
COMMENT_BLOCK = b"".join(b"; comment %07d of a long file\r\n" % n
                         for n in range(COMMENT_BLOCK_LINES))
COMMENT_LINE_SIZE = len(COMMENT_BLOCK) // COMMENT_BLOCK_LINES


def copy_good_setup(drive):
    """The bundled example set-up: every control file, X files in UUCPIN:."""
    shutil.copytree(GOOD_EXAMPLE, drive, symlinks=True, dirs_exist_ok=True)
    return os.path.join(drive, "DAXL")


def write_long_control_file(daxl, comment_lines):
    """VORNA.CTL as `comment_lines` comment lines, then the example's own
    correct key set; returns the file's size."""
    path = os.path.join(daxl, "VORNA.CTL")
    with open(os.path.join(GOOD_EXAMPLE, "DAXL", "VORNA.CTL"), "rb") as good:
        keys = good.read()
    blocks, rest = divmod(comment_lines, COMMENT_BLOCK_LINES)
    with open(path, "wb") as out:
        for _ in range(blocks):
            out.write(COMMENT_BLOCK)
        out.write(COMMENT_BLOCK[:rest * COMMENT_LINE_SIZE])
        out.write(keys)
    return os.path.getsize(path)


def comment_lines_for_size(size):
    """How many comment lines make a control file of about `size` bytes."""
    return max(1, size // COMMENT_LINE_SIZE)


def write_unknown_news_list(daxl, lines):
    """NEWS.LST whose every line names a board the host lacks, so that each
    line gives one report line."""
    block = b"".join(b"nosuchboard%d.group\r\n" % n for n in range(lines))
    with open(os.path.join(daxl, "NEWS.LST"), "wb") as out:
        out.write(block)


SETUP_CONTROL_LINES = [
    "UUCICO: C:\\UUCP\\UUCICO.EXE", "SCAN MINUTES: 30", "HOST: DYNAMIC",
    "DOMAIN: example.org", "ORGANIZATION: Example BBS", "BOARD: GENERAL",
    "UUCPIN: C:\\UUCP\\SPOOL", "UUCPOUT: C:\\UUCP\\OUT", "ENCLOSURE: C:\\VORNA\\ENCL",
    "USERLOG: C:\\DAXL", "LOGFILE: C:\\VORNA\\VORNA.LOG", "MAIL LOG: ON",
    "UUCPNAME: example",
]

X_FILE_HOSTS = 7  # the X files name this many distinct hosts
LISTING_X_FILES = 300  # the X files on the drive of make_listing_drive


def make_listing_drive(drive, top_directories=200, subdirectories=99, files_per_directory=10,
                       x_files=LISTING_X_FILES):
    """A drive of top_directories * (subdirectories + 1) directories holding
    files_per_directory files each, x_files of them X files spread evenly,
    and a set-up whose UUCPIN: directory holds no X file, so that the host
    search lists the whole drive. Returns the DAXL directory."""
    total = top_directories * (subdirectories + 1) * files_per_directory
    x_every = total // x_files
    n = 0
    for t in range(top_directories):
        top = os.path.join(drive, "D%03d" % t)
        for s in range(subdirectories + 1):
            directory = top if s == 0 else os.path.join(top, "S%02d" % s)
            os.makedirs(directory, exist_ok=True)
            for _ in range(files_per_directory):
                is_x = n % x_every == 0 and n // x_every < x_files
                name = "F%06d.%s" % (n, "X" if is_x else "DAT")
                with open(os.path.join(directory, name), "wb") as out:
                    out.write(b"U news host%d\n" % (n % X_FILE_HOSTS) if is_x else b"data")
                n += 1
    for directory in ("DAXL", "UUCP/SPOOL", "UUCP/OUT", "VORNA/ENCL"):
        os.makedirs(os.path.join(drive, directory), exist_ok=True)
    daxl = os.path.join(drive, "DAXL")
    with open(os.path.join(daxl, "VORNA.CTL"), "wb") as out:
        out.write(("\r\n".join(SETUP_CONTROL_LINES) + "\r\n").encode())
    with open(os.path.join(daxl, "USERLOG.BBS"), "wb") as out:
        out.write(b"users")
    with open(os.path.join(drive, "VORNA", "README.TXT"), "wb") as out:
        out.write(b"the gateway's own directory")
    return daxl


# The disk image of the image figure: a 2 GB disk, as PC emulators make them,
# with one FAT32 partition at sector 2048, where partitioning tools put the
# first one; mkfs.fat gives such a volume 4 KB clusters.
IMAGE_BYTES = 2 << 30
SECTOR = 512
PARTITION_START = 2048
FAT32_LBA = "c"  # the MBR type of a FAT32 partition addressed by LBA
DISK_SIGNATURE = 0x0DA71B05  # fixed, as mkfs.fat --invariant fixes the volume's serial
# The files that the checker writes in its current directory: a run on the
# tree leaves them there, and they are no part of the board.
RUN_FILES = {"vornachk.log", "vornachk.$$$"}


def system_tool(name):
    """A tool that Debian installs in /usr/sbin, outside a user's PATH."""
    return shutil.which(name) or shutil.which(name, path="/usr/sbin:/sbin") or name


def mtools_env():
    """mtools with no configuration file: the image is named with -i, and its
    geometry is not checked against a floppy's."""
    env = dict(os.environ)
    env["MTOOLS_SKIP_CHECK"] = "1"
    return env


def image_volume(image):
    """The -i argument by which mtools reads the partition of a disk image."""
    return "%s@@%d" % (image, PARTITION_START * SECTOR)


def make_fat32_image(drive, image):
    """A disk image of the tree `drive`: an MBR whose one primary partition,
    FAT32 at sector 2048, holds every directory and file of the tree (the
    checker's own RUN_FILES aside) with their modification times. Returns the
    number of mtools commands it took.

    Entries go into each directory in the byte order of their names, so that
    the image's directory order is the order in which the checker searches
    the tree itself, and a run on either finds the X files in the same order.
    One mtools command a directory would take a minute for 20,000 directories,
    so a directory whose subdirectories hold no directory of their own is
    copied by one `mcopy -s` of its entries, named in order: the files inside
    those last subdirectories then keep the host's order, which changes no
    listing while no such subdirectory holds more than one X file."""
    partition_sectors = IMAGE_BYTES // SECTOR - PARTITION_START
    with open(image, "wb") as disk:
        disk.truncate(IMAGE_BYTES)
    subprocess.run([system_tool("sfdisk"), "--quiet", image], check=True,
                   input=("label: dos\nlabel-id: 0x%08x\nstart=%d, size=%d, type=%s\n" % (
                       DISK_SIGNATURE, PARTITION_START, partition_sectors, FAT32_LBA)).encode())
    subprocess.run([system_tool("mkfs.fat"), "-F", "32", "-n", "BBS", "--invariant",
                    "-h", str(PARTITION_START), "--offset", str(PARTITION_START),
                    image, str(partition_sectors * SECTOR // 1024)],
                   check=True, stdout=subprocess.DEVNULL)
    return _copy_directory(drive, "::/", image_volume(image), mtools_env())


def _copy_directory(host, dos, volume, env):
    entries = sorted((e for e in os.scandir(host) if e.name not in RUN_FILES),
                     key=lambda e: os.fsencode(e.name))
    subdirectories = [e for e in entries if e.is_dir(follow_symlinks=False)]
    if not any(_has_subdirectory(d.path) for d in subdirectories):
        if not entries:
            return 0
        subprocess.run(["mcopy", "-s", "-m", "-i", volume] + [e.path for e in entries] + [dos],
                       env=env, check=True)
        return 1
    commands = 0
    for is_directory, run in _runs_of_a_kind(entries):
        if is_directory:
            argv = ["mmd", "-i", volume] + [dos + e.name for e in run]
        else:
            argv = ["mcopy", "-m", "-i", volume] + [e.path for e in run] + [dos]
        subprocess.run(argv, env=env, check=True)
        commands += 1
    for directory in subdirectories:
        commands += _copy_directory(directory.path, dos + directory.name + "/", volume, env)
    return commands


def _has_subdirectory(path):
    return any(e.is_dir(follow_symlinks=False) for e in os.scandir(path))


def _runs_of_a_kind(entries):
    """The entries cut into runs of files and runs of directories, in order,
    as (is_directory, entries) pairs: mcopy writes files, mmd directories."""
    runs = []
    for entry in entries:
        is_directory = entry.is_dir(follow_symlinks=False)
        if runs and runs[-1][0] == is_directory:
            runs[-1][1].append(entry)
        else:
            runs.append((is_directory, [entry]))
    return runs
