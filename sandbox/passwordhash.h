#pragma once
// Password hashes of the sandbox's accounts: PBKDF2-HMAC-SHA256 over a random
// salt, through OpenSSL. Passwords themselves are never stored.

#include <string>
#include <string_view>

struct PasswordHash {
    std::string hash; // raw bytes
    std::string salt; // raw bytes
    int iterations = 0;
};

// A hash with a fresh random salt and the current iteration count.
PasswordHash hashPassword(std::string_view password);

// Whether the password gives the stored hash (compared in constant time).
bool verifyPassword(std::string_view password, const PasswordHash &stored);
