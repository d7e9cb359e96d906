// SPDX-License-Identifier: MIT
#include "platform/linux/http/connection_probe.h"

#include "tests/platform/linux/http/http_fixture.h"
#include "tests/support/scoped_variable.h"

#include <gtest/gtest.h>

#include <algorithm>

namespace zarn::linux_backend {
namespace {

class ConnectionProbeTest : public testing::Test {
protected:
    ConnectionProbeTest() { trustedAuthority(); }

    static ConnectionFacts probe(const std::string& address)
    {
        return probeConnection(*Url::fromText(address + "/s3cret?s3cret"));
    }
    /// The texts of a fact, each with a line break after it.
    static std::string all(const ConnectionFacts& facts, const std::string& what)
    {
        std::string texts;
        for (const auto& [name, text] : facts.found) {
            if (name == what)
                texts += text + "\n";
        }
        return texts;
    }
    static demo::ServerOptions withCertificate(const demo::CertificateOptions& options)
    {
        const auto leaf = demo::makeCertificate(options, &trustedAuthority());
        demo::ServerOptions server;
        server.certificateChainPem = leaf.certificatePem + trustedAuthority().certificatePem;
        server.keyPem = leaf.keyPem;
        return server;
    }
    static demo::Reply reply(const demo::Request&) { return {}; }
};

TEST_F(ConnectionProbeTest, AServerThatIsTrustedIsDescribedAndNotAsked)
{
    const LoopbackServer server(reply);
    const auto facts = probe(server.https());
    EXPECT_FALSE(facts.refusal) << facts.refusal->text;
    EXPECT_EQ(all(facts, "server"), server.https() + "\n");
    EXPECT_EQ(all(facts, "proxy"), "none\n");
    EXPECT_EQ(all(facts, "addresses"), "127.0.0.1\n");
    EXPECT_EQ(all(facts, "connected to"),
        "127.0.0.1 port " + server.https().substr(server.https().rfind(':') + 1) + "\n");
    EXPECT_TRUE(all(facts, "TLS").starts_with("TLSv1.3 / ")) << all(facts, "TLS");
    EXPECT_NE(all(facts, "authorities").find(" (SSL_CERT_FILE), "), std::string::npos)
        << all(facts, "authorities");
    // The next connection shows that the first one brought nothing more.
    HttpClient client;
    ASSERT_TRUE(client.get(server.https() + "/asked"));
    ASSERT_EQ(server.requests().size(), 1U);
    EXPECT_EQ(server.requests()[0].target, "/asked");
    EXPECT_EQ(server.traffic().connections, 2U);
}

TEST_F(ConnectionProbeTest, EachCertificateOfTheChainHasItsNamesAndTimes)
{
    demo::CertificateOptions options;
    options.commonName = "the server";
    options.names = {"127.0.0.1", "zarn.example"};
    const LoopbackServer server(reply, withCertificate(options));
    const auto facts = probe(server.https());
    EXPECT_FALSE(facts.refusal);
    EXPECT_EQ(all(facts, "certificate"), "CN = the server\nCN = Test authority\n");
    EXPECT_EQ(all(facts, "  issued by"), "CN = Test authority\nCN = Test authority\n");
    EXPECT_NE(all(facts, "  names").find("zarn.example"), std::string::npos);
    for (const auto* when : {"  valid from", "  valid until"}) {
        const auto texts = all(facts, when);
        EXPECT_EQ(std::count(texts.begin(), texts.end(), '\n'), 2) << texts;
        EXPECT_TRUE(texts.ends_with(" GMT\n")) << texts;
    }
}

TEST_F(ConnectionProbeTest, ARefusedCertificateIsShownWithItsReason)
{
    demo::CertificateOptions good;
    good.names = {"127.0.0.1"};
    auto expired = good;
    expired.notAfter = std::chrono::minutes(-1);
    auto foreign = good;
    foreign.names = {"other.example"};
    for (const auto& [options, code] : {std::pair(expired, UrlErrorCode::CertificateExpired),
             std::pair(foreign, UrlErrorCode::WrongName)}) {
        const LoopbackServer server(reply, withCertificate(options));
        const auto facts = probe(server.https());
        ASSERT_TRUE(facts.refusal);
        EXPECT_EQ(facts.refusal->code, code);
        EXPECT_EQ(all(facts, "certificate"), "CN = demonstration server\nCN = Test authority\n");
        EXPECT_TRUE(all(facts, "TLS").starts_with("TLSv1.3")) << all(facts, "TLS");
        EXPECT_EQ(server.traffic().requestBytes, 0U);
    }
}

TEST_F(ConnectionProbeTest, ARefusalWithoutTlsShowsNoCertificates)
{
    std::string closed;
    {
        const LoopbackServer server(reply);
        closed = server.https();
    }
    for (const auto& [address, code, addresses] :
        {std::tuple(closed, UrlErrorCode::ConnectionRefused, "127.0.0.1\n"),
            std::tuple(std::string("https://zarn.invalid"), UrlErrorCode::HostNotFound,
                "none: Name or service not known\n")}) {
        const auto facts = probe(address);
        ASSERT_TRUE(facts.refusal) << address;
        EXPECT_EQ(facts.refusal->code, code) << facts.refusal->text;
        EXPECT_EQ(all(facts, "addresses"), addresses);
        EXPECT_EQ(all(facts, "connected to") + all(facts, "TLS") + all(facts, "certificate"), "");
    }
}

TEST_F(ConnectionProbeTest, WhatMustNotBeSentIsNotTried)
{
    for (const auto& [address, code] :
        {std::pair("http://zarn.example", UrlErrorCode::InsecureHttp),
            std::pair("https://jane:s3cret@zarn.example", UrlErrorCode::BadUrl)}) {
        const auto facts = probe(address);
        ASSERT_TRUE(facts.refusal) << address;
        EXPECT_EQ(facts.refusal->code, code);
        EXPECT_TRUE(facts.found.empty());
        EXPECT_EQ(facts.refusal->text.find("s3cret"), std::string::npos);
    }
}

TEST_F(ConnectionProbeTest, HttpOnThisComputerHasNoCertificates)
{
    const LoopbackServer server(reply);
    const auto facts = probe(server.http());
    EXPECT_FALSE(facts.refusal);
    EXPECT_NE(all(facts, "connected to"), "");
    EXPECT_EQ(all(facts, "authorities") + all(facts, "certificate"), "");
}

TEST_F(ConnectionProbeTest, AProxyIsNamedWithoutItsCredentials)
{
    // It replies 404 to CONNECT.
    const LoopbackServer proxy([](const demo::Request&) {
        demo::Reply refusal;
        refusal.status = 404;
        return refusal;
    });
    const auto place = proxy.http().substr(std::string("http://").size());
    const ScopedVariable variable("https_proxy", "http://jane:s3cret@" + place + "/");
    const auto facts = probe("https://zarn.example");
    ASSERT_TRUE(facts.refusal);
    EXPECT_EQ(facts.refusal->code, UrlErrorCode::ProxyFailed) << facts.refusal->text;
    EXPECT_EQ(all(facts, "proxy"), place + "/ (https_proxy)\n");
    EXPECT_EQ(all(facts, "addresses"), "left to the proxy\n");
    for (const auto& [what, text] : facts.found)
        EXPECT_EQ(text.find("s3cret"), std::string::npos) << what;
    const ScopedVariable excepted("no_proxy", "127.0.0.1");
    EXPECT_EQ(all(probe(proxy.https()), "proxy"), "none\n");
}

} // namespace
} // namespace zarn::linux_backend
