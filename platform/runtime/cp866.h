// Code page 866 text, the program's character set, to and from UTF-8.
#pragma once

#include <string>

namespace platform {

// The code page 866 text of a UTF-8 string, for tables kept readable in the source. Characters
// that code page 866 cannot show become '?'.
std::string Cp866FromUtf8(const std::string& utf8);
std::string Utf8FromCp866(const std::string& cp866);
// The Unicode code point that a code page 866 byte stands for (the graphic forms of 1..31 and
// 127 included, as the display font shows them).
char32_t UnicodeOfCp866(unsigned char code);

// Appends the UTF-8 form of one code point.
void AppendUtf8(std::string& out, char32_t code_point);

}  // namespace platform
