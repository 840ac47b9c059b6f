#pragma once

#include "platform/report/Relatorio.h"
#include "vizid/RelacionamentoContas.h"

#include <QString>

#include <memory>

class TClientDataSet;
class TdmRelatorio;
class TdmVIZID;

// How a cell of the health expense records' grid is painted.
enum class CorFicha {
    Impar,       // odd row number
    Par,         // even row number
    SemFonte,    // the fonte STN column of a record without one
    Selecionada, // the other columns of the current row
};

// The data behind the fonte STN relation screen: the health expense records (DESDIS of
// function 10 in the budget) with their classification, in cdsFichas of the screen's own report
// data module, and the operations that give a record its fonte STN and save. Opened with the
// filter of the records without a fonte STN (what FILTRO_TELA_STN of the main data module held
// when the screen opened), only those records are listed and the screen may not close by
// "&Fechar" while one of them still has none; the filter stays the one it was opened with,
// whatever the main data module's holds later.
class RelacionamentoFonteSTN
{
public:
    // `filtro`: the further condition on DESDIS D of the records listed, empty for every health
    // record. Saving runs behind the wait window that `espera` shows. Creating it loads the VIZID
    // code tables of the report module; a missing one raises.
    explicit RelacionamentoFonteSTN(QString filtro, AvisoEspera espera = {});
    ~RelacionamentoFonteSTN();
    RelacionamentoFonteSTN(const RelacionamentoFonteSTN&) = delete;
    RelacionamentoFonteSTN& operator=(const RelacionamentoFonteSTN&) = delete;

    TClientDataSet& cdsFichas();
    TdmRelatorio& relatorio() { return *FDmRelatorio; }

    // (Re)reads the records; pending edits are discarded. Database errors propagate.
    void abre();
    // The status text: the number of records listed.
    QString status();

    // F2 on the current record: Feito when the picker may open (the record has no saved fonte
    // STN: one picked in this sitting may be picked again), Recusado when the database holds one
    // (message shown), Nenhum without a record.
    ResultadoRelacionamento F2();
    // The code chosen in the picker for the current record; an empty code changes nothing.
    ResultadoRelacionamento escolheFonte(const QString& fonte);
    // Orders the records in memory by the field, on the first record.
    void ordena(const QString& campo);

    // Writes the pending edits in one transaction, all or none. The success box is shown when
    // the save committed, unless the save was asked for on closing.
    ResultadoRelacionamento salva();
    bool temAlteracoes();
    // "&Fechar" and Escape: Recusado while a listed record of the filtered list has no fonte
    // STN (message shown); otherwise as encerra.
    ResultadoRelacionamento fecha();
    // Every other way out (the main window's exit, another screen opening, the program ending):
    // pending edits are saved when the user answers Yes. Feito says the screen may close;
    // Falhou that the save asked for failed and the edits stay.
    ResultadoRelacionamento encerra();

    CorFicha cor(int recNo, bool colunaFonte, const QString& fonte, bool selecionada) const;

private:
    const QString filtro_;
    AvisoEspera espera_;
    std::unique_ptr<rpt::DestinoRegistro> destino_;
    std::unique_ptr<TdmVIZID> FDmVIZID;
    std::unique_ptr<TdmRelatorio> FDmRelatorio;
    bool RegPendenteSalvar = false;
};

// A record without its fonte STN: none, or only blanks.
bool semFonteSTN(const QVariant& fonte);
