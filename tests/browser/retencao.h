#pragma once
// Reads that hang on demand, for the tests of the windows' background reads:
// a private copy of the stand-in reader (leitor_retido.cpp), which passes
// each request to the real reader or, while held, never answers.

#include <QList>
#include <QString>
#include <QTemporaryDir>

#include <string>
#include <sys/types.h>

namespace apoio_leitura {

class leitor_retido {
public:
    // Copies the stand-in into a fresh folder; passes requests on at first.
    leitor_retido();

    bool valido() const { return pronto; }
    // The program to give a window as its reader.
    std::string executavel() const;
    // Requests that arrive from now on hang (true) or are read (false).
    void reter(bool sim);
    // The stand-ins that have held a request, oldest first.
    QList<pid_t> retidos() const;

private:
    QTemporaryDir pasta;
    bool pronto = false;
};

// The process has ended and has been reaped by whoever started it.
bool encerrado(pid_t pid);

} // namespace apoio_leitura
