/*
 * Decides how the application answers a caught failure: with a message box, a line on standard
 * error, a reconnect or nothing. classificaExcecao reduces the exception to a class, a code and a
 * message; escolheTratamento then looks up InterBase failures by code and the others in chains of
 * text rules, where the first match decides. Some rules build their text by cutting names out of
 * the English message at fixed offsets, so they depend on its exact wording. Nothing here shows a
 * box or touches the connection: TfrmAppException acts on the returned Tratamento.
 */
#include "data/TratamentoExcecao.h"

#include "data/InstallationSettings.h"

#include "data/Encerramento.h"
#include "platform/dataset/DatabaseError.h"
#include "platform/db/Connection.h"
#include "platform/db/Error.h"
#include "platform/ini/Settings.h"
#include "platform/text/Convert.h"

#include <QStringList>

#include <algorithm>
#include <limits>
#include <span>

namespace {

// Constant pointers, so that the constexpr rule tables below can use them as captions.
const char* const kAtencao = "Atenção";
const char* const kErroEstrutura = "ERRO DE ESTRUTURA";
const QString kMascara = QStringLiteral("***********");

// Needed for the accented literals: QLatin1String would turn each accented letter into two
// characters.
QString utf8(const char* text)
{
    return QString::fromUtf8(text);
}

// --- text helpers with 1-based positions, as the messages are measured --------------------

// Upper- or lower-casing that touches only the letters a to z.
QString asciiUpper(QString text)
{
    // Letters are replaced one for one, so a position found in the result also holds in the
    // original; colunaDesconhecida relies on this when it searches the upper-cased copy and cuts
    // from the message itself.
    for (QChar& c : text)
        if (c >= u'a' && c <= u'z')
            c = QChar(c.unicode() - u'a' + u'A');
    return text;
}

QString asciiLower(QString text)
{
    for (QChar& c : text)
        if (c >= u'A' && c <= u'Z')
            c = QChar(c.unicode() - u'A' + u'a');
    return text;
}

// Position of the first occurrence, 1-based; 0 when absent.
int pos(const char* word, const QString& text)
{
    return static_cast<int>(text.indexOf(utf8(word))) + 1;
}

// Up to `count` characters from position `index`; an index before the first character starts at
// the first, a negative count gives an empty text.
QString copy(const QString& text, int index, int count)
{
    // On "abcdef", index 3 and count 2 give "cd". An index past the end is clamped to the size and
    // gives an empty text.
    const int start = std::clamp(index - 1, 0, static_cast<int>(text.size()));
    if (count <= 0)
        return QString();
    return text.mid(start, count);
}

QString copyToEnd(const QString& text, int index)
{
    // mid() stops at the end of the text, so the largest int stands for "all the rest".
    return copy(text, index, std::numeric_limits<int>::max());
}

// The characters from position `index` up to, not including, `stop` (or the end), at most
// `limit` of them.
QString collect(const QString& text, int index, QChar stop,
                int limit = std::numeric_limits<int>::max())
{
    QString out;
    for (int i = std::max(index, 1); i <= text.size() && out.size() < limit; ++i) {
        if (text[i - 1] == stop)
            break;
        out += text[i - 1];
    }
    return out;
}

// --- texts built from the message -----------------------------------------------------------

QString atualizeEstrutura(const char* comoAtualizar, const char* aposProblema)
{
    return QStringLiteral("\rAtualize a estrutura dos arquivos!!!\r") + utf8(comoAtualizar) +
           QStringLiteral("\r\r") + utf8(aposProblema);
}

// "cds: Field 'X' not found": the table is the text before "Field" less two characters, the
// field the text between the apostrophes.
QString tabelaDoCampo(const QString& m)
{
    // In "cds: Field 'X' not found" p is 6, so the first 3 characters, "cds", are kept. With p
    // below 4 nothing stands before the two separator characters and the table name is empty.
    const int p = pos("Field", m);
    return p < 4 ? QString() : copy(m, 1, p - 3);
}

QString nomeDoCampo(const QString& m)
{
    // The 7 skips "Field" with its blank and apostrophe: in "cds: Field 'X' not found" the word is
    // at 6 and the name starts at 13.
    return collect(m, pos("Field", m) + 7, QLatin1Char('\''));
}

QString campoNaoEncontrado(const QString& m)
{
    return QStringLiteral("O Campo \"") + nomeDoCampo(m) +
           utf8("\" não foi encontrado na tabela ") + tabelaDoCampo(m) + QStringLiteral("!! ") +
           atualizeEstrutura("Como: \"Módulo Principal\"- Menu \"Utilitarios\"-\"Atualização da "
                             "Base de Dados\" !!!",
                             "Caso a atualização não resolver o problema, atualize a \"Definição "
                             "das tabelas\"-\"TABDEF\" pelo \"ATUALIZADOR AUTOMÁTICO\" ou pela "
                             "internet no site.");
}

QString tipoModificado(const QString& m)
{
    return QStringLiteral("O Tipo do Campo \"") + nomeDoCampo(m) +
           QStringLiteral("\" foi modificado !!  ") +
           atualizeEstrutura("Entre no \"Módulo Principal\"- Menu \"Utilitarios\"-\"Correção da "
                             "Base de Dados\" - \"Correção da Estrutura\"!!!",
                             "Caso a atualização não resolver o problema, atualize a \"Definição "
                             "das tabelas\" pela internet no site.");
}

// "Field 'X' must have a value": the name as the message quotes it.
QString deveTerValor(const QString& m)
{
    // The message must start with "Field". In "Field 'X' must have a value" the phrase is at 11,
    // so 3 characters from position 7 are taken: 'X' with its apostrophes.
    return QStringLiteral("O Campo ") + copy(m, 7, pos("must have a value", m) - 8) +
           QStringLiteral(" deve ser preenchido!!");
}

QString valorRequerido(const QString& m)
{
    const int r = pos("Field:", m);
    return QStringLiteral("O Campo ") + copy(m, r + 7, r + 27) +
           QStringLiteral(" deve ser preenchido!!");
}

QString tabelaNaoExiste(const QString& m)
{
    // The 6 skips "File:" and the blank after it; the rest of the message is shown as the file
    // name.
    return utf8("O Arquivo não existe. -> ") + copyToEnd(m, pos("File:", m) + 6);
}

// Display names of the fields a range message may name.
struct NomeCampo
{
    const char* campo;
    const char* nome;
};
// Matched by exact spelling; a field not listed here is shown under the name in the message.
constexpr NomeCampo kNomesCampos[] = {
    {"PercConsumo", "Percentual de Consumo"},
    {"PercPerda", "Percentual da Perda"},
};

// "150 is not a valid value for field 'PercConsumo'. The allowed range is 0 to 100".
QString faixaPermitida(const QString& m)
{
    // For the message above, a is 5, b is 51 and c is 74. The name starts at 5 + 32 = 37 and runs
    // for 51 - 5 - 35 = 11 characters, "PercConsumo", shown as "Percentual de Consumo". The lower
    // limit is the 3 characters from 71, trimmed to "0"; the upper one is the text from 76,
    // trimmed to "100". The offsets count the fixed English words, quotes and blanks, so a change
    // in that wording moves them all.
    const int a = pos("is not a valid value for field", m);
    const int b = pos("The allowed range is", m);
    const int c = pos("to", m);
    QString campo = copy(m, a + 32, b - a - 35).trimmed();
    for (const NomeCampo& nome : kNomesCampos)
        if (campo == QLatin1String(nome.campo))
            campo = utf8(nome.nome);
    return QStringLiteral("O Valor Informado de: <") + copy(m, 1, a - 1).trimmed() +
           utf8("%> é Inválido!!  O Valor do Campo  <") + campo +
           QStringLiteral(">  deve estar entre  <") + copy(m, b + 20, c - b - 20).trimmed() +
           QStringLiteral(">  e  <") + copyToEnd(m, c + 2).trimmed() + QStringLiteral("%>");
}

// "Table unknown\nX\n...": the name starts at the 15th character.
QString tabelaDesconhecida(const QString& m)
{
    return QStringLiteral("A Tabela \"") + collect(m, 15, QLatin1Char('\n')) +
           utf8("\" não foi encontrada no banco de dados !! ") +
           atualizeEstrutura("Como: \"Módulo Principal\"- Menu \"Utilitarios\"-\"Atualização da "
                             "Base de Dados\" !!!",
                             "Caso a atualização não resolver o problema, atualize a \"Definição "
                             "das tabelas\"-\"TABDEF\" pelo atualizador automático ou pela "
                             "internet no site. ");
}

QString colunaDesconhecida(const QString& m)
{
    // The 8 skips "UNKNOWN" and the line feed after it: in "Column unknown\nX\n" the word is at 8
    // and the name starts at 16, ending before the next line feed.
    const int u = pos("UNKNOWN", asciiUpper(m));
    return QStringLiteral("O Campo \"") + collect(m, u + 8, QLatin1Char('\n'), 19999) +
           utf8("\" não foi encontrado na tabela !! ") +
           atualizeEstrutura("Como: \"Módulo Principal\"- Menu \"Utilitarios\"-\"Atualização da "
                             "Base de Dados\" !!!",
                             "Caso a atualização não resolver o problema, atualize a \"Definição "
                             "das tabelas\"-\"TABDEF\" através do módulo \"atualizador automático "
                             "via internet\" ou pelo site.");
}

// --- message rules ----------------------------------------------------------------------------

enum class Teste {
    Contem,           // the message contains the word (case-sensitive)
    Igual,            // the whole message is the word
    ContemMaiusculas, // the upper-cased message contains the (upper-case) word
    CampoE,           // contains "Field" and, upper-cased, the word
    MinusculasAmbas,  // the lower-cased message contains both words
    NaoVazia,         // any message but an empty one
    // Matches even an empty message, so a chain that ends with it always gives an answer.
    Sempre,
};

// One test on the message and the answer it leads to. When monta is set it builds the whole text,
// and texto and comMensagem are not used. Omitted members keep their defaults, so a plain rule
// gives an "Atenção" box with the information icon and no reconnect.
struct RegraMensagem
{
    Teste teste;
    const char* palavra = "";
    const char* texto = "";                     // the fixed text, or the part before the message
    QString (*monta)(const QString&) = nullptr; // builds the whole text instead
    bool comMensagem = false;                   // the message follows the fixed text
    const char* caption = kAtencao;
    ui::Icon icon = ui::Icon::Information;
    // Only asks for a reconnect; the failure's class decides in kClasses which kind it is.
    bool reconecta = false;
    // The second word, read by MinusculasAmbas alone.
    const char* palavra2 = "";
};

// Only the message changes case; the rule's word is compared as written. It must therefore be
// upper case for ContemMaiusculas and CampoE and lower case for MinusculasAmbas, or the rule can
// never match. "Field" in CampoE is tested on the message as it came.
bool aplica(const RegraMensagem& regra, const QString& m)
{
    const QString palavra = utf8(regra.palavra);
    switch (regra.teste) {
    case Teste::Contem:
        return m.contains(palavra);
    case Teste::Igual:
        return m == palavra;
    case Teste::ContemMaiusculas:
        return asciiUpper(m).contains(palavra);
    case Teste::CampoE:
        return m.contains(QLatin1String("Field")) && asciiUpper(m).contains(palavra);
    case Teste::MinusculasAmbas:
        return asciiLower(m).contains(palavra) && asciiLower(m).contains(utf8(regra.palavra2));
    case Teste::NaoVazia:
        return !m.isEmpty();
    case Teste::Sempre:
        return true;
    }
    return false;
}

// The data-access layer's own failure: first the client-library test.
constexpr RegraMensagem kBibliotecaCliente[] = {
    {.teste = Teste::MinusculasAmbas,
     .palavra = "cannot load vendor library",
     .texto = "DLL de conexão “FBCLIENT.DLL” do Firebird instalado no servidor deve ser de mesma "
              "versão e 32 bits (x86).\r\r",
     .comMensagem = true,
     .icon = ui::Icon::Error,
     .palavra2 = "architecture"},
};

// The words of the datasets' and the data-access layer's messages.
constexpr RegraMensagem kCadeiaBanco[] = {
    {.teste = Teste::CampoE,
     .palavra = "NOT FOUND",
     .monta = campoNaoEncontrado,
     .caption = kErroEstrutura},
    {.teste = Teste::CampoE,
     .palavra = "IS NOT OF THE EXPECTED TYPE",
     .monta = tipoModificado,
     .caption = kErroEstrutura},
    {.teste = Teste::Igual,
     .palavra = "Key violation",
     .texto = "Não foi possível inserir este Registro. Violação de Chave!!",
     .icon = ui::Icon::Warning},
    {.teste = Teste::Igual,
     .palavra = "Master has detail records. Cannot delete or modify.",
     .texto = "Não é possivel deletar este registro.\rEstá sendo utilizado em outro(s) "
              "cadastro(s).\r\rVerifique e tente novamente..."},
    {.teste = Teste::Contem,
     .palavra = "a valid date",
     .texto = "Data inválida, favor redigitá-la."},
    {.teste = Teste::Contem, .palavra = "must have a value", .monta = deveTerValor},
    {.teste = Teste::Contem,
     .palavra = "Record locked by another user",
     .texto = "Acesso ao registro foi negado.\r\rO mesmo esta em uso por outro usuário.\r\r"
              "Verifique, ou tente mais tarde."},
    {.teste = Teste::Igual,
     .palavra = "Record/Key deleted",
     .texto = "Este registro foi excluído por outro usuário!!"},
    {.teste = Teste::Contem, .palavra = "Field value required", .monta = valorRequerido},
    {.teste = Teste::Igual,
     .palavra = "Cannot perform this operation on a closed dataset",
     .texto = "Um Arquivo utilizado por esta janela não está Aberto!!"},
    {.teste = Teste::Contem,
     .palavra = "There is no default printer currently selected",
     .texto = "ATENÇÃO! Não existe impressora instala ou definida como padrão."},
    {.teste = Teste::Contem, .palavra = "Table does not exist", .monta = tabelaNaoExiste},
    {.teste = Teste::Contem,
     .palavra = "Dataset not in edit or insert mode",
     .texto = "O Arquivo não está em modo edição ou inserção!!"},
    {.teste = Teste::Contem,
     .palavra = "Cannot focus a disable",
     .texto = "Não é possível focar uma janela invisível ou inexistente!!"},
    {.teste = Teste::Contem,
     .palavra = "empty dataset",
     .texto = "Operação inválida em uma tabela vazia!!"},
    {.teste = Teste::Contem,
     .palavra = "Circular datalinks are not",
     .texto = "Ocorreu um Circular Datalink!!"},
    {.teste = Teste::Contem,
     .palavra = "is not a valid floating point",
     .texto = "Número inválido favor redigitá-lo!"},
    {.teste = Teste::Contem,
     .palavra = "Key violation",
     .texto = "Violação de chave primária! Código já existe! Verifique! \r",
     .comMensagem = true},
    {.teste = Teste::Contem,
     .palavra = "Invalid input value.",
     .texto = "Conteúdo do campo informado Inválido!! Após [Ok], Pressione [Esc] para retornar o "
              "conteúdo anterior"},
    {.teste = Teste::Contem, .palavra = "is not a valid value for field", .monta = faixaPermitida},
    {.teste = Teste::ContemMaiusculas,
     .palavra = "UNABLE TO COMPLETE",
     .texto = "FALHA DE CONEXÃO. TENTE NOVAMENTE!!",
     .comMensagem = true,
     .reconecta = true},
    {.teste = Teste::NaoVazia, .comMensagem = true},
};

// A single catch-all: every conversion failure gets this text followed by its own message.
constexpr RegraMensagem kConversao[] = {
    {.teste = Teste::Sempre,
     .texto = "Data ou Número Inválido.\r Verifique se os dados digitados estão dentro da faixa "
              "permitida! O seguinte Erro Ocorreu:",
     .comMensagem = true},
};

// Any other failure.
constexpr RegraMensagem kCadeiaFinal[] = {
    {.teste = Teste::ContemMaiusculas,
     .palavra = "TABLE UNKNOWN",
     .monta = tabelaDesconhecida,
     .caption = kErroEstrutura},
    {.teste = Teste::ContemMaiusculas,
     .palavra = "COLUMN UNKNOWN",
     .monta = colunaDesconhecida,
     .caption = kErroEstrutura},
    {.teste = Teste::ContemMaiusculas,
     .palavra = "UNABLE TO COMPLETE",
     .texto = "FALHA DE CONEXÃO. TENTE NOVAMENTE!!",
     .comMensagem = true,
     .reconecta = true},
    {.teste = Teste::Sempre, .texto = "O seguinte erro ocorreu...\rErro:", .comMensagem = true},
};

// Which chains a class runs, in order, and how its reconnect is done.
struct RegraClasse
{
    ClasseExcecao classe;
    // Tested before cadeia, so its rules win over the shared ones; empty where a class needs none.
    std::span<const RegraMensagem> antes;
    std::span<const RegraMensagem> cadeia;
    Reconexao reconexao;
};

// Ignorada and InterBase need no row, since escolheTratamento answers them before it reads this
// table. Direta reconnects at once, while ComParametros makes TfrmAppException show the masked
// connection parameters first. The same "UNABLE TO COMPLETE" rule of kCadeiaBanco thus reconnects
// differently for AcessoDados and Dataset.
constexpr RegraClasse kClasses[] = {
    {ClasseExcecao::AcessoDados, kBibliotecaCliente, kCadeiaBanco, Reconexao::Direta},
    {ClasseExcecao::Dataset, {}, kCadeiaBanco, Reconexao::ComParametros},
    {ClasseExcecao::Conversao, {}, kConversao, Reconexao::Nenhuma},
    {ClasseExcecao::Outra, {}, kCadeiaFinal, Reconexao::ComParametros},
};

Tratamento resposta(const RegraMensagem& regra, const QString& m, Reconexao reconexao)
{
    Tratamento t;
    t.mostra = true;
    t.caption = utf8(regra.caption);
    t.icon = regra.icon;
    if (regra.monta)
        t.texto = regra.monta(m);
    else
        t.texto = utf8(regra.texto) + (regra.comMensagem ? m : QString());
    // Without the rule's flag the reconnect stays at its default, whatever the class would allow.
    if (regra.reconecta)
        t.reconexao = reconexao;
    return t;
}

// --- Firebird error codes ---------------------------------------------------------------------

enum class Anexo { Nada, Mensagem, ContatoSuporte };

// The fixed text for one engine code, with what is to be added after it.
struct TextoCodigo
{
    long codigo;
    const char* texto;
    Anexo anexo = Anexo::Nada;
};

// trataErroIB searches from the top and stops at the first row with the code, so a second row for
// the same code would never be used; the order has no other effect.
constexpr TextoCodigo kCodigos[] = {
    {335544321, "Expressão numérica inválida ou string truncada. Contate Suporte"},
    {335544324, "Endereço inválido para o Banco de dados. Conexão não está Ativa", Anexo::Mensagem},
    {335544346, "Tabelas de Sistema Corrompidas"},
    {335544363, "Operação inválida. Transação inválida ou Nula. Reinicie o Computador "},
    {335544375,
     "O Serviço do Interbase está desligado.\rCausas prováveis:\r(*) O Interbase Server não foi "
     "instalado\r(*) O Interbase Server foi desinstalado do Servidor\r(*) O Serviço do Interbase "
     "Server não está sendo ativado na inicalização do Windows\rdigite CTRL+ALT+DEL Verifique se o "
     "serviço INTERBASE SERVER está ativo"},
    {335544402, "Internal ERROR. ", Anexo::Mensagem},
    {335544404,
     "Foi detecado corrupção no Banco de Dados.\r Anote o módulo que está operando e contate ",
     Anexo::ContatoSuporte},
    {335544415, "Internal ERROR. ", Anexo::Mensagem},
    {335544451, "A atualização atual conflita com outro processo na rede\rO Registro pode estar "
                "sendo atualizado por outro Usuário"},
    {335544466, "Este registro não pode ser excluído porque\rExistem outros que dependem dele e "
                "que não foram excluídos"},
    {335544472, "Você não tem Acesso ao Banco de Dados. Erro de Acesso, contate o Administrador",
     Anexo::Mensagem},
    {335544517, "Exceção encontrata no banco de dados. ", Anexo::Mensagem},
    {335544531, "Voce não pode entrar com um Registro NULO."},
    {335544665, "Chave Primária já existente. Regitro não pode ser duplicado"},
    {335544676, "Falta de Memória no Servidor Interbase"},
    {335544706, "O Nome do Servidor não foi Encontrado ", Anexo::Mensagem},
    {335544721, "O servidor de rede selecionado no SetupServer não foi encontrado ",
     Anexo::Mensagem},
    {335544722, "Erro na Conexão de Rede Local ", Anexo::Mensagem},
    {335544726, "Erro Lendo dados da Conexão. Contate o Adminstrador da Rede"},
    {335544741, "Base de Dados está fora do ar. Favor entrar\rem contato com o responsável pela "
                "rede na \rlocalidade selecionada ou tente mais tarde."},
    {335544751, "O Protocolo de Rede informado na Conexão com o servidor Interbase é Inválido"},
    {335544753, "Usuário Já Existente no Interbase"},
    {335544754, "Erro Adicionando Usuário"},
    {335544755, "Erro Modificando dados do Usuário"},
    {335544756, "Erro deletando Usuário do Servidor Interbase"},
};

} // namespace

