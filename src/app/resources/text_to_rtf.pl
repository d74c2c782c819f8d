#!/usr/bin/perl
# Turns a read-me or licence document, written in UTF-8 in a small line
# markup, into the RTF that the wizard's rich-text page shows. iconv converts
# the text into the language's ANSI code page (failing on any character that
# code page lacks); this script adds the RTF frame and escapes every byte that
# RTF cannot carry literally.
#
#   text_to_rtf.pl LANGUAGE SOURCE.txt OUTPUT.rtf     (LANGUAGE: ENG or JPN)
#
# Markup, one paragraph per line:
#   = text    title, centred and bold
#   # text    heading, bold
#   - text    bulleted item
#   text      body paragraph
#   (blank)   ignored
use strict;
use warnings;

# Code page, RTF font character set, font and Windows language id per language.
my %languages = (
  ENG => {codepage => 1252, charset => 0,   font => 'Tahoma',     id => 1033},
  JPN => {codepage => 932,  charset => 128, font => 'MS PGothic', id => 1041},
);

die "usage: $0 ENG|JPN SOURCE.txt OUTPUT.rtf\n" unless @ARGV == 3 && $languages{$ARGV[0]};
my ($name, $source, $output) = @ARGV;
my %language = %{$languages{$name}};
my $codepage = $language{codepage};

# Shift-JIS lead bytes: the byte after one belongs to the same character and
# may be an ASCII "\", "{" or "}", so it is escaped as a byte, never as text.
sub is_lead_byte {
  my ($byte) = @_;
  return $codepage == 932 && (($byte >= 0x81 && $byte <= 0x9F) || ($byte >= 0xE0 && $byte <= 0xFC));
}

sub escape {
  my @bytes = unpack 'C*', shift;
  my $out = '';
  for (my $i = 0; $i < @bytes; $i++) {
    my $byte = $bytes[$i];
    if (is_lead_byte($byte)) {
      die "$0: a double-byte character is cut short in $source\n" if $i + 1 >= @bytes;
      $out .= sprintf "\\'%02x\\'%02x", $byte, $bytes[++$i];
    } elsif ($byte >= 0x80) {
      $out .= sprintf "\\'%02x", $byte;
    } elsif ($byte == 0x5C || $byte == 0x7B || $byte == 0x7D) {
      $out .= '\\' . chr $byte;
    } elsif ($byte == 0x09) {
      $out .= '\\tab ';
    } elsif ($byte < 0x20) {
      die sprintf "%s: control character 0x%02x in %s\n", $0, $byte, $source;
    } else {
      $out .= chr $byte;
    }
  }
  return $out;
}

# Paragraph formats (spacing in twips, sizes in half points) and what ends them.
my %open = (
  '=' => '\pard\qc\sa120\b\fs20 ',
  '#' => '\pard\sb120\sa60\b\fs17 ',
  '-' => '\pard\fi-170\li170\sa40\fs15 \bullet\tab ',
  ''  => '\pard\sa80\fs15 ',
);
my %close = ('=' => '\b0', '#' => '\b0', '-' => '', '' => '');

open my $in, '-|', 'iconv', '-f', 'UTF-8', '-t', "CP$codepage", $source
  or die "$0: cannot run iconv: $!\n";
binmode $in;
my $fe_language = $language{id} == 1041 ? '\deflangfe1041' : '';
my $rtf = "{\\rtf1\\ansi\\ansicpg$codepage\\deff0\\deflang1033$fe_language"
  . "{\\fonttbl{\\f0\\fswiss\\fprq2\\fcharset$language{charset} $language{font};}}\r\n"
  . "\\viewkind4\\uc1\\f0\\lang$language{id}\r\n";
while (my $line = <$in>) {
  $line =~ s/\r?\n\z//;
  next if $line =~ /^\s*\z/;
  my ($mark, $text) = $line =~ /^([=#-]) (.*)\z/ ? ($1, $2) : ('', $line);
  $rtf .= $open{$mark} . escape($text) . $close{$mark} . "\\par\r\n";
}
close $in or die "$0: iconv could not convert $source to code page $codepage\n";
$rtf .= "}\r\n";

open my $out, '>:raw', $output or die "$0: cannot write $output: $!\n";
print $out $rtf;
close $out or die "$0: cannot write $output: $!\n";
