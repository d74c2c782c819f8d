#!/usr/bin/env perl
# Writes a one-page PDF manual of the demo payload from a UTF-8 text: the
# first line is the title (18 points), every further line a line of body
# text (11 points); an empty line leaves a gap. English texts are set in
# Helvetica, Japanese texts in the standard Japanese font HeiseiKakuGo-W5
# through the code page 932 encoding 90ms-RKSJ-H; neither font is embedded,
# so the file stays small. The PDF syntax is written directly, without
# dates or identifiers, so the same text always gives the same bytes.
#
#   make_pdf.pl ENG|JPN SOURCE OUTPUT
use strict;
use warnings;
use Encode qw(decode encode);

my ($language, $source, $output) = @ARGV;
die "usage: make_pdf.pl ENG|JPN SOURCE OUTPUT\n"
  unless defined $output && $language =~ /^(ENG|JPN)$/;
my $japanese = $language eq 'JPN';

open(my $in, '<:raw', $source) or die "make_pdf: cannot read $source: $!\n";
my @lines = map { s/\r?\n\z//r } <$in>;
close($in);
die "make_pdf: $source is empty\n" unless @lines;

# A line as a PDF hex string in the font's encoding.
sub text_string {
  my ($line) = @_;
  my $text = decode('UTF-8', $line, Encode::FB_CROAK);
  my $bytes = encode($japanese ? 'cp932' : 'cp1252', $text, Encode::FB_CROAK);
  return '<' . unpack('H*', $bytes) . '>';
}

my $title = shift @lines;
my $content = "BT\n/F1 18 Tf\n1 0 0 1 72 770 Tm\n" . text_string($title) . " Tj\n/F1 11 Tf\n";
my $y = 736;
for my $line (@lines) {
  $content .= "1 0 0 1 72 $y Tm\n" . text_string($line) . " Tj\n" if $line ne '';
  $y -= 16;
  die "make_pdf: $source has more lines than one page holds\n" if $y < 60;
}
$content .= "ET\n";

my $font = $japanese
  ? '<< /Type /Font /Subtype /Type0 /BaseFont /HeiseiKakuGo-W5-90ms-RKSJ-H'
    . ' /Encoding /90ms-RKSJ-H /DescendantFonts [7 0 R] >>'
  : '<< /Type /Font /Subtype /Type1 /BaseFont /Helvetica /Encoding /WinAnsiEncoding >>';
my $info_title = '<feff' . unpack('H*', encode('UTF-16BE', decode('UTF-8', $title))) . '>';
my @objects = (
  '<< /Type /Catalog /Pages 2 0 R >>',
  '<< /Type /Pages /Kids [3 0 R] /Count 1 >>',
  '<< /Type /Page /Parent 2 0 R /MediaBox [0 0 595 842] /Resources << /Font << /F1 4 0 R >> >>'
    . ' /Contents 5 0 R >>',
  $font,
  '<< /Length ' . length($content) . " >>\nstream\n$content" . "endstream",
  "<< /Title $info_title /Subject (Sample manual of the Halvane Enterprise demo payload)"
    . ' /Producer (demo/scripts/make_pdf.pl) >>',
);
if ($japanese) {
  push @objects,
    '<< /Type /Font /Subtype /CIDFontType0 /BaseFont /HeiseiKakuGo-W5'
    . ' /CIDSystemInfo << /Registry (Adobe) /Ordering (Japan1) /Supplement 2 >>'
    . ' /FontDescriptor 8 0 R /DW 1000 /W [231 632 500] >>',
    '<< /Type /FontDescriptor /FontName /HeiseiKakuGo-W5 /Flags 4'
    . ' /FontBBox [-92 -250 1010 922] /ItalicAngle 0 /Ascent 752 /Descent -221'
    . ' /CapHeight 737 /StemV 114 >>';
}

my $pdf = "%PDF-1.4\n%\xE2\xE3\xCF\xD3\n";
my @offsets;
for my $i (0 .. $#objects) {
  push @offsets, length($pdf);
  $pdf .= ($i + 1) . " 0 obj\n$objects[$i]\nendobj\n";
}
my $xref = length($pdf);
my $count = @objects + 1;
$pdf .= "xref\n0 $count\n0000000000 65535 f \n";
$pdf .= sprintf("%010d 00000 n \n", $_) for @offsets;
$pdf .= "trailer\n<< /Size $count /Root 1 0 R /Info 6 0 R >>\nstartxref\n$xref\n%%EOF\n";

open(my $out, '>:raw', "$output.tmp") or die "make_pdf: cannot write $output: $!\n";
print $out $pdf;
close($out) or die "make_pdf: cannot write $output: $!\n";
rename("$output.tmp", $output) or die "make_pdf: cannot write $output: $!\n";
