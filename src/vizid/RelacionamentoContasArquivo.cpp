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

int RelacionamentoContas::aplicaReceita(TClientDataSet& cds, const QString& conta,
                                        const QString& codigo, int vez, std::optional<int> ficha)
{
    // The record the row came from, when it still holds that account.
    if (ficha && cds.locate(kCampoFicha, {*ficha}) &&
        cds.value(campoConta()).toString().compare(conta, Qt::CaseInsensitive) == 0) {
        cds.edit();
        cds.setValue(campoCodigo(), codigo);
        cds.post();
        return 1;
    }
    // The records of exactly that account, in the tab's order (the order the export wrote).
    int iguais = 0;
    for (cds.first(); !cds.eof(); cds.next()) {
        if (cds.value(campoConta()).toString().compare(conta, Qt::CaseInsensitive) != 0)
            continue;
        if (iguais++ == vez) {
            cds.edit();
            cds.setValue(campoCodigo(), codigo);
            cds.post();
            return 1;
        }
    }
    // More rows of the account than records: the records have theirs already.
    if (iguais > 0)
        return 0;
    // An account that only begins records: the first of them.
    return preencheSubcontas(cds, conta, codigo, true, true, true);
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
        // A row that names its record's FICHA goes to that record. Otherwise (a file without
        // FICHA, or a FICHA that is not a record of the account) the n-th row of an account
        // goes to its n-th record, as the export writes one row per record that has a code.
        QHash<QString, int> vezes;
        for (cdsDADOS.first(); !cdsDADOS.eof(); cdsDADOS.next()) {
            const QString codigo = cdsDADOS.value(kCampoVIZID).toString();
            const QString conta = cdsDADOS.value(kCampoConta).toString();
            const int vez = vezes[conta.toUpper()]++;
            // An empty account would match every record; a title or unknown code is no relation.
            const bool aceita =
                !codigo.isEmpty() && !conta.isEmpty() && validade(codigo) == ValidadeCodigo::Valido;
            // Revenue overwrites a record of the account (case ignored); expense fills the
            // categories below it that have no code.
            int alterados = 0;
            if (aceita && cds.active())
                alterados = receita ? aplicaReceita(cds, conta, codigo, vez, fichaDaLinha(cdsDADOS))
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
