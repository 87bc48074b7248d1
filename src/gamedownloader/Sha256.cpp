/*
 * Wraps an OpenSSL EVP digest context for SHA-256 and parses digests that users type. The
 * constructor makes and initialises the context, Update feeds it and HexDigest finishes it;
 * ParseSha256 turns text into the lower-case form HexDigest produces, so the two compare directly.
 */
#include "gamedownloader/Sha256.h"

#include <openssl/evp.h>
#include <stdexcept>

namespace subvane::gamedownloader {

// Defined here, so the header needs only a forward declaration of the context type.
void TSha256::Free::operator()(evp_md_ctx_st* context) const {
    EVP_MD_CTX_free(context);
}

TSha256::TSha256() : context_(EVP_MD_CTX_new()) {
    if (!context_ || EVP_DigestInit_ex(context_.get(), EVP_sha256(), nullptr) != 1)
        throw std::runtime_error("SHA-256 jest niedostępny");
}

TSha256::~TSha256() = default;

void TSha256::Update(const void* data, std::size_t size) {
    EVP_DigestUpdate(context_.get(), data, size);
}

std::string TSha256::HexDigest() {
    static constexpr char kHex[] = "0123456789abcdef";
    unsigned char digest[EVP_MAX_MD_SIZE];
    unsigned int size = 0;
    EVP_DigestFinal_ex(context_.get(), digest, &size);
    std::string hex;
    for (unsigned int i = 0; i < size; ++i) {
        hex.push_back(kHex[digest[i] >> 4]);
        hex.push_back(kHex[digest[i] & 0x0F]);
    }
    return hex;
}

std::optional<std::string> ParseSha256(std::string_view text) {
    constexpr std::string_view kBlanks = " \t\r\n";
    auto first = text.find_first_not_of(kBlanks);
    if (first == std::string_view::npos)
        return std::nullopt;
    text = text.substr(first, text.find_last_not_of(kBlanks) - first + 1);
    // After trimming, exactly 64 characters must remain; a 63- or 65-digit value gives nothing.
    if (text.size() != 64)
        return std::nullopt;
    std::string digest;
    for (char c : text) {
        if (c >= 'A' && c <= 'F')
            c = static_cast<char>(c - 'A' + 'a');
        if (!((c >= '0' && c <= '9') || (c >= 'a' && c <= 'f')))
            return std::nullopt;
        digest.push_back(c);
    }
    return digest;
}

} // namespace subvane::gamedownloader
