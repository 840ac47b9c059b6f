/*
 * Prints the two conference reports, of revenue and of expense, for the period from 1 January to
 * the end of a bimester. pedeRelatorio sets the period and calls IMPRIMIR, which picks the report;
 * each report first refuses to run while accounts lack their relationship, then queries, fills
 * names from the VIZID code tables and hands the rows to imprime. In the sixth bimester the rows
 * are copied to cdsAux, where figures from the next exercise's database, and for expenses also the
 * restos, are merged by key before printing. confereRelatorios is a separate check on expense
 * sheets without a fonte STN.
 */
#include "vizid/UdmRelatorios.h"

#include "data/BaseDados.h"
#include "data/ConfigPaths.h"
#include "data/Helpers.h"
#include "data/UTCE_verifica.h"
#include "platform/ini/IniFile.h"
#include "platform/text/Convert.h"
#include "vizid/ContextoExercicio.h"
#include "vizid/FichasSemFonteSTN.h"
#include "vizid/GeraBimestralRegras.h"
#include "vizid/LayoutsRelatorio.h"
#include "vizid/LinhaTrabalho.h"
#include "vizid/RelatorioSQL.h"

namespace {

const QString kReceita = QStringLiteral("Receita");
const QString kDespesa = QStringLiteral("Despesa");
// Print order of the expense rows: by source, then subfunction, then code.
const QString kOrdemDespesa = QStringLiteral("FONTE_RECURSO_STN;SUBFUNCAO;CATEC");
// Lookup order of the sixth-bimester merge. findKey matches its values to these fields by
// position, so somaRestos and somaSeguinte must pass CATEC, source and subfunction in this same
// order.
const QString kChaveDespesa = QStringLiteral("CATEC;FONTE_RECURSO_STN;SUBFUNCAO");

// Runs a counting query and reads the named column of its first row; no row counts as zero.
int contagem(TFDConnection& conexao, const QString& sql, const char* coluna)
{
    TFDQuery consulta(&conexao);
    consulta.setSql(sql);
    consulta.open();
    return consulta.isEmpty() ? 0 : consulta.value(QString::fromLatin1(coluna)).toInt();
}

// The code-table row whose CODIGO begins with the code, in CODIGO order. An empty code is no
// code: as a prefix it would match the table's first row and print under its name.
bool achaCodigo(TClientDataSet& tabela, const QVariant& codigo)
{
    if (codigo.isNull() || codigo.toString().trimmed().isEmpty())
        return false;
    // A partial key makes a shorter account code match the first table code that starts with it:
    // "11" would stop at "1100" if that is the first such CODIGO.
    ds::LocateOptions opcoes;
    opcoes.partialKey = true;
    // A hit leaves the table on the found row, and the callers read CODIGO and DESCRICAO from
    // there straight away.
    return tabela.locate(QStringLiteral("CODIGO"), {codigo.toString()}, opcoes);
}

// A double rounded to cents; null reads as zero.
double valor(const ds::DataSet& dados, const char* campo)
{
    return valorDe(dados.value(QString::fromLatin1(campo)));
}

// A saved change of the fonte STN relation updates the DESDIS row of its FICHA; nothing but the
// fonte STN is written.
void dspFichasBeforeUpdateRecord(ds::UpdateRecord& r)
{
    // Without flags these fields take part neither in the assignment nor in the condition of the
    // update.
    for (const char* campo : {"EMPRESA", "SUBFUNCAO", "FUNCAO", "TIPO", "DOTAC", "CODLO", "CFPRO",
                              "FONINDUSO", "FONGRUPO", "FONCODIGO"})
        r.setProviderFlags(QString::fromLatin1(campo), ds::NoProviderFlags);
    // FICHA is the sole field in the condition, so a row is found by its number and not by the
    // fonte STN it had before the change.
    r.setProviderFlags(QStringLiteral("FICHA"), ds::InKey | ds::InWhere | ds::InUpdate);
    r.setProviderFlags(QStringLiteral("FONTE_STN"), ds::InUpdate);
}

} // namespace

