// The relation export file: the relations of a tab written to a data packet and read back.

#include "vizid/RelacionamentoContas.h"

#include "platform/dataset/ClientDataSet.h"

#include <QFileInfo>
#include <QHash>

#include <optional>

namespace {

const QString kCampoVIZID = QStringLiteral("CONTA_VIZID_2016");
const QString kCampoConta = QStringLiteral("CODIGO");
// The revenue record a row came from; expense files and older revenue files do not have it.
const QString kCampoFicha = QStringLiteral("FICHA");

ds::FieldDef campoTexto(const QString& nome)
{
    ds::FieldDef def;
    def.name = nome;
    def.size = 30;
    return def;
}

ds::FieldDef campoInteiro(const QString& nome)
{
    ds::FieldDef def;
    def.name = nome;
    def.type = ds::FieldType::Integer;
    return def;
}

// The FICHA a row of the file names, when it names one.
std::optional<int> fichaDaLinha(const ds::ClientDataSet& cdsDADOS)
{
    if (!cdsDADOS.findField(kCampoFicha))
        return std::nullopt;
    bool ok = false;
    const int ficha = cdsDADOS.value(kCampoFicha).toString().trimmed().toInt(&ok);
    return ok ? std::optional<int>(ficha) : std::nullopt;
}

void plana(const QString& mensagem)
{
    ui::messageBox(QString(), mensagem, ui::Icon::None);
}

} // namespace

bool RelacionamentoContas::daConta(const TClientDataSet& cds, const QString& conta) const
{
    return cds.value(campoConta()).toString().compare(conta, Qt::CaseInsensitive) == 0;
}

std::vector<std::optional<int>> RelacionamentoContas::fichasDasLinhas(TClientDataSet& cds,
                                                                      ds::ClientDataSet& arquivo)
{
    std::vector<std::optional<int>> fichas;
    QSet<int> nomeadas;
    for (arquivo.first(); !arquivo.eof(); arquivo.next()) {
        const std::optional<int> ficha = fichaDaLinha(arquivo);
        const bool coloca = ficha && !nomeadas.contains(*ficha) && cds.active() &&
                            cds.locate(kCampoFicha, {*ficha}) &&
                            daConta(cds, arquivo.value(kCampoConta).toString());
        if (coloca)
            nomeadas.insert(*ficha);
        fichas.push_back(coloca ? ficha : std::nullopt);
    }
    return fichas;
}

int RelacionamentoContas::aplicaReceita(TClientDataSet& cds, const QString& conta,
                                        const QString& codigo, int vez, std::optional<int> porFicha,
                                        const QSet<int>& reivindicadas, QSet<int>& tomadas)
{
    const auto fichaAtual = [&cds] { return cds.value(kCampoFicha).toInt(); };
    const auto grava = [&] {
        tomadas.insert(fichaAtual());
        cds.edit();
        cds.setValue(campoCodigo(), codigo);
        cds.post();
        return 1;
    };
    if (porFicha)
        return cds.locate(kCampoFicha, {*porFicha}) ? grava() : 0;
    // The records of exactly that account that no FICHA row claims, in the tab's order (the
    // order the export wrote).
    int livres = 0;
    bool temRegistros = false;
    for (cds.first(); !cds.eof(); cds.next()) {
        if (!daConta(cds, conta))
            continue;
        temRegistros = true;
        if (reivindicadas.contains(fichaAtual()))
            continue;
        if (livres++ == vez)
            return tomadas.contains(fichaAtual()) ? 0 : grava();
    }
    // More rows of the account than free records: the records have theirs already.
    if (temRegistros)
        return 0;
    // An account that only begins records: the first of them still free.
    for (cds.first(); !cds.eof(); cds.next()) {
        if (!cds.value(campoConta()).toString().startsWith(conta, Qt::CaseInsensitive) ||
            reivindicadas.contains(fichaAtual()) || tomadas.contains(fichaAtual()))
            continue;
        return grava();
    }
    return 0;
}

