#pragma once
// The browser's tree for a folder without ".dcm" names: the patients,
// studies and series of an exam CD, or the sub-folders of a searched one,
// down to the images, in ordem_exames' order. Images join it as they are
// found, each at its place; nothing already in it is rebuilt. The first
// series opens, the others stay closed. An image absent from the CD shows
// greyed and can be neither selected nor opened.
//
// Up and Down walk the images, whatever series they are in; Left and Right
// close and open. A selected series (or study, or patient) stands for its
// first image.

#include "ordem_exames.h"

#include <QList>
#include <QTreeWidget>

#include <optional>
#include <string>
#include <unordered_map>

class arvore_exames : public QTreeWidget {
    Q_OBJECT
public:
    explicit arvore_exames(QWidget* pai = nullptr);

    void adicionar(const QList<mirevo::exame_encontrado>& exames);

    // Keeps the rows that hold `texto`, in any letter case and with or
    // without accents, in what they show ("Série 3", "Imagem 12",
    // "05/01/2023") or in what they stand for (a patient's ID, a series'
    // modality), with the rows above them and everything under them; an
    // empty text keeps all. A row it hides is never left selected: the
    // selection moves to the first image kept, or goes.
    void filtrar(const QString& texto);

    // The image `item` stands for, relative to the folder: itself, or the
    // first present image under it that the filter keeps; none when it has
    // none.
    std::optional<std::string> imagem_de(const QTreeWidgetItem* item) const;
    bool e_imagem(const QTreeWidgetItem* item) const;
    int quantas_imagens() const { return int(imagens_); }
    // The filter kept some row.
    bool alguma_linha() const;

protected:
    void keyPressEvent(QKeyEvent* evento) override;

private:
    class no;
    no* no_de(no* pai, const mirevo::nivel_exame& nivel, const std::string& caminho);
    // The next (previous) present, unfiltered image after `de` in the
    // tree's order; with `de` null, the first (last).
    QTreeWidgetItem* imagem_vizinha(QTreeWidgetItem* de, bool frente) const;
    bool filtrado(const QTreeWidgetItem* item) const;
    void escolher(QTreeWidgetItem* item);
    void contar(no* grupo);

    std::unordered_map<std::string, no*> nos_;  // by the keys on the way to them
    QString filtro_;
    std::size_t imagens_ = 0;
    bool grupo_aberto_ = false;
};
