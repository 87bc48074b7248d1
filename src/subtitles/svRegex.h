#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

namespace subvane {

// Regular-expression options, combined as a bit set.
using TRegexOptions = unsigned;
inline constexpr TRegexOptions preCaseLess = 1u;   // caseless
inline constexpr TRegexOptions preMultiLine = 2u;  // "^" and "$" at line starts and ends
inline constexpr TRegexOptions preSingleLine = 4u; // "." also matches line breaks
inline constexpr TRegexOptions preUnGreedy = 8u;   // quantifiers lazy unless marked otherwise
inline constexpr TRegexOptions preUcp = 16u;       // \b, \w and the like know every letter, not ASCII's alone

// One compiled PCRE2 pattern (8-bit library, UTF mode, any-newline convention, JIT when the library
// has it). `\b` keeps PCRE's default meaning (ASCII word characters) unless preUcp asks for Unicode's.
// Subjects are UTF-8; each subject is checked for well-formed UTF-8 once, on its first match call, unless the
// caller promises it is. A compile error throws std::invalid_argument naming the pattern.
class TRegex {
public:
    // `jit` false leaves the pattern to the interpreter (cheaper to compile for short subjects).
    TRegex(std::string_view pattern, TRegexOptions options, bool jit = true);
    ~TRegex();
    TRegex(const TRegex&) = delete;
    TRegex& operator=(const TRegex&) = delete;

    // The offsets of one match: group g spans [Begin(g), End(g)); an unset group is empty.
    class TMatch {
    public:
        std::size_t Begin(int group) const {
            return group < count_ && ovector_[2 * group] != kUnset ? ovector_[2 * group] : 0;
        }
        std::size_t End(int group) const {
            return group < count_ && ovector_[2 * group] != kUnset ? ovector_[2 * group + 1] : 0;
        }
        std::string_view Group(int group) const {
            std::size_t b = Begin(group), e = End(group);
            return e > b ? subject_.substr(b, e - b) : std::string_view();
        }

    private:
        friend class TRegex;
        static constexpr std::size_t kUnset = ~std::size_t{0}; // PCRE2_UNSET
        std::string_view subject_;
        const std::size_t* ovector_ = nullptr;
        int count_ = 0;
    };

    // Calls `onMatch(const TMatch&)` for each successive non-overlapping match from the start of the
    // subject (a match of zero length advances by one character); returns the number of matches.
    // A subject that is not well-formed UTF-8, or a match that runs into a resource limit, ends the
    // walk at that point. `validUtf8` promises a well-formed subject (PCRE2 then skips its check).
    template <typename F>
    std::size_t ForEachMatch(std::string_view subject, F&& onMatch, bool validUtf8 = false) const {
        std::size_t offset = 0, count = 0;
        bool checked = validUtf8;
        TMatch match;
        while (Next(subject, offset, checked, false, match)) {
            ++count;
            onMatch(static_cast<const TMatch&>(match));
        }
        return count;
    }

    std::size_t CountMatches(std::string_view subject, bool validUtf8 = false) const {
        return ForEachMatch(
            subject, [](const TMatch&) {}, validUtf8);
    }

    // Offset of the first match, or npos.
    std::size_t Find(std::string_view subject, bool validUtf8 = false) const;
    // True when the pattern matches anywhere in the subject.
    bool Matches(std::string_view subject, bool validUtf8 = false) const {
        return Find(subject, validUtf8) != std::string_view::npos;
    }

    // One attempt at exactly `offset` of a well-formed subject. The first call compiles an anchored
    // twin of the pattern, which the JIT can run (it takes no anchoring at match time).
    bool MatchAt(std::string_view subject, std::size_t offset, TMatch& match) const;

    // True when every match must start at a line start ("^" in multi-line mode leads the pattern).
    bool StartsAtLineStart() const;

    // Number of capturing groups.
    int GroupCount() const;

private:
    bool Next(std::string_view subject, std::size_t& offset, bool& checked, bool anchored,
              TMatch& match) const;
    static void* Compile(std::string_view pattern, std::uint32_t flags);
    void Free();

    std::string pattern_;
    std::uint32_t flags_ = 0;
    bool jit_ = true;
    bool jitCompiled_ = false;
    mutable bool anchoredJit_ = false;
    mutable void* anchored_ = nullptr; // pcre2_code_8 of the anchored twin, made on first use

    void* code_ = nullptr;      // pcre2_code_8
    void* matchData_ = nullptr; // pcre2_match_data_8
    void* matchContext_ = nullptr;
    void* jitStack_ = nullptr;
};

// The text with every regular-expression metacharacter but "." escaped (the footer check takes the
// service's domain with its dots unescaped, as the footer pattern has always had it).
std::string EscapeRegexKeepingDots(std::string_view text);

} // namespace subvane
