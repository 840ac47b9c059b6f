#pragma once

#include "VerificacaoFixture.h"

#include "platform/db/Statement.h"
#include "platform/ui/Dialogs.h"
#include "verification/CargaListas.h"
#include "verification/Verificacoes_Cadastro.h"

#include <QStringList>
#include <QVariant>

#include <gtest/gtest.h>

#include <map>
#include <memory>
#include <ostream>
#include <string>

// Helpers of the code-table load tests: table counts and the codes and texts of the lists.
namespace cargateste {

// Rows of the six code tables.
struct Tabelas
{
    int foninduso = 0;
    int fongrupo = 0;
    int foncodigo = 0;
    int fonro = 0;
    int vingrupo = 0;
    int vincodigo = 0;

    bool operator==(const Tabelas&) const = default;
};

inline void PrintTo(const Tabelas& t, std::ostream* os)
{
    *os << "{FONINDUSO " << t.foninduso << ", FONGRUPO " << t.fongrupo << ", FONCODIGO "
        << t.foncodigo << ", FONRO " << t.fonro << ", VINGRUPO " << t.vingrupo << ", VINCODIGO "
        << t.vincodigo << "}";
}

// Rows of the four source tables: FONINDUSO, FONGRUPO, FONCODIGO and FONRO.
struct TabelasFonte
{
    int foninduso = 0;
    int fongrupo = 0;
    int foncodigo = 0;
    int fonro = 0;

    bool operator==(const TabelasFonte&) const = default;
};

inline void PrintTo(const TabelasFonte& t, std::ostream* os)
{
    *os << "{FONINDUSO " << t.foninduso << ", FONGRUPO " << t.fongrupo << ", FONCODIGO "
        << t.foncodigo << ", FONRO " << t.fonro << "}";
}

// A probe of a state's load that finds its row: the row put in the database first, the exercise,
// and what the test counts of the code tables after the load.
template <typename Contagem> struct GuardaCaso
{
    const char* nome;
    int exercicio;
    const char* presente;
    Contagem depois;
};

// gtest's name of a case that carries its own.
struct NomeDoCaso
{
    template <typename Caso> std::string operator()(const testing::TestParamInfo<Caso>& info) const
    {
        return info.param.nome;
    }
};

inline QString u(const char* texto)
{
    return QString::fromUtf8(texto);
}

// Codes in the court's notation: "001, 090, 111-115" (a range keeps the width of its first code).
inline QStringList codigos(const char* notacao)
{
    QStringList todos;
    for (const QString& parte : u(notacao).split(QLatin1Char(','))) {
        const QStringList faixa = parte.trimmed().split(QLatin1Char('-'));
        const qint64 fim = faixa.last().toLongLong();
        for (qint64 n = faixa.first().toLongLong(); n <= fim; ++n)
            todos << QStringLiteral("%1").arg(n, faixa.first().size(), 10, QLatin1Char('0'));
    }
    return todos;
}

// The code of every row, in order.
inline QStringList codigosDe(const carga::Lista& lista)
{
    QStringList todos;
    for (const carga::Linha& l : lista)
        todos << l.campo(0);
    return todos;
}

// The code of every row that holds for the exercise, in order.
inline QStringList codigosEm(const carga::Lista& lista, int ano)
{
    QStringList todos;
    for (const carga::Linha& l : lista)
        if (l.vale(ano))
            todos << l.campo(0);
    return todos;
}

// Field campo of the row of the code that holds for the exercise; "<ausente>" when there is
// none.
inline QString descricaoEm(const carga::Lista& lista, const QString& codigo, int ano, int campo)
{
    for (const carga::Linha& l : lista)
        if (l.vale(ano) && l.campo(0) == codigo)
            return l.campo(campo);
    return QStringLiteral("<ausente>");
}

// The description of each code (the last row of a repeated code wins, as in the load).
inline std::map<QString, QString> descricoes(const carga::Lista& lista, int posicao = 1)
{
    std::map<QString, QString> porCodigo;
    for (const carga::Linha& l : lista)
        porCodigo[l.campo(0)] = l.campo(posicao);
    return porCodigo;
}

// The list with the new codes inserted, in order, after the code named.
inline QStringList inserindo(QStringList lista, const char* depois, const QStringList& novos)
{
    const int i = lista.indexOf(u(depois)) + 1;
    for (int k = 0; k < novos.size(); ++k)
        lista.insert(i + k, novos.at(k));
    return lista;
}

} // namespace cargateste