// dm and both its connections must exist before this object is built. The chains on ConexaoSeg
// read the next exercise's database, the others the current one.
TdmRelatorio::TdmRelatorio(rpt::Destino& destino)
    : fichas(&dm->Conexao, QStringLiteral("Fichas")), destino_(destino),
      FDmVIZID(std::make_unique<TdmVIZID>()), receita(&dm->Conexao, QStringLiteral("Receita")),
      despesa(&dm->Conexao, QStringLiteral("Despesa")),
      receitaSEG(&dm->ConexaoSeg, QStringLiteral("ReceitaSEG")),
      despesaSEG(&dm->ConexaoSeg, QStringLiteral("DespesaSEG")),
      restos(&dm->Conexao, QStringLiteral("Restos"))
{
    // The report rows are filled after they are read.
    receita.cds.setReadOnly(false);
    despesa.cds.setReadOnly(false);
    cdsFichas.setReadOnly(false);
    fichas.dsp.setUpdateTableName(QStringLiteral("DESDIS"));
    fichas.dsp.setBeforeUpdateRecord([](ds::UpdateRecord& r) { dspFichasBeforeUpdateRecord(r); });
    // Both code tables are ordered by CODIGO, which achaCodigo's prefix search and the findKey in
    // novaLinhaDespesa depend on.
    carregaTabelaVIZID(cdsXMLReceita, QStringLiteral("VIZID_RECEITA_2024.XML"),
                       QStringLiteral("CODIGO"));
    carregaTabelaVIZID(cdsXMLDespesa, QStringLiteral("VIZID_DESPESA_2023.XML"),
                       QStringLiteral("CODIGO"));
}

TdmRelatorio::~TdmRelatorio() = default;

// A missing next-exercise database does not stop a sixth-bimester report: the user is told, and
// the forecast stays unfilled. A relatorio text other than the two known ones prints nothing and
// returns Nenhum.
TdmRelatorio::Impressao TdmRelatorio::IMPRIMIR()
{
    if (sexto() && !EXISTE_BASE_SEGUINTE)
        MensagemOK(QStringLiteral("Base de ") + QString::number(ANO_EXERCICIO + 1) +
                       QStringLiteral(" não encontrada. As informações de previsão ficarão sem "
                                      "preencher."),
                   TipoDialogo::Informacao);
    if (relatorio == kReceita)
        return IMPRIME_RECEITA();
    if (relatorio == kDespesa)
        return IMPRIME_DESPESA();
    return Impressao::Nenhum;
}

// tipo both selects the query and completes the message. The same query runs on each database
// concerned, and the first one with unrelated accounts shows its year and ends the check.
bool TdmRelatorio::CHECA_RELACIONAMENTO(const QString& tipo)
{
    const bool ehReceita = tipo == kReceita;
    const QString sql = ehReceita ? relatoriosql::semRelacionamentoReceita(FILTRO_CODRE)
                                  : relatoriosql::semRelacionamentoDespesa();
    const char* coluna = ehReceita ? "TOT_REC" : "TOT";
    const auto confere = [&](TFDConnection& conexao, int ano) {
        if (contagem(conexao, sql, coluna) <= 0)
            return true;
        MensagemOK(QStringLiteral("Existem Contas de ") + tipo + QStringLiteral(" do Ano ") +
                       QString::number(ano) +
                       QStringLiteral(" sem Relacionamento! Acesse o Menu Relacionamento das "
                                      "Tabelas!"),
                   TipoDialogo::Informacao);
        return false;
    };
    if (!confere(dm->Conexao, ANO_EXERCICIO))
        return false;
    // The next exercise's accounts matter only when they will be merged, so its database is
    // checked just in the sixth bimester and when it exists.
    if (sexto() && EXISTE_BASE_SEGUINTE && !confere(dm->ConexaoSeg, ANO_EXERCICIO + 1))
        return false;
    return true;
}

