// The writers of the remaining-payables, cash and consortium sections: each loader row becomes
// one line of the section file. Sections "52" and "53" number their lines L1, L2, ... by
// descending VIZID line number; the per-source sections number their 17 lines L0 to L16 and
// take each line's code and line number from Retorna_codigo_Linha.

#include "vizid/UdmGeraBimestral.h"

#include "vizid/LinhaTrabalho.h"

#include <span>
#include <string>
#include <vector>

namespace {

// The seven titles are named once here because each is used twice: a writer passes it to
// escreveArquivo and titulosSecoesFixas lists it. A change here reaches both, so the two cannot
// drift apart.
const QString kTituloRAPCancelados = QStringLiteral("Despesa Custeada Restos a Pagar Cancelados");
const QString kTituloRAPNaoCumprido = QStringLiteral("Despesa Custeada Limite Não Cumprido");
const QString kTituloDispCaixa = QStringLiteral("Disponibilidade de Caixa");
const QString kTituloFonteCons =
    QStringLiteral("Despesa por Fonte de Recursos - Executadas em Consórcios Públicos");
const QString kTituloRAPInscritos = QStringLiteral(
    "Restos a Pagar Inscritos no Ano e em Exercícios Anteriores - por Exercício de Inscrição");
const QString kTituloRAPPagos =
    QStringLiteral("Restos a Pagar Pagos Até o Bimestre - por Exercício de Inscrição");
const QString kTituloRAPCancelPres = QStringLiteral(
    "Restos a Pagar CanceladosPrescritos Até o Bimestre - por Exercício de Inscrição");

// Both the loader and the work dataset of a section get an index of this name, each on its own
// dataset.
const QString kIndiceDecrescente = QStringLiteral("IndiceDecrescenteLinha");
// Put before the line code that Retorna_codigo_Linha gives for "C" to form CODIGO in the
// per-source sections; being the same on every row, it does not tell lines apart.
const QString kPrefixoCodigo = QStringLiteral("55555555");

// Shared by sections "52" and "53". The order is that of V0, V1 and V2 as copiaExecucao fills
// them: committed, liquidated, paid.
constexpr ModeloCelula kCelulasExecucao[] = {
    {9, "Despesas Empenhadas"},
    {10, "Despesas Liquidadas"},
    {11, "Despesas Pagas"},
};

// Only the first two cells have a source, FUNDO in V0 and CONSORCIO in V1; the two totals are
// marked Vazia and get no amount from the copy.
constexpr ModeloCelula kCelulasDispCaixa[] = {
    {51, "Até o Bimestre (Fundo de Saúde)"},
    {52, "Até o Bimestre (Consórcios Públicos em Saúde)"},
    {53, "Total Até o Bimestre", CelulaVIZID::Tipo::Vazia},
    {54, "Total disponibilidade até o bimestre", CelulaVIZID::Tipo::Vazia},
};

constexpr ModeloCelula kCelulasFonteCons[] = {
    {56, "Despesas Empenhadas até o Bimestre"},
    {57, "Despesas Liquidadas até o Bimestre"},
    {58, "Despesas Pagas até o Bimestre"},
};

// The ids of one inscription year's cells: processed, unprocessed and the year's total.
struct IdsAno
{
    int processado;
    int naoProcessado;
    int total;
};

// Thirteen triples: the exercise itself, then the twelve years before it. The order inside a
// triple is that of IdsAno, not numeric order: the first triple counts down (344 processed, 342
// total) while the others count up, so an id cannot be worked out from its neighbour.
constexpr IdsAno kIdsRAPInscritos[] = {
    {344, 343, 342}, {333, 334, 335}, {312, 313, 314}, {287, 288, 289}, {261, 262, 263},
    {147, 148, 149}, {135, 136, 137}, {63, 64, 65},    {66, 67, 68},    {69, 70, 71},
    {72, 73, 74},    {75, 76, 77},    {144, 145, 146},
};

// Twelve triples, one fewer than for the inscribed payables, because the first one is already the
// year before the exercise. As there, the first triple counts down and the rest count up.
constexpr IdsAno kIdsRAPPagos[] = {
    {350, 349, 348}, {336, 337, 338}, {315, 316, 317}, {290, 291, 292},
    {267, 268, 269}, {150, 151, 152}, {138, 139, 140}, {86, 87, 88},
    {89, 90, 91},    {92, 93, 94},    {95, 96, 97},    {98, 99, 100},
};

constexpr IdsAno kIdsRAPCancelPres[] = {
    {347, 346, 345}, {339, 340, 341}, {318, 319, 320}, {293, 294, 295},
    {264, 265, 266}, {153, 154, 155}, {141, 142, 143}, {109, 110, 111},
    {112, 113, 114}, {115, 116, 117}, {118, 119, 120}, {121, 122, 123},
};

// All three closing tables begin with the same id 81; the other ids differ per section. Every
// closing cell is Vazia, so no amount is worked out for it here.
constexpr ModeloCelula kFechamentoRAPInscritos[] = {
    {81, "Total Exercícios Anteriores", CelulaVIZID::Tipo::Vazia},
    {82, "Restos a Pagar Inscritos Processados", CelulaVIZID::Tipo::Vazia},
    {83, "Restos a Pagar Inscritos não Processados", CelulaVIZID::Tipo::Vazia},
    {84, "Restos a Pagar Inscritos Total", CelulaVIZID::Tipo::Vazia},
};

constexpr ModeloCelula kFechamentoRAPPagos[] = {
    {81, "Total Exercícios Anteriores", CelulaVIZID::Tipo::Vazia},
    {104, "Restos a Pagar Pagos Processados", CelulaVIZID::Tipo::Vazia},
    {105, "Restos a Pagar Pagos não Processados", CelulaVIZID::Tipo::Vazia},
    {106, "Restos a Pagar Pagos Total", CelulaVIZID::Tipo::Vazia},
};

constexpr ModeloCelula kFechamentoRAPCancelPres[] = {
    {81, "Total Exercícios Anteriores", CelulaVIZID::Tipo::Vazia},
    {127, "Restos a Pagar Cancelados Processados", CelulaVIZID::Tipo::Vazia},
    {128, "Restos a Pagar Cancelados não Processados", CelulaVIZID::Tipo::Vazia},
    {129, "Restos a Pagar Cancelados Total", CelulaVIZID::Tipo::Vazia},
};

// A per-year section: its cells' ids and label beginnings, how many years before the exercise
// its first year is, and its closing cells.
struct SecaoPorAno
{
    // A view, not a copy: it must refer to a table that lives as long as the section, as the
    // constexpr arrays above do. Its length alone sets how many years the section has.
    std::span<const IdsAno> ids;
    const char* rotulos[3]; // processed, unprocessed, total; each followed by " - " and the year
    // Must agree with the first column pair of the section's query. It is 0 for rapInscritos,
    // whose V0/V1 are the payables at the end of the exercise, and 1 for rapPagos and
    // rapCancelPres, whose V0/V1 belong to the previous exercise.
    int anosAntesPrimeiro;
    std::span<const ModeloCelula> fechamento;
};

const SecaoPorAno kSecaoRAPInscritos = {
    kIdsRAPInscritos,
    {"Inscritos Processados", "Inscritos não Processados", "Inscritos Total"},
    0,
    kFechamentoRAPInscritos};

const SecaoPorAno kSecaoRAPPagos = {kIdsRAPPagos,
                                    {"Restos a Pagar Pagos Processados",
                                     "Restos a Pagar Pagos não Processados",
                                     "Restos a Pagar Pagos Total"},
                                    1,
                                    kFechamentoRAPPagos};

const SecaoPorAno kSecaoRAPCancelPres = {kIdsRAPCancelPres,
                                         {"Restos a Pagar Cancelados Processados",
                                          "Restos a Pagar Cancelados não Processados",
                                          "Restos a Pagar Cancelados Total"},
                                         1,
                                         kFechamentoRAPCancelPres};

// The cells of a per-year section for the exercise: three per inscription year (the total
// empty) with the year in their labels, then the closing cells.
class CelulasPorAno
{
public:
    // Cell 3j is the processed amount of year j, 3j + 1 the unprocessed and 3j + 2 the total, the
    // same numbering as the V columns of the queries. For exercise 2024 the inscribed section runs
    // from 2024 (j = 0) to 2012 (j = 12, cells 36 to 38, columns V36/V37); the paid section runs
    // from 2023 to 2012 (j = 11, columns V33/V34).
    CelulasPorAno(const SecaoPorAno& secao, int exercicio)
    {
        for (std::size_t j = 0; j < secao.ids.size(); ++j) {
            // The index is cast to int so that the subtraction stays signed.
            const std::string ano =
                std::to_string(exercicio - secao.anosAntesPrimeiro - static_cast<int>(j));
            for (const char* rotulo : secao.rotulos)
                rotulos_.push_back(std::string(rotulo) + " - " + ano);
        }
        // This needs a loop of its own: the cells keep bare c_str() pointers, and a later
        // push_back into rotulos_ could reallocate the vector and leave them dangling. No label
        // may be added or changed from here on.
        for (std::size_t j = 0; j < secao.ids.size(); ++j) {
            const IdsAno& ids = secao.ids[j];
            celulas_.push_back({ids.processado, rotulos_[3 * j].c_str()});
            celulas_.push_back({ids.naoProcessado, rotulos_[3 * j + 1].c_str()});
            celulas_.push_back({ids.total, rotulos_[3 * j + 2].c_str(), CelulaVIZID::Tipo::Vazia});
        }
        // The closing cells follow all the years, at positions 39 to 42 with thirteen years and 36
        // to 39 with twelve. Their labels are literals, so they do not depend on rotulos_.
        celulas_.insert(celulas_.end(), secao.fechamento.begin(), secao.fechamento.end());
    }
    // A copy's cells would still point at the labels of the object copied from, and dangle once
    // that was destroyed.
    CelulasPorAno(const CelulasPorAno&) = delete;
    CelulasPorAno& operator=(const CelulasPorAno&) = delete;