// The sample installation with the registry set to a state and exercise, the user tables that
// the purges of the code-table loads consult, and the message boxes recorded.
class CargaTest : public VerificacaoTest
{
protected:
    void SetUp() override
    {
        VerificacaoTest::SetUp();
        // Tables and columns of the production database that the sample schema lacks.
        executa({"CREATE TABLE PPA_ACOES (PK_PPA_ACOES INTEGER, DB INTEGER, FONINDUSO INTEGER, "
                 "FONGRUPO VARCHAR(3), FONCODIGO VARCHAR(4), FONRO BIGINT, VINGRUPO VARCHAR(3), "
                 "VINCODIGO VARCHAR(4), FONTE_STN VARCHAR(10))",
                 "CREATE TABLE CADCONV_DETALHE (PK_CADCONV_DETALHE INTEGER, DB INTEGER, FONINDUSO "
                 "INTEGER, FONGRUPO VARCHAR(3), FONCODIGO VARCHAR(4), FONRO BIGINT, VINGRUPO "
                 "VARCHAR(3), VINCODIGO VARCHAR(4), FONTE_STN VARCHAR(10))",
                 "CREATE TABLE DESORC (PK_DESORC INTEGER, DB INTEGER, FONINDUSO INTEGER, FONGRUPO "
                 "VARCHAR(3), FONCODIGO VARCHAR(4), FONRO BIGINT, VINGRUPO VARCHAR(3), VINCODIGO "
                 "VARCHAR(4), FONTE_STN VARCHAR(10))",
                 "CREATE TABLE RECORC (PK_RECORC INTEGER, DB INTEGER, FONINDUSO INTEGER, FONGRUPO "
                 "VARCHAR(3), FONCODIGO VARCHAR(4), FONRO BIGINT, VINGRUPO VARCHAR(3), VINCODIGO "
                 "VARCHAR(4), FONTE_STN VARCHAR(10))",
                 "CREATE TABLE PLA_PPAACOESDET (PK_PLA_PPAACOESDET INTEGER, FK_FONTE_STN INTEGER)",
                 "CREATE TABLE PLA_PPARECEITA (PK_PLA_PPARECEITA INTEGER, FK_FONTE_STN INTEGER)",
                 "ALTER TABLE DESCON ADD FONINDUSO INTEGER, ADD FONGRUPO VARCHAR(3), ADD FONCODIGO "
                 "VARCHAR(4), ADD FONRO BIGINT, ADD VINGRUPO VARCHAR(3), ADD VINCODIGO VARCHAR(4), "
                 "ADD FONTE_STN VARCHAR(10)"});
        auto gravados = std::make_unique<ui::RecordingDialogs>();
        dialogos = gravados.get();
        anteriores = ui::setDialogs(std::move(gravados));
    }

    void TearDown() override
    {
        ui::setDialogs(std::move(anteriores));
        VerificacaoTest::TearDown();
    }

    // The verification object of an entity of the state in the exercise.
    TVerificacoesCadastro& entidade(const char* uf, const QString& mexer)
    {
        fb::Connection conexao(testsupport::embedded(exercisePath()));
        conexao.open();
        fb::Statement(conexao, QStringLiteral("UPDATE CADCLI SET EST = :UF, MEXER = :MEXER"))
            .bind(QStringLiteral("UF"), QString::fromLatin1(uf))
            .bind(QStringLiteral("MEXER"), mexer)
            .execute();
        conexao.close();
        return cria();
    }
    TVerificacoesCadastro& entidade(const char* uf, int ano)
    {
        return entidade(uf, QString::number(ano));
    }

    // The verification object of entity 1 of a multi-entity database.
    TVerificacoesCadastro& entidadeUm(const char* uf, int ano)
    {
        entidade(uf, ano);
        VerificacaoArgs args = argumentos();
        args.db = 1;
        verificacao = std::make_unique<TVerificacoesCadastro>(args);
        return *verificacao;
    }

    // One load of the code tables of the state; no box and no error are expected.
    void carregaSemAvisos(const char* uf, int ano)
    {
        TVerificacoesCadastro& v = entidade(uf, ano);
        v.ATUALIZA_FONTES();
        EXPECT_TRUE(mensagens().isEmpty()) << mensagens().join(QLatin1Char('|')).toStdString();
        EXPECT_TRUE(v.Erros().isEmpty()) << v.Erros().toStdString();
    }

    // From empty tables, each of two loads of the exercise leaves the same rows: contar() gives
    // what the test counts after each.
    template <typename Contar, typename Contagem>
    void duasCargasDeVazio(const char* uf, int ano, Contar contar, const Contagem& esperado)
    {
        esvaziaTabelas();
        for (int carga = 1; carga <= 2; ++carga) {
            carregaSemAvisos(uf, ano);
            EXPECT_EQ(contar(), esperado) << uf << " " << ano << ", carga " << carga;
        }
    }