void TdmRelatorio::MONTA_FILTRO_FONTE()
{
    TFDQuery parametro(&dm->Conexao);
    parametro.setSql(QStringLiteral("SELECT VIZID_FONTE FROM CADCLI"));
    parametro.open();
    // An empty CADCLI, or a value other than "S", leaves the restriction off.
    const bool somenteExercicio =
        !parametro.isEmpty() &&
        parametro.value(QStringLiteral("VIZID_FONTE")).toString() == QLatin1String("S");
    // The query is left open on purpose of use: IMPRIME_DESPESA reads MEXER from it again after
    // this method returns.
    if (!dm->qrCliente.active())
        dm->qrCliente.open();
    const int exercicio = text::toInt32(dm->qrCliente.value(QStringLiteral("MEXER")).toString());
    PARAMETRO_FONTE_TOTAL =
        relatoriosql::filtroFonte(exercicio, somenteExercicio, TCE_GO(), *dm->PCASP_OBJ);
}

// IMPRIME_RECEITA calls this itself after opening the dataset. Rows whose code is not in the table
// keep their fields as read, and the cursor ends on the first row, ready for printing.
void TdmRelatorio::cdsReceitaAfterOpen(ds::DataSet& dados)
{
    for (dados.first(); !dados.eof(); dados.next()) {
        if (!achaCodigo(cdsXMLReceita, dados.value(QStringLiteral("CODRE"))))
            continue;
        // The formatted code comes from the table's full CODIGO, not from the row's CODRE, which
        // may be only its beginning.
        const QString codigo = cdsXMLReceita.value(QStringLiteral("CODIGO")).toString();
        dados.edit();
        dados.setValue(QStringLiteral("CODRE_FORMATADO"), TdmVIZID::RETORNA_RECEITA(codigo));
        dados.setValue(QStringLiteral("NOME_RECEITA"),
                       cdsXMLReceita.value(QStringLiteral("DESCRICAO")));
        dados.post();
    }
    dados.first();
}

// Does for CATEC what cdsReceitaAfterOpen does for CODRE. The fields it writes are not part of
// kOrdemDespesa, so posting does not move a row while the loop walks in that order.
void TdmRelatorio::cdsDespesaAfterOpen(ds::DataSet& dados)
{
    for (dados.first(); !dados.eof(); dados.next()) {
        if (!achaCodigo(cdsXMLDespesa, dados.value(QStringLiteral("CATEC"))))
            continue;
        const QString codigo = cdsXMLDespesa.value(QStringLiteral("CODIGO")).toString();
        dados.edit();
        dados.setValue(QStringLiteral("CATEC_FORMATADO"), TdmVIZID::RETORNA_DESPESA(codigo));
        dados.setValue(QStringLiteral("NOME_DESPESA_VIZID"),
                       cdsXMLDespesa.value(QStringLiteral("DESCRICAO")));
        dados.post();
    }
    dados.first();
}

// nome selects the layout, the title and the output name, and its "RelReceita" prefix also covers
// the sixth-bimester variant. With BIMESTRE "2", "RelReceita" is filed as
// "RelReceita_2º_Bimestre"; with none, the layout's own file name stays. Callers choose the row
// order before calling.
void TdmRelatorio::imprime(const QString& nome, ds::DataSet& dados)
{
    rpt::Relatorio relatorio = layoutConferencia(nome);
    const bool ehReceita = nome.startsWith(QStringLiteral("RelReceita"));
    relatorio.titulo =
        (ehReceita ? QStringLiteral("Receitas de ") : QStringLiteral("Despesas de ")) +
        text::formatDateSlashes(dataIni) + QStringLiteral(" a ") + text::formatDateSlashes(dataFim);
    // The report and its bimester: the PDFs of two bimesters do not take each other's place.
    if (!BIMESTRE.isEmpty())
        relatorio.arquivo = nome + QLatin1Char('_') + BIMESTRE + QStringLiteral("º_Bimestre");
    relatorio.cabecalho = cabecalhoEntidade(dm->Conexao);
    relatorio.dados = dadosDoRelatorio(relatorio, dados);
    PreparaImpressao(relatorio, destino_);
}

