#pragma once
// What happens to one folder, as inotify reports it: how often the folder
// itself was opened and listed since the observer began. It works the same
// for root, whom no permission keeps out.

#include <string>

namespace apoio_leitura {

class observador_pasta {
public:
    explicit observador_pasta(const std::string& pasta);
    ~observador_pasta();
    observador_pasta(const observador_pasta&) = delete;
    observador_pasta& operator=(const observador_pasta&) = delete;

    bool valido() const { return observacao >= 0; }
    int aberturas();
    int leituras();

private:
    void recolher();

    int fd = -1;
    int observacao = -1;
    int aberturas_ = 0;
    int leituras_ = 0;
};

} // namespace apoio_leitura
