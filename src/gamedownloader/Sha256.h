#pragma once

#include <cstddef>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

struct evp_md_ctx_st;

namespace subvane::gamedownloader {

// SHA-256 of bytes given piece by piece.
class TSha256 {
public:
    TSha256();
    ~TSha256();
    TSha256(const TSha256&) = delete;
    TSha256& operator=(const TSha256&) = delete;

    void Update(const void* data, std::size_t size);
    // 64 lower-case hexadecimal digits; call once, after the last Update.
    std::string HexDigest();

private:
    struct Free {
        void operator()(evp_md_ctx_st* context) const;
    };
    std::unique_ptr<evp_md_ctx_st, Free> context_;
};

// A digest as a user writes it into the settings file (surrounding blanks, either case) in lower
// case; nothing when it is not 64 hexadecimal digits.
std::optional<std::string> ParseSha256(std::string_view text);

} // namespace subvane::gamedownloader
