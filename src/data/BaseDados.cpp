/*
 * Builds the module's shared data objects and decides, at the moment each connection opens, which
 * database file it uses. The constructor installs one hook per connection; a hook checks the file,
 * then fills in the path and the account. Reading the registry row in the constructor opens the
 * accounting database, so its checks run there, and the translation and registry objects are built
 * only after them. A missing accounting or code-table file ends the program, while a missing
 * next-year file only cancels that connection.
 */
#include "data/BaseDados.h"

#include "data/ConfigPaths.h"
#include "data/Encerramento.h"
#include "data/InstallationSettings.h"
#include "pcasp/PCASPDataAccess.h"
#include "pcasp/UdmPCASP.h"
#include "platform/db/DatabaseTools.h"
#include "platform/ini/IniFile.h"
#include "platform/text/Convert.h"
#include "platform/ui/Dialogs.h"

Tdm* dm = nullptr;

namespace sessao {
QString usuarioId;
QString usuarioNome;
QString codigoEmpresa;
} // namespace sessao

namespace {

const QString kCaptionErro = QStringLiteral("Erro na Base de Dados");
const QString kPCASPFile = QStringLiteral("TCE_PCASP.FDB");

// A local static is built on first use, so a factory can be registered before any Tdm exists and
// regardless of initialization order.
Tdm::VerificacaoFactory& verificacaoFactory()
{
    static Tdm::VerificacaoFactory factory;
    return factory;
}

// The exercise year of section TALV of the suite's ini file.
QString anoDoIni()
{
    const QString folder = getCaminhoIni(QStringLiteral("TALV.INI"));
    const ini::IniFile file(ini::IniFile::findCaseInsensitive(folder, QStringLiteral("TALV.INI")));
    return file.readString(QStringLiteral("TALV"), QStringLiteral("ano"));
}

// The callers go straight on after this call and rely on it not returning; otherwise they would
// connect to a file that failed its check.
[[noreturn]] void erroFatal(const QString& text)
{
    ui::messageBox(kCaptionErro, text, ui::Icon::Error);
    encerraPrograma();
}

// The account every connection of the module uses.
void contaDoModulo(fb::ConnectionParams& params, const QString& database)
{
    params.server.clear(); // a server path carries its host itself ("host:path")
    params.path = database;
    params.user = installation::databaseUser();
    params.password = installation::databasePassword();
    params.role = QStringLiteral("RoleName");
    params.dialect = 3;
}

// The Firebird client answers: the library this module talks through is there.
bool clienteFirebirdDisponivel()
{
    try {
        return fb::clientVersion() > 0;
    } catch (...) {
        return false;
    }
}

} // namespace

Tdm::Tdm()
try {
    // Set first because the connection sources installed below read dm when they are called, which
    // may be while the constructor still runs.
    dm = this;
    for (TFDConnection* connection : {&Conexao, &ConexaoSeg, &ConexaoPCASP})
        connection->setConnectOnUse(true);
    Conexao.setBeforeConnect([this](fb::ConnectionParams& p) { ConexaoBeforeConnect(p); });
    ConexaoSeg.setBeforeConnect([this](fb::ConnectionParams& p) { ConexaoSegBeforeConnect(p); });
    ConexaoPCASP.setBeforeConnect(
        [this](fb::ConnectionParams& p) { ConexaoPCASPBeforeConnect(p); });
    TPCASPDataTALV::setDefaultConnections([] { return dm ? &dm->Conexao : nullptr; },
                                          [] { return dm ? &dm->ConexaoPCASP : nullptr; });
    qrCliente.setSql(QStringLiteral("select * from cadcli"));

    const EntidadeTCE entidade = entidadeTCE();
    PCASP_OBJ =
        TPCASP::Create(entidade.est, entidade.mexer, std::make_shared<TPCASPDataTALV>(), -1);
    // qrCliente stays open after the first read, so this gives the same row. The second object
    // gets its own data access and goes to dmPCASP when that exists; otherwise it is dropped at
    // the end of the constructor.
    const EntidadeTCE outra = entidadeTCE();
    std::shared_ptr<IPCASP> segundo =
        TPCASP::Create(outra.est, outra.mexer, std::make_shared<TPCASPDataTALV>(), -1);
    if (dmPCASP)
        dmPCASP->PCASP_OBJ = std::move(segundo);
    Cadcli = std::make_unique<TCadCli>(Conexao, -1);
    setRegistroGlobal(Cadcli.get());
    setEntityNumberSource([] { return dm && dm->Cadcli ? dm->Cadcli->DB() : -1; });
} catch (...) {
    // A creation that stops leaves no data module behind for the handler that reports it.
    if (dm == this)
        dm = nullptr;
    // The members are already destroyed in this handler, so it touches only the global pointer.
    throw;
}

Tdm::~Tdm()
{
    // The global accessors are cleared before the connections close, so that nothing reaches
    // Cadcli or Conexao through them while the members are destroyed.
    setEntityNumberSource(nullptr);
    setRegistroGlobal(nullptr);
    Conexao.close();
    ConexaoSeg.close();
    if (dm == this)
        dm = nullptr;
}