TdmRelatorio::Impressao TdmRelatorio::IMPRIME_RECEITA()
{
    if (!CHECA_RELACIONAMENTO(kReceita))
        return Impressao::SemRelacionamento;
    // The end date is DTF_R, the text preparaPeriodo derives from dataFim, so the two must be
    // changed together.
    const geracaosql::Periodo periodo{text::formatDateDots(dataIni), DTF_R, text::toInt32(ANO)};
    ds::ClientDataSet& cds = receita.cds;
    // The dataset may still be open from an earlier print; it is closed so that the new text and
    // dates take effect on the open below.
    cds.close();
    cds.setCommandText(relatoriosql::receita(periodo, FILTRO_CODRE, sexto()));
    cds.params().setValue(QStringLiteral("DATAINI"), dataIni);
    cds.params().setValue(QStringLiteral("DATAFIM"), dataFim);
    cds.open();
    cds.setIndexFieldNames(QStringLiteral("CODRE"));
    cdsReceitaAfterOpen(cds);
    if (!sexto()) {
        imprime(QStringLiteral("RelReceita"), cds);
        return Impressao::Impresso;
    }

    cdsAux = std::make_unique<TClientDataSet>();
    cdsAux->setName(QStringLiteral("cdsAux"));
    // The copy is taken after the names were filled in, so its rows already carry them; the merge
    // then changes the copy and not the loaded rows.
    cdsAux->setData(cds.data());
    cdsAux->setIndexFieldNames(QStringLiteral("CODRE"));
    if (EXISTE_BASE_SEGUINTE) {
        const geracaosql::Periodo datas{text::formatDateDots(dataIni),
                                        text::formatDateDots(dataFim), periodo.ano};
        receitaSEG.abre(relatoriosql::receitaSeguinte(datas, FILTRO_CODRE));
        ds::ClientDataSet& seguinte = receitaSEG.cds;
        for (seguinte.first(); !seguinte.eof(); seguinte.next()) {
            const QVariant codigo = seguinte.value(QStringLiteral("CODRE"));
            // Next-exercise codes absent from the current rows are left out here, unlike in the
            // expense report, where somaSeguinte adds a row for them.
            if (codigo.isNull() || !cdsAux->findKey({codigo}))
                continue;
            cdsAux->edit();
            cdsAux->setValue(QStringLiteral("ORCADA_ANO_SEGUINTE"),
                             valorDe(seguinte.value(QStringLiteral("ORCADA_INICIAL"))));
            cdsAux->post();
        }
    }
    // The order changes only now because findKey above needs the index on CODRE.
    cdsAux->setIndexFieldNames(QStringLiteral("CODRE_FORMATADO"));
    cdsAux->first();
    imprime(QStringLiteral("RelReceitaSexto"), *cdsAux);
    cdsAux.reset();
    return Impressao::Impresso;
}

// Prints the expense report. Outside the sixth bimester the loaded rows go straight to print; in
// the sixth they are copied and completed with restos and next-exercise budget.
TdmRelatorio::Impressao TdmRelatorio::IMPRIME_DESPESA()
{
    if (!CHECA_RELACIONAMENTO(kDespesa))
        return Impressao::SemRelacionamento;
    // Must come before the query text is built, since it fills PARAMETRO_FONTE_TOTAL.
    MONTA_FILTRO_FONTE();
    ds::ClientDataSet& cds = despesa.cds;
    cds.close();
    cds.setCommandText(relatoriosql::despesa(PARAMETRO_FONTE_TOTAL, sexto()));
    cds.params().setValue(QStringLiteral("DATAINI"), dataIni);
    cds.params().setValue(QStringLiteral("DATAFIM"), dataFim);

    if (!sexto()) {
        cds.open();
        cds.setIndexFieldNames(kOrdemDespesa);
        cdsDespesaAfterOpen(cds);
        imprime(QStringLiteral("RelDespesa"), cds);
        return Impressao::Impresso;
    }

    restos.abre(relatoriosql::restos());
    if (EXISTE_BASE_SEGUINTE) {
        const int exercicio =
            text::toInt32(dm->qrCliente.value(QStringLiteral("MEXER")).toString());
        // The year asked for is the one after ANO, while the prefix depends on MEXER: 2021 gives
        // "212" and 2022 gives "622".
        despesaSEG.abre(relatoriosql::despesaSeguinte(text::toInt32(ANO) + 1,
                                                      exercicio <= 2021 ? QStringLiteral("212")
                                                                        : QStringLiteral("622")));
    }
    cds.open();
    cdsDespesaAfterOpen(cds);
    cdsAux = std::make_unique<TClientDataSet>();
    cdsAux->setName(QStringLiteral("cdsAux"));
    cdsAux->setData(cds.data());
    // The merge looks rows up by this key, so it has to be in force before somaRestos and
    // somaSeguinte run.
    cdsAux->setIndexFieldNames(kChaveDespesa);
    // Restos go first, so a row they add can also receive the next exercise's budget in
    // somaSeguinte.
    somaRestos(*cdsAux);
    if (EXISTE_BASE_SEGUINTE)
        somaSeguinte(*cdsAux);
    // The merge is over, so the copy changes from lookup order to print order, which also places
    // the added rows.
    cdsAux->setIndexFieldNames(kOrdemDespesa);
    cdsAux->first();
    imprime(QStringLiteral("RelDespesaSexto"), *cdsAux);
    cdsAux.reset();
    return Impressao::Impresso;
}