// Rethrows the failure to sort it by type. C++ takes the first handler that fits, so a type must
// stay above its bases: with std::exception moved up, the classes derived from it would all end as
// Outra and lose their own rules.
Excecao classificaExcecao(std::exception_ptr falha)
{
    // std::rethrow_exception must not be given a null pointer.
    if (!falha)
        return {ClasseExcecao::Ignorada, 0, QString()};
    try {
        std::rethrow_exception(falha);
    } catch (const ProgramaEncerrado&) {
        // The end of the program is not a failure to report: it passes through here, and
        // AppException lets it through too.
        throw;
    } catch (const EIBInterBaseError& e) {
        return {ClasseExcecao::InterBase, e.IBErrorCode(), e.Message()};
    } catch (const ds::Abort&) {
        // A deliberate abort, like a cancelled operation below, becomes Ignorada, for which no
        // rule is looked up.
        return {ClasseExcecao::Ignorada, 0, QString()};
    } catch (const fb::Cancelled&) {
        return {ClasseExcecao::Ignorada, 0, QString()};
    } catch (const fb::Error& e) {
        // Every engine failure, whatever its code: unknown tables and columns, validation and
        // update conflicts show their own message, and a lost server reconnects.
        return {ClasseExcecao::AcessoDados, e.gdscode(), e.message()};
    } catch (const ds::DatabaseError& e) {
        return {ClasseExcecao::Dataset, 0, e.message()};
    } catch (const text::ConversionError& e) {
        return {ClasseExcecao::Conversao, 0, e.message()};
    } catch (const std::exception& e) {
        return {ClasseExcecao::Outra, 0, QString::fromUtf8(e.what())};
    } catch (...) {
        // Nothing is known about the object, so the message is empty; the last rule of
        // kCadeiaFinal still matches and shows its fixed text alone.
        return {ClasseExcecao::Outra, 0, QString()};
    }
}