EntidadeTCE Tdm::entidadeTCE()
{
    if (!qrCliente.active())
        qrCliente.open();
    EntidadeTCE entidade;
    entidade.hasRow = !qrCliente.isEmpty();
    if (entidade.hasRow) {
        entidade.est = qrCliente.value(QStringLiteral("EST")).toString();
        entidade.mexer = qrCliente.value(QStringLiteral("MEXER")).toString();
        entidade.pcasp = qrCliente.value(QStringLiteral("PCASP")).toString();
    }
    return entidade;
}

void Tdm::ConexaoBeforeConnect(fb::ConnectionParams& params)
{
    // The box names, on its second line, the file and what is wrong with it.
    const QString naoEncontrada =
        QStringLiteral("Base de Dados do sistema não encontrada !!! O Sistema será finalizado.");
    // The ini is checked first because its year is part of the file name: year 2024 gives
    // TALV2024.FDB.
    const DatabaseCheck ini = checkTalvIni();
    if (!ini.ok())
        erroFatal(naoEncontrada + QLatin1Char('\r') + ini.description());
    const QString arquivo = QStringLiteral("TALV") + anoDoIni() + QStringLiteral(".FDB");
    const DatabaseCheck banco = checkDatabase(arquivo, QStringLiteral("D"));
    if (!banco.ok())
        erroFatal(naoEncontrada + QLatin1Char('\r') + banco.description());
    contaDoModulo(params, getCaminhoBanco(QStringLiteral("B")) + arquivo);
}

void Tdm::ConexaoSegBeforeConnect(fb::ConnectionParams& params)
{
    const int seguinte = text::toInt32(anoDoIni()) + 1;
    const QString arquivo =
        QStringLiteral("TALV") + QString::number(seguinte) + QStringLiteral(".FDB");
    // Year 2024 looks for TALV2025.FDB. When the test fails, opening is cancelled instead of
    // ending the program, so work on the current year goes on.
    if (!testaConexaoBanco(arquivo, QStringLiteral("DS")))
        throw fb::Cancelled();
    contaDoModulo(params, getCaminhoBanco(QStringLiteral("BS")) + arquivo);
}

void Tdm::ConexaoPCASPBeforeConnect(fb::ConnectionParams& params)
{
    if (!clienteFirebirdDisponivel())
        erroFatal(QStringLiteral(
            "Um arquivo DLL necessário para o correto funcionamento do sistema não foi encontrado "
            "(dbxfb.dlll) !!! \r\rSOLUÇÃO:\rFaça atualização do sistema utilizando o atualizador "
            "automático e marque a opção \"Biblioteca para Conexão Nova\" .\r\rO Sistema será "
            "finalizado."));
    const DatabaseCheck banco = checkDatabase(kPCASPFile, QStringLiteral("TD"));
    if (!banco.ok())
        erroFatal(QStringLiteral("Base de Dados do PCASP (") + kPCASPFile +
                  QStringLiteral(") não encontrada na pasta TABDEF!!! O Sistema será finalizado.") +
                  QLatin1Char('\r') + banco.description());
    contaDoModulo(params, getCaminhoBanco(QStringLiteral("TB")) + kPCASPFile);
}

QString Tdm::RETORNA_PARAMETRO(const QString& modulo, const QString& parametro)
{
    // The table is read anew on each call through objects local to it, unlike TCadCli's version,
    // which caches the values and filters by entity.
    TFDQuery SQLConfig_TALV(&Conexao);
    ds::Provider DspConfig_TALV(SQLConfig_TALV);
    TClientDataSet CdsConfig_TALV;
    CdsConfig_TALV.setProvider(&DspConfig_TALV);
    CdsConfig_TALV.setCommandText(QStringLiteral("SELECT * FROM CONFIG_TALV"));
    CdsConfig_TALV.open();
    QString valor;
    if (CdsConfig_TALV.locate(QStringLiteral("MODULO;PARAMETRO"), {modulo, parametro}))
        valor = CdsConfig_TALV.value(QStringLiteral("VALOR")).toString().trimmed();
    CdsConfig_TALV.close();
    return valor;
}

QString Tdm::tiraponto(const QString& text)
{
    // remove works in place, hence the copy; "1.1.2" becomes "112".
    return QString(text).remove(QLatin1Char('.'));
}

TVerificacoesCadastro* Tdm::clVerificacoesCadastro()
{
    // Nothing is kept while no factory is set, so the next call after a null result tries again.
    // Once built, the object was given the company and paths of that moment; a later change of the
    // session company does not rebuild it.
    if (!FVerificacoesCadastro && verificacaoFactory()) {
        const bool padrao =
            dmPCASP && dmPCASP->PCASP_OBJ && dmPCASP->PCASP_OBJ->UtilizaPlanoPadrao();
        VerificacaoArgs args;
        args.codEmpresa = sessao::codigoEmpresa;
        args.strConn = Conexao.params().path;
        args.strConnPCASP = ConexaoPCASP.params().path;
        args.utilizaPlanoPadrao = padrao;
        args.db = -1;
        FVerificacoesCadastro = verificacaoFactory()(args);
    }
    return FVerificacoesCadastro.get();
}

void Tdm::setVerificacaoFactory(VerificacaoFactory factory)
{
    verificacaoFactory() = std::move(factory);
}