    // The probe's row in empty tables keeps its blocks from writing: after each of the loads
    // contar() gives the case's counts, and no box is shown.
    template <typename Contagem, typename Contar>
    void confereGuarda(const char* uf, const cargateste::GuardaCaso<Contagem>& caso, Contar contar,
                       int cargas = 1)
    {
        esvaziaTabelas();
        executa({caso.presente});
        TVerificacoesCadastro& v = entidade(uf, caso.exercicio);
        for (int carga = 1; carga <= cargas; ++carga) {
            v.ATUALIZA_FONTES();
            EXPECT_EQ(contar(), caso.depois) << "carga " << carga;
        }
        EXPECT_TRUE(mensagens().isEmpty());
    }

    // Empties the code tables, so a load starts from nothing.
    void esvaziaTabelas()
    {
        executa({"DELETE FROM FONINDUSO", "DELETE FROM FONGRUPO", "DELETE FROM FONCODIGO",
                 "DELETE FROM FONRO", "DELETE FROM VINCODIGO", "DELETE FROM VINGRUPO"});
    }

    // The records that the purges consult, emptied so that no Null hides a code.
    void esvaziaRegistros()
    {
        executa({"DELETE FROM PPA_ACOES", "DELETE FROM DESCON", "DELETE FROM DESCON_DETALHE",
                 "DELETE FROM CADCONV_DETALHE", "DELETE FROM DESDIS", "DELETE FROM DESORC",
                 "DELETE FROM EXTRA", "DELETE FROM RECDIS", "DELETE FROM RECORC"});
    }

    // Reads through an attachment of its own, so only what was committed shows.
    QVariant le(const QString& sql)
    {
        fb::Connection conexao(testsupport::embedded(exercisePath()));
        conexao.open();
        fb::Statement st(conexao, sql);
        return st.fetch() ? st.value(0) : QVariant();
    }
    int conta(const QString& sql) { return le(sql).toInt(); }
    QString texto(const QString& sql) { return le(sql).toString(); }
    // The rows of one table.
    int linhasDe(const char* tabela)
    {
        return conta(QStringLiteral("SELECT COUNT(*) FROM %1").arg(QLatin1String(tabela)));
    }
    cargateste::Tabelas tabelas()
    {
        return {linhasDe("FONINDUSO"), linhasDe("FONGRUPO"), linhasDe("FONCODIGO"),
                linhasDe("FONRO"),     linhasDe("VINGRUPO"), linhasDe("VINCODIGO")};
    }
    cargateste::TabelasFonte tabelasFonte()
    {
        return {linhasDe("FONINDUSO"), linhasDe("FONGRUPO"), linhasDe("FONCODIGO"),
                linhasDe("FONRO")};
    }
    // The first column of every row, as text.
    QStringList coluna(const QString& sql)
    {
        fb::Connection conexao(testsupport::embedded(exercisePath()));
        conexao.open();
        fb::Statement st(conexao, sql);
        QStringList valores;
        while (st.fetch())
            valores << st.value(0).toString();
        return valores;
    }
    // Every column of every row of the code tables and of FONTE_STN, by table and key.
    std::map<QString, QString> fotografia()
    {
        fb::Connection conexao(testsupport::embedded(exercisePath()));
        conexao.open();
        std::map<QString, QString> linhas;
        for (const char* tabela : {"FONINDUSO", "FONGRUPO", "FONCODIGO", "FONRO", "VINGRUPO",
                                   "VINCODIGO", "FONTE_STN"}) {
            fb::Statement st(conexao, QStringLiteral("SELECT * FROM ") + QLatin1String(tabela));
            while (st.fetch()) {
                QStringList valores;
                for (int i = 0; i < static_cast<int>(st.columns().size()); ++i)
                    valores << (st.value(i).isNull() ? QStringLiteral("<null>")
                                                     : st.value(i).toString());
                linhas[QLatin1String(tabela) + QLatin1Char(':') + valores.front()] =
                    valores.join(QLatin1Char('|'));
            }
        }
        return linhas;
    }
    // The texts of the message boxes shown so far.
    QStringList mensagens() const
    {
        QStringList textos;
        for (const ui::Message& m : dialogos->messages)
            textos << m.text;
        return textos;
    }

    ui::RecordingDialogs* dialogos = nullptr;
    std::unique_ptr<ui::Dialogs> anteriores;
};
