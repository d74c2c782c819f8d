#!/usr/bin/env perl
# Writes a sample data file of the demo payload: a small table of
# fixed-size records made from the lines of an ASCII text, so that the
# installer delivers a binary file of some substance. All integers are
# little-endian:
#
#   offset  size  field
#        0     8  magic "HV5DEMO" followed by 0x1A
#        8     4  format version, 1
#       12     4  record count n
#       16     4  record size, 64
#       20     4  reserved, 0
#       24  64*n  records: a 4-byte number (1, 2, ...), then the line's text,
#                 NUL-padded to 60 bytes (at most 59 characters)
#
#   make_data.pl SOURCE OUTPUT
use strict;
use warnings;

my ($source, $output) = @ARGV;
die "usage: make_data.pl SOURCE OUTPUT\n" unless defined $output;

open(my $in, '<:raw', $source) or die "make_data: cannot read $source: $!\n";
my @lines = map { s/\r?\n\z//r } <$in>;
close($in);

my $records = '';
my $number = 0;
for my $line (@lines) {
  die "make_data: $source: '$line' is not printable ASCII of at most 59 characters\n"
    unless $line =~ /^[\x20-\x7E]{0,59}$/;
  $records .= pack('V a60', ++$number, $line);
}
my $data = "HV5DEMO\x1A" . pack('V V V V', 1, $number, 64, 0) . $records;

open(my $out, '>:raw', "$output.tmp") or die "make_data: cannot write $output: $!\n";
print $out $data;
close($out) or die "make_data: cannot write $output: $!\n";
rename("$output.tmp", $output) or die "make_data: cannot write $output: $!\n";
