/*
 * Checks the decision about what a user is told for a failure, without showing any box. A failure
 * is wrapped in an exception pointer, classificaExcecao sorts it by its class, and
 * escolheTratamento returns the caption, icon, text and kind of reconnect. Tables of cases cover
 * the rules that look at the message and those that look at the Firebird code; a scratch database
 * then supplies genuine engine errors for the same route. The last test checks that connection
 * parameters are masked before display.
 */
#include "data/TratamentoExcecao.h"
#include "common/AppException.h"
#include "data/Encerramento.h"
#include "platform/dataset/DatabaseError.h"
#include "platform/db/Connection.h"
#include "platform/db/Statement.h"
#include "platform/ini/Settings.h"
#include "platform/text/Convert.h"
#include "support/QtPrinters.h"
#include "support/TestDatabases.h"

#include <QFile>

#include <gtest/gtest.h>

namespace {

// The kinds of failure the module raises; Layer is an fb::Error with a code when one is given.
enum class Kind { InterBase, Layer, Dataset, Conversion, App, Std, NonStd, Abort, Cancelled };

// Builds the failure without throwing it. The pointer holds exactly the class named in each case,
// and that matters because the class decides which rules apply to the message.
std::exception_ptr raise(Kind kind, long code, const QString& message)
{
    switch (kind) {
    case Kind::InterBase:
        // The two classes that carry a code take their arguments in opposite order: code first
        // here, message first in fb::Error.
        return std::make_exception_ptr(EIBInterBaseError(code, message));
    case Kind::Layer:
        return std::make_exception_ptr(fb::Error(message, code));
    case Kind::Dataset:
        return std::make_exception_ptr(ds::DatabaseError(message));
    case Kind::Conversion:
        return std::make_exception_ptr(text::ConversionError(message));
    case Kind::App:
        return std::make_exception_ptr(AppException(message));
    case Kind::Std:
        // The standard exception holds bytes, so accented text travels as UTF-8.
        return std::make_exception_ptr(std::runtime_error(message.toStdString()));
    case Kind::NonStd:
        // An int has no message to ask for, so the one passed in is dropped and the handler has to
        // manage without any text.
        return std::make_exception_ptr(42);
    case Kind::Abort:
        return std::make_exception_ptr(ds::Abort());
    case Kind::Cancelled:
        // Leaves the switch for the return below, which also gives the function a result for a
        // value outside the enumeration.
        break;
    }
    return std::make_exception_ptr(fb::Cancelled());
}

// Runs both steps in the order the tests need: classification first, then the choice that depends
// on it.
Tratamento choose(Kind kind, long code, const QString& message)
{
    return escolheTratamento(classificaExcecao(raise(kind, code, message)));
}

const char* const kAtencao = "Atenção";
const char* const kEstrutura = "ERRO DE ESTRUTURA";
constexpr auto kInfo = ui::Icon::Information;

// (class, code, message) -> (caption, icon, text, reconnect); a null caption: nothing shown.
struct HandlerCase
{
    const char* name;
    Kind kind;
    const char* message;
    const char* caption;
    ui::Icon icon;
    const char* text;
    // Defaults to no reconnect, so only the rows about a lost connection name one.
    Reconexao reconexao = Reconexao::Nenhuma;
};

// The test framework finds this overload through the argument's namespace and prints the case's
// name instead of its bytes. The instantiations below give no name generator, so their tests are
// numbered and this output tells which row failed.
void PrintTo(const HandlerCase& c, std::ostream* os)
{
    *os << c.name;
}

class HandlerTexts : public testing::TestWithParam<HandlerCase>
{
};

TEST_P(HandlerTexts, ChooseTheFixedText)
{
    const HandlerCase& c = GetParam();
    // The code is 0 for every row, so the result rests on the class and the message alone.
    const Tratamento t = choose(c.kind, 0, QString::fromUtf8(c.message));
    // Fatal on purpose: if the decision to show a box is wrong, comparing its caption and text
    // says nothing more.
    ASSERT_EQ(t.mostra, c.caption != nullptr);
    // Only a failure of the InterBase class can end as a code without text, and no row of these
    // tables uses that class.
    EXPECT_FALSE(t.codigoSemTexto);
    if (!c.caption)
        return;
    EXPECT_EQ(t.caption, QString::fromUtf8(c.caption));
    EXPECT_EQ(t.icon, c.icon);
    EXPECT_EQ(t.texto, QString::fromUtf8(c.text));
    EXPECT_EQ(t.reconexao, c.reconexao);
}

const char* const kRefresh = "\rAtualize a estrutura dos arquivos!!!\rComo: \"Módulo Principal\"- "
                             "Menu \"Utilitarios\"-\"Atualização da Base de Dados\" !!!\r\r";

// Several texts are built from pieces of the message. In "cdsCliente: Field 'NOME' not found" the
// table is what precedes the colon and the field is what stands between the quotes; without a
// colon the table stays empty, and without a closing quote the rest of the message is the field. A
// range message for 150 with limits 0 and 100 gives <150%>, <0> and <100%>, with the percent sign
// for any field. "Key violation" gets the warning icon only as the whole message. An empty message
// shows nothing.
INSTANTIATE_TEST_SUITE_P(
    DatasetMessages, HandlerTexts,
    testing::Values(
        HandlerCase{"FieldNotFound", Kind::Dataset, "cdsCliente: Field 'NOME' not found",
                    kEstrutura, kInfo,
                    "O Campo \"NOME\" não foi encontrado na tabela cdsCliente!! \rAtualize a "
                    "estrutura dos arquivos!!!\rComo: \"Módulo Principal\"- Menu "
                    "\"Utilitarios\"-\"Atualização da Base de Dados\" !!!\r\rCaso a atualização "
                    "não resolver o problema, atualize a \"Definição das tabelas\"-\"TABDEF\" "
                    "pelo \"ATUALIZADOR AUTOMÁTICO\" ou pela internet no site."},
        HandlerCase{"FieldNotFoundWithoutTableNorClosingQuote", Kind::Dataset,
                    "Field 'NOME NOT FOUND", kEstrutura, kInfo,
                    "O Campo \"NOME NOT FOUND\" não foi encontrado na tabela !! \rAtualize a "
                    "estrutura dos arquivos!!!\rComo: \"Módulo Principal\"- Menu "
                    "\"Utilitarios\"-\"Atualização da Base de Dados\" !!!\r\rCaso a atualização "
                    "não resolver o problema, atualize a \"Definição das tabelas\"-\"TABDEF\" "
                    "pelo \"ATUALIZADOR AUTOMÁTICO\" ou pela internet no site."},
        HandlerCase{"FieldOfAnotherType", Kind::Dataset,
                    "cdsCliente: Field 'MEXER' is not of the expected type", kEstrutura, kInfo,
                    "O Tipo do Campo \"MEXER\" foi modificado !!  \rAtualize a estrutura dos "
                    "arquivos!!!\rEntre no \"Módulo Principal\"- Menu \"Utilitarios\"-\"Correção "
                    "da Base de Dados\" - \"Correção da Estrutura\"!!!\r\rCaso a atualização não "
                    "resolver o problema, atualize a \"Definição das tabelas\" pela internet no "
                    "site."},
        HandlerCase{"KeyViolationExactly", Kind::Dataset, "Key violation", kAtencao,
                    ui::Icon::Warning,
                    "Não foi possível inserir este Registro. Violação de Chave!!"},
        HandlerCase{"KeyViolationInALongerText", Kind::Dataset, "cdsX: Key violation.", kAtencao,
                    kInfo,
                    "Violação de chave primária! Código já existe! Verifique! \rcdsX: Key "
                    "violation."},
        HandlerCase{"MasterHasDetails", Kind::Dataset,
                    "Master has detail records. Cannot delete or modify.", kAtencao, kInfo,
                    "Não é possivel deletar este registro.\rEstá sendo utilizado em outro(s) "
                    "cadastro(s).\r\rVerifique e tente novamente..."},
        HandlerCase{"InvalidDate", Kind::Dataset, "'31/02/2025' is not a valid date", kAtencao,
                    kInfo, "Data inválida, favor redigitá-la."},
        HandlerCase{"RequiredField", Kind::Dataset, "Field 'CODIGO' must have a value", kAtencao,
                    kInfo, "O Campo 'CODIGO' deve ser preenchido!!"},
        HandlerCase{"RecordLocked", Kind::Dataset, "Record locked by another user", kAtencao, kInfo,
                    "Acesso ao registro foi negado.\r\rO mesmo esta em uso por outro "
                    "usuário.\r\rVerifique, ou tente mais tarde."},
        HandlerCase{"RecordDeleted", Kind::Dataset, "Record/Key deleted", kAtencao, kInfo,
                    "Este registro foi excluído por outro usuário!!"},
        HandlerCase{"FieldValueRequired", Kind::Dataset, "Field value required. Field: NOME",
                    kAtencao, kInfo, "O Campo NOME deve ser preenchido!!"},
        HandlerCase{"ClosedDataset", Kind::Dataset,
                    "Cannot perform this operation on a closed dataset", kAtencao, kInfo,
                    "Um Arquivo utilizado por esta janela não está Aberto!!"},
        HandlerCase{"NoPrinter", Kind::Std, "There is no default printer currently selected",
                    kAtencao, kInfo,
                    "O seguinte erro ocorreu...\rErro:There is no default "
                    "printer currently selected"},
        HandlerCase{"NoPrinterFromADataset", Kind::Dataset,
                    "There is no default printer currently selected", kAtencao, kInfo,
                    "ATENÇÃO! Não existe impressora instala ou definida como padrão."},
        HandlerCase{"TableDoesNotExist", Kind::Dataset, "Table does not exist. File: CADX.DB",
                    kAtencao, kInfo, "O Arquivo não existe. -> CADX.DB"},
        HandlerCase{"NotInEditMode", Kind::Dataset, "Dataset not in edit or insert mode", kAtencao,
                    kInfo, "O Arquivo não está em modo edição ou inserção!!"},
        HandlerCase{"DisabledWindow", Kind::Dataset, "Cannot focus a disabled or invisible window",
                    kAtencao, kInfo, "Não é possível focar uma janela invisível ou inexistente!!"},
        HandlerCase{"EmptyDataset", Kind::Dataset,
                    "Cannot perform this operation on an empty dataset", kAtencao, kInfo,
                    "Operação inválida em uma tabela vazia!!"},
        HandlerCase{"CircularLinks", Kind::Dataset, "Circular datalinks are not allowed", kAtencao,
                    kInfo, "Ocorreu um Circular Datalink!!"},
        HandlerCase{"InvalidFloat", Kind::Dataset, "'1,2,3' is not a valid floating point value",
                    kAtencao, kInfo, "Número inválido favor redigitá-lo!"},
        HandlerCase{"InvalidInput", Kind::Dataset, "Invalid input value.  Use escape key", kAtencao,
                    kInfo,
                    "Conteúdo do campo informado Inválido!! Após [Ok], Pressione [Esc] para "
                    "retornar o conteúdo anterior"},
        HandlerCase{"RangePercConsumo", Kind::Dataset,
                    "150 is not a valid value for field 'PercConsumo'. The allowed range is 0 to "
                    "100",
                    kAtencao, kInfo,
                    "O Valor Informado de: <150%> é Inválido!!  O Valor do Campo  <Percentual de "
                    "Consumo>  deve estar entre  <0>  e  <100%>"},
        HandlerCase{"RangePercPerda", Kind::Dataset,
                    "-1 is not a valid value for field 'PercPerda'. The allowed range is 0 to 50",
                    kAtencao, kInfo,
                    "O Valor Informado de: <-1%> é Inválido!!  O Valor do Campo  <Percentual da "
                    "Perda>  deve estar entre  <0>  e  <50%>"},
        HandlerCase{"RangeOtherField", Kind::Dataset,
                    "7 is not a valid value for field 'Qtde'. The allowed range is 1 to 5",
                    kAtencao, kInfo,
                    "O Valor Informado de: <7%> é Inválido!!  O Valor do Campo  <Qtde>  deve "
                    "estar entre  <1>  e  <5%>"},
        HandlerCase{"ConnectionLostShowsTheParameters", Kind::Dataset,
                    "unable to Complete network request to host \"srv\"", kAtencao, kInfo,
                    "FALHA DE CONEXÃO. TENTE NOVAMENTE!!unable to Complete network request to "
                    "host \"srv\"",
                    Reconexao::ComParametros},
        HandlerCase{"AnyOtherText", Kind::Dataset, "cdsX: Missing data provider or data packet",
                    kAtencao, kInfo, "cdsX: Missing data provider or data packet"},
        HandlerCase{"EmptyText", Kind::Dataset, "", nullptr, kInfo, ""}));

// Failures of the database layer have two rules of their own. A vendor library message, matched in
// any case, gets the error icon, while the same words from a dataset are shown as they are. A lost
// connection asks for Direta, where datasets and the module's own exceptions ask for
// ComParametros. Text that matches nothing is shown without a prefix.
INSTANTIATE_TEST_SUITE_P(
    DataAccessLayer, HandlerTexts,
    testing::Values(
        HandlerCase{"VendorLibraryAnyCase", Kind::Layer,
                    "Cannot LOAD vendor library [fbclient.dll]: wrong Architecture", kAtencao,
                    ui::Icon::Error,
                    "DLL de conexão “FBCLIENT.DLL” do Firebird instalado no servidor deve ser de "
                    "mesma versão e 32 bits (x86).\r\rCannot LOAD vendor library [fbclient.dll]: "
                    "wrong Architecture"},
        HandlerCase{"VendorLibraryOnlyForTheLayer", Kind::Dataset,
                    "cannot load vendor library: architecture", kAtencao, kInfo,
                    "cannot load vendor library: architecture"},
        HandlerCase{"ConnectionLostReconnectsAtOnce", Kind::Layer,
                    "Unable to complete network request", kAtencao, kInfo,
                    "FALHA DE CONEXÃO. TENTE NOVAMENTE!!Unable to complete network request",
                    Reconexao::Direta},
        HandlerCase{"ParameterNotFound", Kind::Layer, "Parâmetro 'X' não encontrado", kAtencao,
                    kInfo, "Parâmetro 'X' não encontrado"}));

INSTANTIATE_TEST_SUITE_P(
    OtherClasses, HandlerTexts,
    testing::Values(
        HandlerCase{"Conversion", Kind::Conversion, "'abc' is not a valid integer value", kAtencao,
                    kInfo,
                    "Data ou Número Inválido.\r Verifique se os dados digitados estão dentro da "
                    "faixa permitida! O seguinte Erro Ocorreu:'abc' is not a valid integer value"},
        HandlerCase{"ConversionOfADate", Kind::Conversion, "'x' is not a valid date", kAtencao,
                    kInfo,
                    "Data ou Número Inválido.\r Verifique se os dados digitados estão dentro da "
                    "faixa permitida! O seguinte Erro Ocorreu:'x' is not a valid date"},
        HandlerCase{"TableUnknown", Kind::Std, "Table unknown\nCADX\nAt line 1", kEstrutura, kInfo,
                    "A Tabela \"CADX\" não foi encontrada no banco de dados !! \rAtualize a "
                    "estrutura dos arquivos!!!\rComo: \"Módulo Principal\"- Menu "
                    "\"Utilitarios\"-\"Atualização da Base de Dados\" !!!\r\rCaso a atualização "
                    "não resolver o problema, atualize a \"Definição das tabelas\"-\"TABDEF\" "
                    "pelo atualizador automático ou pela internet no site. "},
        HandlerCase{"ColumnUnknown", Kind::Std, "Column unknown\nA.NOME\nAt line 1", kEstrutura,
                    kInfo,
                    "O Campo \"A.NOME\" não foi encontrado na tabela !! \rAtualize a estrutura "
                    "dos arquivos!!!\rComo: \"Módulo Principal\"- Menu "
                    "\"Utilitarios\"-\"Atualização da Base de Dados\" !!!\r\rCaso a atualização "
                    "não resolver o problema, atualize a \"Definição das tabelas\"-\"TABDEF\" "
                    "através do módulo \"atualizador automático via internet\" ou pelo site."},
        HandlerCase{"ConnectionLost", Kind::App, "UNABLE TO COMPLETE the request", kAtencao, kInfo,
                    "FALHA DE CONEXÃO. TENTE NOVAMENTE!!UNABLE TO COMPLETE the request",
                    Reconexao::ComParametros},
        HandlerCase{"ModuleFailure", Kind::App, "Não é possível criar o diretório: /x", kAtencao,
                    kInfo, "O seguinte erro ocorreu...\rErro:Não é possível criar o diretório: /x"},
        HandlerCase{"EmptyMessage", Kind::Std, "", kAtencao, kInfo,
                    "O seguinte erro ocorreu...\rErro:"},
        HandlerCase{"NotAStandardException", Kind::NonStd, "", kAtencao, kInfo,
                    "O seguinte erro ocorreu...\rErro:"},
        HandlerCase{"SilentAbort", Kind::Abort, "", nullptr, kInfo, ""},
        HandlerCase{"DeclinedConnection", Kind::Cancelled, "", nullptr, kInfo, ""}));

TEST(HandlerTexts, TheEndOfTheProgramIsNoFailure)
{
    // The request to end the program passes through classification as an exception, so it still
    // reaches whoever must stop the program and is not turned into a box.
    EXPECT_THROW(classificaExcecao(std::make_exception_ptr(ProgramaEncerrado{3})),
                 ProgramaEncerrado);
}

// Every code of the Firebird table, and the message where the text takes it.
TEST(FirebirdCodes, EachCodeHasItsText)
{
    const struct
    {
        long code;
        const char* text;
        // Where this is true the message follows the text directly, with nothing put between them:
        // "Internal ERROR. " becomes "Internal ERROR. mensagem do servidor".
        bool withMessage;
    } rows[] = {
        {335544321, "Expressão numérica inválida ou string truncada. Contate Suporte", false},
        {335544324, "Endereço inválido para o Banco de dados. Conexão não está Ativa", true},
        {335544346, "Tabelas de Sistema Corrompidas", false},
        {335544363, "Operação inválida. Transação inválida ou Nula. Reinicie o Computador ", false},
        {335544375,
         "O Serviço do Interbase está desligado.\rCausas prováveis:\r(*) O Interbase Server não "
         "foi instalado\r(*) O Interbase Server foi desinstalado do Servidor\r(*) O Serviço do "
         "Interbase Server não está sendo ativado na inicalização do Windows\rdigite CTRL+ALT+DEL "
         "Verifique se o serviço INTERBASE SERVER está ativo",
         false},
        {335544402, "Internal ERROR. ", true},
        {335544415, "Internal ERROR. ", true},
        {335544451,
         "A atualização atual conflita com outro processo na rede\rO Registro pode estar sendo "
         "atualizado por outro Usuário",
         false},
        {335544466,
         "Este registro não pode ser excluído porque\rExistem outros que dependem dele e que não "
         "foram excluídos",
         false},
        {335544472,
         "Você não tem Acesso ao Banco de Dados. Erro de Acesso, contate o Administrador", true},
        {335544517, "Exceção encontrata no banco de dados. ", true},
        {335544531, "Voce não pode entrar com um Registro NULO.", false},
        {335544665, "Chave Primária já existente. Regitro não pode ser duplicado", false},
        {335544676, "Falta de Memória no Servidor Interbase", false},
        {335544706, "O Nome do Servidor não foi Encontrado ", true},
        {335544721, "O servidor de rede selecionado no SetupServer não foi encontrado ", true},
        {335544722, "Erro na Conexão de Rede Local ", true},
        {335544726, "Erro Lendo dados da Conexão. Contate o Adminstrador da Rede", false},
        {335544741,
         "Base de Dados está fora do ar. Favor entrar\rem contato com o responsável pela rede na "
         "\rlocalidade selecionada ou tente mais tarde.",
         false},
        {335544751, "O Protocolo de Rede informado na Conexão com o servidor Interbase é Inválido",
         false},
        {335544753, "Usuário Já Existente no Interbase", false},
        {335544754, "Erro Adicionando Usuário", false},
        {335544755, "Erro Modificando dados do Usuário", false},
        {335544756, "Erro deletando Usuário do Servidor Interbase", false},
    };
    // Matches none of the message rules and occurs in no text of the table, so its presence in a
    // result can only come from being appended.
    const QString message = QStringLiteral("mensagem do servidor");
    for (const auto& row : rows) {
        const Tratamento t = choose(Kind::InterBase, row.code, message);
        // Stops at the first code that shows no box; the checks after it let the loop go on, and
        // the code in their output tells the rows apart.
        ASSERT_TRUE(t.mostra) << row.code;
        EXPECT_EQ(t.caption, QStringLiteral("Atenção")) << row.code;
        EXPECT_EQ(t.icon, ui::Icon::Information) << row.code;
        EXPECT_EQ(t.texto, QString::fromUtf8(row.text) + (row.withMessage ? message : QString()))
            << row.code;
        // Holds for the network codes too, such as 335544721: the code table supplies only a text,
        // and reconnecting belongs to the message rules.
        EXPECT_EQ(t.reconexao, Reconexao::Nenhuma) << row.code;
    }
}

TEST(FirebirdCodes, ACodeWithoutTextShowsNothing)
{
    // 335544752 lies between two codes of the table; the message chains do not run either.
    for (long code : {335544752L, 335544569L, 335544345L}) {
        // This message would produce a box if the message rules ran, so an unshown result proves
        // that they were skipped for the InterBase class.
        const Tratamento t = choose(Kind::InterBase, code, QStringLiteral("Key violation"));
        EXPECT_FALSE(t.mostra) << code;
        // The flag sets this silence apart from that of Abort or Cancelled, which also show
        // nothing but leave it false.
        EXPECT_TRUE(t.codigoSemTexto) << code;
    }
}

// Only the InterBase class reads the code table: a database-layer failure with the same code
// runs the message chain, and a code the table lacks still shows its message.
TEST(FirebirdCodes, OnlyTheInterBaseClassReadsTheTable)
{
    // Code and message are the same for both classes below, so any difference in the result comes
    // from the class.
    const QString keyViolation = QStringLiteral("Key violation");
    // This code's text does not take the message, so "Key violation" does not appear in it.
    EXPECT_EQ(choose(Kind::InterBase, 335544665, keyViolation).texto,
              QStringLiteral("Chave Primária já existente. Regitro não pode ser duplicado"));

    // The code is in the table but is ignored here, and the message matches as a whole.
    const Tratamento layer = choose(Kind::Layer, 335544665, keyViolation);
    EXPECT_EQ(layer.texto,
              QStringLiteral("Não foi possível inserir este Registro. Violação de Chave!!"));
    // The icon confirms the route: the code table gives Information, the exact key violation gives
    // Warning.
    EXPECT_EQ(layer.icon, ui::Icon::Warning);

    // The same code that shows nothing for the InterBase class. Here the message, which matches no
    // rule, becomes the text.
    const Tratamento withoutText = choose(Kind::Layer, 335544752, QStringLiteral("mensagem"));
    EXPECT_TRUE(withoutText.mostra);
    EXPECT_FALSE(withoutText.codigoSemTexto);
    EXPECT_EQ(withoutText.texto, QStringLiteral("mensagem"));
}

TEST(FirebirdCodes, CorruptionNamesTheSupportContact)
{
    testsupport::ScratchFolder folder;
    QFile settings(folder.file(QStringLiteral("vizid.ini")));
    ASSERT_TRUE(settings.open(QIODevice::WriteOnly));
    settings.write("[VIZID]\r\nContatoSuporte=suporte@exemplo.org (31) 3333-0000\r\n");
    // Closing writes out what is still buffered, so it has to happen before the settings are read
    // from the file.
    settings.close();
    // The settings file is chosen for the whole process, not for one object, so it must be set
    // before the treatment is chosen and changed again afterwards.
    ini::Settings::useFile(settings.fileName());
    const Tratamento t = choose(Kind::InterBase, 335544404, QStringLiteral("ignorada"));
    // Points the settings at a file that was not created, so later tests do not pick up this
    // contact or depend on a folder that goes away with this test.
    ini::Settings::useFile(folder.file(QStringLiteral("none.ini")));
    // The contact is appended to the fixed text exactly as the settings file has it, and the
    // message given with the code is left out.
    EXPECT_EQ(t.texto, QStringLiteral("Foi detecado corrupção no Banco de Dados.\r Anote o módulo "
                                      "que está operando e contate suporte@exemplo.org (31) "
                                      "3333-0000"));
}

// What the engine itself raises takes the database layer's route whatever its code: the message
// itself, or for a server that does not answer the connection failure and the reconnect. The
// same codes as the InterBase class reach the texts of the code table.
TEST(EngineFailures, TakeTheMessageChainWhateverTheirCode)
{
    testsupport::ScratchFolder folder;
    // Declared after the folder and so destroyed before it: the connection is gone by the time the
    // folder is.
    fb::Connection db(testsupport::embedded(
        testsupport::createEmptyDatabase(folder.path(), QStringLiteral("E.FDB"))));
    db.open();
    // The order counts: FILHO refers to PAI, so PAI has to exist first. The exception created last
    // is raised by one of the cases.
    for (const char* ddl :
         {"create table PAI (ID integer not null primary key)",
          "create table FILHO (ID integer not null primary key, PAI integer, constraint FK_FILHO "
          "foreign key (PAI) references PAI (ID))",
          "create exception E_RECUSA 'Lançamento recusado'"})
        fb::Statement(db, QString::fromUtf8(ddl)).execute();
    // The parent row must be there before the child that refers to it. Together they set up two
    // failures: inserting PAI 1 again breaks the primary key, and deleting it breaks FK_FILHO.
    fb::Statement(db, QStringLiteral("insert into PAI values (1)")).execute();
    fb::Statement(db, QStringLiteral("insert into FILHO values (1, 1)")).execute();

    // Runs one statement that is meant to fail and hands back its error as a value, so the loop
    // can use it after the statement is gone and wrap it again itself.
    auto failureOf = [&](const char* sql) -> fb::Error {
        try {
            fb::Statement st(db, QString::fromUtf8(sql), fb::Statement::Raw);
            st.execute();
            // A select may fail only when its row is computed, as the truncating cast does, so a
            // statement that returns rows is also fetched once.
            if (st.returnsRows())
                st.fetch();
        } catch (const fb::Error& e) {
            return e;
        }
        // Records the failure without leaving the lambda, which must still return something. The
        // empty error below then also fails the check on the expected word.
        ADD_FAILURE() << sql << " did not fail";
        return fb::Error(QString());
    };
    const struct
    {
        const char* sql;
        const char* mentions; // a word of the engine's message
        // Only the start of the code table's text, because for the user exception the message is
        // appended to it.
        const char* tableText;
    } cases[] = {
        {"insert into PAI values (1)", "PRIMARY or UNIQUE KEY",
         "Chave Primária já existente. Regitro não pode ser duplicado"},
        {"delete from PAI", "FK_FILHO",
         "Este registro não pode ser excluído porque\rExistem outros que dependem dele e que não "
         "foram excluídos"},
        {"select cast('abc' as varchar(1)) from rdb$database", "truncation",
         "Expressão numérica inválida ou string truncada. Contate Suporte"},
        {"execute block as begin exception E_RECUSA; end", "Lançamento recusado",
         "Exceção encontrata no banco de dados. "},
    };
    for (const auto& c : cases) {
        const fb::Error error = failureOf(c.sql);
        // Makes sure the statement failed for the intended reason before its treatment is judged.
        EXPECT_TRUE(error.message().contains(QString::fromUtf8(c.mentions))) << error.message();
        // The new pointer holds a plain fb::Error, so the failure is classified as one of the
        // database layer even though it carries a code.
        const Tratamento t = escolheTratamento(classificaExcecao(std::make_exception_ptr(error)));
        ASSERT_TRUE(t.mostra) << c.sql << " code " << error.gdscode();
        EXPECT_EQ(t.caption, QStringLiteral("Atenção")) << c.sql;
        EXPECT_EQ(t.icon, ui::Icon::Information) << c.sql;
        // The engine's message stands alone, without the prefix that standard and module
        // exceptions get.
        EXPECT_EQ(t.texto, error.message()) << c.sql;
        EXPECT_EQ(t.reconexao, Reconexao::Nenhuma) << c.sql;
        // The same code and message in the InterBase class reach the code table instead. This also
        // ties the numbers the engine really reports to the texts listed for them.
        EXPECT_TRUE(choose(Kind::InterBase, error.gdscode(), error.message())
                        .texto.startsWith(QString::fromUtf8(c.tableText)))
            << c.sql << " code " << error.gdscode();
    }

    // A server that does not answer.
    fb::ConnectionParams unreachable = testsupport::embedded(folder.file(QStringLiteral("E.FDB")));
    // Naming a server and a port makes the connection go over the network instead of opening the
    // file directly. The test relies on nothing listening on port 1 and says so if something does.
    unreachable.server = QStringLiteral("127.0.0.1");
    unreachable.port = 1;
    fb::Connection remote(unreachable);
    try {
        remote.open();
        FAIL() << "port 1 answered";
    } catch (const fb::Error& e) {
        // This code has a text in the table, yet the next checks expect the connection failure,
        // because for this class the message decides.
        EXPECT_EQ(e.gdscode(), 335544721L) << e.message();
        // The current exception is available only while this handler runs, so the classification
        // has to happen inside it.
        const Tratamento t = escolheTratamento(classificaExcecao(std::current_exception()));
        EXPECT_EQ(t.texto, QStringLiteral("FALHA DE CONEXÃO. TENTE NOVAMENTE!!") + e.message());
        // The layer's own error asks for the direct reconnect; the same message from a dataset
        // would ask for ComParametros.
        EXPECT_EQ(t.reconexao, Reconexao::Direta);
    }
}

TEST(ConnectionParameters, NeverShowTheAccount)
{
    fb::ConnectionParams params;
    params.server = QStringLiteral("srv01");
    // One folder bears the user's name, so masking the user's line alone would still show the
    // account through the path.
    params.path = QStringLiteral("/dados/MNHAWMO1/ARQ2025/TALV2025.FDB");
    params.user = QStringLiteral("MNHAWMO1");
    params.password = QStringLiteral("s3nh@");
    params.role = QStringLiteral("RoleName");
    // The folder, the user and the password come out as equally long rows of stars, although the
    // values differ in length, so the mask does not give the length away. Server, file name and
    // role stay readable.
    EXPECT_EQ(parametrosMascarados(params),
              QStringLiteral("DriverID=FB\r\nDatabase=srv01:/dados/***********/ARQ2025/"
                             "TALV2025.FDB\r\nUser_Name=***********\r\nPassword=***********\r\n"
                             "RoleName=RoleName\r\nSQLDialect=3"));

    // An empty password is masked all the same.
    params.password.clear();
    // Both values are empty now, and the stars still appear, so the text does not tell whether an
    // account was given.
    params.user.clear();
    const QString text = parametrosMascarados(params);
    // The line breaks on both sides tie the check to the whole line, so extra characters around
    // the stars would fail it.
    EXPECT_TRUE(text.contains(QStringLiteral("\r\nUser_Name=***********\r\n")));
    EXPECT_TRUE(text.contains(QStringLiteral("\r\nPassword=***********\r\n")));
}

} // namespace
