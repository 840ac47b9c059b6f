/*
 * Reads the built-in JSON lists into Listas objects and puts a list's rows in writing order. On
 * the first request for a file, listas() passes its bytes to leListas, which checks the structure
 * and builds each row through linha and textos. The result stays in a map shared by the whole
 * process, so later requests get the same object. ordemDeEscrita is a separate step that works on
 * a list already read.
 */
#include "verification/CargaListas.h"

#include <QDir>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

#include <mutex>
#include <stdexcept>

namespace carga {

namespace {

// The ":/" prefix is Qt's resource system, so the lists come from the program itself and not from
// a folder on disk.
const QString kPasta = QStringLiteral(":/cargas");

// Must not return: callers go on to use the value they have just tested, with no other exit.
// toStdString gives UTF-8, which the loads' handlers decode again with fromUtf8.
[[noreturn]] void malFormado(const QString& origem, const QString& onde)
{
    throw std::runtime_error(
        QStringLiteral("Lista de códigos mal formada em %1: %2").arg(origem, onde).toStdString());
}

QStringList textos(const QJsonArray& valores, const QString& origem, const QString& onde)
{
    QStringList campos;
    for (const QJsonValue& v : valores) {
        // toString() would turn a number into an empty text, so a row such as ["1.001", 5] is
        // refused instead of losing a field.
        if (!v.isString())
            malFormado(origem, onde);
        campos << v.toString();
    }
    return campos;
}

Linha linha(const QJsonValue& valor, const QString& origem, const QString& onde)
{
    Linha l;
    if (valor.isArray()) {
        l.campos = textos(valor.toArray(), origem, onde);
        return l;
    }
    if (!valor.isObject())
        malFormado(origem, onde);
    const QJsonObject o = valor.toObject();
    if (!o.value(QLatin1String("campos")).isArray())
        malFormado(origem, onde);
    l.campos = textos(o.value(QLatin1String("campos")).toArray(), origem, onde);
    // A missing bound reads as 0, which vale() takes as no limit. {"campos": [...], "desde": 2023}
    // therefore holds for 2023 and every later year.
    l.desde = o.value(QLatin1String("desde")).toInt(0);
    l.ate = o.value(QLatin1String("ate")).toInt(0);
    return l;
}

} // namespace

// The pointers refer into the caller's list, which must outlive the result and stay unchanged. For
// rows A, B, C with `ultimo` equal to A's code, the order is B, C, A.
std::vector<const Linha*> ordemDeEscrita(const Lista& lista, int exercicio, const QString& ultimo)
{
    std::vector<const Linha*> ordem;
    std::vector<const Linha*> depois;
    for (const Linha& l : lista) {
        if (!l.vale(exercicio))
            continue;
        // Without the empty test, a call with no `ultimo` would move rows with an empty first text
        // to the end.
        if (!ultimo.isEmpty() && l.campo(0) == ultimo)
            depois.push_back(&l);
        else
            ordem.push_back(&l);
    }
    ordem.insert(ordem.end(), depois.begin(), depois.end());
    return ordem;
}

const Lista& Listas::operator[](const QString& nome) const
{
    // The map's own [] would add an empty list under a misspelt name; find lets that case be
    // reported.
    const auto it = listas_.find(nome);
    if (it == listas_.end())
        throw std::out_of_range(
            QStringLiteral("Lista de códigos inexistente: %1").arg(nome).toStdString());
    return it->second;
}

QStringList Listas::nomes() const
{
    QStringList todos;
    for (const auto& [nome, lista] : listas_)
        todos << nome;
    return todos;
}

Listas leListas(const QByteArray& json, const QString& origem)
{
    QJsonParseError erro;
    const QJsonDocument doc = QJsonDocument::fromJson(json, &erro);
    if (doc.isNull())
        malFormado(origem, erro.errorString());
    // A document whose root is an array gives an empty object here, so the next test refuses it
    // too.
    const QJsonValue raiz = doc.object().value(QLatin1String("listas"));
    if (!raiz.isObject())
        malFormado(origem, QStringLiteral("sem o objeto \"listas\""));
    std::map<QString, Lista> listas;
    const QJsonObject objeto = raiz.toObject();
    for (auto it = objeto.begin(); it != objeto.end(); ++it) {
        if (!it.value().isArray())
            malFormado(origem, it.key());
        Lista lista;
        const QJsonArray linhas = it.value().toArray();
        for (int i = 0; i < linhas.size(); ++i)
            lista.push_back(linha(linhas.at(i), origem,
                                  QStringLiteral("%1, linha %2").arg(it.key()).arg(i + 1)));
        listas.emplace(it.key(), std::move(lista));
    }
    return Listas(std::move(listas));
}

const Listas& listas(const QString& arquivo)
{
    static std::mutex guarda;
    static std::map<QString, Listas> lidas;
    // Held during the read as well, so two threads asking for the same file cannot both load it.
    const std::lock_guard<std::mutex> trava(guarda);
    const auto it = lidas.find(arquivo);
    if (it != lidas.end())
        return it->second;
    QFile f(kPasta + QLatin1Char('/') + arquivo + QStringLiteral(".json"));
    if (!f.open(QIODevice::ReadOnly))
        throw std::runtime_error(
            QStringLiteral("Lista de códigos não encontrada: %1").arg(arquivo).toStdString());
    // A reading that throws leaves no entry, so the next request tries again. References handed
    // out stay valid because std::map does not move its elements and none is erased.
    return lidas.emplace(arquivo, leListas(f.readAll(), arquivo)).first->second;
}

QStringList arquivosDeListas()
{
    QStringList nomes;
    for (const QString& f : QDir(kPasta).entryList({QStringLiteral("*.json")}, QDir::Files))
        nomes << f.chopped(5);
    return nomes;
}

} // namespace carga