    // The view and the labels behind it belong to this object. The writers therefore keep it in a
    // local variable until escreveArquivo has returned.
    std::span<const ModeloCelula> celulas() const { return celulas_; }

private:
    std::vector<std::string> rotulos_; // filled before the cells point into it
    std::vector<ModeloCelula> celulas_;
};

// The descending order on LINHA_NUMERO that sections "52" and "53" use while they copy and
// write, removed again when they are done.
class IndiceDecrescente
{
public:
    // Naming LINHA_NUMERO in descFields as well as in fields is what turns the order round. Only a
    // reference to the dataset is kept, so the dataset must outlive this object.
    explicit IndiceDecrescente(ds::DataSet& dados) : dados_(dados)
    {
        ds::IndexDef indice;
        indice.name = kIndiceDecrescente;
        indice.fields = QStringLiteral("LINHA_NUMERO");
        indice.descFields = QStringLiteral("LINHA_NUMERO");
        dados_.addIndex(indice);
        dados_.setIndexName(kIndiceDecrescente);
    }
    // Runs on leaving the scope, also when an exception ends the copy or the writing, so the next
    // run can add an index of the same name again.
    ~IndiceDecrescente() { dados_.deleteIndex(kIndiceDecrescente); }
    IndiceDecrescente(const IndiceDecrescente&) = delete;
    IndiceDecrescente& operator=(const IndiceDecrescente&) = delete;

private:
    ds::DataSet& dados_;
};

// Which loader column feeds which work column.
struct Copia
{
    QString origem;
    QString destino;
};

// Pairs each work column from position primeiroValor to the last with the loader column of the
// same name. The work dataset's fields must therefore exist before the call, and a value column
// added to it is also looked up in the loader.
std::vector<Copia> mesmosNomes(const ds::DataSet& trabalho, int primeiroValor)
{
    std::vector<Copia> copias;
    for (int i = primeiroValor; i < trabalho.fieldCount(); ++i) {
        const QString nome = trabalho.field(i).name();
        copias.push_back({nome, nome});
    }
    return copias;
}

// One work row per loader row of sections "52" and "53", numbered from L1 in descending line
// number.
void copiaExecucao(ds::DataSet& origem, ds::DataSet& trabalho, const QString& tipo, int& I)
{
    // The caller's counter is used directly and ends one above the number of rows: 4 after three
    // rows, 1 when the loader is empty.
    I = 1;
    // Drops the rows of an earlier run, which would otherwise be written again beside the new
    // ones.
    trabalho.emptyDataSet();
    {
        // The numbering depends on this order: line numbers 10, 30 and 20 are visited as 30, 20,
        // 10 and become L1, L2, L3. The inner block ends the index's life before the loader is
        // closed below.
        IndiceDecrescente ordem(origem);
        for (origem.first(); !origem.eof(); origem.next()) {
            trabalho.append();
            trabalho.setValue(QStringLiteral("TIPO"), tipo);
            trabalho.setValue(QStringLiteral("LINHA"), QStringLiteral("L%1").arg(I));
            // Kept in the work row so that the writer can sort the work dataset the same way and
            // the lines come out as L1, L2, L3.
            trabalho.setValue(QStringLiteral("LINHA_NUMERO"),
                              origem.value(QStringLiteral("LINHA_NUMERO")));
            trabalho.setValue(QStringLiteral("TAG"), QStringLiteral("#C3"));
            trabalho.setValue(QStringLiteral("V0"),
                              centavos(valorDe(origem.value(QStringLiteral("EMPENHADO")))));
            trabalho.setValue(QStringLiteral("V1"),
                              centavos(valorDe(origem.value(QStringLiteral("LIQUIDADO")))));
            trabalho.setValue(QStringLiteral("V2"),
                              centavos(valorDe(origem.value(QStringLiteral("PAGO")))));
            trabalho.post();
            ++I;
        }
    }
    // The loader is used up by the copy and has to be opened again before another run.
    origem.close();
}

// One work row per loader row of a per-source section, in the loader's current order, with the
// line's code and number of its position.
void copiaPorFonte(ds::DataSet& origem, ds::DataSet& trabalho, const QString& tipo,
                   const QString& tag, const std::vector<Copia>& copias, int& I)
{
    // Counts from 0, unlike copiaExecucao, because the same number is the position handed to
    // Retorna_codigo_Linha. It ends equal to the number of rows.
    I = 0;
    trabalho.emptyDataSet();
    for (origem.first(); !origem.eof(); origem.next()) {
        trabalho.append();
        trabalho.setValue(QStringLiteral("TIPO"), tipo);
        trabalho.setValue(QStringLiteral("LINHA"), QStringLiteral("L%1").arg(I));
        // Code and line number come from the row's position alone, not from the loader's own
        // columns. A missing, extra or misplaced loader row would therefore shift its successors
        // onto other lines' codes without any error.
        trabalho.setValue(QStringLiteral("CODIGO"),
                          kPrefixoCodigo +
                              TdmGeraBimestral::Retorna_codigo_Linha(QStringLiteral("C"), I));
        trabalho.setValue(QStringLiteral("LINHA_NUMERO"),
                          TdmGeraBimestral::Retorna_codigo_Linha(QStringLiteral("L"), I));
        trabalho.setValue(QStringLiteral("TAG"), tag);
        for (const Copia& c : copias)
            trabalho.setValue(c.destino, centavos(valorDe(origem.value(c.origem))));
        trabalho.post();
        ++I;
    }
    origem.close();
}

// A line of sections "52" and "53": a single blank stands in the place of the code.
LinhaVIZID linhaExecucao(const ds::DataSet& trabalho)
{
    LinhaVIZID linha = linhaDoTrabalho(trabalho, kCelulasExecucao);
    // Set after linhaDoTrabalho, since copiaExecucao stores no CODIGO in the work rows that could
    // serve here.
    linha.codigo = QStringLiteral(" ");
    return linha;
}

// The per-source work datasets begin with TIPO, CODIGO, LINHA_NUMERO, LINHA and TAG.
constexpr int kPrimeiroValorPorFonte = 5;

} // namespace

