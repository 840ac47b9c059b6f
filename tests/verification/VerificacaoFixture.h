#pragma once

#include "data/StartupFixture.h"

#include "platform/db/Statement.h"
#include "verification/Verificacoes_Cadastro.h"

#include <initializer_list>
#include <memory>

// The sample installation (exercise 2025 of an MG entity) for the verification object, which
// is made on it directly or through the main data module.
class VerificacaoTest : public StartupTest
{
protected:
    void SetUp() override
    {
        StartupTest::SetUp();
        install({});
    }

    void TearDown() override
    {
        verificacao.reset();
        Tdm::setVerificacaoFactory(nullptr);
        StartupTest::TearDown();
    }

    // The arguments the main data module gives, on the fixture's files.
    VerificacaoArgs argumentos() const
    {
        VerificacaoArgs args;
        args.strConn = exercisePath();
        args.strConnPCASP = root + QStringLiteral("/dados/TABDEF/TCE_PCASP.FDB");
        args.db = -1;
        return args;
    }

    TVerificacoesCadastro& cria()
    {
        verificacao = std::make_unique<TVerificacoesCadastro>(argumentos());
        return *verificacao;
    }

    // Runs statements on the exercise's database through an attachment of its own.
    void executa(std::initializer_list<const char*> sqls)
    {
        fb::Connection conexao(testsupport::embedded(exercisePath()));
        conexao.open();
        for (const char* sql : sqls)
            fb::Statement(conexao, QString::fromUtf8(sql)).execute();
    }

    // Attachments to the exercise's database other than the one asking.
    int outrasConexoes()
    {
        fb::Connection conexao(testsupport::embedded(exercisePath()));
        conexao.open();
        fb::Statement st(conexao, QStringLiteral("select count(*) from MON$ATTACHMENTS where "
                                                 "MON$ATTACHMENT_ID <> CURRENT_CONNECTION and "
                                                 "MON$SYSTEM_FLAG = 0"));
        st.fetch();
        return st.value(0).toInt();
    }

    std::unique_ptr<TVerificacoesCadastro> verificacao;
};
