// SPDX-License-Identifier: MIT
#include "api/failure_cause.h"

#include <gtest/gtest.h>

namespace zarn {
namespace {

constexpr const char* server = "https://zarn.example:8443/";

TEST(FailureCause, APeerIsNamedByItsHostAlone)
{
    const struct {
        const char* url;
        const char* name;
    } rows[] = {{"https://zarn.example:8443/x?y#z", "zarn.example"},
        {"zarn.example", "zarn.example"}, {"zarn.example:8443", "zarn.example"},
        {"https://[::1]:8443/", "[::1]"}, {"https://[::1]", "[::1]"}, {"https://[::1", "["},
        {"https://u:s3cret@zarn.example/", "zarn.example"},
        {"u:s3cret@zarn.example:1", "zarn.example"}, {"https://a@b@zarn.example", "zarn.example"},
        {"https://zarn.example?s3cret", "zarn.example"},
        {"https://zarn.example#s3cret", "zarn.example"},
        {"https://zarn.example\\s3cret", "zarn.example"}, {"https://", "the server"},
        {"", "the server"}, {"/", "the server"}, {":8443", "the server"}};
    for (const auto& row : rows)
        EXPECT_EQ(peerName(row.url), row.name) << row.url;
}

TEST(FailureCause, ALongHostIsCutInItsMiddleBetweenTwoCharacters)
{
    EXPECT_EQ(peerName(std::string(20, 'a') + std::string(20, 'b')),
        std::string(20, 'a') + std::string(20, 'b'));
    EXPECT_EQ(
        peerName("https://" + std::string(30, 'a') + std::string(200, 'x') + std::string(30, 'b')),
        std::string(20, 'a') + "\u2026" + std::string(20, 'b'));
    EXPECT_EQ(peerName(std::string(19, 'a') + "\u00F6" + std::string(50, 'x') + "\u00F6"
                  + std::string(19, 'b')),
        std::string(19, 'a') + "\u2026" + "\u00F6" + std::string(19, 'b'));
}

TEST(FailureCause, EveryErrorHasASentenceThatHelps)
{
    using enum UrlErrorCode;
    const struct {
        UrlErrorCode code;
        const char* cause;
    } rows[] = {
        {BadUrl, "The server URL must have the form https://host:port"},
        {InsecureHttp, "http is only for servers on this computer; use https for zarn.example"},
        {BadRequest, "No request to zarn.example: detail"},
        {CredentialsWithheld, "No request to zarn.example: detail"},
        {HostNotFound, "The name zarn.example was not found; check its spelling and the network"},
        {ConnectionRefused, "zarn.example refused the connection on port 8443"},
        {CannotConnect, "zarn.example cannot be reached from here: detail"},
        {ProxyFailed, "The proxy did not connect to zarn.example: detail"},
        {TimedOut, "zarn.example did not answer in time"},
        {UnknownAuthority, "The certificate of zarn.example is from an unknown authority"},
        {WrongName, "The certificate of zarn.example is for another name"},
        {CertificateExpired, "The certificate of zarn.example has expired"},
        {CertificateNotYetValid,
            "The certificate of zarn.example is not valid yet; check the clock"},
        {CertificateRefused, "The certificate of zarn.example is not trusted: detail"},
        {TlsFailed, "No secure connection to zarn.example: detail"},
        {ConnectionLost, "zarn.example ended the connection before its reply was complete"},
        {BadReply, "zarn.example did not reply in HTTP; check the port"},
        {TooLarge, "The reply of zarn.example is too large"},
        {Other, "No request to zarn.example: detail"},
    };
    for (const auto& row : rows)
        EXPECT_EQ(causeOfError({row.code, "detail"}, server), row.cause);
}

TEST(FailureCause, ARefusedConnectionNamesItsPort)
{
    const UrlError refused{UrlErrorCode::ConnectionRefused, ""};
    EXPECT_EQ(causeOfError(refused, "https://a"), "a refused the connection on port 443");
    EXPECT_EQ(causeOfError(refused, "https://a:"), "a refused the connection on port 443");
    EXPECT_EQ(causeOfError(refused, "http://a/"), "a refused the connection on port 80");
    EXPECT_EQ(causeOfError(refused, "https://[::1]:8/"), "[::1] refused the connection on port 8");
}

TEST(FailureCause, AServerNamedLikeTheApiIsToldApartFromAMalformedAddress)
{
    EXPECT_EQ(causeOfError({UrlErrorCode::BadUrl, ""}, "https://api.example"),
        "A server whose name begins with \"api\" cannot be reached by that name");
}

TEST(FailureCause, AStatusHasASentenceThatHelps)
{
    const struct {
        int status;
        const char* token;
        const char* other;
    } rows[] = {
        {401, "zarn.example does not accept these credentials (HTTP 401)",
            "zarn.example did not grant the request (HTTP 401)"},
        {403, "zarn.example did not grant the request (HTTP 403)",
            "zarn.example did not grant the request (HTTP 403)"},
        {404, "zarn.example has no Zarn Pro service at this address (HTTP 404)",
            "zarn.example has no Zarn Pro service at this address (HTTP 404)"},
        {499, "zarn.example did not grant the request (HTTP 499)",
            "zarn.example did not grant the request (HTTP 499)"},
        {500, "zarn.example has a problem of its own (HTTP 500)",
            "zarn.example has a problem of its own (HTTP 500)"},
        {302, "zarn.example did not grant the request (HTTP 302)",
            "zarn.example did not grant the request (HTTP 302)"},
    };
    for (const auto& row : rows) {
        EXPECT_EQ(causeOfTokenStatus({row.status, "s3cret"}, server), row.token);
        EXPECT_EQ(causeOfStatus({row.status, "s3cret"}, server), row.other);
    }
}

TEST(FailureCause, ARedirectThatWasNotFollowedSaysWhereItLeads)
{
    using enum UrlErrorCode;
    const auto cause = [](UrlErrorCode code, const std::string& text) {
        return causeOfTokenStatus({302, "", UrlError{code, text}}, server);
    };
    EXPECT_EQ(cause(RedirectElsewhere, "https://other.example"),
        "zarn.example redirects to https://other.example, where credentials are not sent");
    EXPECT_EQ(cause(RedirectElsewhere, "https://" + std::string(100, 'a') + std::string(30, 'b')),
        "zarn.example redirects to https://" + std::string(22, 'a') + "\u2026"
            + std::string(30, 'b') + ", where credentials are not sent");
    EXPECT_EQ(
        cause(RedirectToHttp, "http://a"), "zarn.example redirects to http, which is not secure");
    EXPECT_EQ(cause(TooManyRedirects, ""), "zarn.example redirects too many times");
    EXPECT_EQ(cause(BadRedirect, ""), "zarn.example redirects to an address that cannot be used");
}

TEST(FailureCause, AMalformedUrlNamesWhatItHolds)
{
    EXPECT_EQ(causeOfMalformedUrl(" https://zarn.example/api"), "The server URL holds a blank");
    EXPECT_EQ(causeOfMalformedUrl("https://<zarn>"), "The server URL holds the character <");
}

TEST(FailureCause, WhatWasNotUnderstoodIsNamed)
{
    EXPECT_EQ(causeOfBadJson(server),
        "The reply of zarn.example is not JSON; check the address and port");
    EXPECT_EQ(causeOfMissingVersion(server), "zarn.example did not report its version");
    EXPECT_EQ(causeOfBadVersion("", server), "zarn.example reported an empty version");
    EXPECT_EQ(causeOfBadVersion("11.4", server),
        "The version \"11.4\" of zarn.example was not understood");
    EXPECT_EQ(causeOfBadVersion(std::string(40, '1'), server),
        "The version \"" + std::string(15, '1') + "\u2026" + std::string(15, '1')
            + "\" of zarn.example was not understood");
}

} // namespace
} // namespace zarn
