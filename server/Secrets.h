#pragma once

#include <cstddef>
#include <string>
#include <string_view>

namespace hexserver {

// Open IDs, session tokens and login codes: random bytes from the kernel (getrandom), written
// as lower-case hex. Only hashes of tokens and codes are stored, so a copy of the database
// lets nobody log in or upload as a player.
std::string RandomHex(std::size_t bytes);

// SHA-256 of `text` as 64 lower-case hex digits.
std::string Sha256Hex(std::string_view text);

// True for exactly `digits` lower-case hex digits (the form of every ID and token we hand out).
bool IsHexId(std::string_view text, std::size_t digits);

}  // namespace hexserver