void TdmGeraBimestral::GERA_ARQUIVO_RAP_CANCELADOS()
{
    copiaExecucao(cdsRAPCancelados, cdsGeraArquivoRAPCancelados, QStringLiteral("52"), I);
    // Built only after the copy, on the work dataset this time, and alive until the function
    // returns, so escreveArquivo still sees the descending order.
    IndiceDecrescente ordem(cdsGeraArquivoRAPCancelados);
    escreveArquivo(kTituloRAPCancelados, cdsGeraArquivoRAPCancelados, linhaExecucao);
}

void TdmGeraBimestral::GERA_ARQUIVO_RAP_NAO_CUMPRIDO()
{
    copiaExecucao(cdsRAPNaoCumprido, cdsGeraArquivoRAPNaoCumprido, QStringLiteral("53"), I);
    IndiceDecrescente ordem(cdsGeraArquivoRAPNaoCumprido);
    escreveArquivo(kTituloRAPNaoCumprido, cdsGeraArquivoRAPNaoCumprido, linhaExecucao);
}

// The query returns only NOME_LINHA, FUNDO and CONSORCIO, so a line is known by its place in the
// union: "ASPS", the third select, becomes L2. The copies are spelled out because the loader's
// names differ from V0 and V1.
void TdmGeraBimestral::GERA_ARQUIVO_DISP_CAIXA()
{
    // The cash lines keep the order of the query.
    copiaPorFonte(dispCaixa.cds, cdsGeraArquivoDispCaixa, QStringLiteral("38"),
                  QStringLiteral("#C4"),
                  {{QStringLiteral("FUNDO"), QStringLiteral("V0")},
                   {QStringLiteral("CONSORCIO"), QStringLiteral("V1")}},
                  I);
    cdsGeraArquivoDispCaixa.setIndexFieldNames(QStringLiteral("CODIGO"));
    escreveArquivo(kTituloDispCaixa, cdsGeraArquivoDispCaixa,
                   [](const ds::DataSet& row) { return linhaDoTrabalho(row, kCelulasDispCaixa); });
}