Tratamento escolheTratamento(const Excecao& excecao)
{
    if (excecao.classe == ClasseExcecao::Ignorada)
        return {};
    if (excecao.classe == ClasseExcecao::InterBase)
        return trataErroIB(excecao.codigo, excecao.mensagem);
    // Conversao and Outra end in a Sempre rule and always return from inside this loop. The chain
    // of AcessoDados and Dataset ends in NaoVazia, so an empty message falls through to the
    // default answer.
    for (const RegraClasse& classe : kClasses) {
        if (classe.classe != excecao.classe)
            continue;
        // The first matching rule wins, so exact or special tests must come before broad ones.
        // "Key violation" alone gets the warning of the Igual rule; "Key violation: X" fails that
        // test and reaches the later Contem rule, which adds the message. A catch-all moved up
        // would hide the rules after it.
        for (std::span<const RegraMensagem> cadeia : {classe.antes, classe.cadeia})
            for (const RegraMensagem& regra : cadeia)
                if (aplica(regra, excecao.mensagem))
                    return resposta(regra, excecao.mensagem, classe.reconexao);
    }
    return {}; // an empty message that no test matched
}

// Chooses by code alone; the message is only ever appended. No row asks for a reconnect, unlike
// the text rules.
Tratamento trataErroIB(long codigo, const QString& mensagem)
{
    Tratamento t;
    for (const TextoCodigo& linha : kCodigos) {
        if (linha.codigo != codigo)
            continue;
        t.mostra = true;
        t.caption = utf8(kAtencao);
        t.texto = utf8(linha.texto);
        // Such texts end where the addition begins: the one for 335544404 ends in "contate " and
        // is completed by the support contact.
        if (linha.anexo == Anexo::Mensagem)
            t.texto += mensagem;
        else if (linha.anexo == Anexo::ContatoSuporte)
            t.texto += installation::supportContact();
        return t;
    }
    // For a code without a row AppException writes the code and the message to standard error, so
    // the failure leaves a trace even without a text to show.
    t.codigoSemTexto = true;
    return t;
}

// Builds the Name=value lines that are shown in a box before a ComParametros reconnect. User and
// password are entered as the mask from the start, and the loop then covers them inside the other
// values too.
QString parametrosMascarados(const fb::ConnectionParams& params)
{
    struct Parametro
    {
        const char* nome;
        QString valor;
    };
    const Parametro parametros[] = {
        {"DriverID", QStringLiteral("FB")},
        {"Database", params.databaseString()},
        {"User_Name", kMascara},
        {"Password", kMascara},
        {"RoleName", params.role},
        {"SQLDialect", QString::number(params.dialect)},
    };
    QStringList linhas;
    for (const Parametro& parametro : parametros) {
        QString valor = parametro.valor;
        // The account may also stand inside another value (a path named after the user).
        for (const QString& segredo : {params.password, params.user})
            if (!segredo.isEmpty())
                valor.replace(segredo, kMascara);
        linhas.append(QLatin1String(parametro.nome) + QLatin1Char('=') + valor);
    }
    return linhas.join(QStringLiteral("\r\n"));
}
