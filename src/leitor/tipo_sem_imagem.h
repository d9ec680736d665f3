#pragma once
// What to tell the user about a file that holds no picture. A report, a
// presentation state or an RT plan is a sound file of a kind the viewer
// does not show yet: saying "no image" would read as if it were broken.

#include <string>
#include <string_view>

namespace mirevo {

// The sentence for a file of SOP Class `classe_sop` (0008,0016, or the file
// header's 0002,0002) that has no pixel data: the kind it names in the
// user's words, or "o arquivo não contém uma imagem" for a class that
// should have had a picture.
std::string mensagem_sem_imagem(std::string_view classe_sop);

} // namespace mirevo
