/*
 * Checks the yearly rules for fonte STN codes and their complements, and how both are derived from
 * the parts of a Fonte de Recurso. A test sets the year in Mexer, and the state in UF for the
 * derivations, on one TVerificacoesCadastro and then calls its methods; the fields must be set
 * before the call and stay in force until assigned again. The list of codes and the validator are
 * compared with each other, and fixed cases then pin single codes, derived values, confirmation
 * questions and conversion errors.
 */
#include "VerificacaoFixture.h"

#include "platform/text/Convert.h"
#include "verification/RegrasFonteSTN.h"

#include <QRegularExpression>

#include <set>

namespace {

// The codes of an SQL IN list, as numbers of their digits.
std::set<int> numerosDaLista(const QString& lista)
{
    // A set drops repeats, so the size checked later counts distinct codes; a list without quoted
    // codes gives an empty set.
    std::set<int> numeros;
    const QRegularExpression aspas(QStringLiteral("'([^']*)'"));
    for (auto it = aspas.globalMatch(lista); it.hasNext();)
        numeros.insert(fontestn::numeroDoCodigo(it.next().captured(1)));
    return numeros;
}

struct AnoCodigos
{
    int ano;
    int partes; // pairs of middle and last parts up to 2021, three-digit parts from 2022
    // Distinct codes expected in the list: for 2019, 92 parts times 2 first digits make 184.
    int codigos;
};

// Every code the year accepts is in its list and the other way round, in the number of the
// published tables (each part with two first digits up to 2021, three from 2022).
TEST_F(VerificacaoTest, EachYearAcceptsExactlyTheCodesItLists)
{
    TVerificacoesCadastro& v = cria();
    // 2031 expects the same counts as 2026, because the last table stays in force for later years.
    const AnoCodigos anos[] = {{2019, 92, 184}, {2020, 65, 130}, {2021, 71, 142},
                               {2022, 79, 237}, {2023, 86, 258}, {2024, 89, 267},
                               {2025, 93, 279}, {2026, 94, 282}, {2031, 94, 282}};
    // The last parts of every table of eight-digit codes, and two that no table has.
    const int finais[] = {0,   40,  60,  111, 121, 131, 211, 212, 213, 214,  215, 221,
                          222, 223, 231, 232, 390, 391, 511, 611, 621, 2100, 1,   9999};
    for (const AnoCodigos& a : anos) {
        SCOPED_TRACE(a.ano);
        v.Mexer = QString::number(a.ano);
        const std::set<int> listados = numerosDaLista(v.RETORNA_LISTA_FONTE_STN());
        EXPECT_EQ(static_cast<int>(listados.size()), a.codigos);
        std::set<int> aceitos;
        for (int n = 0; n <= 9999; ++n)
            if (v.VALIDA_FONTESTN(QString::number(n)))
                aceitos.insert(n);
        // Codes of eight digits are only valid up to 2021.
        for (int primeiro = 0; a.ano < 2022 && primeiro <= 9; ++primeiro)
            for (int meio = 0; meio <= 999; ++meio)
                for (int fim : finais) {
                    // Joins the three parts with the last one padded to four digits: 1, 410 and
                    // 222 give 14100222, the code 1.410.0222. Trying just the 24 values of finais
                    // keeps this to 240,000 calls a year instead of 100 million. Where primeiro
                    // and meio are 0 it repeats numbers tried above, which the set absorbs.
                    const int n = primeiro * 10000000 + meio * 10000 + fim;
                    if (v.VALIDA_FONTESTN(QString::number(n)))
                        aceitos.insert(n);
                }
        // A listed code whose last part is not in finais also fails here, since it was not tried
        // and is missing from aceitos; a new last part must be added there.
        EXPECT_EQ(aceitos, listados);
        const int porPrimeiro = a.ano >= 2022 ? 3 : 2;
        // Compares the two expected counts with each other, so a mistyped row is told apart from a
        // wrong rule.
        EXPECT_EQ(a.partes * porPrimeiro, a.codigos);
    }
    v.Mexer = QStringLiteral("2018");
    EXPECT_EQ(v.RETORNA_LISTA_FONTE_STN(), QString());
}

// The verdict for one code in one year, used for fonte codes and for complements alike.
struct CasoFonte
{
    const char* ano;
    const char* codigo;
    bool valido;
};

TEST_F(VerificacaoTest, FonteStnCodesOfTheYear)
{
    TVerificacoesCadastro& v = cria();
    const CasoFonte casos[] = {
        {"2018", "sem dígitos", true}, {"2018", "", true},
        {"2018", "9.999", true},       {"2018", "12345678901234567890", true},
        {"2019", "1.001.0000", true},  {"2019", "10010000", true},
        {"2019", "1.410.0222", true},  {"2019", "1.420.0222", false},
        {"2019", "1.420.0223", true},  {"2019", "1.410.0223", false},
        {"2019", "", false},           {"2019", "3.001.0000", false},
        {"2020", "1.410.0111", false}, {"2020", "1.214.2100", true},
        {"2021", "2.129.0060", true},  {"2020", "2.129.0060", false},
        {"2022", "1.500", true},       {"2022", "2.500", true},
        {"2022", "9.500", true},       {"2022", "01500", true},
        {"2022", "3.500", false},      {"2022", "1.502", false},
        {"2023", "1.502", true},       {"2025", "1.722", false},
        {"2026", "1.722", true},       {"2030", "9.722", true},
    };
    for (const CasoFonte& c : casos) {
        v.Mexer = QString::fromLatin1(c.ano);
        EXPECT_EQ(v.VALIDA_FONTESTN(QString::fromUtf8(c.codigo)), c.valido)
            << c.ano << " " << c.codigo;
    }
    v.Mexer = QStringLiteral("2022");
    // Eleven digits exceed the 32-bit range and fail in the conversion, while 2018 accepts twenty
    // digits above because it converts nothing.
    EXPECT_THROW(v.VALIDA_FONTESTN(QStringLiteral("12345678901")), text::ConversionError);
    // The second character is the letter O, so the year cannot be converted, although 1.500 is
    // valid in 2022.
    v.Mexer = QStringLiteral("2O22");
    EXPECT_THROW(v.VALIDA_FONTESTN(QStringLiteral("1.500")), text::ConversionError);
}

TEST_F(VerificacaoTest, FonteStnComplementsOfTheYear)
{
    TVerificacoesCadastro& v = cria();
    // How many of the numbers 0 to 9999 a year accepts. 2019 accepts all 10000, so complements are
    // restricted from 2020 on. The count notices an added or lost code that the single cases below
    // do not name.
    const struct
    {
        int ano;
        int quantos;
    } contagens[] = {{2019, 10000}, {2020, 22}, {2021, 22}, {2022, 25},
                     {2023, 27},    {2024, 35}, {2025, 39}, {2026, 48}};
    for (const auto& c : contagens) {
        v.Mexer = QString::number(c.ano);
        int aceitos = 0;
        for (int n = 0; n <= 9999; ++n)
            aceitos += v.VALIDA_COMPL_FONTESTN(QString::number(n)) ? 1 : 0;
        EXPECT_EQ(aceitos, c.quantos) << c.ano;
    }
    const CasoFonte casos[] = {{"2022", "1001", true},  {"2022", "1010", false},
                               {"2024", "1010", true},  {"2026", "2305", true},
                               {"2025", "2305", false}, {"2020", "1125", true}};
    for (const CasoFonte& c : casos) {
        v.Mexer = QString::fromLatin1(c.ano);
        EXPECT_EQ(v.VALIDA_COMPL_FONTESTN(QString::fromLatin1(c.codigo)), c.valido)
            << c.ano << " " << c.codigo;
    }
}

// Input and outcome of one derivation. A null resultado stands for the test's confirmation
// question, an empty one for nothing to propose or ask. The complement test reuses the type with
// the given complement in fonte.
struct CasoDerivacao
{
    const char* uf;
    const char* iduso;
    const char* grupo;
    const char* codigo;
    const char* ro;
    const char* fonte; // the fonte STN given
    const char* resultado;
};

// With no fonte given, the derived code is proposed. SE takes the first four digits of ro, so
// 15001001 gives 1.500; MT and RS join grupo and codigo, where 0500 loses its zero; CE and MG join
// iduso and grupo, and CE's empty iduso becomes 1.
TEST_F(VerificacaoTest, FonteStnFromTheResourceSourceParts)
{
    TVerificacoesCadastro& v = cria();
    v.Mexer = QStringLiteral("2022");
    // The text is fixed to 1.501 given against 1.500 derived, so a row with a null result must use
    // this pair.
    const QString pergunta = QStringLiteral(
        "Fonte STN (1.501) incompatível com a Fonte de Recurso (1.500) informada. Continuar "
        "mesmo assim ?");
    const CasoDerivacao casos[] = {
        {"SE", "", "", "", "15001001", "", "1.500"},
        {"SE", "", "", "", "15001001", "1.501", nullptr}, // the question
        {"SE", "", "", "", "15001001", "1.500", ""},
        {"SE", "", "", "", "35001001", "1.501", ""}, // 3.500 is no code
        {"MT", "", "1", "500", "", "", "1.500"},
        {"RS", "", "2", "0500", "", "", "2.500"},
        {"CE", "", "600", "", "", "", "1.600"},
        {"MG", "9", "600", "", "", "", "9.600"},
        {"AL", "", "", "", "1", "", ""}, // "1." is no code
    };
    for (const CasoDerivacao& c : casos) {
        v.UF = QString::fromLatin1(c.uf);
        EXPECT_EQ(v.RETORNA_FONTE_STN_TCE(QString::fromLatin1(c.iduso),
                                          QString::fromLatin1(c.grupo),
                                          QString::fromLatin1(c.codigo), QString::fromLatin1(c.ro),
                                          QString::fromLatin1(c.fonte)),
                  c.resultado ? QString::fromLatin1(c.resultado) : pergunta)
            << c.uf << " " << c.ro << " " << c.fonte;
    }
}

// CE reads the complement from the fifth digit of ro on, MG from the first four digits, and SP
// takes codigo as it is. The comparison is by number, so a given 01001 matches the derived 1001
// and nothing is asked.
TEST_F(VerificacaoTest, FonteStnComplementFromTheResourceSourceParts)
{
    TVerificacoesCadastro& v = cria();
    v.Mexer = QStringLiteral("2022");
    const QString pergunta =
        QStringLiteral("Complemento da Fonte STN (1002) incompatível com o Complemento da Fonte "
                       "de Recurso (1001) informado. Continuar mesmo assim ?");
    const CasoDerivacao casos[] = {
        {"CE", "", "", "", "15001001", "", "1001"},
        {"CE", "", "", "", "15001001", "01001", ""},
        {"CE", "", "", "", "15001001", "1002", nullptr},
        {"MG", "", "", "", "10011500", "", "1001"},
        {"SP", "", "", "1001", "", "", "1001"},
        {"SP", "", "", "9999", "", "", ""},          // not valid: nothing proposed
        {"SP", "", "", "1001", "", "1002", nullptr}, // differs: asked whatever its validity
    };
    for (const CasoDerivacao& c : casos) {
        v.UF = QString::fromLatin1(c.uf);
        EXPECT_EQ(v.RETORNA_COMPL_STN_TCE(QString::fromLatin1(c.codigo), QString::fromLatin1(c.ro),
                                          QString::fromLatin1(c.fonte)),
                  c.resultado ? QString::fromLatin1(c.resultado) : pergunta)
            << c.uf << " " << c.ro << " " << c.fonte;
    }
    // A derived complement that is no number cannot be compared.
    v.UF = QStringLiteral("CE");
    // CE finds nothing after the first four digits of 1500, and the empty rest fails in the
    // conversion.
    EXPECT_THROW(v.RETORNA_COMPL_STN_TCE(QString(), QStringLiteral("1500"), QStringLiteral("1")),
                 text::ConversionError);
}

} // namespace
