/*
 * Feeds database error texts to trataErroBanco and compares the message boxes it raises, in order,
 * with the expected captions, icons and texts. Each test lays out an installation with install,
 * may then edit rows of its database, and passes a text to expectBoxes, which makes the call and
 * checks what the dialogs recorded. The edits go through a connection of their own and must come
 * before the call they are meant to influence. Texts that match nothing, and lookups that fail,
 * end in one general box.
 */
#include "StartupFixture.h"

#include "data/TrataErroBanco.h"
#include "platform/db/Statement.h"
#include "support/QtPrinters.h"

namespace {

// Holds no icon, because expectBoxes derives it from the caption: "Erro" goes with the error icon,
// any other caption with the warning icon.
struct Box
{
    const char* caption;
    const char* text;
};

// The general box, expected wherever no specific explanation applies. It repeats the analysed text
// unchanged after the carriage return.
const Box kProblemas{"Erro", "Ocorreram Problemas...\r{T}"};

// The installation of the exercise, whose database the analyser reads; no data module runs.
class AnalyserTest : public StartupTest
{
protected:
    // Runs SQL on the exercise's database with bound values.
    void change(const char* sql, const QVariantList& values)
    {
        fb::Connection c(testsupport::embedded(exercisePath()));
        c.open();
        fb::Statement st(c, QString::fromUtf8(sql));
        // Parameters are bound by position counted from zero, so the values must stand in the
        // order in which the parameters appear in the SQL.
        for (int i = 0; i < values.size(); ++i)
            st.bind(i, values[i]);
        st.execute();
    }

    void setting(const char* parameter, const char* value)
    {
        // The new value comes first in the list because :VALOR precedes :PARAMETRO in the
        // statement. This is an update, so a parameter without a row stays without one.
        change("update CONFIG_TALV set VALOR = :VALOR where MODULO = 'CONTAS' and PARAMETRO = "
               ":PARAMETRO",
               {QString::fromUtf8(value), QString::fromUtf8(parameter)});
    }

    // Analyses the text and compares the boxes in order; "{T}" in an expected text is the text
    // analysed, "{U}" its upper-cased form.
    void expectBoxes(const QString& text, std::initializer_list<Box> expected)
    {
        // A test calls this several times on the same dialogs, so boxes left from the previous
        // call would be counted again.
        dialogs->messages.clear();
        // True is expected on each call, even when the text is empty or only the general box
        // appears.
        EXPECT_TRUE(trataErroBanco(text));
        QStringList shown;
        for (const ui::Message& m : dialogs->messages)
            shown.append(m.caption + QStringLiteral(": ") + m.text);
        // The fatal check leaves this function on a different count, so the loop below cannot
        // index past the recorded messages. The calling test still goes on to its next text.
        ASSERT_EQ(dialogs->messages.size(), expected.size()) << text << "\n"
                                                             << shown.join(QStringLiteral("\n"));
        std::size_t i = 0;
        for (const Box& box : expected) {
            const ui::Message& m = dialogs->messages[i++];
            const QString caption = QString::fromUtf8(box.caption);
            EXPECT_EQ(m.caption, caption) << text;
            EXPECT_EQ(m.icon,
                      caption == QLatin1String("Erro") ? ui::Icon::Error : ui::Icon::Warning);
            QString want = QString::fromUtf8(box.text);
            want.replace(QLatin1String("{T}"), text).replace(QLatin1String("{U}"), upper(text));
            EXPECT_EQ(m.text, want) << text;
        }
    }

