#pragma once

#include "devserver/Json.h"
#include "devserver/XmlQuery.h"
#include "platform/HttpClient.h"
#include "service/Konto.h"
#include "support/DevServerProcess.h"
#include "support/RunProgram.h"
#include "support/TempDir.h"

#include <filesystem>
#include <openssl/evp.h>
#include <string>
#include <utility>
#include <vector>

namespace subvane::test {

// What the devserver tests share: the sample catalogue, form building, Base64, the log.

inline const std::filesystem::path kSampleCatalogue = SUBVANE_SAMPLE_CATALOGUE;
inline const std::string kAviHash = "d06fa83bf04dbd436f38d522caec2ae7"; // tests/fixtures/sample.avi
inline const std::string kMkvHash = "eae67ae4a07bc0cb61ba07e789aa12a8"; // tests/fixtures/sample.mkv
inline const std::string kNoSubtitlesHash = "3f88340988b0dde671b86b4a83772c24";
inline const std::string kUnknownHash = "0123456789abcdef0123456789abcdef";

inline std::vector<THttpFormField> Form(const std::vector<std::pair<std::string, std::string>>& texts) {
    std::vector<THttpFormField> fields;
    for (const auto& [name, value] : texts)
        fields.push_back({name, value, "", ""});
    return fields;
}

// Posts the form to the API script; fails the test's expectations through the returned answer.
inline THttpAnswer Post(const TDevServerProcess& server, const std::vector<THttpFormField>& fields) {
    return HttpPostForm(server.ApiUrl(), fields);
}

// Posts the form and parses the answer (which must be HTTP 200 and well-formed).
inline TXmlQuery Ask(const TDevServerProcess& server, const std::vector<THttpFormField>& fields) {
    THttpAnswer answer = Post(server, fields);
    if (!answer.Ok())
        throw std::runtime_error("no answer: " + answer.error + " status " + std::to_string(answer.status));
    return TXmlQuery(answer.body);
}

inline std::string Base64Decode(std::string text) {
    std::erase_if(text, [](char c) { return c == '\n' || c == '\r'; });
    std::string out(text.size() / 4 * 3 + 3, '\0');
    int n =
        EVP_DecodeBlock(reinterpret_cast<unsigned char*>(out.data()),
                        reinterpret_cast<const unsigned char*>(text.data()), static_cast<int>(text.size()));
    if (n < 0)
        throw std::runtime_error("not Base64");
    std::size_t padding = text.ends_with("==") ? 2 : text.ends_with("=") ? 1 : 0;
    out.resize(static_cast<std::size_t>(n) - padding);
    return out;
}

inline std::string Base64Encode(const std::string& bytes) {
    std::string out((bytes.size() + 2) / 3 * 4 + 1, '\0');
    int n =
        EVP_EncodeBlock(reinterpret_cast<unsigned char*>(out.data()),
                        reinterpret_cast<const unsigned char*>(bytes.data()), static_cast<int>(bytes.size()));
    out.resize(static_cast<std::size_t>(n));
    return out;
}

inline std::string Sha256Hex(const std::string& bytes) {
    unsigned char digest[EVP_MAX_MD_SIZE];
    unsigned int size = 0;
    EVP_Digest(bytes.data(), bytes.size(), digest, &size, EVP_sha256(), nullptr);
    static constexpr char kHex[] = "0123456789abcdef";
    std::string hex;
    for (unsigned i = 0; i < size; ++i)
        (hex += kHex[digest[i] >> 4]) += kHex[digest[i] & 15];
    return hex;
}

// The log lines as JSON values.
inline std::vector<TJson> LogEntries(const TDevServerProcess& server) {
    std::vector<TJson> entries;
    for (const auto& line : server.LogLines())
        entries.push_back(TJson::Parse(line));
    return entries;
}

// The first item of a 7z archive, unpacked by the `7z` command with `password`; nullopt-like empty
// result and a non-zero `exitCode` when it cannot.
inline ProgramResult SevenZipExtract(const std::string& archive, const std::string& password) {
    TempDir dir;
    WriteFile(dir / "a.7z", archive);
    return RunProgram({"/usr/bin/7z", "x", "-so", "-p" + password, (dir / "a.7z").string()});
}

// A 7z archive of one file made by the `7z` command, the way the program packs an upload.
inline std::string SevenZipPack(const std::string& itemName, const std::string& bytes,
                                const std::string& password) {
    TempDir dir;
    WriteFile(dir / itemName, bytes);
    auto result = RunProgram({"/usr/bin/7z", "a", "-t7z", "-m0=BZip2", "-mx=5", "-p" + password,
                              (dir / "a.7z").string(), (dir / itemName).string()});
    if (result.exitCode != 0)
        throw std::runtime_error("7z a failed: " + result.err);
    return ReadFile(dir / "a.7z");
}

} // namespace subvane::test
