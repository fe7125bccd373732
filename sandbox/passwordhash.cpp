/*
 * Creates and checks password hashes; both paths go through derive(), so equal password, salt and
 * iterations give equal bytes.
 */
#include "passwordhash.h"

#include <openssl/crypto.h>
#include <openssl/evp.h>
#include <openssl/rand.h>
#include <stdexcept>

namespace {

// Enough to make a stolen sandbox database tedious to crack, few enough that a
// test run signing in hundreds of times stays fast.
constexpr int currentIterations = 20000;
// verifyPassword refuses stored hashes of any length other than hashBytes, so changing that
// constant locks out existing accounts. The salt's length is taken from the stored record.
constexpr int saltBytes = 16;
constexpr int hashBytes = 32;

std::string derive(std::string_view password, std::string_view salt, int iterations)
{
    std::string out(hashBytes, '\0');
    const int ok = PKCS5_PBKDF2_HMAC(password.data(), static_cast<int>(password.size()),
                                     reinterpret_cast<const unsigned char *>(salt.data()),
                                     static_cast<int>(salt.size()), iterations, EVP_sha256(),
                                     hashBytes, reinterpret_cast<unsigned char *>(out.data()));
    if (ok != 1)
        throw std::runtime_error("PBKDF2 failed");
    return out;
}

} // namespace

PasswordHash hashPassword(std::string_view password)
{
    PasswordHash result;
    // Sizes the buffer first, because RAND_bytes writes into it directly.
    result.salt.assign(saltBytes, '\0');
    if (RAND_bytes(reinterpret_cast<unsigned char *>(result.salt.data()), saltBytes) != 1)
        throw std::runtime_error("no random bytes for a password salt");
    result.iterations = currentIterations;
    result.hash = derive(password, result.salt, result.iterations);
    return result;
}

bool verifyPassword(std::string_view password, const PasswordHash &stored)
{
    // The length check also keeps the comparison below from reading past a short stored hash.
    if (stored.iterations <= 0 || stored.hash.size() != hashBytes)
        return false;
    // Uses the stored count, so raising currentIterations leaves older hashes verifiable.
    const std::string hash = derive(password, stored.salt, stored.iterations);
    return CRYPTO_memcmp(hash.data(), stored.hash.data(), hashBytes) == 0;
}
