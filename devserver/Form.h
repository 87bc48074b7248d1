#pragma once

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

namespace subvane::devserver {

// One part of a multipart form as the HTTP library hands it over: the part headers it keeps
// (name, file name, content type; it drops any others) and the content.
struct TFormPart {
    std::string name;
    std::string fileName;
    std::string contentType;
    std::string content;
    bool IsFile() const { return !fileName.empty(); }
};

// The parts of one request in the order they came.
class TForm {
public:
    std::vector<TFormPart>& Parts() { return parts_; }
    const std::vector<TFormPart>& Parts() const { return parts_; }

    // The n-th part of that name (0 the first), or null.
    const TFormPart* Part(std::string_view name, std::size_t n = 0) const;
    // The content of the first text part of that name; empty when there is none.
    std::string Text(std::string_view name) const;
    bool Has(std::string_view name) const { return Part(name) != nullptr; }

private:
    std::vector<TFormPart> parts_;
};

// Bounds of a request body: its size, and how many parts it may have.
inline constexpr std::size_t kMaxRequestBytes = 32u << 20;
inline constexpr std::size_t kMaxFormParts = 256;

} // namespace subvane::devserver