void TdmGeraBimestral::GERA_ARQUIVO_FONTE_CONS()
{
    // Sorting the loader must come before the copy, as the position in this order decides each
    // row's L number and code.
    cdsFonteCons.setIndexFieldNames(QStringLiteral("CODIGO"));
    copiaPorFonte(cdsFonteCons, cdsGeraArquivoFonteCons, QStringLiteral("40"),
                  QStringLiteral("#C3"),
                  mesmosNomes(cdsGeraArquivoFonteCons, kPrimeiroValorPorFonte), I);
    // A second sort, now on the codes just assigned, sets the order in which the lines are
    // written.
    cdsGeraArquivoFonteCons.setIndexFieldNames(QStringLiteral("CODIGO"));
    escreveArquivo(kTituloFonteCons, cdsGeraArquivoFonteCons,
                   [](const ds::DataSet& row) { return linhaDoTrabalho(row, kCelulasFonteCons); });
}

void TdmGeraBimestral::GERA_ARQUIVO_RAP_INSCRITOS()
{
    cdsRAPInscritos.setIndexFieldNames(QStringLiteral("CODIGO"));
    copiaPorFonte(cdsRAPInscritos, cdsGeraArquivoRAPInscritos, QStringLiteral("41"),
                  QStringLiteral("#C40"),
                  mesmosNomes(cdsGeraArquivoRAPInscritos, kPrimeiroValorPorFonte), I);
    cdsGeraArquivoRAPInscritos.setIndexFieldNames(QStringLiteral("CODIGO"));
    // Built per call because the labels carry the years of ANO_EXERCICIO; the lambda refers to it,
    // so it has to stay in scope during the writing.
    const CelulasPorAno celulas(kSecaoRAPInscritos, ANO_EXERCICIO);
    escreveArquivo(kTituloRAPInscritos, cdsGeraArquivoRAPInscritos,
                   [&](const ds::DataSet& row) { return linhaDoTrabalho(row, celulas.celulas()); });
}

