// The encodings a meet's file comes in besides UTF-8: UTF-16 (a spreadsheet's "Unicode
// text") and Windows-1251 (what a Russian Excel writes by default). The scorer reads every
// one as UTF-8 and writes a Windows-1251 table back in Windows-1251.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

namespace batch {

inline constexpr unsigned kReplacementCharacter = 0xFFFD;

// Writes `code` as UTF-8 at `out` (one to four bytes); returns the end.
char* AppendUtf8(char* out, unsigned code);

// The character of a Windows-1251 byte, as the WHATWG encoding standard (and so every
// browser's TextDecoder) has it: every byte is one, 0x98 included (U+0098), so a table read
// as Windows-1251 and written back keeps every byte.
unsigned Windows1251Character(unsigned char byte);

// `utf8` appended in Windows-1251. A character Windows-1251 has not, and a byte that is no
// UTF-8, is written as "?".
void AppendAsWindows1251(std::string& out, std::string_view utf8);

// Whether `bytes` are well-formed UTF-8; a character cut short by the end counts as
// well-formed when `cutAtEnd` (more may follow).
bool IsUtf8(std::string_view bytes, bool cutAtEnd);

// The length of the well-formed UTF-8 character at the start of `s` (its first byte above
// 127), 0 when there is none; -1 when `s` ends before the character could be complete.
int Utf8Length(std::string_view s);

// Whether the first line of a file (`line`, its end not included), which is not UTF-8,
// reads as Windows-1251 text with Cyrillic letters: every byte above 127 a letter or one of
// the punctuation marks Russian texts use (no-break space, «», dashes, quotes, №, °, ...),
// at least half of them Cyrillic letters.
bool LooksLikeWindows1251(std::string_view line);

enum class Utf16Guess { NotUtf16, LittleEndian, BigEndian, Undecided };

// UTF-16 without a byte-order mark, from the start of an input: text that is mostly ASCII
// has a NUL in every other byte, which UTF-8 text never has. The first line (up to the first
// line end, a "\n" or "\r" unit: "\n\0" at an even place for little-endian, "\0\n" for
// big-endian; a 0x0A byte of another character, as in "Њ" or "上", is none) decides: its NUL
// bytes mostly in the high bytes' places. With no line end in `bytes`, Undecided until
// `complete` (the input ended or the buffer is full); then a whole even number of bytes whose
// NULs are all in one parity and at least a quarter of the units. No NUL at all: NotUtf16 at
// once, so that a slow producer's first line is scored as soon as it has come.
Utf16Guess GuessUtf16(std::string_view bytes, bool complete);

} // namespace batch
