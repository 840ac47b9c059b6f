#pragma once

#include "VerificacaoFixture.h"

#include "platform/db/Statement.h"
#include "platform/ui/Dialogs.h"
#include "verification/Verificacoes_Cadastro.h"

#include <QStringList>
#include <QVariant>

#include <memory>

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

    // Empties the code tables, so a load starts from nothing.
    void esvaziaTabelas()
    {
        executa({"DELETE FROM FONINDUSO", "DELETE FROM FONGRUPO", "DELETE FROM FONCODIGO",
                 "DELETE FROM FONRO", "DELETE FROM VINCODIGO", "DELETE FROM VINGRUPO"});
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
