// SPDX-License-Identifier: MIT
// Servers that must not be trusted. Each is refused before one byte of the request is sent.
#include "tests/platform/linux/http/http_fixture.h"
#include "tests/support/demo_client.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

namespace zarn::linux_backend {
namespace {

using namespace std::chrono_literals;
using demo::Certificate;
using demo::CertificateOptions;
using demo::KeyKind;
using demo::makeCertificate;
using demo::Reply;
using demo::Request;

const std::vector<std::string> goodNames = {"127.0.0.1", "::1", "localhost"};

CertificateOptions goodLeaf()
{
    CertificateOptions options;
    options.names = goodNames;
    return options;
}

struct BadServer {
    std::string name;
    demo::ServerOptions options;
    std::string host = "127.0.0.1";
    /// Whether a client that takes any certificate gets through.
    bool anyCertificateWorks = true;
    /// What the server really speaks, as the TLS library names it; "" where that does not matter.
    std::string version = {};
};

demo::ServerOptions serverWith(const Certificate& leaf, const std::string& rest = "")
{
    demo::ServerOptions options;
    options.certificateChainPem = leaf.certificatePem + rest;
    options.keyPem = leaf.keyPem;
    return options;
}

demo::ServerOptions serverWith(const CertificateOptions& leaf)
{
    return serverWith(makeCertificate(leaf, &trustedAuthority()));
}

CertificateOptions withExtension(
    CertificateOptions options, const std::string& name, const std::string& value)
{
    for (auto& [key, text] : options.extensions) {
        if (key == name) {
            text = value;
            return options;
        }
    }
    options.extensions.emplace_back(name, value);
    return options;
}

Certificate intermediate(CertificateOptions options = demo::authorityOptions("Intermediate"))
{
    return makeCertificate(options, &trustedAuthority());
}

void addUntrusted(std::vector<BadServer>& list)
{
    const Certificate stranger = makeCertificate(demo::authorityOptions("Unknown authority"));
    list.push_back({"unknown authority", serverWith(makeCertificate(goodLeaf(), &stranger))});
    list.push_back({"unknown authority, shown in the chain",
        serverWith(makeCertificate(goodLeaf(), &stranger), stranger.certificatePem)});
    const Certificate impostor = makeCertificate(demo::authorityOptions("Test authority"));
    list.push_back({"unknown authority with the name of a known one",
        serverWith(makeCertificate(goodLeaf(), &impostor))});
    list.push_back({"self-signed", serverWith(makeCertificate(goodLeaf()))});
    CertificateOptions selfSignedAuthority = demo::authorityOptions("localhost");
    selfSignedAuthority.names = goodNames;
    list.push_back({"self-signed authority", serverWith(makeCertificate(selfSignedAuthority))});
    const Certificate middle = intermediate();
    list.push_back({"missing intermediate", serverWith(makeCertificate(goodLeaf(), &middle))});
    const Certificate notAnAuthority = makeCertificate(goodLeaf(), &trustedAuthority());
    list.push_back({"signed by a server certificate",
        serverWith(makeCertificate(goodLeaf(), &notAnAuthority), notAnAuthority.certificatePem)});
    CertificateOptions cannotSign = demo::authorityOptions("Cannot sign");
    const Certificate signsNothing
        = intermediate(withExtension(cannotSign, "keyUsage", "critical,cRLSign"));
    list.push_back({"signed by an authority that may not sign",
        serverWith(makeCertificate(goodLeaf(), &signsNothing), signsNothing.certificatePem)});
    const Certificate shortPath = intermediate(withExtension(
        demo::authorityOptions("Short path"), "basicConstraints", "critical,CA:TRUE,pathlen:0"));
    const Certificate tooDeep = makeCertificate(demo::authorityOptions("Too deep"), &shortPath);
    list.push_back({"chain longer than allowed",
        serverWith(makeCertificate(goodLeaf(), &tooDeep),
            tooDeep.certificatePem + shortPath.certificatePem)});
    const Certificate constrained
        = intermediate(withExtension(demo::authorityOptions("Constrained"), "nameConstraints",
            "critical,permitted;DNS:example"));
    CertificateOptions named = goodLeaf();
    named.names = {"localhost"};
    list.push_back({"name outside the authority's constraints",
        serverWith(makeCertificate(named, &constrained), constrained.certificatePem), "localhost"});
    CertificateOptions past = demo::authorityOptions("Expired intermediate");
    past.notBefore = -48h;
    past.notAfter = -24h;
    const Certificate expiredMiddle = intermediate(past);
    list.push_back({"expired intermediate",
        serverWith(makeCertificate(goodLeaf(), &expiredMiddle), expiredMiddle.certificatePem)});
}

void addWrongNames(std::vector<BadServer>& list)
{
    const auto named = [](std::vector<std::string> names, std::string commonName = "x") {
        CertificateOptions options;
        options.names = std::move(names);
        options.commonName = std::move(commonName);
        return serverWith(options);
    };
    list.push_back({"wrong name", named({"other.example"}), "localhost"});
    list.push_back({"no alternative name, right common name", named({}, "localhost"), "localhost"});
    list.push_back({"right common name beside a wrong name", named({"other.example"}, "localhost"),
        "localhost"});
    list.push_back({"IP address without its name", named({"localhost"})});
    list.push_back({"IP address as common name only", named({"localhost"}, "127.0.0.1")});
    list.push_back({"another IP address", named({"127.0.0.2"})});
    list.push_back({"IPv6 address without its name", named({"127.0.0.1", "localhost"}), "[::1]"});
    list.push_back({"name for an IP address", named({"127.0.0.1"}), "localhost"});
    list.push_back({"wildcard for everything", named({"*"}), "localhost"});
    list.push_back({"longer name", named({"localhost.example"}), "localhost"});
    list.push_back({"name of a subdomain", named({"www.localhost"}), "localhost"});
    CertificateOptions dnsAddress;
    dnsAddress.extensions.emplace_back("subjectAltName", "DNS:127.0.0.1");
    list.push_back({"IP address written as a DNS name", serverWith(dnsAddress)});
    CertificateOptions mail;
    mail.commonName = "localhost";
    mail.extensions.emplace_back("subjectAltName", "email:admin@localhost");
    list.push_back({"alternative names of other kinds only", serverWith(mail), "localhost"});
}

void addWrongTimesAndUses(std::vector<BadServer>& list)
{
    CertificateOptions expired = goodLeaf();
    expired.notBefore = -48h;
    expired.notAfter = -1h;
    list.push_back({"expired", serverWith(expired)});
    CertificateOptions future = goodLeaf();
    future.notBefore = 1h;
    future.notAfter = 48h;
    list.push_back({"not yet valid", serverWith(future)});
    list.push_back({"for clients only",
        serverWith(withExtension(goodLeaf(), "extendedKeyUsage", "clientAuth"))});
    list.push_back({"for signing code only",
        serverWith(withExtension(goodLeaf(), "extendedKeyUsage", "codeSigning,emailProtection"))});
    list.push_back({"for signing certificates only",
        serverWith(withExtension(goodLeaf(), "keyUsage", "critical,keyCertSign"))});
    list.push_back({"unknown critical extension",
        serverWith(withExtension(goodLeaf(), "1.2.3.4.5.6", "critical,DER:0500"))});
}

void addWeakOnes(std::vector<BadServer>& list)
{
    CertificateOptions weakKey = goodLeaf();
    weakKey.key = KeyKind::Rsa1024;
    list.push_back({"RSA key of 1024 bits", serverWith(weakKey)});
    CertificateOptions weakAuthority = demo::authorityOptions("Weak authority");
    weakAuthority.key = KeyKind::Rsa1024;
    const Certificate weakMiddle = intermediate(weakAuthority);
    list.push_back({"authority's RSA key of 1024 bits",
        serverWith(makeCertificate(goodLeaf(), &weakMiddle), weakMiddle.certificatePem)});
    CertificateOptions sha1 = goodLeaf();
    sha1.digest = "SHA1";
    list.push_back({"signed with SHA-1", serverWith(sha1)});
    CertificateOptions md5 = goodLeaf();
    md5.digest = "MD5";
    CertificateOptions rsaAuthority = demo::authorityOptions("RSA authority");
    rsaAuthority.key = KeyKind::Rsa2048;
    const Certificate rsaMiddle = intermediate(rsaAuthority);
    list.push_back({"signed with MD5",
        serverWith(makeCertificate(md5, &rsaMiddle), rsaMiddle.certificatePem)});
}

void addOldProtocols(std::vector<BadServer>& list)
{
    for (const int version : {10, 11}) {
        demo::ServerOptions options = serverWith(goodLeaf());
        options.lowestTls = 10;
        options.highestTls = version;
        list.push_back({"TLS 1." + std::to_string(version - 10), options, "127.0.0.1", false,
            version == 10 ? "TLSv1" : "TLSv1.1"});
    }
    demo::ServerOptions noTls = serverWith(goodLeaf());
    noTls.https = false;
    list.push_back({"no TLS at all", noTls, "127.0.0.1", false});
}

std::vector<BadServer> badServers()
{
    std::vector<BadServer> list;
    addUntrusted(list);
    addWrongNames(list);
    addWrongTimesAndUses(list);
    addWeakOnes(list);
    addOldProtocols(list);
    return list;
}

std::string addressOf(const BadServer& bad, const LoopbackServer& server)
{
    return bad.options.https ? server.https(bad.host) : "https" + server.http(bad.host).substr(4);
}

// A server that does not speak TLS just waits for more.
HttpLimits limitsFor(const BadServer& bad)
{
    HttpLimits limits = HttpClient::patientLimits();
    if (!bad.options.https)
        limits.connect = 1s;
    return limits;
}

const HttpHeaders credentials = {{"Authorization", "Basic c2VjcmV0OnNlY3JldA=="}};

/// Keeps every byte that one client sends, and answers nothing.
class Listener {
public:
    Listener()
        : m_socket(::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0))
    {
        sockaddr_in address{};
        address.sin_family = AF_INET;
        address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        socklen_t size = sizeof address;
        auto* const any = reinterpret_cast<sockaddr*>(&address);
        EXPECT_EQ(::bind(m_socket, any, size), 0);
        EXPECT_EQ(::listen(m_socket, 1), 0);
        EXPECT_EQ(::getsockname(m_socket, any, &size), 0);
        m_port = ntohs(address.sin_port);
        m_thread = std::thread([this] { keep(); });
    }
    ~Listener()
    {
        if (m_thread.joinable())
            end();
        ::close(m_socket);
    }
    Listener(const Listener&) = delete;
    Listener& operator=(const Listener&) = delete;

