#pragma once
// How the picture is turned and mirrored on screen. Every combination of
// quarter turns and flips is one of eight, kept in a single form: first a
// clockwise rotation, then, optionally, a left-right mirror of the rotated
// picture. A top-bottom flip is a left-right one after half a turn, so two
// settings that show the same picture always compare equal (the render
// cache can key on them).
//
// Coordinates are continuous: pixel k spans [k, k + 1), its centre is at
// k + 0.5. "Image" is the stored picture, "shown" the picture after the
// transform, before any zoom or pan.

#include <utility>

namespace mirevo {

class transformacao {
public:
    // Each operation acts on the picture as it is shown now, after what it
    // already had: girada(1) then espelhada_h() turns, then mirrors the
    // turned picture.
    // Quarter turns clockwise; negative ones anticlockwise.
    transformacao girada(int quartos) const;
    // Left-right, as the user sees it.
    transformacao espelhada_h() const;
    // Top-bottom, as the user sees it.
    transformacao espelhada_v() const;

    // The single form: the image is turned by graus() clockwise (0, 90, 180
    // or 270), then mirrored left-right when espelhada().
    int graus() const { return quartos_ * 90; }
    bool espelhada() const { return espelho_; }
    bool identidade() const { return quartos_ == 0 && !espelho_; }
    // A quarter or three-quarter turn: the shown width is the image height.
    bool eixos_trocados() const { return quartos_ % 2 != 0; }

    // The shown size of a largura x altura image.
    std::pair<int, int> tamanho_exibido(int largura, int altura) const;
    // A point of a largura x altura image, on the shown picture, and back.
    std::pair<double, double> para_exibida(double x, double y, int largura, int altura) const;
    std::pair<double, double> para_imagem(double x, double y, int largura, int altura) const;
    // A spacing (vertical, horizontal), as the image's calibration pairs
    // them, along the shown picture's axes: a quarter turn swaps them.
    std::pair<double, double> espacamento_exibido(const std::pair<double, double>& espacamento) const;

    bool operator==(const transformacao&) const = default;

private:
    int quartos_ = 0;  // 0..3
    bool espelho_ = false;
};

} // namespace mirevo
