// The expense sections: one file per resource-source group and health subfunction with rows,
// listing per VIZID expense code the appropriations and the committed, liquidated and paid
// amounts; in the sixth bimester also the unprocessed payables inscribed and the next
// exercise's budget.

#include "vizid/UdmGeraBimestral.h"

#include "data/BaseDados.h"
#include "platform/text/Convert.h"
#include "vizid/GeraBimestralSQLDespesa.h"
#include "vizid/LinhaTrabalho.h"

#include <QStringList>

#include <algorithm>
#include <span>

using Gauge = ITelaGeracao::Gauge;

namespace {

const QString kTituloDespesa = QStringLiteral("Previsão e Execução das Despesas Orçamentárias_");

// A resource-source group of the expense files: its record type, the rest of its title, the
// three-digit sources it takes whatever their complement and, for two groups, one more source
// taken only with the given complement.
struct GrupoDespesa
{
    int tipo;
    const char* titulo;
    const char* fontes; // separated by blanks
    const char* fonteComComplemento = nullptr;
    int complemento = 0;
};

constexpr GrupoDespesa kGrupos[] = {
    {3, "Fonte - Recursos Ordinários_Subfunção ", "501", "755", 0},
    {4, "Fonte - Impostos_Subfunção - ", "500 502", "761", 1002},
    {86, "Total_I_Fonte - SUS Federal_Subfunção - ", "600"},
    {87, "Total_II_Fonte - SUS Federal_Subfunção - ", "602"},
    {88, "Total_III_Fonte - SUS Federal_Subfunção - ", "601"},
    {89, "Total_IV_Fonte - SUS Federal_Subfunção - ", "603"},
    {94, "Total_V_Fonte - SUS Federal_Subfunção - ", "604"},
    {95, "Total_VI_Fonte - SUS Federal_Subfunção - ", "605"},
    {6, "Fonte - SUS Estadual_Subfunção - ", "621"},
    {7, "Fonte - Convênios_Subfunção - ", "631 632 633 636"},
    {8, "Fonte - Op Créditos_Subfunção - ", "634"},
    {9, "Fonte - Royalties_Subfunção - ", "635"},
    {10, "Fonte - Outras Fontes_Subfunção - ", "622 659 706 710 749 754"},
    {90, "Fonte_Inciso_I - LC 173_Subfunção - ", "707"},
};

// How a subfunction code is told: by its first digits, by the whole code, or by beginning with
// none of the given digits.
enum class TesteSubfuncao { ComecaCom, Igual, NaoComecaCom };

// A health subfunction of the expense files, in the order they are written: its number in the
// record type, the end of the file name and the codes it takes.
struct SubfuncaoDespesa
{
    int numero;
    const char* rotulo;
    TesteSubfuncao teste;
    const char* codigos; // separated by blanks
};

constexpr SubfuncaoDespesa kSubfuncoes[] = {
    {11, "Administrativas", TesteSubfuncao::ComecaCom, "12"},
    {12, "301 Atenção Básica", TesteSubfuncao::Igual, "301"},
    {13, "302 Assistência Hospitalar Ambulatorial", TesteSubfuncao::Igual, "302"},
    {14, "303 Suporte Profilático Terapêutico", TesteSubfuncao::Igual, "303"},
    {15, "304 Vigilância sanitária", TesteSubfuncao::Igual, "304"},
    {16, "305 Vigilância Epidemiológica", TesteSubfuncao::Igual, "305"},
    {17, "306 Alimentação Nutrição", TesteSubfuncao::Igual, "306"},
    {18, "Informações complementares", TesteSubfuncao::NaoComecaCom, "12 30"},
};

// The value cells of an expense line: V5 is a zero cell before the sixth bimester, which adds
// V6 as well.
constexpr ModeloCelula kCelulasBimestre[] = {
    {13, "Dotação Inicial"},
    {12, "Dotação Atualizada"},
    {9, "Despesas Empenhadas"},
    {10, "Despesas Liquidadas"},
    {11, "Despesas Pagas"},
    {14, "Inscritas em restos a pagar não processados", CelulaVIZID::Tipo::Zero},
};
constexpr ModeloCelula kCelulasSextoBimestre[] = {
    {13, "Dotação Inicial"},    {12, "Dotação Atualizada"},
    {9, "Despesas Empenhadas"}, {10, "Despesas Liquidadas"},
    {11, "Despesas Pagas"},     {14, "Inscritas em restos a pagar não processados"},
    {8, "Despesas Orçadas"},
};

QStringList lista(const char* itens)
{
    return QString::fromUtf8(itens).split(QLatin1Char(' '));
}

// FONTE_RECURSO_STN LIKE '<primeiro>.<fonte>%', where the first character "_" stands for any
// kind of resources.
bool fonteConfere(const QString& valor, QChar primeiro, const QString& fonte)
{
    return valor.size() >= fonte.size() + 2 &&
           (primeiro == QLatin1Char('_') || valor.front() == primeiro) &&
           valor.at(1) == QLatin1Char('.') && QStringView(valor).mid(2, fonte.size()) == fonte;
}

// Whether a loaded row is of the group's sources. As in an SQL condition, a row without source,
// or without complement where the complement counts, is not.
bool eDoGrupo(const ds::DataSet& linha, const GrupoDespesa& grupo, const QStringList& fontes,
              QChar primeiro)
{
    const QVariant fonte = linha.value(QStringLiteral("FONTE_RECURSO_STN"));
    if (fonte.isNull())
        return false;
    const QString texto = fonte.toString();
    if (std::any_of(fontes.begin(), fontes.end(),
                    [&](const QString& f) { return fonteConfere(texto, primeiro, f); }))
        return true;
    if (!grupo.fonteComComplemento ||
        !fonteConfere(texto, primeiro, QString::fromUtf8(grupo.fonteComComplemento)))
        return false;
    const QVariant valor = linha.value(QStringLiteral("COMPFR_STN"));
    return !valor.isNull() && valorDe(valor) == grupo.complemento;
}

// Whether a loaded row is of the subfunction; a row without subfunction is of none.
bool eDaSubfuncao(const ds::DataSet& linha, const SubfuncaoDespesa& subfuncao,
                  const QStringList& codigos)
{
    const QVariant valor = linha.value(QStringLiteral("SUBFUNCAO"));
    if (valor.isNull())
        return false;
    const QString codigo = valor.toString();
    switch (subfuncao.teste) {
    case TesteSubfuncao::ComecaCom:
        return codigo.startsWith(codigos.front());
    case TesteSubfuncao::Igual:
        return codigo == codigos.front();
    case TesteSubfuncao::NaoComecaCom:
        return std::none_of(codigos.begin(), codigos.end(),
                            [&](const QString& c) { return codigo.startsWith(c); });
    }
    return false;
}

const std::vector<int> kNenhuma;

constexpr std::size_t kArquivos = std::size(kGrupos) * std::size(kSubfuncoes);

// The rows of a loaded dataset split over the expense files in one pass: for each group and
// subfunction (file g * 8 + s), the numbers of its rows in the order CODIGO;SUBFUNCAO, which is
// the order the lines are merged in. A closed dataset has rows in no file.
std::vector<std::vector<int>> porArquivo(ds::DataSet& dados, QChar primeiro)
{
    std::vector<std::vector<int>> arquivos(kArquivos);
    if (!dados.active())
        return arquivos;
    std::vector<QStringList> fontes;
    for (const GrupoDespesa& grupo : kGrupos)
        fontes.push_back(lista(grupo.fontes));
    std::vector<QStringList> codigos;
    for (const SubfuncaoDespesa& subfuncao : kSubfuncoes)
        codigos.push_back(lista(subfuncao.codigos));
    dados.setFiltered(false);
    dados.setIndexFieldNames(QStringLiteral("CODIGO;SUBFUNCAO"));
    for (dados.first(); !dados.eof(); dados.next())
        for (std::size_t g = 0; g < std::size(kGrupos); ++g) {
            if (!eDoGrupo(dados, kGrupos[g], fontes[g], primeiro))
                continue;
            for (std::size_t f = 0; f < std::size(kSubfuncoes); ++f)
                if (eDaSubfuncao(dados, kSubfuncoes[f], codigos[f]))
                    arquivos[g * std::size(kSubfuncoes) + f].push_back(dados.recNo());
        }
    return arquivos;
}

constexpr Soma kSomasExercicio[] = {{"PREV_INICIAL", "V0"},
                                    {"PREV_ATUAL", "V1"},
                                    {"EMPENHADO", "V2"},
                                    {"LIQUIDADO", "V3"},
                                    {"PAGO", "V4"}};
constexpr Soma kSomasRestos[] = {{"NPROCESSADO", "V5"}};
constexpr Soma kSomasSeguinte[] = {{"PREV_INICIAL", "V6"}};

// One pass of the merge: the amounts it feeds, whether a work row is found by code alone or by
// code, source and subfunction (the sixth-bimester passes), whether the source is a next
// exercise's one, and whether new rows carry their source and subfunction.
struct Passo
{
    std::span<const Soma> somas;
    bool chaveCompleta = false;
    bool fonteSeguinte = false;
    bool guardaFonte = false;
};

// Merges the file's rows of the loaded dataset (their row numbers) into the work rows of the
// file; rows whose code is not in the code table are left out.
void acumula(ds::DataSet& trabalho, ds::DataSet& origem, const std::vector<int>& linhas,
             ds::DataSet& tabela, const QString& tipo, const Passo& passo)
{
    for (const int linha : linhas) {
        origem.setRecNo(linha);
        const QVariant codigoVIZID = origem.value(QStringLiteral("CODIGO"));
        if (codigoVIZID.isNull() || !tabela.findKey({codigoVIZID.toString()}))
            continue;
        const QString codigo = TdmVIZID::RETORNA_DESPESA(codigoVIZID.toString());
        QVariant fonte = origem.value(QStringLiteral("FONTE_RECURSO_STN"));
        if (passo.fonteSeguinte)
            fonte = TdmVIZID::RETORNA_FONTE_STN_ANTERIOR(fonte.toString().trimmed());
        const QVariant subfuncao = origem.value(QStringLiteral("SUBFUNCAO"));

        const bool existe = passo.chaveCompleta ? trabalho.findKey({codigo, fonte, subfuncao})
                                                : trabalho.findKey({codigo});
        if (existe) {
            trabalho.edit();
        } else {
            novaLinhaTrabalho(trabalho, tipo, codigo, tabela);
            if (passo.guardaFonte) {
                trabalho.setValue(QStringLiteral("FONTE_RECURSO_STN"), fonte);
                trabalho.setValue(QStringLiteral("SUBFUNCAO"), subfuncao);
            }
        }
        somaValores(trabalho, origem, passo.somas);
        trabalho.post();
    }
}

} // namespace

