// Reads and writes that carry on after a signal or a short transfer, so
// that a caller sees either all of its bytes or a real error.
#pragma once

#include <cstddef>
#include <string_view>

// Writes `bytes` at `offset`, or at the file position when `offset` is
// negative. Gives how many bytes went: fewer than asked only when writing
// failed, with errno set (0 when the device took nothing and said nothing).
size_t writeAll(int fd, std::string_view bytes, long long offset = -1);

// Reads up to `size` bytes from `offset`, or from the file position when it
// is negative, stopping early only at the end of the file. -1 on an error,
// with errno set.
long long readAll(int fd, char* data, size_t size, long long offset = -1);
