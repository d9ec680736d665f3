#pragma once
// The exams of a folder without ".dcm" names, found away from the window's
// thread and reported as they are found: the images its DICOMDIR names,
// read through the isolated reader, or else the files in it and its
// sub-folders that start like a DICOM file.

#include "cliente_leitor.h"
#include "ordem_exames.h"

#include <QList>
#include <QObject>

#include <chrono>
#include <memory>
#include <string>
#include <thread>

class busca_exames : public QObject {
    Q_OBJECT
public:
    // The DICOMDIR is read by `leitor`.
    busca_exames(std::string pasta, std::shared_ptr<const mirevo::cliente_leitor> leitor,
                 QObject* pai = nullptr);
    // Stops the search (killing a reader still at work) and waits for it.
    ~busca_exames() override;

    // Once, after the signals are connected: a search may end before the
    // next line runs.
    void iniciar();

signals:
    // A DICOMDIR's images come all at once, in ordem_exames' order, absent
    // ones included; a search's in the order they are found.
    void encontrados(const QList<mirevo::exame_encontrado>& exames);
    void terminada();
    // At most once per search: what was wrong with the DICOMDIR, in one
    // sentence for the user.
    void aviso(const QString& texto);

private:
    void executar();
    // The DICOMDIR's images; false when the folder has no DICOMDIR that
    // names any that exists inside it.
    bool listar_dicomdir();
    void buscar_arquivos();
    void reportar(mirevo::exame_encontrado exame);
    void enviar_lote();

    std::string pasta_;
    std::shared_ptr<const mirevo::cliente_leitor> leitor_;
    mirevo::cancelamento parar_;
    QList<mirevo::exame_encontrado> lote_;
    std::chrono::steady_clock::time_point ultimo_envio_;
    std::thread thread_;
};
