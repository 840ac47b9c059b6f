#pragma once

#include <QHash>
#include <QString>

#include <optional>

namespace fb {
class Connection;
}

// The entity registry: the row of CADCLI that describes the municipal entity of the exercise,
// the multi-entity test and the entity filter every query of such a database carries.
class TCadCli
{
public:
    TCadCli(fb::Connection& conexao, int db);

    // Reloads the row for another entity number (and sets the entity context) when connected.
    void refreshConnection(int db);
    // Sets the entity context "_DB" of the connection; failures are ignored, as databases
    // without the procedure work unchanged.
    void setContextoDB(fb::Connection& conexao);

    // " [keyword ][alias.]DB = n " for an entity of a multi-entity database, else empty.
    QString FiltraDB(const QString& alias, const QString& tpFiltro);

    QString GetCampo(const QString& campo);
    void SetCampo(const QString& campo, const QString& valor);
    QString RETORNA_PARAMETRO(const QString& modulo, const QString& parametro);
    void FECHA_CDS_PARAMETRO();

    bool EstruturaDB();
    int DB();
    int NROSCRIPT() const { return vNROSCRIPT; }

    QString Exercicio() const { return FExercicio; }
    QString Estado() const { return FEstado; }
    QString CNPJ() const { return FCNPJ; }
    bool SEMXML() const { return FSEMXML; }
    bool CARREGAXML() const { return FCarregaXML; }
    QString CLNT1() const { return FCLNT1; }
    int CICLO_PPA() const { return FCicloPPA; }
    bool CONTROLE_RESERVA() const { return FCONTROLE_RESERVA; }
    QString CIDADE() const { return FCidade; }
    QString ENDERECO() const { return FENDERECO; }
    bool PCASP() const { return FPCASP; }
    QString Cidade_IBGE() const { return FCidade_IBGE; }
    bool GeraOrdemCreditoAutomatico() const { return FOrdcre; }

    QString Empresa();
    QString EmpresaTipo();
    bool Implantado();
    QString TRAVA();
    void setTRAVA(const QString& value);
    QString TRAVADIARIO();
    void setTRAVADIARIO(const QString& value);

private:
    void carregaRegistro();
    void atualizaEstrutura();
    QString leCampoUnico(const QString& sql);
    QString colunaCadcli(const QString& campo);

    fb::Connection& FConexao;
    int FDB;
    int vNROSCRIPT = -1;
    bool FEstruturaDB = false;
    bool FAtualizado = false;
    QString FExercicio, FEstado, FCNPJ, FCLNT1, FCidade, FENDERECO, FCidade_IBGE;
    bool FSEMXML = false, FCONTROLE_RESERVA = false, FPCASP = false, FCarregaXML = false,
         FOrdcre = false;
    int FCicloPPA = 0;
    QString FTRAVA, FTRAVADIARIO;
    std::optional<QHash<QString, QString>> FConfig_TALV; // "MODULO;PARAMETRO" -> VALOR
};

// The filter of the main data module's registry, or empty when there is none yet.
QString filtroDBGlobal(const QString& alias, const QString& tpFiltro);
// The registry filtroDBGlobal uses; set by the main data module.
void setRegistroGlobal(TCadCli* registro);
