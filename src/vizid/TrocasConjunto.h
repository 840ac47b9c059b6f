#pragma once

#include "vizid/DiarioPastaProvisoria.h"
#include "vizid/PastaAberta.h"

#include <QString>

#include <unistd.h>

#include <functional>
#include <optional>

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
// never replacing a name something else took meanwhile.
class TrocasConjunto
{
public:
    using AposMovimento = std::function<void()>;

    // dono: the user whose run made the set (only a recovery of this user's moves anything).
    TrocasConjunto(const PastaAberta& saida, const PastaAberta& oculta,
                   QList<DiarioPastaProvisoria::Arquivo> arquivos, AposMovimento aposMovimento = {},
                   uid_t dono = ::geteuid());

    qsizetype tamanho() const { return arquivos_.size(); }
    QString final(qsizetype i) const { return saida_.caminho(arquivos_[i].nome); }

    // Takes stock of file i: its state, or none with what stands where it should not (the item
    // and what it is) in motivo. Throws ErroPasta when an item cannot be looked at.
    std::optional<EstadoArquivo> estado(qsizetype i, QString& motivo) const;

    // One move of file i towards NoLugar (avanca) or Esperando (recua), from the state it is in;
    // its new state. Throws ArquivoVIZIDError, the file then in the state it was.
    EstadoArquivo avanca(qsizetype i, EstadoArquivo atual) const;
    EstadoArquivo recua(qsizetype i, EstadoArquivo atual) const;

    // Puts "anteriores" (once made) and the output folder on disk; throws when it could not.
    void sincroniza() const;

private:
    const PastaAberta* anteriores(bool cria) const;
    void move(const PastaAberta& de, const QByteArray& nomeDe, const PastaAberta& para,
              const QByteArray& nomePara, const Identidade& esperado) const;

    const PastaAberta& saida_;
    const PastaAberta& oculta_;
    QList<DiarioPastaProvisoria::Arquivo> arquivos_;
    AposMovimento aposMovimento_;
    uid_t dono_;
    mutable std::optional<PastaAberta> anteriores_;
};

// What an item is, for the texts: "um arquivo", "uma pasta", "um link simbólico".
QString descricaoDoItem(const PastaAberta::Item& item);
