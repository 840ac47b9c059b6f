#pragma once

#include "pastasaida/DiarioPastaProvisoria.h"
#include "pastasaida/PastaAberta.h"

#include <QString>

#include <unistd.h>

#include <optional>
#include <vector>

// Where one file of a set stands, told from the journal and the disk. A file goes forward
// Esperando -> AParte -> NoLugar (AParte only when its name held an old file) and back the same
// way; every state is one the moves leave, so a program stopped anywhere leaves each file in one.
enum class EstadoArquivo {
    Esperando, // the new file in the hidden folder, the old one (if any) at its name
    AParte,    // the new file in the hidden folder, the old one in "anteriores", the name free
    NoLugar,   // the new file at its name, the old one (if any) in "anteriores"
};

// The moves of one set between a hidden folder and the output folder, each on an item proven to
// be the one the journal records (by its identity), every one relative to the open folders and
// never replacing a name something else took meanwhile. The output folder's test seam sees the
// moment after each move (Movido).
class TrocasConjunto
{
public:
    // dono: the user whose run made the set (only a recovery of this user's moves anything).
    TrocasConjunto(const PastaAberta& saida, const PastaAberta& oculta,
                   QList<DiarioPastaProvisoria::Arquivo> arquivos, uid_t dono = ::geteuid());

    qsizetype tamanho() const { return arquivos_.size(); }
    QString final(qsizetype i) const { return saida_.caminho(arquivos_[i].nome); }

    // Takes stock of file i: its state. A file in none is an ErroPastaSaida (Inesperado) saying
    // what stands where it should not (the item and what it is).
    EstadoArquivo estado(qsizetype i) const;
    // Every file's state.
    std::vector<EstadoArquivo> estados() const;

    // Drives every file to fim: forward to NoLugar in order, or back to Esperando the last first,
    // each from the state estados holds (kept up to date). At the first file that cannot move,
    // throws an ErroPastaSaida whose path is that file's final path; the file is then in the
    // state it was.
    void leva(std::vector<EstadoArquivo>& estados, EstadoArquivo fim) const;

    // Puts "anteriores" (once made) and the output folder on disk; throws when it could not.
    void sincroniza() const;

private:
    // One move of file i towards NoLugar (avanca) or Esperando (recua), from the state it is in;
    // its new state.
    EstadoArquivo avanca(qsizetype i, EstadoArquivo atual) const;
    EstadoArquivo recua(qsizetype i, EstadoArquivo atual) const;
    const PastaAberta* anteriores(bool cria) const;
    void move(const PastaAberta& de, const QByteArray& nomeDe, const PastaAberta& para,
              const QByteArray& nomePara, const Registro& esperado) const;

    const PastaAberta& saida_;
    const PastaAberta& oculta_;
    QList<DiarioPastaProvisoria::Arquivo> arquivos_;
    uid_t dono_;
    mutable std::optional<PastaAberta> anteriores_;
};
