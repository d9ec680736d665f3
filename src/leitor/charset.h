#pragma once
// Text of DICOM elements to UTF-8, following Specific Character Set
// (0008,0005). Pure and total: any bytes give valid UTF-8, never an error.

#include <string>
#include <string_view>

namespace mirevo {

// `bytes` is the element's value as stored; `conjunto_especifico` the raw
// value of Specific Character Set (values separated by a backslash, padding
// allowed). An empty or unknown set reads bytes 0x80 and above as Latin-1,
// which is what Brazilian files without the element nearly always mean.
// Bytes that do not decode become U+FFFD.
std::string texto_para_utf8(std::string_view bytes, std::string_view conjunto_especifico);

// Loads every converter texto_para_utf8 may need on this thread, while files
// can still be opened.
void abrir_conversores();

} // namespace mirevo
