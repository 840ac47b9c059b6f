#include "platform/os/ErroSistema.h"
#include "platform/os/ArquivoInteiro.h"
#include "platform/os/Interrompida.h"
#include "support/TempDir.h"

#include <QDir>
#include <QFile>

#include <gtest/gtest.h>

#include <algorithm>
#include <cerrno>
#include <clocale>
#include <cstring>
#include <string>

#include <unistd.h>

namespace {

// The process's locale for the length of a test: the system's own texts follow it, ours do not.
class Locale
{
public:
    explicit Locale(const char* nome)
        : anterior_(std::setlocale(LC_ALL, nullptr)), vale_(std::setlocale(LC_ALL, nome) != nullptr)
    {
    }
    ~Locale() { std::setlocale(LC_ALL, anterior_.c_str()); }
    bool vale() const { return vale_; }

private:
    std::string anterior_;
    bool vale_;
};

struct Caso
{
    int erro;
    const char* texto;
};

// The errors a user meets on a folder or a file, its lock or its size, as the messages say them.
constexpr Caso kCasos[] = {
    {EACCES, "permissão negada"},
    {EPERM, "operação não permitida"},
    {ENOSPC, "disco cheio"},
    {EROFS, "sistema de arquivos somente para leitura"},
    {EIO, "erro de entrada/saída"},
    {ENOENT, "arquivo ou pasta não encontrado"},
    {ENOTDIR, "não é uma pasta"},
    {EISDIR, "é uma pasta"},
    {EBUSY, "dispositivo ou recurso ocupado"},
    {EMFILE, "arquivos abertos demais"},
    {EEXIST, "o arquivo já existe"},
    {ENOTEMPTY, "a pasta não está vazia"},
    {EXDEV, "origem e destino estão em sistemas de arquivos diferentes"},
    {ENAMETOOLONG, "nome longo demais"},
    {ELOOP, "ligações simbólicas demais (laço)"},
    {EDQUOT, "cota de disco excedida"},
    {EFBIG, "arquivo grande demais"},
    {ETXTBSY, "arquivo em uso"},
    {EWOULDBLOCK, "recurso temporariamente indisponível"},
    {ENOLCK, "nenhuma trava disponível"},
    // A folder or a server on another machine.
    {ESTALE, "arquivo de rede não está mais disponível"},
    {ETIMEDOUT, "tempo de conexão esgotado"},
    {ECONNREFUSED, "conexão recusada"},
    {EHOSTUNREACH, "servidor inacessível"},
};

TEST(TextoErroSistema, SaysTheErrorInPortugueseWhateverTheLocale)
{
    for (const char* nome : {"C", "en_US.UTF-8", "pt_BR.UTF-8"}) {
        const Locale locale(nome);
        if (!locale.vale())
            continue;
        for (const Caso& caso : kCasos) {
            SCOPED_TRACE(std::string(nome) + ": " + caso.texto);
            EXPECT_EQ(os::textoErroSistema(caso.erro), QString::fromUtf8(caso.texto));
        }
    }
}

TEST(TextoErroSistema, AnUnknownNumberIsNamed)
{
    EXPECT_EQ(os::textoErroSistema(9999), QStringLiteral("erro do sistema 9999"));
    EXPECT_EQ(os::textoErroSistema(0), QStringLiteral("erro do sistema 0"));
}

// Every number the system has a text for that a file, folder or connection may answer: none
// falls back to the system's English text.
TEST(TextoErroSistema, NoneIsTheSystemsEnglishText)
{
    const Locale locale("C");
    for (int erro = 1; erro < 134; ++erro) {
        const QString ingles = QString::fromLocal8Bit(std::strerror(erro));
        EXPECT_NE(os::textoErroSistema(erro), ingles) << erro;
    }
}

class Arquivos : public testing::Test
{
protected:
    QString caminho(const char* nome) const { return dir_.filePath(QString::fromLatin1(nome)); }
    void cria(const char* nome, const QByteArray& bytes) const
    {
        QFile file(caminho(nome));
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(bytes);
    }
    QStringList conteudo() const
    {
        return QDir(dir_.path()).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot);
    }

    testsupport::TempDir dir_;
};

