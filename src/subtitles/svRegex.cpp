#include "subtitles/svRegex.h"

#define PCRE2_CODE_UNIT_WIDTH 8
#include <pcre2.h>
#include <stdexcept>

namespace subvane {
namespace {

// A pathological pattern and subject stop with "no further match" instead of running for hours.
constexpr std::uint32_t kMatchLimit = 50'000'000;
constexpr std::size_t kJitStackBytes = 4u << 20;

pcre2_code* Code(void* p) {
    return static_cast<pcre2_code*>(p);
}
pcre2_match_data* Data(void* p) {
    return static_cast<pcre2_match_data*>(p);
}

bool IsContinuationByte(char c) {
    return (static_cast<unsigned char>(c) & 0xC0) == 0x80;
}

} // namespace

TRegex::TRegex(std::string_view pattern, TRegexOptions options, bool jit) {
    std::uint32_t flags = PCRE2_UTF;
    if (options & preCaseLess)
        flags |= PCRE2_CASELESS;
    if (options & preMultiLine)
        flags |= PCRE2_MULTILINE;
    if (options & preSingleLine)
        flags |= PCRE2_DOTALL;
    if (options & preUnGreedy)
        flags |= PCRE2_UNGREEDY;
    if (options & preUcp)
        flags |= PCRE2_UCP;
    pattern_ = pattern;
    flags_ = flags;
    jit_ = jit;
    pcre2_code* code = Code(Compile(pattern, flags));
    code_ = code;
    matchData_ = pcre2_match_data_create_from_pattern(code, nullptr);
    pcre2_match_context* mc = pcre2_match_context_create(nullptr);
    matchContext_ = mc;
    if (!matchData_ || !matchContext_) {
        Free(); // the destructor does not run for an object whose constructor throws
        throw std::bad_alloc();
    }
    pcre2_set_match_limit(mc, kMatchLimit);
    static_assert(TMatch::kUnset == PCRE2_UNSET);
    if (jit && pcre2_jit_compile(code, PCRE2_JIT_COMPLETE) == 0) {
        jitCompiled_ = true;
        pcre2_jit_stack* stack = pcre2_jit_stack_create(32 * 1024, kJitStackBytes, nullptr);
        if (stack)
            pcre2_jit_stack_assign(mc, nullptr, stack);
        jitStack_ = stack;
    }
}

void* TRegex::Compile(std::string_view pattern, std::uint32_t flags) {
    pcre2_compile_context* cc = pcre2_compile_context_create(nullptr);
    pcre2_set_newline(cc, PCRE2_NEWLINE_ANY);
    int error = 0;
    PCRE2_SIZE errorOffset = 0;
    pcre2_code* code = pcre2_compile(reinterpret_cast<PCRE2_SPTR>(pattern.data()), pattern.size(), flags,
                                     &error, &errorOffset, cc);
    pcre2_compile_context_free(cc);
    if (!code) {
        PCRE2_UCHAR message[256];
        pcre2_get_error_message(error, message, sizeof message);
        throw std::invalid_argument("Błędne wyrażenie regularne \"" + std::string(pattern) +
                                    "\": " + reinterpret_cast<const char*>(message));
    }
    return code;
}

TRegex::~TRegex() {
    Free();
}

void TRegex::Free() {
    pcre2_code_free(Code(anchored_));
    pcre2_match_data_free(Data(matchData_));
    pcre2_match_context_free(static_cast<pcre2_match_context*>(matchContext_));
    pcre2_jit_stack_free(static_cast<pcre2_jit_stack*>(jitStack_));
    pcre2_code_free(Code(code_));
    matchData_ = matchContext_ = jitStack_ = code_ = anchored_ = nullptr;
}

bool TRegex::Next(std::string_view subject, std::size_t& offset, bool& checked, bool anchored,
                  TMatch& match) const {
    if (offset > subject.size())
        return false;
    // The subject is checked once; later calls on it skip PCRE2's check of the whole text.
    std::uint32_t flags = checked ? PCRE2_NO_UTF_CHECK : 0;
    // A checked subject on JIT code goes straight to the JIT, past pcre2_match's own checks.
    auto run = (checked && (anchored ? anchoredJit_ : jitCompiled_)) ? pcre2_jit_match : pcre2_match;
    int rc =
        run(Code(anchored ? anchored_ : code_), reinterpret_cast<PCRE2_SPTR>(subject.data()), subject.size(),
            offset, flags, Data(matchData_), static_cast<pcre2_match_context*>(matchContext_));
    checked = true;
    if (rc < 0)
        return false; // no match, ill-formed UTF-8 or a limit: the walk ends here
    const PCRE2_SIZE* ov = pcre2_get_ovector_pointer(Data(matchData_));
    match.subject_ = subject;
    match.ovector_ = ov;
    match.count_ = rc == 0 ? static_cast<int>(pcre2_get_ovector_count(Data(matchData_))) : rc;
    std::size_t begin = ov[0], end = ov[1];
    if (end > begin) {
        offset = end;
    } else {
        offset = begin + 1; // an empty match: go on one character further
        while (offset < subject.size() && IsContinuationByte(subject[offset]))
            ++offset;
    }
    return true;
}

std::size_t TRegex::Find(std::string_view subject, bool validUtf8) const {
    std::size_t offset = 0;
    bool checked = validUtf8;
    TMatch match;
    return Next(subject, offset, checked, false, match) ? match.Begin(0) : std::string_view::npos;
}

bool TRegex::MatchAt(std::string_view subject, std::size_t offset, TMatch& match) const {
    if (!anchored_) {
        anchored_ = Compile(pattern_, flags_ | PCRE2_ANCHORED);
        anchoredJit_ = jit_ && pcre2_jit_compile(Code(anchored_), PCRE2_JIT_COMPLETE) == 0;
    }
    bool checked = true;
    return Next(subject, offset, checked, true, match);
}

bool TRegex::StartsAtLineStart() const {
    std::uint32_t type = 0;
    pcre2_pattern_info(Code(code_), PCRE2_INFO_FIRSTCODETYPE, &type);
    return type == 2;
}

int TRegex::GroupCount() const {
    std::uint32_t count = 0;
    pcre2_pattern_info(Code(code_), PCRE2_INFO_CAPTURECOUNT, &count);
    return static_cast<int>(count);
}

std::string EscapeRegexKeepingDots(std::string_view text) {
    std::string out;
    for (char c : text) {
        if (std::string_view("\\^$|?*+()[]{}/#").find(c) != std::string_view::npos)
            out.push_back('\\');
        out.push_back(c);
    }
    return out;
}

} // namespace subvane