namespace {

// A row of a code, source and subfunction that the current exercise's expenses do not have.
// It carries its VIZID code, so that later rows of the same key join it.
void novaLinhaDespesa(ds::DataSet& aux, const ds::DataSet& origem, const QVariant& fonte,
                      TClientDataSet& tabela)
{
    // The new row is left unposted: the caller still sets its own amount and then posts.
    const QVariant catec = origem.value(QStringLiteral("CATEC"));
    aux.append();
    aux.setValue(QStringLiteral("CATEC"), catec);
    aux.setValue(QStringLiteral("CATEC_FORMATADO"), TdmVIZID::RETORNA_DESPESA(catec.toString()));
    // The name needs an exact code here, not a prefix as in achaCodigo; otherwise it stays unset.
    if (!catec.isNull() && tabela.findKey({catec}))
        aux.setValue(QStringLiteral("NOME_DESPESA_VIZID"),
                     tabela.value(QStringLiteral("DESCRICAO")));
    aux.setValue(QStringLiteral("FONTE_RECURSO_STN"), fonte);
    aux.setValue(QStringLiteral("NOME_FONTE_STN"), origem.value(QStringLiteral("NOME_FONTE_STN")));
    aux.setValue(QStringLiteral("SUBFUNCAO"), origem.value(QStringLiteral("SUBFUNCAO")));
    aux.setValue(QStringLiteral("NOME_SUBFUNCAO"), origem.value(QStringLiteral("NOME_SUBFUNCAO")));
    // All amounts start at zero, so a row known from a single origin has figures in the other
    // columns too; the caller then overwrites the one it brings.
    for (const char* campo : {"PREV_INICIAL", "PREV_ATUAL", "EMPENHADO", "LIQUIDADO", "PAGO",
                              "RESTOS", "ORCADA_ANO_SEGUINTE"})
        aux.setValue(QString::fromLatin1(campo), 0.0);
}

} // namespace

// Adds each NPROCESSADO to the RESTOS of the row with the same code, source and subfunction, or
// appends a row for it. A row with 100.10 that meets 50.25 ends with 150.35. aux must be indexed
// by kChaveDespesa.
void TdmRelatorio::somaRestos(ds::DataSet& aux)
{
    ds::ClientDataSet& r = restos.cds;
    for (r.first(); !r.eof(); r.next()) {
        const double naoProcessado = Arredonda(valor(r, "NPROCESSADO"), 2);
        const QVariant fonte = r.value(QStringLiteral("FONTE_RECURSO_STN"));
        if (aux.findKey(
                {r.value(QStringLiteral("CATEC")), fonte, r.value(QStringLiteral("SUBFUNCAO"))})) {
            aux.edit();
            aux.setValue(QStringLiteral("RESTOS"),
                         Arredonda(valor(aux, "RESTOS") + valor(r, "NPROCESSADO"), 2));
        } else {
            novaLinhaDespesa(aux, r, fonte, cdsXMLDespesa);
            aux.setValue(QStringLiteral("RESTOS"), naoProcessado);
        }
        // One post closes either case, the edit of a found row or the append begun in
        // novaLinhaDespesa.
        aux.post();
    }
}