void TdmGeraBimestral::geraDespesas()
{
    TIPO = 3;
    if (ANO_EXERCICIO == 0) {
        dm->qrCliente.close();
        dm->qrCliente.open();
        ANO_EXERCICIO = text::toInt32(dm->qrCliente.value(QStringLiteral("MEXER")).toString());
    }
    ATUALIZA_GAUGE(Gauge::Parte, 0, 1, false);
    CARREGA_DESPESA();

    const QChar primeiro = PARAMETRO_FONTE.isEmpty() ? QLatin1Char('_') : PARAMETRO_FONTE.front();
    ArquivosDespesa arquivos{porArquivo(despesa.cds, primeiro), {}, {}};
    if (sextoBimestre()) {
        arquivos.restos = porArquivo(restos.cds, primeiro);
        if (EXISTE_BASE_SEGUINTE)
            arquivos.seguinte = porArquivo(despesaSEG.cds, primeiro);
    }
    for (std::size_t g = 0; g < std::size(kGrupos); ++g) {
        const GrupoDespesa& grupo = kGrupos[g];
        TIPO = grupo.tipo;
        GERA_DESPESAS_FONTE(arquivos, g, kTituloDespesa + QString::fromUtf8(grupo.titulo));
        if (g + 1 < std::size(kGrupos)) {
            ATUALIZA_GAUGE(Gauge::Parte, kMantem, kMantem, true);
            ATUALIZA_GAUGE(Gauge::Todos, kMantem, kMantem, true);
            ATUALIZA_GAUGE(Gauge::Parte, 0, 1, false);
        }
    }
    despesa.cds.close();
    ATUALIZA_GAUGE(Gauge::Parte, kMantem, kMantem, true);
    ATUALIZA_GAUGE(Gauge::Todos, kMantem, kMantem, true);
}

