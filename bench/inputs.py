"""Synthetic inputs for the benchmarks: drives with a DAXL set-up on them.

Every drive is a directory that VORNACHK_DRIVE_C maps to C:, with the
program's working directory in its DAXL directory. Nothing here is stored in
the repository: each benchmark run builds what it needs in a temporary
directory and removes it afterwards.
"""

import os
import shutil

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


def make_listing_drive(drive, top_directories=200, subdirectories=99, files_per_directory=10,
                       x_files=300):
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
