#include "Digest.h"

#include "subtitles/md5.h"

#include <openssl/evp.h>
#include <stdexcept>

namespace subvane::devserver {

std::string ToHex(std::string_view bytes) {
    static constexpr char kHex[] = "0123456789abcdef";
    std::string out;
    out.reserve(bytes.size() * 2);
    for (unsigned char b : bytes) {
        out += kHex[b >> 4];
        out += kHex[b & 15];
    }
    return out;
}

std::string Sha256Hex(std::string_view bytes) {
    unsigned char digest[EVP_MAX_MD_SIZE];
    unsigned int size = 0;
    if (!EVP_Digest(bytes.data(), bytes.size(), digest, &size, EVP_sha256(), nullptr))
        throw std::runtime_error("SHA-256 failed");
    return ToHex(std::string_view(reinterpret_cast<const char*>(digest), size));
}

std::string Md5Hex(std::string_view bytes) {
    return MD5DigestToHex(MD5OfBytes(bytes));
}

} // namespace subvane::devserver
