#pragma once

#include "data/ClasseCadcli.h"
#include "data/TClientDataSet.h"
#include "data/TFDConnection.h"
#include "data/TFDQuery.h"
#include "data/UTCE_verifica.h"
#include "pcasp/PCASP.h"
#include "platform/dataset/Provider.h"

#include <QString>

#include <functional>
#include <memory>

class TVerificacoesCadastro;

// What the verification object is built with.
struct VerificacaoArgs
{
    QString codEmpresa;   // the company code; empty: no company condition
    QString strConn;      // the accounting database, as its connection names it
    QString strConnPCASP; // the code-table database
    bool utilizaPlanoPadrao = false;
    int db = -1; // the entity number; below 0, no entity filter
};

// The main data module: the three connections (the exercise's accounting database, the next
// exercise's and the code tables), the registry row, the translation object and helpers.
// Creating it connects the accounting database; a fatal start-up failure shows its message and
// ends the program.
class Tdm
{
public:
    Tdm();
    ~Tdm();
    Tdm(const Tdm&) = delete;
    Tdm& operator=(const Tdm&) = delete;

    TFDConnection Conexao;
    TFDConnection ConexaoSeg;
    TFDConnection ConexaoPCASP;

    TFDQuery qrCliente{&Conexao};
    TFDQuery cdsAux{&Conexao};
    TFDQuery qrAtu{&Conexao};
    TFDQuery CdsPCasp{&ConexaoPCASP};

    QString FILTRO_TELA_STN;
    std::shared_ptr<IPCASP> PCASP_OBJ;
    std::unique_ptr<TCadCli> Cadcli;

    // The trimmed VALOR of CONFIG_TALV for the module and parameter; empty without a row.
    QString RETORNA_PARAMETRO(const QString& modulo, const QString& parametro);
    static QString tiraponto(const QString& text);

    // The verification object, created on the first read and kept for the run.
    TVerificacoesCadastro* clVerificacoesCadastro();
    using VerificacaoFactory =
        std::function<std::shared_ptr<TVerificacoesCadastro>(const VerificacaoArgs&)>;
    static void setVerificacaoFactory(VerificacaoFactory factory);

    // State, exercise and PCASP flag of the registry row (qrCliente, opened when closed).
    EntidadeTCE entidadeTCE();

private:
    void ConexaoBeforeConnect(fb::ConnectionParams& params);
    void ConexaoSegBeforeConnect(fb::ConnectionParams& params);
    void ConexaoPCASPBeforeConnect(fb::ConnectionParams& params);

    std::shared_ptr<TVerificacoesCadastro> FVerificacoesCadastro;
};

extern Tdm* dm;

// Session texts of the suite; the user name comes from the main module's authorization.
namespace sessao {
extern QString usuarioId;
extern QString usuarioNome;
extern QString codigoEmpresa;
} // namespace sessao
