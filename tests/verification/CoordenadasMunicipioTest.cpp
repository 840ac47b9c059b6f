/*
 * Exercises the latitude and longitude rules for a municipality against the fixture's Firebird
 * database. The functions under test get their connection, and the means to close it, from the two
 * callbacks in Acesso, so a test can count how often connections are closed. The municipality
 * table exists only where a test creates it; leaving it out is how a failing query is produced.
 * Results are judged by the return value, the closing count and the boxes collected in dialogs.
 */
#include "VerificacaoFixture.h"

#include "verification/CoordenadasMunicipio.h"

namespace {

using namespace coordenadas;

// The municipality table on the sample exercise, with one municipality of stored range
// latitude 18 to 20 and longitude 40 to 44.5.
class Coordinates : public VerificacaoTest
{
protected:
    void SetUp() override
    {
        VerificacaoTest::SetUp();
        cria();
        // Both callbacks capture this and reach verificacao when they are called, so cria() must
        // have run before the first coordinate call. Counting inside the closing callback makes
        // each close visible to the tests.
        acesso = {[this]() -> fb::Connection& { return verificacao->conexao(); },
                  [this] {
                      ++fechamentos;
                      verificacao->FechaConexoes();
                  }};
    }

    void criaTabela()
    {
        // The bounds are stored without sign, so this single row serves both the SP and the MG
        // cases. Six decimals make 20,000001 the smallest step above the maximum latitude.
        executa({"create table TABMUNICIPIO (CODIGO varchar(7) not null primary key,"
                 " LATITUDE_MINIMA numeric(9,6), LATITUDE_MAXIMA numeric(9,6),"
                 " LONGITUDE_MINIMA numeric(9,6), LONGITUDE_MAXIMA numeric(9,6))",
                 "insert into TABMUNICIPIO values ('3106200', 18, 20, 40, 44.5)"});
    }

    // Texts come back in the order shown, so index n belongs to the nth call that raised a box.
    std::vector<QString> mensagens()
    {
        std::vector<QString> textos;
        for (const ui::Message& m : dialogs->messages)
            textos.push_back(m.text);
        return textos;
    }

