// The work datasets of the generation run, rebuilt empty at the start of every run with the
// fields the chosen bimester needs.

#include "vizid/UdmGeraBimestral.h"

#include <QStringList>

using Gauge = ITelaGeracao::Gauge;

namespace {

// "NAME" is a text of 30, "NAME:I" an integer, "NAME:F" a float.
void cria(TClientDataSet& tabela, const QString& nome, const QStringList& campos)
{
    // The table is taken down completely before it is built. The loop below appends to
    // fieldDefs(), so definitions left from an earlier run would stand beside the new ones, and
    // the sixth bimester's extra columns would survive into another bimester's run.
    tabela.close();
    tabela.setName(nome);
    tabela.clearFields();
    tabela.fieldDefs().clear();
    for (const QString& campo : campos) {
        ds::FieldDef def;
        def.name = campo.section(QLatin1Char(':'), 0, 0);
        // A name without a colon leaves this empty and falls to the last branch: "LINHA" becomes a
        // text of 30, while "V0:F" splits into V0 and F. An unknown letter also gives a text
        // column, with no error.
        const QString tipo = campo.section(QLatin1Char(':'), 1, 1);
        if (tipo == QLatin1String("I")) {
            def.type = ds::FieldType::Integer;
        } else if (tipo == QLatin1String("F")) {
            def.type = ds::FieldType::Float;
        } else {
            def.type = ds::FieldType::String;
            def.size = 30;
        }
        tabela.fieldDefs().push_back(def);
    }
    tabela.createDataSet();
}

// V<first> .. V<last> as floats.
QStringList valores(int primeiro, int ultimo)
{
    // Both ends are included, so valores(0, 6) gives seven columns, V0 to V6. A last number below
    // the first gives an empty list.
    QStringList lista;
    for (int k = primeiro; k <= ultimo; ++k)
        lista << QStringLiteral("V%1:F").arg(k);
    return lista;
}

// The processed and unprocessed columns of the per-year sections: V0, V1, V3, V4, ... for the
// given number of years (the totals V2, V5, ... have no column).
QStringList paresPorAno(int anos)
{
    // Year j takes columns 3j and 3j + 1. For 13 years the last pair is V36 and V37, 26 columns in
    // all; for 12 years it is V33 and V34, 24 columns.
    QStringList lista;
    for (int j = 0; j < anos; ++j)
        lista << QStringLiteral("V%1:F").arg(3 * j) << QStringLiteral("V%1:F").arg(3 * j + 1);
    return lista;
}

const QStringList kCabecalho = {QStringLiteral("TIPO"), QStringLiteral("CODIGO"),
                                QStringLiteral("LINHA_NUMERO:I"), QStringLiteral("LINHA"),
                                QStringLiteral("TAG")};
// The per-source sections take their line number as text.
const QStringList kCabecalhoPorFonte = {QStringLiteral("TIPO"), QStringLiteral("CODIGO"),
                                        QStringLiteral("LINHA_NUMERO"), QStringLiteral("LINHA"),
                                        QStringLiteral("TAG")};
const QStringList kCabecalhoSemCodigo = {QStringLiteral("TIPO"), QStringLiteral("LINHA_NUMERO:I"),
                                         QStringLiteral("LINHA"), QStringLiteral("TAG")};
const QStringList kLinhasExecucao = {QStringLiteral("LINHA_NUMERO:I"),
                                     QStringLiteral("EMPENHADO:F"), QStringLiteral("LIQUIDADO:F"),
                                     QStringLiteral("PAGO:F")};

} // namespace

void TdmGeraBimestral::PREPARA_TABELAS_TRABALHO()
{
    CRIA_TABELAS_TRABALHO();
    ATUALIZA_GAUGE(Gauge::Todos, kMantem, kMantem, true);
}

void TdmGeraBimestral::CRIA_TABELAS_TRABALHO()
{
    // Each call rebuilds its own datasets and none depends on another's, so their order is free. A
    // table left out here would not be emptied with the rest.
    CRIA_TABELA_RECEITA();
    CRIA_TABELA_REMUNERACAO();
    CRIA_TABELA_DESPESA();
    CRIA_TABELA_RAP_CANCELADOS();
    CRIA_TABELA_RAP_NAO_CUMPRIDO();
    CRIA_TABELA_DISP_CAIXA();
    CRIA_TABELA_FONTE_CONS();
    CRIA_TABELA_RAP_INSCRITOS();
    CRIA_TABELA_RAP_PAGOS();
    CRIA_TABELA_RAP_CANCEL_PRES();
}

