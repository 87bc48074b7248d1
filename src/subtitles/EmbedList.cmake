# Turns a text file into a C++ source holding its bytes: cmake -DIN=file -DOUT=file.cpp -DNAME=symbol -P.
file(READ "${IN}" hex HEX)
string(LENGTH "${hex}" length)
math(EXPR size "${length} / 2")
string(REGEX REPLACE "([0-9a-f][0-9a-f])" "0x\\1," bytes "${hex}")
file(WRITE "${OUT}.tmp" "// Generated from ${IN}; do not edit.
#include <string_view>
namespace subvane {
extern const std::string_view ${NAME};
namespace {
const unsigned char kBytes[${size} + 1] = {${bytes}0};
}
const std::string_view ${NAME}(reinterpret_cast<const char*>(kBytes), ${size});
} // namespace subvane
")
file(COPY_FILE "${OUT}.tmp" "${OUT}" ONLY_IF_DIFFERENT)
file(REMOVE "${OUT}.tmp")