    // Changes only the 26 unaccented letters: 'a' is 97 and 97 - 32 = 65 is 'A', while 'ã' or 'ç'
    // stays as it is. QString::toUpper would convert those too and the expected texts would no
    // longer match.
    static QString upper(QString text)
    {
        for (QChar& c : text)
            if (c >= u'a' && c <= u'z')
                c = QChar(c.unicode() - 32);
        return text;
    }
};

const char* const kFkText = "Atenção!!! \r\rExistem Registros que dependem do Registro que você "
                            "está tentando alterar ou excluir...\rA Operação será cancelada.\r\r "
                            "Erro de chave estrangeira:";
// Ends with the analysed text in capitals, unlike the boxes that quote it as it came.
const char* const kPkText = "Atenção!!! \r\rViolação de Chave Primária! Registro já Existe...\r\rA "
                            "Operação será cancelada.\r{U}";
// Names a unique key and a trigger but contains no "PK_", so it does not bring up the primary key
// box. What is shown for it depends on two settings.
const char* const kUniqueDetail =
    "violation of PRIMARY or UNIQUE KEY constraint \"UNQ1_DESCON_DETALHE\" on table "
    "\"DESCON_DETALHE\"; trigger TG_RECEIT_DESCON_DETALHE_DESCSUB_SUBORD";
const char* const kUniqueDetailBox =
    "Violação de Chave Única de Detalhamento ao inserir descontos de pagamento!\r\rConforme "
    "parametrizado, o sistema está controlando o saldo financeiro do desconto pelo Detalhamento "
    "da Ficha de Receita. \r\rVerifique se existe Detalhamento da Conta Corrente igual o "
    "Detalhamento da Ficha de Receita. \r\rOBS: Esta verificação ocorre independente do "
    "Detalhamento da Conta Corrente possuir data de encerramento. \r\rDescrição do problema: \r{T}";
const char* const kLock = "OPERAÇÃO NÃO PERMITIDA, BANCO DE DADOS BLOQUEADO!";

TEST_F(AnalyserTest, TextsOfTheSuiteObjects)
{
    install({});
    // The box quotes from "FK_" up to and including the next double quote, so the expected text
    // ends in FK_RECEIT_1" and the table name is dropped.
    const QString fk =
        QStringLiteral("violation of FOREIGN KEY constraint \"FK_RECEIT_1\" on table \"RECEIT\" "
                       "Foreign key references are present for the record");
    expectBoxes(fk, {{"Erro", "Atenção!!! \r\rExistem Registros que dependem do Registro que você "
                              "está tentando alterar ou excluir...\rA Operação será "
                              "cancelada.\r\r Erro de chave estrangeira:\nFK_RECEIT_1\""}});
    // Without a closing double quote the rest of the text follows.
    expectBoxes(QStringLiteral("fk_sem_aspas no fim"),
                {{"Erro", "Atenção!!! \r\rExistem Registros que dependem do Registro que você "
                          "está tentando alterar ou excluir...\rA Operação será cancelada.\r\r "
                          "Erro de chave estrangeira:\nfk_sem_aspas no fim"}});
    // Every test that matches shows its box, in order.
    expectBoxes(QStringLiteral("violation of FOREIGN KEY constraint \"FK_A\" on table \"PK_B\""),
                {{"Erro", "Atenção!!! \r\rExistem Registros que dependem do Registro que você "
                          "está tentando alterar ou excluir...\rA Operação será cancelada.\r\r "
                          "Erro de chave estrangeira:\nFK_A\""},
                 {"Erro", kPkText}});
    // A duplicate in a unique index gets the primary key box although the text has no "PK_" in it.
    expectBoxes(QStringLiteral("attempt to store duplicate value (visible to active transactions) "
                               "in unique index \"RDB$1\""),
                {{"Erro", kPkText}});
    expectBoxes(
        QStringLiteral("deadlock; update conflicts with concurrent update"),
        {{"Atenção", "Ocorreram Problemas com conflito de transação! \r\rTente novamente! Se "
                     "persistir o problema entre em contato com seu representante ou suporte "
                     "técnico, informando o problema abaixo.\r\rDescrição do problema: \r{T}"}});
    // The constraint name is quoted in its own case, again with its closing double quote.
    expectBoxes(QStringLiteral("Operation violates CHECK constraint \"valor_menor_anulado\" on "
                               "view or table \"EMPENHO\""),
                {{"Erro", "Atenção!!! \r\rErro de checagem! Com essa alteração o valor poderá "
                          "ficar negativo devido já existir uma anulação! \rA Operação será "
                          "cancelada.\r\r Checagem:\nvalor_menor_anulado\""}});
    expectBoxes(QStringLiteral("Field 'CODIGO' must have a value"),
                {{"Erro", "Atenção!!! \r\rCampo de Preenchimento Obrigatório!!!\r\rFavor "
                          "Informar um Valor"}});
    // The capitals form keeps the line breaks, so the column name still stands on its own line.
    expectBoxes(QStringLiteral("Dynamic SQL Error\nColumn unknown\nA.NOVA"),
                {{"Erro", "Atenção!!! \r\rCampo não encontrado na Tabela do Banco de Dados...\r"
                          "Efetuar Atualização do TABDEF...\r\rPode ser Necessário Atualizar o "
                          "Banco do Exercicio Anterior\r\rErro Campo Não Encontrado:{U}"}});
    // A lock conflict is not treated like the update conflict above: it gets the general box.
    expectBoxes(QStringLiteral("lock conflict on no wait transaction"), {kProblemas});
    expectBoxes(QString(), {kProblemas});
}

TEST_F(AnalyserTest, TheUniqueDetailFollowsTheSettings)
{
    install({});
    const QString text = QString::fromUtf8(kUniqueDetail);
    // The fixture's values "S" and "S": nothing particular to say.
    expectBoxes(text, {kProblemas});

    // One setting is enough to bring up the explanation: "ME" or "N" in the first, or "N" in the
    // second. The value is compared with its case, so "me" counts like "S".
    const struct
    {
        const char* receitaDetalhe;
        const char* contaDesconto;
        bool explained;
    } cases[] = {{"ME", "S", true}, {"me", "S", false}, {"N", "S", true}, {"S", "N", true}};
    // Both settings are written on each pass, so no row depends on what the previous one left.
    for (const auto& c : cases) {
        setting("RECEITA_DETALHE", c.receitaDetalhe);
        setting("CTA_PAG_DESCO", c.contaDesconto);
        if (c.explained)
            expectBoxes(text, {{"Atenção", kUniqueDetailBox}});
        else
            expectBoxes(text, {kProblemas});
    }

    // Without a row the value is empty.
    change("delete from CONFIG_TALV where PARAMETRO = :P", {QStringLiteral("RECEITA_DETALHE")});
    // The last row above left "N" here, which would bring up the explanation by itself. With "S"
    // back, only the missing row decides.
    setting("CTA_PAG_DESCO", "S");
    expectBoxes(text, {kProblemas});
}

TEST_F(AnalyserTest, TheLockNamesWhoSetIt)
{
    install({});
    const QString text = QString::fromUtf8(kLock);
    // The fixture's BLOQBANCO is "N": the text alone.
    expectBoxes(text, {{"Erro", "{T}"}});

    // Without a where clause the update reaches every row of CADCLI, so it does not matter which
    // one the analyser reads.
    change("update CADCLI set BLOQBANCO = :B, BLOQNOME = :N, BLOQMSG = :M",
           {QStringLiteral("S"), QStringLiteral("JOSE"), QStringLiteral("Cópia de segurança")});
    const Box locked{"Erro", "Atenção!!! \r\rOperação não permitida, banco de dados bloqueado "
                             "para manutenção!\r\rA Operação será cancelada.\r\rUsuário "
                             "responsável pelo bloqueio: JOSE\rMensagem do usuário: Cópia de "
                             "segurança\r\rErro:{T}"};
    expectBoxes(text, {locked});
    // A second text that leads to the same box. Its "Ó" is already a capital, so the text matches
    // once the plain letters are raised.
    const QString catastrophic = QStringLiteral("falha catastrÓfica");
    expectBoxes(catastrophic, {{locked.caption, locked.text}});
    // Only a to z change case: the accented letters must already be capitals.
    expectBoxes(QStringLiteral("falha catastrófica"), {kProblemas});
    // The same sentence as kLock, but "ç" and "ã" stay small when the plain letters are raised, so
    // it is not recognised.
    expectBoxes(QStringLiteral("Operação não permitida, banco de dados bloqueado!"), {kProblemas});
}

TEST_F(AnalyserTest, AnUnreadableDatabaseEndsWithTheGeneralBox)
{
    install({false, true, true});
    // The primary key test needs no database and shows its box first. The lock text then needs the
    // lock's data, which cannot be read, and the general box follows.
    expectBoxes(QString::fromUtf8(kLock) + QStringLiteral(" PK_CADCLI"),
                {{"Erro", kPkText}, kProblemas});
    expectBoxes(QString::fromUtf8(kUniqueDetail), {kProblemas});

    // Nor does a missing year in the ini file reach the caller.
    writeTalvIni(QStringLiteral("[TALV]\r\nCaminho_Base_Dados={T}/dados/\r\n"));
    expectBoxes(QString::fromUtf8(kLock), {kProblemas});
}

} // namespace
