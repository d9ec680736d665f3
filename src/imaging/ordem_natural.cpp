/*
 * Walks both names with one index each, comparing digit runs as numbers where both have one and
 * single characters with A-Z folded elsewhere. If one name ends first, it sorts first.
 */
#include "ordem_natural.h"

namespace mirevo {

namespace {

bool digito(char c) { return c >= '0' && c <= '9'; }

char minuscula(char c) { return c >= 'A' && c <= 'Z' ? char(c - 'A' + 'a') : c; }

} // namespace

int comparar_natural(std::string_view a, std::string_view b)
{
    std::size_t i = 0, j = 0;
    while (i < a.size() && j < b.size()) {
        if (digito(a[i]) && digito(b[j])) {
            // Leading zeros carry no value; the longer run of the rest is larger.
            std::size_t fim_a = i, fim_b = j;
            while (fim_a < a.size() && digito(a[fim_a])) ++fim_a;
            while (fim_b < b.size() && digito(b[fim_b])) ++fim_b;
            std::string_view na = a.substr(i, fim_a - i), nb = b.substr(j, fim_b - j);
            while (na.size() > 1 && na.front() == '0') na.remove_prefix(1);
            while (nb.size() > 1 && nb.front() == '0') nb.remove_prefix(1);
            // Comparing lengths, then digits, avoids converting to an integer, so a run of any
            // length cannot overflow. For IM2 and IM10 the runs have 1 and 2 digits, giving -1.
            if (na.size() != nb.size()) return na.size() < nb.size() ? -1 : 1;
            if (const int c = na.compare(nb); c != 0) return c;
            i = fim_a;
            j = fim_b;
            continue;
        }
        const char ca = minuscula(a[i]), cb = minuscula(b[j]);
        if (ca != cb) return static_cast<unsigned char>(ca) < static_cast<unsigned char>(cb) ? -1 : 1;
        ++i;
        ++j;
    }
    if (i < a.size() || j < b.size()) return i < a.size() ? 1 : -1;
    // Reached when the names differ at most in case or leading zeros, such as IM01 and im1.
    return a.compare(b);
}

} // namespace mirevo