void TdmGeraBimestral::CRIA_TABELA_RECEITA()
{
    // Five header columns and V0 to V6 make twelve; the sixth bimester adds a thirteenth. The
    // bimester is asked at this moment, so it must be set before the tables are created.
    QStringList campos = kCabecalho + valores(0, 6);
    if (sextoBimestre())
        campos << QStringLiteral("V7:F");
    cria(cdsGeraArquivoRECEITA, QStringLiteral("cdsGeraArquivoRECEITA"), campos);
}

void TdmGeraBimestral::CRIA_TABELA_REMUNERACAO()
{
    cria(cdsGeraArquivoREMUNERACAO, QStringLiteral("cdsGeraArquivoREMUNERACAO"),
         kCabecalho + valores(0, 2) + QStringList{QStringLiteral("FONTE_STN")});
}

void TdmGeraBimestral::CRIA_TABELA_DESPESA()
{
    // The sixth bimester's columns follow V5 in the order given, which puts two text columns
    // between V5 and V6. The V columns are therefore not contiguous, and V6 has to be found by
    // name.
    QStringList campos = kCabecalho + valores(0, 5);
    if (sextoBimestre())
        campos << QStringLiteral("SUBFUNCAO") << QStringLiteral("FONTE_RECURSO_STN")
               << QStringLiteral("V6:F");
    cria(cdsGeraArquivoDESPESA, QStringLiteral("cdsGeraArquivoDESPESA"), campos);
}

void TdmGeraBimestral::CRIA_TABELA_RAP_CANCELADOS()
{
    cria(cdsGeraArquivoRAPCancelados, QStringLiteral("cdsGeraArquivoRAPCancelados"),
         kCabecalhoSemCodigo + valores(0, 2));
    cria(cdsRAPCancelados, QStringLiteral("cdsRAPCancelados"), kLinhasExecucao);
}

void TdmGeraBimestral::CRIA_TABELA_RAP_NAO_CUMPRIDO()
{
    cria(cdsGeraArquivoRAPNaoCumprido, QStringLiteral("cdsGeraArquivoRAPNaoCumprido"),
         kCabecalhoSemCodigo + valores(0, 2));
    cria(cdsRAPNaoCumprido, QStringLiteral("cdsRAPNaoCumprido"), kLinhasExecucao);
}

void TdmGeraBimestral::CRIA_TABELA_DISP_CAIXA()
{
    cria(cdsGeraArquivoDispCaixa, QStringLiteral("cdsGeraArquivoDispCaixa"),
         kCabecalhoPorFonte + valores(0, 1));
}

void TdmGeraBimestral::CRIA_TABELA_FONTE_CONS()
{
    cria(cdsGeraArquivoFonteCons, QStringLiteral("cdsGeraArquivoFonteCons"),
         kCabecalhoPorFonte + valores(0, 2));
    // CODIGO is an integer here but a text in the dataset above, so a code compared or passed
    // between the two needs converting.
    cria(cdsFonteCons, QStringLiteral("cdsFonteCons"),
         QStringList{QStringLiteral("CODIGO:I")} + valores(0, 2));
}

void TdmGeraBimestral::CRIA_TABELA_RAP_INSCRITOS()
{
    // The two datasets must be built for the same number of years, or a column of one would have
    // no counterpart in the other.
    cria(cdsGeraArquivoRAPInscritos, QStringLiteral("cdsGeraArquivoRAPInscritos"),
         kCabecalhoPorFonte + paresPorAno(13));
    cria(cdsRAPInscritos, QStringLiteral("cdsRAPInscritos"),
         QStringList{QStringLiteral("CODIGO:I")} + paresPorAno(13));
}

void TdmGeraBimestral::CRIA_TABELA_RAP_PAGOS()
{
    // One year fewer than the inscribed section: the columns end at V34, and V36 and V37 do not
    // exist here.
    cria(cdsGeraArquivoRAPPagos, QStringLiteral("cdsGeraArquivoRAPPagos"),
         kCabecalhoPorFonte + paresPorAno(12));
    cria(cdsRAPPagos, QStringLiteral("cdsRAPPagos"),
         QStringList{QStringLiteral("CODIGO:I")} + paresPorAno(12));
}

void TdmGeraBimestral::CRIA_TABELA_RAP_CANCEL_PRES()
{
    cria(cdsGeraArquivoRAPCancelPres, QStringLiteral("cdsGeraArquivoRAPCancelPres"),
         kCabecalhoPorFonte + paresPorAno(12));
    cria(cdsRAPCancelPres, QStringLiteral("cdsRAPCancelPres"),
         QStringList{QStringLiteral("CODIGO:I")} + paresPorAno(12));
}
