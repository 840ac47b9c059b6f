#pragma once

#include "platform/ui/Dialogs.h"
#include "vizid/TelaGeracao.h"
#include "vizid/UdmGeraBimestral.h"

#include <QString>
#include <QStringList>

#include <vector>

class TdmVIZID;

// A bimonthly generation as the user asks it: the bimester chosen (1 to 6, 0 when none was) and
// the screen's other fields as typed.
struct PedidoGeracao
{
    int bimestre = 0;
    QString caminho; // the output folder; the files are named by this text plus their titles
    QString empresa; // the remembered entity choice of the screen
    QString nome;
    bool imprimirRelatorios = false;
};

// The choices the generation screen remembers in VIZIDTALV.INI of the year's data folder.
struct EscolhasGeracao
{
    QString empresa;
    QString nome;
    QString caminho;
};
EscolhasGeracao leEscolhasGeracao();
void gravaEscolhasGeracao(const EscolhasGeracao& escolhas);

// How a generation request ended.
enum class DesfechoGeracao {
    Liberada,            // the entry checks passed: the generation screen may open
    SemFonteSTN,         // health expense records without their fonte STN: relate them first
    RelacoesPendentes,   // unrelated or invalid VIZID relations (already told)
    SemParametroFundo,   // the health-fund parameter is not set
    SemBimestre,         // no bimester chosen
    PastaInvalida,       // the output folder does not exist
    SeguinteInacessivel, // sixth bimester: the next exercise's database is there but won't open
    Gerada,              // every file written
    Falhou,              // the run failed; its error was shown
    Interrompida,        // the run stopped before its end; the files it wrote are incomplete
};

struct ResultadoGeracao
{
    DesfechoGeracao desfecho = DesfechoGeracao::Falhou;
    std::vector<ui::Message> mensagens; // every message shown, in order
    QStringList arquivos;               // the files written, in the order they were written
    QList<QByteArray> conteudos;        // what each holds, read from the run's own file

    bool gerada() const { return desfecho == DesfechoGeracao::Gerada; }
    // The text of the last message shown; empty when none was.
    QString mensagem() const { return mensagens.empty() ? QString() : mensagens.back().text; }
};

// The road of the main task without any widget: the checks of the main window's generation
// entry, the checks of the generation request and the run. The main window, the generation
// screen and the command line all call it; progress goes to the screen given, or is kept in
// memory.
class GeracaoBimestral
{
public:
    // The code module whose relation check the requests use (the start-up's dmVIZID) and the
    // generation module that runs them (the screen's own).
    GeracaoBimestral(TdmVIZID& vizid, TdmGeraBimestral& gerador);

    // The main window's generation entry: no health expense record may lack its fonte STN, the
    // exercise's relations must be sound and, except in SP, the health-fund parameter set.
    // Liberada when the screen may open.
    static ResultadoGeracao confereEntrada(TdmVIZID& vizid);

    // The screen's request: bimester, remembered choices, folder, the sixth bimester's next
    // exercise checks, then the run of the bimester's period. The exercise's context is read
    // again for the request.
    ResultadoGeracao gera(const PedidoGeracao& pedido, ITelaGeracao* tela);

    // Both, as the command line asks a generation.
    ResultadoGeracao executa(const PedidoGeracao& pedido, ITelaGeracao* tela);

private:
    static DesfechoGeracao checaEntrada(TdmVIZID& vizid);
    DesfechoGeracao checaPedido(const PedidoGeracao& pedido);
    DesfechoGeracao roda(const PedidoGeracao& pedido, ITelaGeracao* tela);

    TdmVIZID& vizid_;
    TdmGeraBimestral& gerador_;
};