// The failures a user can cause as root or not: a file where a folder was meant, a folder where
// a file was meant, nothing at all.
TEST_F(Arquivos, AFailedReadOrReplacementAnswersTheSystemsNumber)
{
    cria("arquivo", "antigo");
    ASSERT_TRUE(QDir(dir_.path()).mkdir(QStringLiteral("pasta")));
    QByteArray lidos;
    EXPECT_EQ(os::leArquivo(caminho("nada"), lidos), ENOENT);
    EXPECT_EQ(os::leArquivo(caminho("pasta"), lidos), EISDIR);
    EXPECT_EQ(os::leArquivo(caminho("arquivo/x"), lidos), ENOTDIR);
    EXPECT_EQ(os::substituiArquivo(caminho("arquivo/x"), "novo"), ENOTDIR);
    EXPECT_EQ(os::substituiArquivo(caminho("nada/x"), "novo"), ENOENT);
    EXPECT_EQ(os::substituiArquivo(caminho("pasta"), "novo"), EISDIR);
    EXPECT_EQ(conteudo(), (QStringList{"arquivo", "pasta"})) << "no temporary is left behind";
    ASSERT_EQ(os::leArquivo(caminho("arquivo"), lidos), 0);
    EXPECT_EQ(lidos, "antigo");
}

TEST_F(Arquivos, AReplacementKeepsTheModeAndWritesThroughALink)
{
    cria("arquivo", "antigo");
    ASSERT_TRUE(QFile::setPermissions(caminho("arquivo"), QFile::ReadOwner | QFile::WriteOwner));
    ASSERT_TRUE(QFile::link(caminho("arquivo"), caminho("ligacao")));
    ASSERT_EQ(os::substituiArquivo(caminho("ligacao"), "novo"), 0);
    QByteArray lidos;
    ASSERT_EQ(os::leArquivo(caminho("arquivo"), lidos), 0);
    EXPECT_EQ(lidos, "novo");
    EXPECT_TRUE(QFileInfo(caminho("ligacao")).isSymLink());
    EXPECT_EQ(QFile::permissions(caminho("arquivo")),
              QFile::ReadOwner | QFile::WriteOwner | QFile::ReadUser | QFile::WriteUser);
    EXPECT_EQ(conteudo(), (QStringList{"arquivo", "ligacao"}));
}

// A write or a read the system interrupts is made again, as many times in all as the bound, then
// fails with its interruption: the old file whole, no temporary left, never a loop.
TEST_F(Arquivos, AnInterruptedWriteOrReadIsMadeAgainUpToTheBound)
{
    struct Caso
    {
        const char* nome;
        int interrupcoes; // how many calls in a row the seam answers EINTR
        int esperado;
    };
    constexpr int kSempre = 1 << 20;
    constexpr Caso kCasos[] = {
        {"interrupted until the last try", os::kTentativasInterrompida - 1, 0},
        {"interrupted every time", kSempre, EINTR},
    };
    for (const Caso& caso : kCasos) {
        SCOPED_TRACE(caso.nome);
        cria("arquivo", "antigo");
        int chamadas = 0;
        const auto interrompe = [&](auto sistema) {
            return [&, sistema](int fd, auto bytes, size_t tamanho) -> ssize_t {
                if (++chamadas <= caso.interrupcoes) {
                    errno = EINTR;
                    return -1;
                }
                return sistema(fd, bytes, tamanho);
            };
        };
        const int gravou = os::substituiArquivo(
            caminho("arquivo"), "novo",
            interrompe([](int fd, const char* b, size_t n) { return ::write(fd, b, n); }));
        EXPECT_EQ(gravou, caso.esperado);
        EXPECT_EQ(chamadas, std::min(caso.interrupcoes + 1, os::kTentativasInterrompida));
        EXPECT_EQ(conteudo(), QStringList{"arquivo"}) << "no temporary is left behind";
        const QByteArray esperado = caso.esperado == 0 ? "novo" : "antigo";

        chamadas = 0;
        QByteArray lidos;
        const int leu =
            os::leArquivo(caminho("arquivo"), lidos,
                          interrompe([](int fd, char* b, size_t n) { return ::read(fd, b, n); }));
        EXPECT_EQ(leu, caso.esperado);
        // A read that ends takes one call more than a write: the one that finds the end.
        EXPECT_EQ(chamadas, caso.esperado == 0 ? os::kTentativasInterrompida + 1
                                               : os::kTentativasInterrompida);
        ASSERT_EQ(os::leArquivo(caminho("arquivo"), lidos), 0);
        EXPECT_EQ(lidos, esperado);
    }
}

} // namespace