void TdmGeraBimestral::CARREGA_DESPESA()
{
    carregaTabelaVIZID(cdsXMLDespesa, QStringLiteral("VIZID_DESPESA_2023.XML"),
                       QStringLiteral("CODIGO"));
    const bool agrupada = carga_ == Carga::Agrupada;
    despesa.abre(agrupada ? geracaosql::despesaAgrupada(periodo())
                          : geracaosql::despesa(periodo()));
    // Rows of an earlier run never stand in for queries this run does not make.
    restos.cds.close();
    despesaSEG.cds.close();
    if (sextoBimestre()) {
        restos.abre(agrupada ? geracaosql::restosDespesaAgrupada() : geracaosql::restosDespesa());
        if (EXISTE_BASE_SEGUINTE)
            despesaSEG.abre(agrupada ? geracaosql::despesaSeguinteAgrupada(periodo())
                                     : geracaosql::despesaSeguinte(periodo()));
    }
    ATUALIZA_GAUGE(Gauge::Parte, kMantem, kMantem, true);
}

void TdmGeraBimestral::GERA_DESPESAS_FONTE(const ArquivosDespesa& arquivos, std::size_t grupo,
                                           const QString& titulo)
{
    for (std::size_t f = 0; f < std::size(kSubfuncoes); ++f) {
        const SubfuncaoDespesa& subfuncao = kSubfuncoes[f];
        TIPO_COMPLEMENTO = subfuncao.numero;
        const std::size_t arquivo = grupo * std::size(kSubfuncoes) + f;
        GERA_ARQUIVO_DESPESA(
            titulo, QString::fromUtf8(subfuncao.rotulo),
            {arquivos.exercicio[arquivo], sextoBimestre() ? arquivos.restos[arquivo] : kNenhuma,
             sextoBimestre() && EXISTE_BASE_SEGUINTE ? arquivos.seguinte[arquivo] : kNenhuma});
    }
}

