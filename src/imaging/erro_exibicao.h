#pragma once
// What the render and the thumbnail throw for a picture they cannot show.

#include <stdexcept>

namespace mirevo {

// An array that the render cannot show: several frames, a shape other than
// rows x columns (x 3), a canvas too small for a positive size or a picture
// too large to hold. Its text is for the user.
struct erro_exibicao : std::runtime_error {
    using std::runtime_error::runtime_error;
};

} // namespace mirevo