// Adds the next exercise's PREV_INICIAL to ORCADA_ANO_SEGUINTE, with the same lookup index as
// somaRestos. Amounts that reach the same row accumulate: 1000.00 and then 250.50 give 1250.50.
void TdmRelatorio::somaSeguinte(ds::DataSet& aux)
{
    ds::ClientDataSet& s = despesaSEG.cds;
    for (s.first(); !s.eof(); s.next()) {
        const QVariant fonte = s.value(QStringLiteral("FONTE_RECURSO_STN"));
        // The rows of aux carry the current exercise's sources, so the next exercise's source is
        // converted before the lookup.
        const QString anterior = TdmVIZID::RETORNA_FONTE_STN_ANTERIOR(fonte.toString().trimmed());
        if (aux.findKey({s.value(QStringLiteral("CATEC")), anterior,
                         s.value(QStringLiteral("SUBFUNCAO"))})) {
            aux.edit();
            aux.setValue(
                QStringLiteral("ORCADA_ANO_SEGUINTE"),
                Arredonda(valor(aux, "ORCADA_ANO_SEGUINTE") + valor(s, "PREV_INICIAL"), 2));
        } else {
            novaLinhaDespesa(aux, s, fonte, cdsXMLDespesa);
            aux.setValue(QStringLiteral("ORCADA_ANO_SEGUINTE"),
                         Arredonda(valor(s, "PREV_INICIAL"), 2));
        }
        aux.post();
    }
}

// Every period starts on 1 January, so the figures cover the year up to the bimester's end.
// Bimester 2 gives month 4 and ends on 30 April; bimester 1 ends on 28 or 29 February. bimestre
// must be 1 to 6, as a larger one gives no valid month; pedeRelatorio checks this first.
void preparaPeriodo(TdmRelatorio& modulo, int bimestre, int ano)
{
    const int mes = 2 * bimestre;
    modulo.BIMESTRE = QString::number(bimestre);
    modulo.dataIni = QDate(ano, 1, 1);
    modulo.dataFim = QDate(ano, mes, UltimoDiaMes(mes, ano));
    modulo.ANO = QString::number(ano);
    modulo.DTF_R = text::formatDateDots(modulo.dataFim);
}

ResultadoRelatorio pedeRelatorio(TdmRelatorio& modulo, const PedidoRelatorio& pedido)
{
    // Declared before anything can show a message, so that the result can carry the messages of
    // the whole request, including those raised inside IMPRIMIR.
    ui::ScopedMessageLog registro;
    ResultadoRelatorio resultado;
    if (pedido.bimestre < 1 || pedido.bimestre > 6) {
        MensagemOK(QStringLiteral("Escolha o Bimestre de Referência."), TipoDialogo::Informacao);
        resultado.desfecho = DesfechoRelatorio::SemBimestre;
    } else {
        // The report and the period must both be set before IMPRIMIR, which takes no arguments and
        // reads them from the module.
        modulo.relatorio = pedido.relatorio;
        preparaPeriodo(modulo, pedido.bimestre, ANO_EXERCICIO);
        switch (modulo.IMPRIMIR()) {
        case TdmRelatorio::Impressao::Impresso:
            resultado.desfecho = DesfechoRelatorio::Impresso;
            break;
        case TdmRelatorio::Impressao::SemRelacionamento:
            resultado.desfecho = DesfechoRelatorio::SemRelacionamento;
            break;
        case TdmRelatorio::Impressao::Nenhum:
            resultado.desfecho = DesfechoRelatorio::Nenhum;
            break;
        }
    }
    resultado.mensagens = registro.messages();
    return resultado;
}

// Answers Liberado unless some expense sheet lacks its fonte STN; it prints nothing itself.
ResultadoRelatorio confereRelatorios()
{
    ui::ScopedMessageLog registro;
    ResultadoRelatorio resultado;
    resultado.desfecho = DesfechoRelatorio::Liberado;
    if (fichasSemFonteSTN() > 0) {
        MensagemOK(QStringLiteral("Existem Fichas de Despesa que não possuem a Fonte STN, por "
                                  "favor relacione."),
                   TipoDialogo::Aviso);
        // Leaves the filter for those sheets in the shared data module, where it remains after
        // this function returns.
        dm->FILTRO_TELA_STN = kFiltroSemFonteSTN;
        resultado.desfecho = DesfechoRelatorio::SemFonteSTN;
    }
    resultado.mensagens = registro.messages();
    return resultado;
}
