#!/usr/bin/env perl
# Writes a placeholder help file (.hlp) of the demo payload: the help file
# container (its header and an internal directory, a B+ tree of one leaf
# page) holding one internal file, "|SYSTEM", whose records give the title
# and a notice that this is a sample. It has no topics: it is a help file of
# the right kind for an installer to deliver, not one to read.
#
#   make_help.pl CONTENTS OUTPUT EPOCH
#
# The title is the ":Title " line of the contents file CONTENTS (a .cnt, in
# the code page the help file uses). EPOCH (seconds since 1970) is stored as
# the generation date, so the same inputs always give the same bytes.
use strict;
use warnings;

my ($contents, $output, $epoch) = @ARGV;
die "usage: make_help.pl CONTENTS OUTPUT EPOCH\n" unless defined $epoch;

open(my $in, '<:raw', $contents) or die "make_help: cannot read $contents: $!\n";
my $title;
while (my $line = <$in>) {
  $line =~ s/\r?\n\z//;
  if ($line =~ /^:Title (.+)$/) { $title = $1; last; }
}
close($in);
die "make_help: $contents has no :Title line\n" unless defined $title;

my $notice = 'Sample help file of the Halvane Enterprise demo payload; it has no topics.';

# An internal file: reserved size and used size (both after this 9-byte
# header, the reserved one counting it), a flags byte, then the data.
sub internal_file {
  my ($data, $flags) = @_;
  return pack('V V C', length($data) + 9, length($data), $flags) . $data;
}

# |SYSTEM: magic 0x036C, version 1.21, generation date, flags 0 (topics not
# compressed), then the records TITLE (1) and COPYRIGHT (2), each a type, a
# size and a NUL-ended text.
my $system = pack('v v v V v', 0x036C, 21, 1, $epoch, 0);
for my $record ([1, $title], [2, $notice]) {
  my ($type, $text) = @$record;
  $system .= pack('v v', $type, length($text) + 1) . $text . "\0";
}
my $header_size = 16;
my $system_file = internal_file($system, 0);

# The directory: a B+ tree header (magic 0x293B, directory flags, 1 KiB
# pages, entries "z4": a NUL-ended name and a 4-byte offset; no splits, root
# page 0, one page, one level, one entry), then its one leaf page: free
# bytes, entry count, no previous or next page, the entries, zero padding.
my $page_size = 1024;
my $entries = "|SYSTEM\0" . pack('V', $header_size);
my $leaf = pack('v s< s< s<', $page_size - 8 - length($entries), 1, -1, -1) . $entries;
$leaf .= "\0" x ($page_size - length($leaf));
my $btree = pack('v v v a16 s< s< s< s< s< s< V', 0x293B, 0x0402, $page_size, 'z4', 0, 0, 0, -1,
  1, 1, 1);
my $directory_offset = $header_size + length($system_file);
my $directory_file = internal_file($btree . $leaf, 4);

# The file header: magic, where the directory starts, no free list, size.
my $size = $directory_offset + length($directory_file);
my $file = pack('V V l< V', 0x00035F3F, $directory_offset, -1, $size)
  . $system_file . $directory_file;

open(my $out, '>:raw', "$output.tmp") or die "make_help: cannot write $output: $!\n";
print $out $file;
close($out) or die "make_help: cannot write $output: $!\n";
rename("$output.tmp", $output) or die "make_help: cannot write $output: $!\n";
