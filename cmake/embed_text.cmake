# cmake -DINPUT=file -DOUTPUT=file.cpp -DSYMBOL=name -DNAMESPACE=ns -P embed_text.cmake
# Writes a C++ source holding the input's bytes as `std::string_view NAMESPACE::SYMBOL()`.
file(READ ${INPUT} hex HEX)
string(LENGTH "${hex}" hex_length)
string(REGEX REPLACE "([0-9a-f][0-9a-f])" "0x\\1," bytes "${hex}")
# A line break after every full stop keeps the lines short.
string(REPLACE "0x2e," "0x2e,\n" bytes "${bytes}")
math(EXPR length "${hex_length} / 2")
file(WRITE ${OUTPUT}.tmp
"// Generated from ${INPUT}; edit that file instead.\n"
"#include <string_view>\n\nnamespace ${NAMESPACE} {\nnamespace {\n"
"const unsigned char kBytes[] = {\n${bytes}0};\n}  // namespace\n\n"
"std::string_view ${SYMBOL}() { return {reinterpret_cast<const char*>(kBytes), ${length}}; }\n\n"
"}  // namespace ${NAMESPACE}\n")
file(COPY_FILE ${OUTPUT}.tmp ${OUTPUT} ONLY_IF_DIFFERENT)
file(REMOVE ${OUTPUT}.tmp)
