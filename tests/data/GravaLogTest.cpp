/*
 * Tests the audit log and the message wrappers with the startup fixture. For the log, the ini
 * supplies year, database folder and user, and start() has to run before dm and its connection are
 * used; each row is written through gravaLog and read back with SQL. The wrappers are checked on
 * the messages that the fixture's dialogs recorded.
 */
#include "StartupFixture.h"

#include "data/Helpers.h"
#include "platform/db/Statement.h"
#include "support/QtPrinters.h"

namespace {

TEST_F(StartupTest, AuditRowsCarryTheActionWordAndTheUser)
{
    install({});
    writeTalvIni(QStringLiteral(
        "[TALV]\r\nAno=2025\r\nCaminho_Base_Dados={T}/dados/\r\n[LOGIN]\r\nUsuario=JOANA\r\n"));
    start();
    const struct
    {
        const char* acao;
        const char* palavra;
    } cases[] = {{"I", "INCLUIU "}, {"A", "ALTEROU "}, {"E", "EXCLUIU "}, {"X", "ESTORNOU"},
                 {"P", "PAGOU"},    {"AN", "ANULOU"},  {"Z", ""},         {"i", ""}};
    // INCLUIU, ALTEROU and EXCLUIU end in a space, and the comparison includes it. An unknown
    // code, or a lower-case i, still writes a row, with an empty ACAO.
    for (const auto& c : cases) {
        gravaLog(dm->Conexao, QString::fromLatin1(c.acao), QStringLiteral("FICHA DE RECEITA"),
                 QStringLiteral("101"));
        fb::Statement last(
            dm->Conexao,
            QStringLiteral(
                "select first 1 ACAO, USUARIO, TIPO, CODIGO, DATA from LOG order by PK_LOG desc"));
        ASSERT_TRUE(last.fetch());
        EXPECT_EQ(last.value("ACAO").toString(), QString::fromLatin1(c.palavra)) << c.acao;
        EXPECT_EQ(last.value("USUARIO").toString(), QStringLiteral("JOANA"));
        EXPECT_EQ(last.value("CODIGO").toString(), QStringLiteral("101"));
        EXPECT_TRUE(last.value("DATA").toDate().isValid());
    }
}

TEST_F(StartupTest, MessageWrappersUseTheStandardCaptions)
{
    MensagemOK(QStringLiteral("Gravado."), TipoDialogo::Informacao);
    Mensagem(QStringLiteral("Cuidado."), TipoDialogo::Aviso, ui::Ok | ui::Cancel);
    // Stops the test here on a wrong count, since the lines below index both entries.
    ASSERT_EQ(dialogs->messages.size(), 2u);
    EXPECT_EQ(dialogs->messages[0].caption, QStringLiteral("Informação"));
    EXPECT_EQ(dialogs->messages[0].icon, ui::Icon::Information);
    EXPECT_EQ(dialogs->messages[0].buttons, ui::Buttons(ui::Ok));
    EXPECT_EQ(dialogs->messages[1].caption, QStringLiteral("Aviso"));
    EXPECT_EQ(dialogs->messages[1].buttons, ui::Buttons(ui::Ok | ui::Cancel));
}

} // namespace