void TdmGeraBimestral::GERA_ARQUIVO_DESPESA(const QString& titulo, const QString& subfuncao,
                                            const LinhasArquivoDespesa& linhas)
{
    ds::DataSet& trabalho = cdsGeraArquivoDESPESA;
    trabalho.emptyDataSet();
    trabalho.setIndexFieldNames(QStringLiteral("CODIGO"));
    const QString tipo = QStringLiteral("%1_%2").arg(TIPO).arg(TIPO_COMPLEMENTO);
    const bool sexto = sextoBimestre();

    // The current exercise adds up per code: a line keeps the source and subfunction of its
    // first row.
    bool escreve = false;
    if (!linhas.exercicio.empty()) {
        escreve = true;
        acumula(trabalho, despesa.cds, linhas.exercicio, cdsXMLDespesa, tipo,
                {kSomasExercicio, false, false, sexto});
    }
    if (sexto) {
        // Payables and the next exercise's budget join the line of the same code, source and
        // subfunction, or get a line of their own.
        trabalho.setIndexFieldNames(QStringLiteral("CODIGO;FONTE_RECURSO_STN;SUBFUNCAO"));
        if (!linhas.restos.empty()) {
            escreve = true;
            acumula(trabalho, restos.cds, linhas.restos, cdsXMLDespesa, tipo,
                    {kSomasRestos, true, false, true});
        }
        if (!linhas.seguinte.empty())
            acumula(trabalho, despesaSEG.cds, linhas.seguinte, cdsXMLDespesa, tipo,
                    {kSomasSeguinte, true, true, true});
        trabalho.setIndexFieldNames(QStringLiteral("CODIGO"));
    }
    if (!escreve)
        return;

    const QString nome = titulo + subfuncao;
    ATUALIZA_STATUS(nome, Estado::Preenchendo);
    const std::span<const ModeloCelula> celulas =
        sexto ? std::span<const ModeloCelula>(kCelulasSextoBimestre)
              : std::span<const ModeloCelula>(kCelulasBimestre);
    escreveArquivo(nome, trabalho,
                   [&](const ds::DataSet& linha) { return linhaDoTrabalho(linha, celulas); });
    ATUALIZA_STATUS(nome, Estado::Gerado);
}

QStringList TdmGeraBimestral::titulosDespesa()
{
    QStringList titulos;
    for (const GrupoDespesa& grupo : kGrupos)
        for (const SubfuncaoDespesa& subfuncao : kSubfuncoes)
            titulos << kTituloDespesa + QString::fromUtf8(grupo.titulo) +
                           QString::fromUtf8(subfuncao.rotulo);
    return titulos;
}
