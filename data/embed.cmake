# Writes the bytes of IN as a C++ array named SYMBOL into OUT.
file(READ ${IN} hex HEX)
string(LENGTH "${hex}" len)
math(EXPR size "${len} / 2")
string(REGEX REPLACE "([0-9a-f][0-9a-f])" "0x\\1," body "${hex}")
string(REGEX REPLACE "(0x..,0x..,0x..,0x..,0x..,0x..,0x..,0x..,0x..,0x..,0x..,0x..,0x..,0x..,0x..,0x..,)" "\\1\n" body "${body}")
file(WRITE ${OUT} "// Generated from ${IN}.\n#include <cstddef>\n#include <cstdint>\nnamespace stored {\nextern const uint8_t ${SYMBOL}[${size}];\nextern const size_t ${SYMBOL}Size;\nconst uint8_t ${SYMBOL}[${size}] = {\n${body}\n};\nconst size_t ${SYMBOL}Size = ${size};\n}\n")
