#pragma once
// Text of DICOM elements to UTF-8, following Specific Character Set
// (0008,0005). Pure and total: any bytes give valid UTF-8, never an error.

#include <string>
#include <string_view>

namespace mirevo {

struct conjunto_g1;
enum class g0 { ascii, jis_x0208, jis_x0212 };

// Specific Character Set parsed once per file: the sets in force at the
// start of each value and whether code extensions may switch them.
class conjunto_caracteres {
public:
    // `conjunto_especifico` is the element's raw value (values separated by
    // a backslash, padding allowed); empty when the element is absent.
    explicit conjunto_caracteres(std::string_view conjunto_especifico);
    std::string para_utf8(std::string_view bytes) const;

private:
    g0 g0_inicial_;
    const conjunto_g1* g1_inicial_;
    bool extensoes_ = false;
};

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
