/*
 * Sends a hit to a TLS server on the loopback address and checks that it arrives only if the
 * server's certificate was signed by the authority named in the settings. The certificates are
 * made on first use, tlsWith hands one pair to the server, and SetUp gives the client the
 * authority's file. The two fixtures differ only in the pair that the server shows. If openssl
 * fails, the reason is kept as text and every test stops in SetUp with it.
 */
#include "AnalyticsFixture.h"
#include "support/TempDir.h"

#include <QFile>
#include <QProcess>

namespace analytics::test {

namespace {

// Certificates made with the openssl command line once for the suite: an authority, a server
// certificate it signed for 127.0.0.1, and a self-signed one for 127.0.0.1 that nobody trusts.
struct Certificates
{
    testsupport::TempDir dir;
    QString failure;

    QString path(const char* name) const { return dir.filePath(QString::fromLatin1(name)); }
    QByteArray read(const char* name) const
    {
        QFile f(path(name));
        // A file that cannot be read gives empty bytes, and with an empty certificate the server
        // would speak plain HTTP.
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
    }

    bool openssl(const QStringList& arguments)
    {
        QProcess p;
        p.setWorkingDirectory(dir.path());
        // Brings the error output into readAll, so that the failure text includes what openssl
        // complained about.
        p.setProcessChannelMode(QProcess::MergedChannels);
        p.start(QStringLiteral("openssl"), arguments);
        if (!p.waitForStarted(5000)) {
            failure = QStringLiteral("openssl could not be started (package openssl)");
            return false;
        }
        if (!p.waitForFinished(20000) || p.exitStatus() != QProcess::NormalExit ||
            p.exitCode() != 0) {
            failure = QStringLiteral("openssl %1 failed: %2")
                          .arg(arguments.join(u' '), QString::fromLocal8Bit(p.readAll()));
            return false;
        }
        return true;
    }

    Certificates()
    {
        // No passphrase, because the server loads the key without one, and an elliptic curve key,
        // because the server reads it as QSsl::Ec.
        const QStringList ec = {
            QStringLiteral("-newkey"),  QStringLiteral("ec"),
            QStringLiteral("-pkeyopt"), QStringLiteral("ec_paramgen_curve:prime256v1"),
            QStringLiteral("-nodes"),   QStringLiteral("-days"),
            QStringLiteral("2")};
        // The client connects to an IP address, so the certificate must name that address as an
        // alternative name.
        const QString san = QStringLiteral("subjectAltName=IP:127.0.0.1");
        QFile ext(path("ext.cnf"));
        if (!ext.open(QIODevice::WriteOnly) || ext.write(san.toLatin1() + "\n") < 0) {
            failure = QStringLiteral("cannot write ext.cnf");
            return;
        }
        // Writes out the buffered line before openssl reads the file. The steps below stop at the
        // first failure, and the authority comes first because its key signs the server
        // certificate.
        ext.close();
        (void)(openssl(QStringList{"req", "-x509"} + ec +
                       QStringList{"-keyout", "ca.key", "-out", "ca.pem", "-subj",
                                   "/CN=Autoridade de teste"}) &&
               openssl(QStringList{"req"} + ec +
                       QStringList{"-keyout", "server.key", "-out", "server.csr", "-subj",
                                   "/CN=127.0.0.1"}) &&
               openssl({"x509", "-req", "-in", "server.csr", "-CA", "ca.pem", "-CAkey", "ca.key",
                        "-CAcreateserial", "-out", "server.pem", "-days", "2", "-extfile",
                        "ext.cnf"}) &&
               openssl(QStringList{"req", "-x509"} + ec +
                       QStringList{"-keyout", "other.key", "-out", "other.pem", "-subj",
                                   "/CN=127.0.0.1", "-addext", san}));
    }
};

Certificates& certificates()
{
    static Certificates instance;
    return instance;
}

RecordingServer::Options tlsWith(const char* certificate, const char* key)
{
    return {0ms, certificates().read(certificate), certificates().read(key)};
}

class AnalyticsHttps : public AnalyticsFixture
{
protected:
    explicit AnalyticsHttps(RecordingServer::Options options) : AnalyticsFixture(std::move(options))
    {
    }
    void SetUp() override
    {
        // Checked before anything else, as the fixture's constructor has already read the
        // certificate files, whether or not they exist.
        ASSERT_TRUE(certificates().failure.isEmpty()) << certificates().failure.toStdString();
        AnalyticsFixture::SetUp();
        // Comes after the base SetUp, so that these settings are the last ones written.
        writeSettings(kMeasurementId, server_.baseUrl(), certificates().path("ca.pem"));
    }
};

class AnalyticsHttpsTrusted : public AnalyticsHttps
{
protected:
    AnalyticsHttpsTrusted() : AnalyticsHttps(tlsWith("server.pem", "server.key")) {}
};

class AnalyticsHttpsUntrusted : public AnalyticsHttps
{
protected:
    // This certificate names the right address too, so trust is the one thing wrong with it.
    AnalyticsHttpsUntrusted() : AnalyticsHttps(tlsWith("other.pem", "other.key")) {}
};

TEST_F(AnalyticsHttpsTrusted, DeliversTheHitOverTls)
{
    // Without this check, a server that fell back to plain HTTP would let the test pass.
    ASSERT_TRUE(server_.baseUrl().startsWith(QStringLiteral("https://")));
    GoogleAnalyticsInstance()->PageView(QStringLiteral("TfrmTeste"), QStringLiteral("T"));
    const auto requests = afterHits();
    ASSERT_EQ(requests.size(), 1u);
    EXPECT_EQ(requests[0].path(), "/g/collect");
    EXPECT_EQ(requests[0].param(QStringLiteral("dl")), QStringLiteral("TfrmTeste"));
}

TEST_F(AnalyticsHttpsUntrusted, DeliversNothingWhenTheCertificateIsNotTrusted)
{
    GoogleAnalyticsInstance()->PageView(QStringLiteral("TfrmTeste"), QStringLiteral("T"));
    // The client did try, and gave up on the peer.
    EXPECT_EQ(server_.waitForHandshakeFailures(1, kArrival), 1);
    EXPECT_TRUE(afterHits().empty());
}

} // namespace

} // namespace analytics::test