ResultadoRelacionamento RelacionamentoContas::exporta(ExercicioRelacionamento exercicio,
                                                      const QString& arquivo)
{
    const ui::ScopedMessageLog registro;
    ResultadoRelacionamento resultado;
    if (arquivo.isEmpty())
        return resultado;
    resultado.arquivo = arquivo;
    if (!arquivo.toUpper().contains(QStringLiteral(".XML")))
        resultado.arquivo += QStringLiteral(".xml");

    // Revenue rows also carry their record's FICHA, so that a repeated account whose earlier
    // records have no code gives each code back to its own record.
    const bool comFicha = modo_ == ModoRelacionamento::Receita;
    ds::ClientDataSet cdsDADOS;
    cdsDADOS.setName(QStringLiteral("cdsDADOS"));
    cdsDADOS.fieldDefs() = {campoTexto(kCampoVIZID), campoTexto(kCampoConta)};
    if (comFicha)
        cdsDADOS.fieldDefs().push_back(campoInteiro(kCampoFicha));
    cdsDADOS.createDataSet();
    cdsDADOS.saveToFile(resultado.arquivo);

    TClientDataSet& cds = dados(exercicio);
    if (cds.active()) {
        for (cds.first(); !cds.eof(); cds.next()) {
            const QString codigo = cds.value(campoCodigo()).toString();
            if (codigo.isEmpty())
                continue;
            cdsDADOS.append();
            cdsDADOS.setValue(kCampoVIZID, codigo);
            cdsDADOS.setValue(kCampoConta, cds.value(campoConta()));
            if (comFicha)
                cdsDADOS.setValue(kCampoFicha, cds.value(kCampoFicha));
            cdsDADOS.post();
        }
        cds.first();
    }
    cdsDADOS.saveToFile(resultado.arquivo);
    plana(QStringLiteral("Exportado Com Sucesso!"));
    resultado.desfecho = DesfechoRelacionamento::Feito;
    resultado.mensagens = registro.messages();
    return resultado;
}

ResultadoRelacionamento RelacionamentoContas::importa(ExercicioRelacionamento exercicio,
                                                      const QString& arquivo)
{
    const ui::ScopedMessageLog registro;
    ResultadoRelacionamento resultado;
    if (arquivo.isEmpty() || !QFileInfo(arquivo).isFile())
        return resultado;

    ds::ClientDataSet cdsDADOS;
    cdsDADOS.setName(QStringLiteral("cdsDADOS"));
    cdsDADOS.loadFromFile(arquivo);
    // A packet without the two fields raises "Field 'X' not found" before anything changes.
    cdsDADOS.fieldByName(kCampoVIZID);
    cdsDADOS.fieldByName(kCampoConta);
    if (cdsDADOS.isEmpty()) {
        plana(QStringLiteral("Nenhuma Conta Encontrada para Relacionamento no Arquivo!"));
        resultado.desfecho = DesfechoRelacionamento::ArquivoVazio;
        resultado.mensagens = registro.messages();
        return resultado;
    }
    // The codes are judged against the mode's code table.
    if (!carregaTabela()) {
        resultado.desfecho = DesfechoRelacionamento::SemTabela;
        resultado.mensagens = registro.messages();
        return resultado;
    }

    {
        const Espera espera(espera_);
        TClientDataSet& cds = dados(exercicio);
        const bool receita = modo_ == ModoRelacionamento::Receita;
        // A row that names its record's FICHA goes to that record. The other rows of an account
        // (a file without FICHA, or a FICHA that is not a record of the account) go in turn to
        // its records that no FICHA row claims, as the export writes one row per record that
        // has a code. No record takes two rows of the file, so no code is lost.
        const std::vector<std::optional<int>> porFicha =
            receita ? fichasDasLinhas(cds, cdsDADOS) : std::vector<std::optional<int>>();
        QSet<int> reivindicadas;
        for (const std::optional<int>& ficha : porFicha)
            if (ficha)
                reivindicadas.insert(*ficha);
        QSet<int> tomadas;
        QHash<QString, int> vezes;
        size_t linha = 0;
        for (cdsDADOS.first(); !cdsDADOS.eof(); cdsDADOS.next(), ++linha) {
            const QString codigo = cdsDADOS.value(kCampoVIZID).toString();
            const QString conta = cdsDADOS.value(kCampoConta).toString();
            const std::optional<int> ficha = receita ? porFicha[linha] : std::nullopt;
            const int vez = ficha ? 0 : vezes[conta.toUpper()]++;
            // An empty account would match every record; a title or unknown code is no relation.
            const bool aceita =
                !codigo.isEmpty() && !conta.isEmpty() && validade(codigo) == ValidadeCodigo::Valido;
            // Revenue overwrites a record of the account (case ignored); expense fills the
            // categories below it that have no code.
            int alterados = 0;
            if (aceita && cds.active())
                alterados =
                    receita ? aplicaReceita(cds, conta, codigo, vez, ficha, reivindicadas, tomadas)
                            : preencheSubcontas(cds, conta, codigo, false, false, false);
            if (alterados > 0)
                ++resultado.aplicadas;
            else
                ++resultado.recusadas;
        }
        if (cds.active())
            cds.first();
    }
    plana(
        QStringLiteral("Arquivo Importado Com Sucesso!\rContas aplicadas: %1\rContas recusadas: %2")
            .arg(resultado.aplicadas)
            .arg(resultado.recusadas));
    resultado.desfecho = DesfechoRelacionamento::Feito;
    resultado.mensagens = registro.messages();
    return resultado;
}
