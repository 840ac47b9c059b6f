// The expense sections of the declaration on the generation fixture, whose figures are worked
// out by hand in tests/fixtures/generation_2025_expense.sql and generation_2026_expense.sql.

#include "GeracaoFixture.h"

#include "platform/db/Connection.h"
#include "platform/db/Statement.h"

#include <QRegularExpression>

#include <map>

namespace {

const QString kCabeca = QStringLiteral("Previsão e Execução das Despesas Orçamentárias_");
const QString kOrdinarios = kCabeca + QStringLiteral("Fonte - Recursos Ordinários_Subfunção ");
const QString kImpostos = kCabeca + QStringLiteral("Fonte - Impostos_Subfunção - ");
const QString kSusFederal = kCabeca + QStringLiteral("Total_I_Fonte - SUS Federal_Subfunção - ");
const QString kSusEstadual = kCabeca + QStringLiteral("Fonte - SUS Estadual_Subfunção - ");
const QString kConvenios = kCabeca + QStringLiteral("Fonte - Convênios_Subfunção - ");

const QString kAdministrativas = QStringLiteral("Administrativas");
const QString kAtencaoBasica = QStringLiteral("301 Atenção Básica");
const QString kHospitalar = QStringLiteral("302 Assistência Hospitalar Ambulatorial");
const QString kProfilatico = QStringLiteral("303 Suporte Profilático Terapêutico");
const QString kEpidemiologica = QStringLiteral("305 Vigilância Epidemiológica");
const QString kComplementares = QStringLiteral("Informações complementares");

// The expense files of the fixture in the order of the run, the same in bimesters 2 and 6.
const QStringList kArquivosDespesa = {
    kOrdinarios + kAtencaoBasica,  kOrdinarios + kProfilatico,     kImpostos + kAtencaoBasica,
    kImpostos + kHospitalar,       kSusFederal + kAdministrativas, kSusFederal + kAtencaoBasica,
    kSusFederal + kComplementares, kSusEstadual + kEpidemiologica, kConvenios + kAtencaoBasica,
};

// An expense line: V0 to V5 and, when given, V6; the line number is the digits of the line.
QString linhaDespesa(const QString& tipo, const QString& codigo, const QString& linha,
                     const QStringList& v)
{
    static const char* const rotulos[] = {
        "13](Dotação Inicial",    "12](Dotação Atualizada",
        "9](Despesas Empenhadas", "10](Despesas Liquidadas",
        "11](Despesas Pagas",     "14](Inscritas em restos a pagar não processados",
        "8](Despesas Orçadas"};
    QString texto =
        tipo + QLatin1Char(';') + codigo + QLatin1Char(';') + linha.mid(1) + QLatin1Char(';');
    for (int k = 0; k < v.size(); ++k)
        texto +=
            QStringLiteral("V%1:[>R$%2<]:-[%3);").arg(k).arg(v[k], QString::fromUtf8(rotulos[k]));
    return texto + linha + QStringLiteral(";#C1;");
}

// The screen's progress, with the gauges as they stood when each status line was added.
class TelaComMedidores : public TelaGeracaoRegistro
{
public:
    struct Medida
    {
        int todos;
        int parte;
        int maximoParte;
    };

    void adicionaStatus(const QString& titulo) override
    {
        TelaGeracaoRegistro::adicionaStatus(titulo);
        medidas.push_back({progresso(Gauge::Todos), progresso(Gauge::Parte), maximo(Gauge::Parte)});
    }

    std::vector<Medida> medidas;
};

class GeraBimestralDespesaTest : public GeracaoTest
{
protected:
    QStringList arquivosDespesa() const
    {
        return QDir(saida()).entryList({QStringLiteral("*Despesas Orçamentárias_*.IMPT")},
                                       QDir::Files, QDir::Name);
    }

    static QStringList nomes(int bimestre, const QStringList& titulos)
    {
        QStringList lista;
        for (const QString& titulo : titulos)
            lista << QString::number(bimestre) + QStringLiteral("º_Bimestre_") + titulo +
                         QStringLiteral(".IMPT");
        lista.sort();
        return lista;
    }