    Acesso acesso;
    int fechamentos = 0;
};

TEST_F(Coordinates, RangesReadAsStoredOutsideMGAndNegatedInMG)
{
    criaTabela();
    EXPECT_EQ(GetIntervaloLatitude(acesso, "SP", " 3106200 "), "Latitude entre: 18 e 20");
    EXPECT_EQ(GetIntervaloLongitude(acesso, "SP", "3106200"), "Longitude entre: 40 e 44,5");
    // For MG the bounds are negated and also change places: 18 to 20 becomes -20 to -18, which
    // keeps the smaller number first.
    EXPECT_EQ(GetIntervaloLatitude(acesso, "MG", "3106200"), "Latitude entre: -20 e -18");
    EXPECT_EQ(GetIntervaloLongitude(acesso, "MG", "3106200"), "Longitude entre: -44,5 e -40");
    EXPECT_EQ(GetIntervaloLatitude(acesso, "SP", "9999999"), "");
    EXPECT_EQ(GetIntervaloLongitude(acesso, "SP", "9999999"), "");
    // Six calls, six closes: the two lookups that find no row close as well.
    EXPECT_EQ(fechamentos, 6);
    EXPECT_TRUE(dialogs->messages.empty());
}

// One value is judged both as a latitude and as a longitude, so each case carries two verdicts.
struct CasoCoordenada
{
    const char* uf;
    const char* codigo;
    const char* valor;
    bool latitude;
    bool longitude;
};

class CoordinateChecks : public Coordinates, public testing::WithParamInterface<CasoCoordenada>
{
};

TEST_P(CoordinateChecks, Verdict)
{
    criaTabela();
    const CasoCoordenada& c = GetParam();
    EXPECT_EQ(LatitudePermitida(acesso, c.uf, c.codigo, c.valor), c.latitude);
    EXPECT_EQ(LongitudePermitida(acesso, c.uf, c.codigo, c.valor), c.longitude);
    // The count is two for the blank codes and values too, so closing does not depend on a query
    // having been needed.
    EXPECT_EQ(fechamentos, 2);
    EXPECT_TRUE(dialogs->messages.empty());
}

// Both ends belong to the range: 18 and 20 pass, 20,000001 does not. Comma and point both work as
// decimal sign. An unknown municipality refuses the value, while a blank code or a blank value
// lets it through.
INSTANTIATE_TEST_SUITE_P(EdgeCases, CoordinateChecks,
                         testing::Values(CasoCoordenada{"SP", "3106200", "19", true, false},
                                         CasoCoordenada{"SP", "3106200", "18", true, false},
                                         CasoCoordenada{"SP", "3106200", "20", true, false},
                                         CasoCoordenada{"SP", "3106200", "20,000001", false, false},
                                         CasoCoordenada{"SP", "3106200", "44,5", false, true},
                                         CasoCoordenada{"SP", "3106200", " 42.25 ", false, true},
                                         CasoCoordenada{"MG", "3106200", "-19,5", true, false},
                                         CasoCoordenada{"MG", "3106200", "19", false, false},
                                         CasoCoordenada{"MG", "3106200", "-41", false, true},
                                         CasoCoordenada{"SP", "9999999", "19", false, false},
                                         CasoCoordenada{"SP", "", "19", true, true},
                                         CasoCoordenada{"SP", "   ", "19", true, true},
                                         CasoCoordenada{"SP", "3106200", "   ", true, true},
                                         CasoCoordenada{"SP", "3106200", "", true, true}));

TEST_F(Coordinates, EmptyCodeReadsNothing)
{
    // Without the table any query would fail and show a box.
    EXPECT_EQ(GetIntervaloLatitude(acesso, "SP", "  "), "");
    EXPECT_EQ(GetIntervaloLongitude(acesso, "SP", ""), "");
    EXPECT_TRUE(LatitudePermitida(acesso, "SP", "", "19"));
    EXPECT_TRUE(LongitudePermitida(acesso, "SP", "3106200", " "));
    EXPECT_TRUE(dialogs->messages.empty());
}

TEST_F(Coordinates, DatabaseFailureShowsBoxAndGivesTheFallback)
{
    // No TABMUNICIPIO in this database: every query fails.
    EXPECT_EQ(GetIntervaloLatitude(acesso, "SP", "3106200"), "");
    EXPECT_EQ(GetIntervaloLongitude(acesso, "SP", "3106200"), "");
    // The fallbacks differ: after a failure the latitude check answers false and the longitude
    // check answers true.
    EXPECT_FALSE(LatitudePermitida(acesso, "SP", "3106200", "19"));
    EXPECT_TRUE(LongitudePermitida(acesso, "SP", "3106200", "42"));
    const std::vector<QString> textos = mensagens();
    // This must be an ASSERT, because the lines below index four entries.
    ASSERT_EQ(textos.size(), 4u);
    EXPECT_TRUE(textos[0].startsWith("Erro ao buscar intervalo de latitude! \r"))
        << textos[0].toStdString();
    EXPECT_TRUE(textos[1].startsWith("Erro ao buscar intervalo de longitude! \r"))
        << textos[1].toStdString();
    EXPECT_TRUE(textos[2].startsWith(
        "Erro ao verificar se a latitude está dentro do intervalo permitido! \r"));
    EXPECT_TRUE(textos[3].startsWith(
        "Erro ao verificar se a longitude esta dentro do intervalo permitido! \r"));
    EXPECT_TRUE(textos[0].contains("TABMUNICIPIO")) << textos[0].toStdString();
    EXPECT_EQ(dialogs->messages[0].icon, ui::Icon::Error);
    EXPECT_EQ(fechamentos, 4);
    // The connections attach again for the next call.
    criaTabela();
    EXPECT_TRUE(LatitudePermitida(acesso, "SP", "3106200", "19"));
}

TEST_F(Coordinates, CoordinateThatIsNoNumberShowsBox)
{
    criaTabela();
    // Text that does not convert ends like a failed query: a box, then false for latitude and true
    // for longitude.
    EXPECT_FALSE(LatitudePermitida(acesso, "SP", "3106200", "19x"));
    EXPECT_TRUE(LongitudePermitida(acesso, "SP", "3106200", "abc"));
    ASSERT_EQ(dialogs->messages.size(), 2u);
    EXPECT_TRUE(dialogs->messages[0].text.startsWith(
        "Erro ao verificar se a latitude está dentro do intervalo permitido! \r"));
}

} // namespace
