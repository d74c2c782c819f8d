// Just enough of the Windows executable (PE) layout to find an Authenticode
// certificate table. Code signing appends the table to the end of the
// program file, after the package a setup program carries, and records its
// place in the optional header's security directory; a reader then finds the
// package's trailer just before the table instead of at the end of the file.
#ifndef ARCHIVE_PE_IMAGE_H_
#define ARCHIVE_PE_IMAGE_H_

#include <cstddef>
#include <cstdint>

namespace archive {

// Bytes from the start of a program file that hold every header
// FindCertificateTable reads, for any executable this system makes or signs.
constexpr size_t kPeHeaderProbeSize = 4096;

struct CertificateTable {
  uint32_t offset = 0;  // file offset of the table
  uint32_t size = 0;    // its length in bytes
};

// Reads the DOS and PE headers in `head` (the first `head_size` bytes of a
// file of `file_size` bytes) and returns true with the certificate table
// when the file is a 32- or 64-bit PE image whose security directory names
// a table that ends exactly at the end of the file, as signing leaves it.
// Any other bytes, however damaged, give false.
bool FindCertificateTable(const uint8_t* head, size_t head_size, uint32_t file_size,
                          CertificateTable* table);

class TRFile;

// Reads the headers of the open `file`, `file_size` bytes long, and returns
// true with its certificate table as FindCertificateTable finds it. The
// file's position moves. May throw TFileError.
bool ReadCertificateTable(TRFile* file, uint32_t file_size, CertificateTable* table);

// Signing pads the file with up to this many zero bytes before the table,
// so that the table starts at a multiple of 8.
constexpr uint32_t kMaxCertificatePadding = 7;

}  // namespace archive

#endif  // ARCHIVE_PE_IMAGE_H_
