/*
 * Turns errno values into fixed Portuguese texts by searching a constant table, so messages read
 * the same under every locale. textoErroSistema() gives the bare reason, and textoFalhaGravacao()
 * wraps it in a full sentence with the file name.
 */
#include "platform/os/ErroSistema.h"

#include <cerrno>

namespace os {

namespace {

// One row of the table. texto points at a string literal, so it needs no freeing, and its UTF-8
// bytes must be decoded with fromUtf8() to keep the accents.
struct TextoErro
{
    int erro;
    const char* texto; // UTF-8
};

// The errors a file, folder or connection operation may meet. The system's own texts follow the
// process's locale, so they are never shown.
constexpr TextoErro kTextos[] = {
    {EPERM, "operação não permitida"},
    {ENOENT, "arquivo ou pasta não encontrado"},
    {EINTR, "operação interrompida"},
    {EIO, "erro de entrada/saída"},
    {ENXIO, "dispositivo ou endereço inexistente"},
    {EBADF, "descritor de arquivo inválido"},
    {EAGAIN, "recurso temporariamente indisponível"},
    {ENOMEM, "memória insuficiente"},
    {EACCES, "permissão negada"},
    {EFAULT, "endereço inválido"},
    {EBUSY, "dispositivo ou recurso ocupado"},
    {EEXIST, "o arquivo já existe"},
    {EXDEV, "origem e destino estão em sistemas de arquivos diferentes"},
    {ENODEV, "dispositivo inexistente"},
    {ENOTDIR, "não é uma pasta"},
    {EISDIR, "é uma pasta"},
    {EINVAL, "argumento inválido"},
    {ENFILE, "arquivos abertos demais no sistema"},
    {EMFILE, "arquivos abertos demais"},
    {ETXTBSY, "arquivo em uso"},
    {EFBIG, "arquivo grande demais"},
    {ENOSPC, "disco cheio"},
    {ESPIPE, "posicionamento inválido"},
    {EROFS, "sistema de arquivos somente para leitura"},
    {EMLINK, "ligações demais"},
    {EPIPE, "conexão interrompida"},
    {EDEADLK, "impasse de travas evitado"},
    {ENAMETOOLONG, "nome longo demais"},
    {ENOLCK, "nenhuma trava disponível"},
    {ENOSYS, "função não disponível"},
    {ENOTEMPTY, "a pasta não está vazia"},
    {ELOOP, "ligações simbólicas demais (laço)"},
    {EOVERFLOW, "valor grande demais para o tipo"},
    {ENOTSUP, "operação não suportada"},
    {ENOBUFS, "memória de rede insuficiente"},
    {EADDRINUSE, "endereço já em uso"},
    {ENETUNREACH, "rede inacessível"},
    {ECONNRESET, "conexão reiniciada pelo outro lado"},
    {ENOTCONN, "sem conexão"},
    {ETIMEDOUT, "tempo de conexão esgotado"},
    {ECONNREFUSED, "conexão recusada"},
    {EHOSTUNREACH, "servidor inacessível"},
    {ESTALE, "arquivo de rede não está mais disponível"},
    {EDQUOT, "cota de disco excedida"},
    {ECANCELED, "operação cancelada"},
};

} // namespace

// Scans the rows in order and takes the first match; ENOSPC gives "disco cheio". A number without
// a row is still reported, so 9999 gives "erro do sistema 9999" and the cause is not lost.
QString textoErroSistema(int erro)
{
    for (const TextoErro& linha : kTextos)
        if (linha.erro == erro)
            return QString::fromUtf8(linha.texto);
    return QStringLiteral("erro do sistema %1").arg(erro);
}

QString textoFalhaGravacao(const QString& arquivo, int erro)
{
    // Both texts go into a single arg() call, which fills the places in one pass. With chained
    // calls, a file name containing "%2" would have the reason put inside it.
    return QStringLiteral("Não foi possível gravar o arquivo %1: %2.")
        .arg(arquivo, textoErroSistema(erro));
}

} // namespace os
