# Writes OUTPUT, a C++ file that holds the bytes of INPUT as the array
# vep::label::${NAME}Bytes and their count ${NAME}Size.
file(READ "${INPUT}" hex HEX)
string(LENGTH "${hex}" hex_length)
math(EXPR size "${hex_length} / 2")
string(REGEX REPLACE "([0-9a-f][0-9a-f])" "0x\\1," bytes "${hex}")
file(WRITE "${OUTPUT}"
  "// Generated from ${INPUT}; do not edit.\n"
  "#include <cstddef>\n"
  "namespace vep::label {\n"
  "extern const unsigned char ${NAME}Bytes[];\n"
  "extern const std::size_t ${NAME}Size;\n"
  "// A last zero keeps the array non-empty for an empty file.\n"
  "const unsigned char ${NAME}Bytes[] = {${bytes}0};\n"
  "const std::size_t ${NAME}Size = ${size};\n"
  "}  // namespace vep::label\n")