    std::uint16_t port() const { return m_port; }
    /// Waits for the client to go.
    const std::string& received()
    {
        end();
        return m_received;
    }

private:
    void keep()
    {
        const int client = ::accept(m_socket, nullptr, nullptr);
        char buffer[4096];
        for (ssize_t count = 0; (count = ::read(client, buffer, sizeof buffer)) > 0;)
            m_received.append(buffer, static_cast<std::size_t>(count));
        ::close(client);
    }
    void end()
    {
        ::shutdown(m_socket, SHUT_RDWR); // for a client that never came
        m_thread.join();
    }

    int m_socket;
    std::uint16_t m_port = 0;
    std::string m_received;
    std::thread m_thread;
};

const std::string tokenPath = "/api/v1/auth/token";

bool sendsToken(HttpClient& client, const std::string& origin)
{
    return client.send({*Url::fromText(origin + tokenPath), "POST", "secret=x"}, credentials)
        .has_value();
}

bool holdsSomethingOfTheRequest(const std::string& bytes)
{
    const std::initializer_list<std::string> parts
        = {tokenPath, "POST", "secret=x", "Authorization", credentials[0].second};
    return std::any_of(parts.begin(), parts.end(),
        [&](const auto& part) { return bytes.find(part) != std::string::npos; });
}

/// A server without TLS is sent the client's greeting, and it only.
bool onlyAGreetingComesWithoutTls(HttpLimits limits)
{
    Listener listener;
    HttpClient client(limits);
    if (sendsToken(client, "https://127.0.0.1:" + std::to_string(listener.port())))
        return false;
    const auto& bytes = listener.received();
    // A handshake record of TLS, whose whole length is what was received.
    const auto byte = [&](std::size_t at) { return static_cast<unsigned char>(bytes[at]); };
    return bytes.size() > 5 && byte(0) == 0x16 && byte(1) == 3
        && bytes.size() == 5U + byte(3) * 256U + byte(4) && !holdsSomethingOfTheRequest(bytes);
}

TEST(HttpTls, AGoodServerIsTrusted)
{
    LoopbackServer direct([](const Request&) { return Reply{}; });
    const Certificate middle = intermediate();
    LoopbackServer chained([](const Request&) { return Reply{}; },
        serverWith(makeCertificate(goodLeaf(), &middle), middle.certificatePem));
    CertificateOptions rsa = goodLeaf();
    rsa.key = KeyKind::Rsa2048;
    rsa.extensions[1].second = "critical,digitalSignature,keyEncipherment";
    LoopbackServer withRsa([](const Request&) { return Reply{}; }, serverWith(rsa));
    demo::ServerOptions tls12 = goodServerOptions();
    tls12.highestTls = 12;
    LoopbackServer older([](const Request&) { return Reply{}; }, tls12);
    HttpClient client;
    CertificateOptions rsaAuthority = demo::authorityOptions("RSA authority");
    rsaAuthority.key = KeyKind::Rsa2048;
    const Certificate rsaMiddle = intermediate(rsaAuthority);
    LoopbackServer belowRsa([](const Request&) { return Reply{}; },
        serverWith(makeCertificate(goodLeaf(), &rsaMiddle), rsaMiddle.certificatePem));
    const Certificate constrained
        = intermediate(withExtension(demo::authorityOptions("Constrained"), "nameConstraints",
            "critical,permitted;DNS:localhost,permitted;IP:127.0.0.0/255.0.0.0"));
    CertificateOptions named = goodLeaf();
    named.names = {"127.0.0.1", "localhost"};
    LoopbackServer belowConstrained([](const Request&) { return Reply{}; },
        serverWith(makeCertificate(named, &constrained), constrained.certificatePem));
    for (const LoopbackServer* server :
        {&direct, &chained, &withRsa, &older, &belowRsa, &belowConstrained})
        EXPECT_TRUE(client.get(server->https(), credentials));
}

TEST(HttpTls, NoServerOfTheListGetsOneByteOfARequest)
{
    const auto list = badServers();
    EXPECT_GE(list.size(), 20U);
    std::size_t refused = 0;
    for (const BadServer& bad : list) {
        HttpClient client(limitsFor(bad));
        LoopbackServer server([](const Request&) { return Reply{}; }, bad.options);
        const bool gotResponse = sendsToken(client, addressOf(bad, server));
        EXPECT_FALSE(gotResponse) << bad.name;
        EXPECT_EQ(server.traffic().requests, 0U) << bad.name;
        EXPECT_EQ(server.traffic().connections, 1U) << bad.name;
        const bool noByte = bad.options.https ? server.traffic().requestBytes == 0
                                              : onlyAGreetingComesWithoutTls(limitsFor(bad));
        EXPECT_TRUE(noByte) << bad.name;
        refused += !gotResponse && noByte ? 1U : 0U;
    }
    RecordProperty("refused", static_cast<int>(refused));
    std::printf("TLS: %zu of %zu bad servers refused before one byte of the request\n", refused,
        list.size());
    EXPECT_EQ(refused, list.size());
}

TEST(HttpTls, AnAuthorityWithTheNameOfAKnownOneAndAnotherKeyIsAnUnknownOne)
{
    for (const auto key : {KeyKind::EcP256, KeyKind::Rsa2048}) {
        auto options = demo::authorityOptions("Test authority");
        options.key = key;
        const Certificate impostor = makeCertificate(options);
        for (const auto& chain : {std::string(), impostor.certificatePem}) {
            LoopbackServer server([](const Request&) { return Reply{}; },
                serverWith(makeCertificate(goodLeaf(), &impostor), chain));
            HttpClient client;
            EXPECT_FALSE(client.get(server.https()));
            ASSERT_TRUE(client.error);
            EXPECT_EQ(client.error->code, UrlErrorCode::UnknownAuthority) << client.error->text;
            EXPECT_NE(client.error->text.find("certificate"), std::string::npos)
                << client.error->text;
        }
    }
}

TEST(HttpTls, EveryServerOfTheListWouldAnswerWhoeverTrustsIt)
{
    std::size_t answered = 0;
    for (const BadServer& bad : badServers()) {
        LoopbackServer server([](const Request&) { return Reply{}; }, bad.options);
        if (!bad.options.https) {
            HttpClient client;
            EXPECT_TRUE(sendsToken(client, server.http())) << bad.name;
            answered += server.traffic().requests;
            continue;
        }
        const auto origin = server.https();
        const auto port = std::stoi(origin.substr(origin.rfind(':') + 1));
        const auto answer = demo::askTrustingEverybody(
            static_cast<std::uint16_t>(port), "GET / HTTP/1.1\r\nHost: 127.0.0.1\r\n\r\n");
        ASSERT_TRUE(answer) << bad.name;
        EXPECT_TRUE(answer->text.starts_with("HTTP/1.1 200 ")) << bad.name << answer->text;
        if (!bad.version.empty()) {
            EXPECT_EQ(answer->version, bad.version);
        }
        answered += server.traffic().requests;
    }
    std::printf("TLS: %zu of %zu bad servers answer a client that trusts everybody\n", answered,
        badServers().size());
    EXPECT_EQ(answered, badServers().size());
}

TEST(HttpTls, TheScanFindsARequestThatCameWithoutTls)
{
    Listener listener;
    HttpLimits limits = HttpClient::patientLimits();
    limits.idle = 1s;
    HttpClient client(limits);
    EXPECT_FALSE(sendsToken(client, "http://127.0.0.1:" + std::to_string(listener.port())));
    EXPECT_TRUE(holdsSomethingOfTheRequest(listener.received()));
}

TEST(HttpTls, ASessionThatAcceptsAnyCertificateGetsThroughAndCarriesNoCredential)
{
    for (const BadServer& bad : badServers()) {
        HttpClient client(limitsFor(bad));
        LoopbackServer server([](const Request&) { return Reply{}; }, bad.options);
        const Url url = *Url::fromText(addressOf(bad, server) + "/releases");
        const auto response = client.send({url}, {}, ServerTrust::AcceptAny);
        EXPECT_EQ(response.has_value(), bad.anyCertificateWorks) << bad.name;
        if (response) {
            ASSERT_EQ(server.requests().size(), 1U) << bad.name;
            EXPECT_EQ(server.requests()[0].headers.size(), 1U) << bad.name;
        }
        EXPECT_FALSE(client.send({url}, credentials, ServerTrust::AcceptAny)) << bad.name;
        EXPECT_LE(server.requests().size(), 1U) << bad.name;
    }
}

TEST(HttpTls, TheFolderOfSslCertDirIsTrusted)
{
    trustedAuthority();
    const Certificate authority = makeCertificate(demo::authorityOptions("Folder authority"));
    LoopbackServer server([](const Request&) { return Reply{}; },
        serverWith(makeCertificate(goodLeaf(), &authority)));
    HttpClient client;
    EXPECT_FALSE(client.get(server.https()));
    const auto folder
        = std::filesystem::temp_directory_path() / ("zarn-certs-" + std::to_string(getpid()));
    std::filesystem::create_directory(folder);
    std::ofstream(folder / "authority.pem") << authority.certificatePem;
    const std::string command = "openssl rehash " + folder.string();
    ASSERT_EQ(std::system(command.c_str()), 0);
    setenv("SSL_CERT_DIR", folder.c_str(), 1);
    EXPECT_TRUE(client.get(server.https()));
    unsetenv("SSL_CERT_DIR");
    EXPECT_FALSE(client.get(server.https()));
    std::filesystem::remove_all(folder);
}

TEST(HttpTls, AMissingStoreTrustsNobody)
{
    trustedAuthority();
    LoopbackServer server([](const Request&) { return Reply{}; });
    HttpClient client;
    const std::string before = std::getenv("SSL_CERT_FILE");
    setenv("SSL_CERT_FILE", "/nonexistent/authorities.pem", 1);
    EXPECT_FALSE(client.get(server.https(), credentials));
    setenv("SSL_CERT_FILE", before.c_str(), 1);
    EXPECT_TRUE(client.get(server.https()));
    EXPECT_EQ(server.requests().size(), 1U);
}

TEST(HttpTls, ARedirectToAnUntrustedServerSendsItNothing)
{
    LoopbackServer bad(
        [](const Request&) { return Reply{}; }, serverWith(makeCertificate(goodLeaf())));
    LoopbackServer server([&](const Request&) {
        Reply reply;
        reply.status = 302;
        reply.headers = {{"Location", bad.https()}};
        return reply;
    });
    HttpClient client;
    EXPECT_FALSE(client.get(server.https()));
    EXPECT_EQ(bad.traffic().requestBytes, 0U);
}

} // namespace
} // namespace zarn::linux_backend
