#pragma once

#include "data/TClientDataSet.h"
#include "platform/report/Relatorio.h"
#include "platform/ui/Dialogs.h"
#include "vizid/CadeiaConsulta.h"
#include "vizid/UdmVIZID.h"

#include <QDate>
#include <QString>

#include <memory>
#include <vector>

// The conference reports: what the declaration will hold, revenue and expense from 1 January to
// the end of a bimester, one line per VIZID code. The sixth bimester prints landscape variants
// with the next exercise's budget and, for expenses, the unprocessed payables of the year.
// Reports go to the destination given at creation (preview, printer, PDF file).
//
// Creating the module loads the revenue and expense code tables of the code-table folder; a
// missing table raises.
class TdmRelatorio
{
public:
    explicit TdmRelatorio(rpt::Destino& destino);
    ~TdmRelatorio();
    TdmRelatorio(const TdmRelatorio&) = delete;
    TdmRelatorio& operator=(const TdmRelatorio&) = delete;

    // Filled by the caller before IMPRIMIR.
    QString relatorio; // "Receita" or "Despesa"
    QString ANO;       // the exercise
    QString DTF_R;     // period end "dd.mm.yyyy", for the revenue report's deductions
    QString BIMESTRE;  // "6" selects the sixth-bimester variants
    QDate dataIni;
    QDate dataFim;

    enum class Impressao {
        Impresso,          // handed to the destination
        SemRelacionamento, // records without a VIZID code: message shown, nothing printed
        Nenhum             // neither "Receita" nor "Despesa"
    };
    // Prints the report named by relatorio. Database errors propagate.
    Impressao IMPRIMIR();

    // The VIZID code tables.
    TClientDataSet cdsXMLReceita;
    TClientDataSet cdsXMLDespesa;

    // Health expense records edited by the fonte STN relation screen, which sets their query
    // text and opens them; a saved change updates DESDIS by FICHA.
    CadeiaConsulta fichas;
    TClientDataSet& cdsFichas = fichas.cds;

private:
    bool sexto() const { return BIMESTRE == QLatin1String("6"); }
    Impressao IMPRIME_RECEITA();
    Impressao IMPRIME_DESPESA();
    bool CHECA_RELACIONAMENTO(const QString& tipo);
    void MONTA_FILTRO_FONTE();
    void somaRestos(ds::DataSet& aux);
    void somaSeguinte(ds::DataSet& aux);
    void cdsReceitaAfterOpen(ds::DataSet& dados);
    void cdsDespesaAfterOpen(ds::DataSet& dados);
    void imprime(const QString& nome, ds::DataSet& dados);

    rpt::Destino& destino_;
    std::unique_ptr<TdmVIZID> FDmVIZID;
    CadeiaConsulta receita;
    CadeiaConsulta despesa;
    CadeiaConsulta receitaSEG;
    CadeiaConsulta despesaSEG;
    CadeiaConsulta restos;
    std::unique_ptr<TClientDataSet> cdsAux; // the sixth bimester's merged rows while it prints
    QString PARAMETRO_FONTE_TOTAL;
};

// A report asked for on the report screen: which one and the bimester (0: none chosen).
struct PedidoRelatorio
{
    QString relatorio = QStringLiteral("Receita");
    int bimestre = 0;
};

enum class DesfechoRelatorio {
    Liberado,    // the report screen may open
    SemFonteSTN, // health expense records without their fonte STN: message shown
    Impresso,
    SemBimestre,
    SemRelacionamento,
    Nenhum
};

struct ResultadoRelatorio
{
    DesfechoRelatorio desfecho = DesfechoRelatorio::Nenhum;
    std::vector<ui::Message> mensagens; // every message shown, in order
};

// The report screen's request: the period of the bimester of the exercise (ANO_EXERCICIO), then
// the report. Database errors propagate.
ResultadoRelatorio pedeRelatorio(TdmRelatorio& modulo, const PedidoRelatorio& pedido);

// The main window's check before the report screen opens: every health expense record has its
// fonte STN; otherwise the message is shown and the fonte STN relation screen's filter is set to
// the records without one.
ResultadoRelatorio confereRelatorios();

// Sets the module's period fields for the bimester of the year.
void preparaPeriodo(TdmRelatorio& modulo, int bimestre, int ano);