void TdmGeraBimestral::GERA_ARQUIVO_RAP_PAGOS()
{
    cdsRAPPagos.setIndexFieldNames(QStringLiteral("CODIGO"));
    copiaPorFonte(cdsRAPPagos, cdsGeraArquivoRAPPagos, QStringLiteral("42"), QStringLiteral("#C37"),
                  mesmosNomes(cdsGeraArquivoRAPPagos, kPrimeiroValorPorFonte), I);
    cdsGeraArquivoRAPPagos.setIndexFieldNames(QStringLiteral("CODIGO"));
    // Same steps as for the inscribed payables, but the labels start at the year before
    // ANO_EXERCICIO.
    const CelulasPorAno celulas(kSecaoRAPPagos, ANO_EXERCICIO);
    escreveArquivo(kTituloRAPPagos, cdsGeraArquivoRAPPagos,
                   [&](const ds::DataSet& row) { return linhaDoTrabalho(row, celulas.celulas()); });
}

void TdmGeraBimestral::GERA_ARQUIVO_RAP_CANCEL_PRES()
{
    cdsRAPCancelPres.setIndexFieldNames(QStringLiteral("CODIGO"));
    copiaPorFonte(cdsRAPCancelPres, cdsGeraArquivoRAPCancelPres, QStringLiteral("44"),
                  QStringLiteral("#C37"),
                  mesmosNomes(cdsGeraArquivoRAPCancelPres, kPrimeiroValorPorFonte), I);
    cdsGeraArquivoRAPCancelPres.setIndexFieldNames(QStringLiteral("CODIGO"));
    const CelulasPorAno celulas(kSecaoRAPCancelPres, ANO_EXERCICIO);
    escreveArquivo(kTituloRAPCancelPres, cdsGeraArquivoRAPCancelPres,
                   [&](const ds::DataSet& row) { return linhaDoTrabalho(row, celulas.celulas()); });
}

// The titles stand in the order in which the writers are defined above: sections "52", "53", "38",
// "40", "41", "42" and "44". A new section needs its title added here too.
QStringList TdmGeraBimestral::titulosSecoesFixas()
{
    return {kTituloRAPCancelados, kTituloRAPNaoCumprido, kTituloDispCaixa,    kTituloFonteCons,
            kTituloRAPInscritos,  kTituloRAPPagos,       kTituloRAPCancelPres};
}