    // The status lines of the expense files: those after the two revenue sections and before
    // the first fixed-line section.
    static std::vector<std::size_t> linhasDespesa(const TelaGeracaoRegistro& tela)
    {
        std::vector<std::size_t> indices;
        for (std::size_t i = 2; i < tela.linhas.size(); ++i) {
            if (tela.linhas[i].titulo ==
                QStringLiteral("Despesa Custeada Restos a Pagar Cancelados "))
                break;
            indices.push_back(i);
        }
        return indices;
    }
};

TEST_F(GeraBimestralDespesaTest, SegundoBimestreUmArquivoPorGrupoESubfuncaoComLinhas)
{
    instala();
    // A group and subfunction without rows leaves an existing file of its name as it is.
    const QString antigo = arquivo(2, kSusFederal + QStringLiteral("304 Vigilância sanitária"));
    {
        QFile f(antigo);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write("antigo\r\n");
    }
    TelaComMedidores tela;
    ASSERT_TRUE(gera(2, tela));

    // The groups with rows: 3 (501, 755 with complement 0), 4 (500, 502), 86 (600 of any
    // kind of resources), 6 (621) and 7 (631); no file for 309, function 12 or EXTRA 'S'.
    EXPECT_EQ(arquivosDespesa(),
              nomes(2, kArquivosDespesa +
                           QStringList{kSusFederal + QStringLiteral("304 Vigilância sanitária")}));
    EXPECT_EQ(vizidtest::readAll(antigo), QByteArray("antigo\r\n"));

    const std::map<QString, QStringList> esperado = {
        {kOrdinarios + kAtencaoBasica,
         {linhaDespesa("3_12", "3.3.90.39.00.00", "L6",
                       {"6000,00", "6000,00", "0,00", "0,00", "0,00", "0,00"})}},
        {kOrdinarios + kProfilatico,
         {linhaDespesa("3_14", "3.3.90.30.00.00", "L5",
                       {"25000,00", "25000,00", "4500,00", "4500,00", "4500,00", "0,00"})}},
        // Sources 500 and 502 of one code in one line; both with 1002: no 7000000000 line.
        {kImpostos + kAtencaoBasica,
         {linhaDespesa("4_12", "3.1.90.11.00.00", "L3",
                       {"120000,00", "130000,00", "98000,50", "68000,50", "53000,50", "0,00"})}},
        // Complements 1003 and 0 of source 500: the own code with 1002 and 7000000000
        // (current) or 8000000000 (capital) with 0, all in group 4.
        {kImpostos + kHospitalar,
         {linhaDespesa("4_13", "3.3.90.39.00.00", "L6",
                       {"50000,00", "50000,00", "12345,67", "10000,00", "10000,00", "0,00"}),
          linhaDespesa("4_13", "4.4.90.52.00.00", "L10",
                       {"30000,00", "25000,00", "25000,00", "25000,00", "0,00", "0,00"}),
          linhaDespesa("4_13", "7.0.00.00.00.00", "L11",
                       {"50000,00", "50000,00", "12345,67", "10000,00", "10000,00", "0,00"}),
          linhaDespesa("4_13", "8.0.00.00.00.00", "L12",
                       {"30000,00", "25000,00", "25000,00", "25000,00", "0,00", "0,00"})}},
        {kSusFederal + kAdministrativas,
         {linhaDespesa("86_11", "3.1.90.11.00.00", "L3",
                       {"80000,00", "80000,00", "80000,00", "40000,00", "40000,00", "0,00"})}},
        // 3006 with a partial annulment; 2.600 is a source of group 86 too; 3017's code is not
        // in the code table and the extra-budget record 3010 does not count.
        {kSusFederal + kAtencaoBasica,
         {linhaDespesa("86_12", "3.3.90.30.00.00", "L5",
                       {"60000,00", "75000,00", "24000,00", "24000,00", "20000,00", "0,00"}),
          linhaDespesa("86_12", "3.3.90.39.00.00", "L6",
                       {"0,00", "7500,00", "7500,00", "7500,00", "7500,00", "0,00"})}},
        // Subfunction 244; record 3009 (function 12, subfunction 361) stays out.
        {kSusFederal + kComplementares,
         {linhaDespesa("86_18", "3.3.90.30.00.00", "L5",
                       {"7000,00", "7000,00", "0,00", "0,00", "0,00", "0,00"})}},
        // Group 6 has no 304 file; its 305 file still carries subfunction number 16.
        {kSusEstadual + kEpidemiologica,
         {linhaDespesa("6_16", "4.4.90.52.00.00", "L10",
                       {"45000,00", "45000,00", "30000,00", "30000,00", "30000,00", "0,00"})}},
    };
    for (const auto& [titulo, linhas_] : esperado)
        EXPECT_EQ(linhas(arquivo(2, titulo)), linhas_) << titulo.toStdString();
    // Every record of 7_12 has a code missing from the code table: a file of zero bytes.
    EXPECT_TRUE(QFileInfo::exists(arquivo(2, kConvenios + kAtencaoBasica)));
    EXPECT_EQ(QFileInfo(arquivo(2, kConvenios + kAtencaoBasica)).size(), 0);

    // One status line per file written, in the order of the run, between the remuneration
    // section and the first fixed-line section; the gauges step once per group.
    const std::vector<std::size_t> indices = linhasDespesa(tela);
    ASSERT_EQ(indices.size(), static_cast<std::size_t>(kArquivosDespesa.size()));
    EXPECT_EQ(indices.front(), 2u);
    const int grupo[] = {0, 0, 1, 1, 2, 2, 2, 8, 9}; // position of each file's group in the run
    for (std::size_t k = 0; k < indices.size(); ++k) {
        const TelaGeracaoRegistro::Linha& linha = tela.linhas[indices[k]];
        EXPECT_EQ(linha.titulo, kArquivosDespesa[static_cast<int>(k)]);
        EXPECT_EQ(linha.imagem, 1);
        ASSERT_EQ(linha.subItens.size(), 1u);
        EXPECT_TRUE(QRegularExpression(QStringLiteral("^\\d\\d/\\d\\d/\\d{4}$"))
                        .match(linha.subItens[0])
                        .hasMatch());
        const TelaComMedidores::Medida& m = tela.medidas[indices[k]];
        EXPECT_EQ(m.todos, 3 + grupo[k]) << k;
        EXPECT_EQ(m.parte, grupo[k] == 0 ? 1 : 0) << k; // the load steps the first group's gauge
        EXPECT_EQ(m.maximoParte, 1) << k;
    }
    const TelaComMedidores::Medida& seguinte = tela.medidas[indices.back() + 1];
    EXPECT_EQ(seguinte.todos, 3 + 14);
    EXPECT_EQ(seguinte.parte, 1);
    EXPECT_EQ(tela.progresso(ITelaGeracao::Gauge::Todos), 24);
    EXPECT_EQ(tela.maximo(ITelaGeracao::Gauge::Todos), 24);
}

TEST_F(GeraBimestralDespesaTest, SextoBimestreComRestosEOrcamentoDoExercicioSeguinte)
{
    instala();
    TelaGeracaoRegistro tela;
    ASSERT_TRUE(gera(6, tela));

    // 86_17 (subfunction 306) has only a 2026 budget: no file.
    EXPECT_EQ(arquivosDespesa(), nomes(6, kArquivosDespesa));

    // 3001 (1.500) and 3002 (1.502) add up in the first line, which keeps source 1.500 and
    // takes 3001's payables and the 2026 budget of 1.500; 3002's payables (1.502) get a line
    // of their own; 4490510000 has a 2026 budget only.
    EXPECT_EQ(linhas(arquivo(6, kImpostos + kAtencaoBasica)),
              (QStringList{
                  linhaDespesa("4_12", "3.1.90.11.00.00", "L3",
                               {"120000,00", "135000,00", "100000,50", "83000,50", "68000,50",
                                "15000,00", "130000,00"}),
                  linhaDespesa("4_12", "3.1.90.11.00.00", "L3",
                               {"0,00", "0,00", "0,00", "0,00", "0,00", "2000,00", "0,00"}),
                  linhaDespesa("4_12", "4.4.90.51.00.00", "L9",
                               {"0,00", "0,00", "0,00", "0,00", "0,00", "0,00", "40000,00"}),
              }));
    // The payables and the 2026 budget of a 1.500 record with complement 1003 reach both its
    // own code and 7000000000.
    EXPECT_EQ(linhas(arquivo(6, kImpostos + kHospitalar)),
              (QStringList{
                  linhaDespesa("4_13", "3.3.90.39.00.00", "L6",
                               {"50000,00", "50000,00", "12345,67", "10000,00", "10000,00",
                                "2345,67", "55000,00"}),
                  linhaDespesa(
                      "4_13", "4.4.90.52.00.00", "L10",
                      {"30000,00", "25000,00", "25000,00", "25000,00", "25000,00", "0,00", "0,00"}),
                  linhaDespesa("4_13", "7.0.00.00.00.00", "L11",
                               {"50000,00", "50000,00", "12345,67", "10000,00", "10000,00",
                                "2345,67", "55000,00"}),
                  linhaDespesa(
                      "4_13", "8.0.00.00.00.00", "L12",
                      {"30000,00", "25000,00", "25000,00", "25000,00", "25000,00", "0,00", "0,00"}),
              }));
    // Payables of 3008 (1000.25), its annulment 3009 (-1000.25) and 3010 (3000.00); the
    // extra-budget commitment of 3010's record stays out.
    EXPECT_EQ(
        linhas(arquivo(6, kSusFederal + kAtencaoBasica)),
        (QStringList{
            linhaDespesa("86_12", "3.3.90.30.00.00", "L5",
                         {"60000,00", "75000,00", "27000,00", "24000,00", "20000,00", "3000,00",
                          "65000,00"}),
            linhaDespesa("86_12", "3.3.90.39.00.00", "L6",
                         {"0,00", "7500,00", "7500,00", "7500,00", "7500,00", "0,00", "0,00"}),
        }));
    // Processed payables only (liquidated, not paid): V5 stays 0,00.
    EXPECT_EQ(linhas(arquivo(6, kSusFederal + kAdministrativas)),
              (QStringList{linhaDespesa(
                  "86_11", "3.1.90.11.00.00", "L3",
                  {"80000,00", "80000,00", "80000,00", "80000,00", "70000,00", "0,00", "0,00"})}));
}

TEST_F(GeraBimestralDespesaTest, SextoBimestreSemBaseSeguinteEDepoisSegundoNoMesmoModulo)
{
    instala(false);
    TelaGeracaoRegistro sexto;
    ASSERT_TRUE(gera(6, sexto));
    EXPECT_EQ(linhas(arquivo(6, kImpostos + kAtencaoBasica)),
              (QStringList{
                  linhaDespesa("4_12", "3.1.90.11.00.00", "L3",
                               {"120000,00", "135000,00", "100000,50", "83000,50", "68000,50",
                                "15000,00", "0,00"}),
                  linhaDespesa("4_12", "3.1.90.11.00.00", "L3",
                               {"0,00", "0,00", "0,00", "0,00", "0,00", "2000,00", "0,00"}),
              }));
    for (const QString& nome : arquivosDespesa())
        for (const QString& linha : linhas(QDir(saida()).filePath(nome)))
            EXPECT_TRUE(linha.contains(QStringLiteral(";V6:[>R$0,00<]:-[8](Despesas Orçadas);")))
                << linha.toStdString();

    // The same module for bimester 2: no payables line, no V6 cell.
    TelaGeracaoRegistro segundo;
    ASSERT_TRUE(gera(2, segundo));
    EXPECT_EQ(linhas(arquivo(2, kImpostos + kAtencaoBasica)),
              (QStringList{linhaDespesa(
                  "4_12", "3.1.90.11.00.00", "L3",
                  {"120000,00", "130000,00", "98000,50", "68000,50", "53000,50", "0,00"})}));
}

// One expense record of category 3.3.90.47.00 (code 3390470000, which no fixture record has)
// and the file whose lines it reaches, or none. The records that reach a file each reach a
// different one.
struct CasoSelecao
{
    const char* fonte;
    int complemento;
    const char* funcao;
    const char* subfuncao; // nullptr: no subfunction
    const char* extra;
    const char* tipo;    // nullptr: in no file
    const char* arquivo; // the title after "Previsão e Execução das Despesas Orçamentárias_"
};

constexpr CasoSelecao kCasosSelecao[] = {
    {"1.501", 0, "10", "122", "N", "3_11", "Fonte - Recursos Ordinários_Subfunção Administrativas"},
    {"1.755", 0, "10", "301", "N", "3_12",
     "Fonte - Recursos Ordinários_Subfunção 301 Atenção Básica"},
    {"1.755", 1002, "10", "301", "N", nullptr, nullptr},
    {"1.500", 0, "10", "302", "N", "4_13",
     "Fonte - Impostos_Subfunção - 302 Assistência Hospitalar Ambulatorial"},
    {"1.502", 1002, "10", "303", "N", "4_14",
     "Fonte - Impostos_Subfunção - 303 Suporte Profilático Terapêutico"},
    {"1.761", 1002, "10", "304", "N", "4_15",
     "Fonte - Impostos_Subfunção - 304 Vigilância sanitária"},
    {"1.761", 0, "10", "304", "N", nullptr, nullptr},
    {"1.600", 0, "10", "305", "N", "86_16",
     "Total_I_Fonte - SUS Federal_Subfunção - 305 Vigilância Epidemiológica"},
    {"2.602", 0, "10", "306", "N", "87_17",
     "Total_II_Fonte - SUS Federal_Subfunção - 306 Alimentação Nutrição"},
    {"1.601", 0, "10", "128", "N", "88_11",
     "Total_III_Fonte - SUS Federal_Subfunção - Administrativas"},
    {"9.603", 0, "10", "244", "N", "89_18",
     "Total_IV_Fonte - SUS Federal_Subfunção - Informações complementares"},
    {"1.604", 0, "10", "301", "N", "94_12",
     "Total_V_Fonte - SUS Federal_Subfunção - 301 Atenção Básica"},
    {"1.605", 0, "10", "302", "N", "95_13",
     "Total_VI_Fonte - SUS Federal_Subfunção - 302 Assistência Hospitalar Ambulatorial"},
    {"1.621", 0, "10", "303", "N", "6_14",
     "Fonte - SUS Estadual_Subfunção - 303 Suporte Profilático Terapêutico"},
    {"1.636", 0, "10", "304", "N", "7_15",
     "Fonte - Convênios_Subfunção - 304 Vigilância sanitária"},
    {"1.634", 0, "10", "305", "N", "8_16",
     "Fonte - Op Créditos_Subfunção - 305 Vigilância Epidemiológica"},
    {"1.635", 0, "10", "306", "N", "9_17",
     "Fonte - Royalties_Subfunção - 306 Alimentação Nutrição"},
    {"1.749", 0, "10", "122", "N", "10_11", "Fonte - Outras Fontes_Subfunção - Administrativas"},
    {"1.707", 0, "10", "301", "N", "90_12",
     "Fonte_Inciso_I - LC 173_Subfunção - 301 Atenção Básica"},
    {"1.700", 0, "10", "301", "N", nullptr, nullptr},
    {"1.600", 0, "10", "309", "N", nullptr, nullptr},
    {"1.600", 0, "10", nullptr, "N", nullptr, nullptr},
    {"1.600", 0, "12", "301", "N", nullptr, nullptr},
    {"1.600", 0, "10", "301", "S", nullptr, nullptr},
};

TEST_F(GeraBimestralDespesaTest, CadaRegistroVaiAoArquivoDoSeuGrupoESubfuncao)
{
    instala(false);
    // Record 3900 + i of case i, with an appropriation of 900 + i, so that a record in the
    // wrong file, or two in one line, shows.
    std::map<QString, QString> esperado; // title -> TIPO and V0 of the 3390470000 line
    {
        fb::Connection banco(testsupport::embedded(exercisePath()));
        banco.open();
        for (int i = 0; i < static_cast<int>(std::size(kCasosSelecao)); ++i) {
            const CasoSelecao& caso = kCasosSelecao[i];
            fb::Statement(banco,
                          QStringLiteral(
                              "INSERT INTO DESDIS (DB, FICHA, EMPRESA, EXTRA, FUNCAO, SUBFUNCAO, "
                              "CATEC, CATEGORIA, GRUPO, MODALIDADE, ELEMENTO, DESDOBRO, DOTAC, "
                              "FONTE_STN, COMPFR_STN) VALUES (1, :FICHA, 2, :EXTRA, :FUNCAO, :SUB, "
                              "'3.3.90.47.00', '3', '3', '90', '47', '00', :DOTAC, :FONTE, :COMP)"))
                .bind(QStringLiteral("FICHA"), 3900 + i)
                .bind(QStringLiteral("EXTRA"), QString::fromLatin1(caso.extra))
                .bind(QStringLiteral("FUNCAO"), QString::fromLatin1(caso.funcao))
                .bind(QStringLiteral("SUB"),
                      caso.subfuncao ? QVariant(QString::fromLatin1(caso.subfuncao)) : QVariant())
                .bind(QStringLiteral("DOTAC"), 900 + i)
                .bind(QStringLiteral("FONTE"), QString::fromLatin1(caso.fonte))
                .bind(QStringLiteral("COMP"), caso.complemento)
                .execute();
            if (caso.tipo)
                esperado[QString::fromUtf8(caso.arquivo)] =
                    QString::fromLatin1(caso.tipo) + QStringLiteral(" V0:[>R$%1,00<]").arg(900 + i);
        }
    }

    TelaGeracaoRegistro tela;
    ASSERT_TRUE(gera(2, tela));
    std::map<QString, QString> achado;
    const QString prefixo = QStringLiteral("2º_Bimestre_") + kCabeca;
    for (const QString& nome : arquivosDespesa())
        for (const QString& linha : linhas(QDir(saida()).filePath(nome)))
            if (linha.section(QLatin1Char(';'), 1, 1) == QLatin1String("3.3.90.47.00.00")) {
                const QString titulo = nome.mid(prefixo.size()).chopped(5); // less ".IMPT"
                EXPECT_EQ(achado.count(titulo), 0u) << titulo.toStdString();
                achado[titulo] =
                    linha.section(QLatin1Char(';'), 0, 0) + QLatin1Char(' ') +
                    linha.section(QLatin1Char(';'), 3, 3).section(QLatin1Char(':'), 0, 1);
            }
    EXPECT_EQ(achado, esperado);
}

TEST_F(GeraBimestralDespesaTest, GoiasComFonteDoExercicioSoTomaRecursosDoExercicioCorrente)
{
    Parts parts;
    parts.generation = true;
    parts.nextExercise = false;
    install(parts);
    QDir().mkpath(saida());
    const QDir tabelas(vizidtest::generationTables());
    for (const QString& nome : tabelas.entryList({QStringLiteral("*.XML")}, QDir::Files))
        QFile::copy(tabelas.filePath(nome), root + QStringLiteral("/dados/TABDEF/") + nome);
    vizidtest::execute(exercisePath(), {"UPDATE CADCLI SET EST = 'GO', VIZID_FONTE = 'S'"});
    start();
    atualizaContextoExercicio();
    moduloVIZID = std::make_unique<TdmVIZID>();

    TelaGeracaoRegistro tela;
    ASSERT_TRUE(gera(2, tela));
    // Record 3014 (source 2.600) is in no group; 3006 (1.600) stays in group 86.
    EXPECT_EQ(linhas(arquivo(2, kSusFederal + kAtencaoBasica)),
              (QStringList{linhaDespesa(
                  "86_12", "3.3.90.30.00.00", "L5",
                  {"60000,00", "75000,00", "24000,00", "24000,00", "20000,00", "0,00"})}));
}

// An exercise year cleared before the expense part is read again from the registry: the next
// exercise's budget (a query on the year after it) still reaches the lines.
TEST_F(GeraBimestralDespesaTest, ExercicioZeradoERelidoDoCadastro)
{
    instala();
    gerador = std::make_unique<TdmGeraBimestral>();
    ANO_EXERCICIO = 0;
    TelaGeracaoRegistro tela;
    ASSERT_TRUE(gera(6, tela));
    EXPECT_EQ(ANO_EXERCICIO, 2025);
    EXPECT_EQ(linhas(arquivo(6, kImpostos + kAtencaoBasica)).size(), 3);
}

} // namespace
