# CONFIG.CTL records, as DAXL writes them; the one builder of the scripts
# (tools/make-config-ctl, tools/make-fuzz-seeds). The C++ tests build theirs
# in tests/boards/config_records.h, in the same layout.
#
# CONFIG.CTL is a sequence of records: a type byte, the data length n as two
# bytes lo and hi with n = lo + 255 * hi, then n data bytes. The version record
# (type 0xFF) holds the major and the minor version byte; a board record (type
# 0x0A) holds the name blank-padded to 16 bytes, 4 bytes, the A3 and A4 flag
# bytes, and zeros up to its full size of 64 bytes.
package ConfigCtl;

use strict;
use warnings;

use Exporter qw(import);
our @EXPORT_OK = qw(NAME_SIZE BOARD_DATA_SIZE rawHeader record versionRecord boardRecord);

use constant NAME_SIZE => 16;
use constant BOARD_DATA_SIZE => 64;

# A record header with its three bytes as written.
sub rawHeader { return pack('C3', @_); }

# Type, length as lo and hi (n = lo + 255 * hi), data.
sub record {
  my ($type, $data) = @_;
  my $n = length $data;
  return pack('C3', $type, $n % 255, int($n / 255)) . $data;
}

sub versionRecord {
  my ($major, $minor) = @_;
  return record(0xFF, pack('C2', $major, $minor));
}

# A board record of `size` data bytes (64 by default): fewer cut the layout
# short, more add zeros.
sub boardRecord {
  my ($name, $a3, $a4, $size) = @_;
  $size //= BOARD_DATA_SIZE;
  my $data = $name . (' ' x (NAME_SIZE - length $name)) . ("\0" x 4)
      . pack('C2', $a3 // 0, $a4 // 0);
  $data .= "\0" x ($size - length $data) if $size > length $data;
  return record(0x0A, substr($data, 0, $size));
}

1;
