// The relation export file: the relations of a tab written to a data packet and read back.

#include "vizid/RelacionamentoContas.h"

#include "platform/dataset/ClientDataSet.h"
#include "platform/dataset/DatabaseError.h"
#include "vizid/AtribuicaoImportacao.h"

#include <QFileInfo>

#include <optional>
#include <vector>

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

// The current row of the file relates its account to a code of the table. An empty account would
// match every record; a title or unknown code is no relation.
bool ehRelacao(const RelacionamentoContas& rel, const ds::ClientDataSet& cdsDADOS)
{
    const QString codigo = cdsDADOS.value(kCampoVIZID).toString();
    return !codigo.isEmpty() && !cdsDADOS.value(kCampoConta).toString().isEmpty() &&
           rel.validade(codigo) == ValidadeCodigo::Valido;
}

void plana(const QString& mensagem)
{
    ui::messageBox(QString(), mensagem, ui::Icon::None);
}

// The data packet in its file; a write that fails is a warning with the system's reason, as a PDF
// that cannot be written is.
bool grava(ds::ClientDataSet& cdsDADOS, ResultadoRelacionamento& resultado)
{
    try {
        cdsDADOS.saveToFile(resultado.arquivo);
        return true;
    } catch (const ds::ErroGravacao& e) {
        resultado.erro = e.message();
        resultado.desfecho = DesfechoRelacionamento::NaoGravado;
        ui::failureBox(QStringLiteral("Atenção"), e.message());
        return false;
    }
}

} // namespace

void RelacionamentoContas::importaReceita(TClientDataSet& cds, ds::ClientDataSet& cdsDADOS,
                                          ResultadoRelacionamento& resultado)
{
    std::vector<RegistroImportacao> registros;
    if (cds.active())
        for (cds.first(); !cds.eof(); cds.next())
            registros.push_back(
                {cds.value(kCampoFicha).toInt(), cds.value(campoConta()).toString()});

    std::vector<LinhaImportacao> linhas;
    std::vector<QString> codigos; // the code of each row of linhas
    for (cdsDADOS.first(); !cdsDADOS.eof(); cdsDADOS.next()) {
        if (!ehRelacao(*this, cdsDADOS)) {
            ++resultado.recusadas;
            continue;
        }
        linhas.push_back({cdsDADOS.value(kCampoConta).toString(), fichaDaLinha(cdsDADOS)});
        codigos.push_back(cdsDADOS.value(kCampoVIZID).toString());
    }

    // Each code goes to the record by its place in the tab: a FICHA may be listed more than once,
    // and locating it would put two rows on one record. Writing the code moves no record.
    const std::vector<std::optional<std::size_t>> destinos = atribuiRegistros(registros, linhas);
    for (std::size_t l = 0; l < linhas.size(); ++l) {
        if (!destinos[l]) {
            ++resultado.recusadas;
            continue;
        }
        cds.setRecNo(static_cast<int>(*destinos[l]) + 1);
        cds.edit();
        cds.setValue(campoCodigo(), codigos[l]);
        cds.post();
        ++resultado.aplicadas;
    }
}

void RelacionamentoContas::importaDespesa(TClientDataSet& cds, ds::ClientDataSet& cdsDADOS,
                                          ResultadoRelacionamento& resultado)
{
    for (cdsDADOS.first(); !cdsDADOS.eof(); cdsDADOS.next()) {
        const bool preencheu = ehRelacao(*this, cdsDADOS) && cds.active() &&
                               preencheSubcontas(cds, cdsDADOS.value(kCampoConta).toString(),
                                                 cdsDADOS.value(kCampoVIZID).toString()) > 0;
        ++(preencheu ? resultado.aplicadas : resultado.recusadas);
    }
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
    if (!grava(cdsDADOS, resultado)) {
        resultado.mensagens = registro.messages();
        return resultado;
    }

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
    if (!grava(cdsDADOS, resultado)) {
        resultado.mensagens = registro.messages();
        return resultado;
    }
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
        if (modo_ == ModoRelacionamento::Receita)
            importaReceita(cds, cdsDADOS, resultado);
        else
            importaDespesa(cds, cdsDADOS, resultado);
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
