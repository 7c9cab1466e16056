// The extra payments in a calculation file: an extension after the schedule entries, written
// only when the calculation has extras, so a file without them is the same, byte for byte, as
// one written before extras existed.
//
// Layout (little-endian, doubles IEEE 754 binary64), right after the last entry record; the
// length field at offset 0 of the file counts it:
//   0    4       "NSXP"
//   4    uint16  the extension's version, 1
//   6    uint16  the extension's length in bytes, 55 + 12 × k, this header and the checksum in
//   8    double  the recurring extra amount (0 for none)
//   16   int32   the day number it starts on; 0 for the first payment
//   20   int16   k, the number of one-time amounts, 0 to 24
//   22   12 × k  each one-time amount: int32 day number, double amount
//   22+12k  1    1 when the comparison below holds figures, else 0 (and 28 zero bytes follow)
//   +1   2+4+8   the plan: int16 number of payments, int32 last date, double total interest
//   +15  2+4+8   the schedule with extras: the same three
//   +29  uint32  FNV-1a (32 bits) of every byte of the extension before it
// The entries before it are the schedule with the extras applied.
//
// A reader that does not know the extension reads the header and the entries and stops there:
// it opens the schedule with the extras as it was saved (the payments then differ from row to
// row, so it shows "Per schedule" for the payment), and a later solve or save in it drops the
// extras. This system's reader refuses bytes after the entries that are not exactly one sound
// extension (a wrong mark, version, length or checksum, an amount or date out of range), so a
// damaged file is never half read.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

#include "engine/extras.h"

struct Calculation;

constexpr size_t CALCFILE_EXTRAS_FIXED_SIZE = 55;
constexpr size_t CALCFILE_EXTRAS_LUMP_SIZE = 12;
constexpr size_t CALCFILE_EXTRAS_MAX_SIZE = CALCFILE_EXTRAS_FIXED_SIZE + CALCFILE_EXTRAS_LUMP_SIZE * MAX_LUMP_SUMS;

// The extension's bytes for the calculation; empty when it has no extras.
std::vector<uint8_t> encodeExtrasExtension(const Calculation& calc);

// Reads an extension of exactly size bytes. true with the extras and the comparison (the plan's
// balance line empty) when it is sound; false, leaving both untouched, otherwise.
bool decodeExtrasExtension(const uint8_t* data, size_t size, ExtraPayments& extras, ExtrasResult& result);
