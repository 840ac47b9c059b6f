#include "CargaFixture.h"

#include <gtest/gtest.h>

// The whole load for every state court and the exercises its section distinguishes, one after
// another on one database (each state's own tests count the rows of a first and a second run):
// no run fails, whatever the states before it left in the tables.
namespace {

const struct
{
    const char* uf;
    std::initializer_list<int> anos;
} kEstados[] = {
    {"CE", {2019, 2020, 2022, 2023}},
    {"RN", {2019, 2020, 2021, 2022, 2023, 2024, 2025}},
    {"RR", {2018, 2019, 2021, 2022, 2023, 2025}},
    {"PB", {2018, 2020, 2022, 2023, 2024}},
    {"PI", {2014, 2018, 2019, 2020, 2021, 2022, 2023, 2024, 2025, 2026}},
    {"TO", {2022, 2023, 2025}},
    {"SE", {2020, 2021, 2022, 2023}},
    {"BA", {2020, 2023}},
    {"AL", {2022}},
    {"SP", {2021, 2023, 2025}},
    {"PA", {2018, 2020, 2021, 2022, 2023, 2025}},
    {"PE", {2021}},
    {"MG", {2019, 2020, 2021, 2022, 2023}},
    {"RO", {2022, 2023, 2024}},
    {"RS", {2023, 2024}},
    {"GO", {2021, 2022}},
    {"MA", {2018, 2019, 2020, 2021, 2022, 2023, 2024}},
    {"MT", {2018, 2019, 2020, 2023, 2024}},
    {"MS", {2019, 2020, 2021, 2022, 2023, 2025}},
    {"AM", {2025}},
};

const char* const kTabelas[] = {"FONINDUSO", "FONGRUPO", "FONCODIGO",
                                "FONRO",     "VINGRUPO", "VINCODIGO"};

class CargaEstados : public CargaTest
{
protected:
    void carrega(const char* uf, int ano)
    {
        TVerificacoesCadastro& v = entidade(uf, ano);
        dialogos->messages.clear();
        v.ATUALIZA_FONTES();
        const std::string caso = std::string(uf) + " " + std::to_string(ano);
        EXPECT_TRUE(v.Erros().isEmpty()) << caso << ": " << v.Erros().toStdString();
        for (const ui::Message& m : dialogos->messages)
            EXPECT_NE(m.icon, ui::Icon::Error) << caso << ": " << m.text.toStdString();
        verificacao.reset();
    }
};

TEST_F(CargaEstados, EveryStateAndExerciseLoadsOneAfterAnotherWithoutError)
{
    esvaziaTabelas();
    for (const auto& estado : kEstados)
        for (int ano : estado.anos)
            carrega(estado.uf, ano);
    // Every state's tables are there (PE and AM find their guards' codes from other states).
    for (const char* tabela : kTabelas)
        EXPECT_GT(conta(QStringLiteral("SELECT COUNT(*) FROM ") + QLatin1String(tabela)), 0)
            << tabela;
    EXPECT_EQ(outrasConexoes(), 0);
}

} // namespace
