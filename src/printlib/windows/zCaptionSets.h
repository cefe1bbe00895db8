#pragma once

#include <array>
#include <vector>

// The caption sets of the preview and print windows: 23 texts per language
// at base + 0 to base + 22, held as UTF-8.
namespace zCaptionSets {

inline constexpr int TextsPerSet = 23;

struct Set {
    int Base;
    int Charset;
    std::array<const char*, TextsPerSet> Texts;
};

const std::vector<Set>& All();

} // namespace zCaptionSets
