#pragma once

#include "settings/Settings.h"
#include "subtitles/svNapisy.h"
#include "support/TempDir.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace subvane::test {

inline const std::string kSubtitleFixtures = SUBVANE_FIXTURES "/subtitles";

// Settings in a folder of the test's own (the defaults unless a test writes some).
class NapisyTest : public ::testing::Test {
protected:
    void SetUp() override { OpenSettingsFiles(dir.path()); }
    TempDir dir;
};

// A document parsed from text given as UTF-8 (with a UTF-8 mark, so the decoding is not in question).
inline void Wczytaj(TNapisy& napisy, const std::string& text) {
    napisy.LoadFromBytes("\xEF\xBB\xBF" + text);
}

// `count` MPL2 lines "[10k][10k+5]text k", one second apart, starting at `firstMs`.
inline std::string Mpl2Lines(int count, int firstMs = 1000, const std::string& text = "Napis") {
    std::string out;
    for (int i = 0; i < count; ++i) {
        int start = (firstMs + i * 1000) / 100;
        out += "[" + std::to_string(start) + "][" + std::to_string(start + 5) + "]" + text + " " +
               std::to_string(i + 1) + "\r\n";
    }
    return out;
}

} // namespace subvane::test
