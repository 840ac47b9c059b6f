#pragma once

#include "data/TClientDataSet.h"
#include "data/TFDQuery.h"

#include <QString>

// The VIZID code helpers every screen and data module of the declaration leans on: the
// entity's exercise and state, whether the next exercise's database answers, the condition that
// leaves deduction revenue codes out, the re-dotting of codes for display, the maps back to the
// previous classifications and the check that the accounting records are related to VIZID codes
// of the current code tables.
//
// Creating a TdmVIZID reads CADCLI through the main data module's connection and overwrites the
// unit globals below for every instance.
class TdmVIZID
{
public:
    TdmVIZID();
    ~TdmVIZID();
    TdmVIZID(const TdmVIZID&) = delete;
    TdmVIZID& operator=(const TdmVIZID&) = delete;

    // File names of the code tables that VERIFICA_RELACIONAMENTOS checks; empty until a caller
    // sets them.
    QString ARQUIVO_SIOPE_RECEITA;
    QString ARQUIVO_SIOPE_DESPESA;

    // The code table last loaded by VERIFICA_RELACIONAMENTOS, ordered by CODIGO.
    TClientDataSet cdsXML;
    // The relation-check query; its connection is chosen before each use.
    TFDQuery qrAux_Atual;

    // "d.d.d.d.dd.d.d" from the first eight characters, blanks shown as "_", dots ignored.
    static QString RETORNA_RECEITA(const QString& VALOR);
    // "d.d.dd.dd.dd.dd" from the first ten characters, blanks shown as "_", dots ignored.
    static QString RETORNA_DESPESA(const QString& VALOR);
    // The fonte STN of the classification before 2022 for the sixth bimester of 2021 (exercise
    // 2021 with the next exercise's database); every other case gives the code unchanged. A
    // source number without a previous code gives an empty text; a source that is not a number
    // raises text::ConversionError.
    static QString RETORNA_FONTE_STN_ANTERIOR(const QString& FONTE_STN);
    // The revenue code of the previous classification, or the code unchanged.
    static QString RETORNA_CODRE_ANTERIOR(const QString& CODRE);

    // True when an unrelated record, a missing code table or a code absent from its table was
    // found (its message already shown); false when every relation is sound. A year other than
    // the exercise (and not empty) examines the next exercise's database. Database failures and
    // unreadable code tables propagate.
    bool VERIFICA_RELACIONAMENTOS(const QString& ANO);

    // The condition on R.CODRE that leaves the state's deduction revenue codes out.
    static QString RETORNA_FILTRO_CODRE(const QString& uf);

private:
    bool VERIFICA_SEM_RELACIONAMENTO(const QString& tipo, const QString& ano);
    bool CARREGA_TABELA_VIZID(const QString& arquivo);
    bool VERIFICA_RELACIONAMENTO_INVALIDO(const QString& tipo, const QString& ano);
    void abreConsulta(const QString& sql, const QString& ano);
};

// Loads a VIZID code table of the code-table folder (its file name matched without regard to
// case), names the dataset after its file, orders it and goes to its first row. A code (a code
// and source where the table has FONTE_STN) repeated with another LINHA, LINHA_NUMERO or TAG
// refuses the table with an AppException naming the code and the file, and leaves it closed.
void carregaTabelaVIZID(TClientDataSet& tabela, const QString& arquivo, const QString& ordem);

// The expense categories a health expense uses, the one set that the relation screen lists and
// the relation check examines: the categories of TABCATEC (alias T) whose five parts an expense
// record of function 10 carries, or a commitment of such a record; extra-budget records are
// left out. The FROM and WHERE text, ending in its condition so that more can follow with AND.
QString origemDespesaSaude();

// The missing code table message, with the path looked for on its last line.
QString mensagemTabelaAusente(const QString& caminho);

// The instance of the start-up (set by the main block); private instances leave it alone.
extern TdmVIZID* dmVIZID;

// Unit globals: the exercise's context as publicaContexto (ContextoExercicio.h) last wrote it.
extern int ANO_EXERCICIO;         // MEXER of CADCLI
extern QString UF_CLIENTE;        // EST of CADCLI
extern bool EXISTE_BASE_SEGUINTE; // the next exercise's database answers
extern QString FILTRO_CODRE;      // condition on R.CODRE that leaves deduction codes out
