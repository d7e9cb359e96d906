// SPDX-License-Identifier: MIT
#include "platform/linux/http/http_rules.h"

#include <gtest/gtest.h>

namespace zarn::linux_backend {
namespace {

HttpHop hopTo(const char* url, const char* method = "POST")
{
    return {*HttpUrl::parse(url), method, std::nullopt};
}

std::optional<HttpHop> next(
    const HttpHop& hop, int status, const std::string& location, bool withCredentials = false)
{
    return nextHop(hop, status, {location}, withCredentials).next;
}

TEST(HttpRules, ARequestIsAllowedToHttpsAndToHttpOnThisComputer)
{
    for (const char* text :
        {"https://a.example/x", "http://127.0.0.1:8080/x", "http://localhost/x"})
        EXPECT_EQ(allowedAddress(*Url::fromText(text)).value().text().substr(0, 9),
            std::string(text).substr(0, 9));
    const auto insecure = allowedAddress(*Url::fromText("http://a.example/s3cret?s3cret"));
    ASSERT_FALSE(insecure);
    EXPECT_EQ(insecure.error().code, UrlErrorCode::InsecureHttp);
    EXPECT_EQ(insecure.error().text,
        "nothing was sent to http://a.example: http is allowed to this computer only, use "
        "https");
    for (const char* text : {"a.example", "ftp://a", "https://user:s3cret@a.example"}) {
        const auto bad = allowedAddress(*Url::fromText(text));
        ASSERT_FALSE(bad) << text;
        EXPECT_EQ(bad.error().code, UrlErrorCode::BadUrl) << text;
        EXPECT_EQ(bad.error().text, "not an http or https address of a server");
    }
}

TEST(HttpRules, RedirectsTurnPostIntoGetOrKeepIt)
{
    struct Case {
        int status;
        const char* method;
        const char* expected;
    };
    for (const auto& [status, method, expected] :
        {Case{301, "POST", "GET"}, Case{302, "POST", "GET"}, Case{303, "POST", "GET"},
            Case{307, "POST", "POST"}, Case{308, "POST", "POST"}, Case{301, "PUT", "PUT"},
            Case{302, "PUT", "PUT"}, Case{303, "PUT", "GET"}, Case{307, "PUT", "PUT"},
            Case{308, "PUT", "PUT"}, Case{301, "GET", "GET"}, Case{303, "GET", "GET"},
            Case{307, "GET", "GET"}, Case{303, "HEAD", "HEAD"}}) {
        HttpHop hop = hopTo("https://a/", method);
        hop.body = "body";
        const auto result = next(hop, status, "/b");
        ASSERT_TRUE(result) << status << method;
        EXPECT_EQ(result->method, expected) << status << method;
        const bool changed = std::string(method) != expected;
        EXPECT_EQ(result->body, changed ? std::nullopt : hop.body) << status << method;
        EXPECT_EQ(result->url.text(), "https://a/b");
    }
}

TEST(HttpRules, OnlyFiveStatusesAreRedirects)
{
    for (int status = 100; status <= 999; ++status) {
        const bool redirects
            = status == 301 || status == 302 || status == 303 || status == 307 || status == 308;
        EXPECT_EQ(next(hopTo("https://a/"), status, "/b").has_value(), redirects) << status;
    }
}

TEST(HttpRules, CredentialsStayWithinTheirOrigin)
{
    const HttpHop hop = hopTo("https://a:8443/x");
    for (const char* same :
        {"/y", "y", "?z", "https://a:8443/y", "HTTPS://A:8443/y", "//a:8443/y"}) {
        EXPECT_TRUE(next(hop, 307, same, true)) << same;
        EXPECT_TRUE(next(hop, 307, same, false)) << same;
    }
    for (const char* other : {"https://a/y", "https://a:8444/y", "https://b:8443/y", "//b:8443/y",
             "https://a.:8443/y", "https://sub.a:8443/y"}) {
        EXPECT_FALSE(next(hop, 307, other, true)) << other;
        EXPECT_TRUE(next(hop, 307, other, false)) << other;
    }
}

TEST(HttpRules, NothingLeadsFromHttpsToHttpOrFromLoopbackToHttpElsewhere)
{
    EXPECT_FALSE(next(hopTo("https://127.0.0.1/"), 302, "http://127.0.0.1/"));
    EXPECT_FALSE(next(hopTo("https://a/"), 302, "http://a/"));
    EXPECT_FALSE(next(hopTo("http://127.0.0.1/"), 302, "http://a/"));
    EXPECT_TRUE(next(hopTo("http://127.0.0.1/"), 302, "http://[::1]/"));
    EXPECT_TRUE(next(hopTo("http://127.0.0.1/"), 302, "https://a/"));
    EXPECT_FALSE(next(hopTo("http://127.0.0.1/"), 302, "https://127.0.0.1/", true));
}

TEST(HttpRules, MissingGarbageAndContradictingLocationsLeadNowhere)
{
    const HttpHop hop = hopTo("https://a/");
    EXPECT_FALSE(nextHop(hop, 302, {}, false).next);
    EXPECT_FALSE(nextHop(hop, 302, {"/b", "/c"}, false).next);
    EXPECT_TRUE(nextHop(hop, 302, {"/b", "/b"}, false).next);
    for (const char* garbage :
        {"", "ftp://b/", "javascript:1", "https://u:p@a/", "//u@a/", "a b", "http//x", "https:///"})
        EXPECT_EQ(next(hop, 302, garbage).has_value(), std::string(garbage) == "http//x")
            << garbage;
}

TEST(HttpRules, HeadersAreTokensAndPrintableValues)
{
    EXPECT_TRUE(headersAreSafe({}));
    EXPECT_TRUE(headersAreSafe({{"Authorization", "Basic abc="}, {"X-a!#$%&'*+-.^_`|~1", ""}}));
    EXPECT_TRUE(headersAreSafe({{"User-Agent", "a\tb \xC3\xBC\xFF"}}));
    for (int byte = 0; byte < 256; ++byte) {
        const std::string value = std::string("a") + static_cast<char>(byte) + "b";
        const bool safe = byte == '\t' || (byte >= 0x20 && byte != 0x7f);
        EXPECT_EQ(headersAreSafe({{"X", value}}), safe) << byte;
    }
    for (const char* name :
        {"", " ", "A B", "A:", "A\r\nB", "A\n", "\xC3\xBC", "A\"", "(A)", "A/B"})
        EXPECT_FALSE(headersAreSafe({{name, "x"}})) << name;
}

TEST(HttpRules, HeadersOfTheTransportAreNotForSessions)
{
    for (const char* name :
        {"Host", "HOST", "content-length", "Transfer-Encoding", "Connection", "Proxy-Connection",
            "Keep-Alive", "TE", "Trailer", "Upgrade", "Expect", "Proxy-Authorization"})
        EXPECT_FALSE(headersAreSafe({{name, "x"}})) << name;
}

TEST(HttpRules, AuthorizationCookieAndAnyBodyAreCredentials)
{
    EXPECT_FALSE(carriesCredentials({}, std::nullopt));
    EXPECT_FALSE(carriesCredentials({{"Accept", "x"}, {"User-Agent", "y"}}, std::nullopt));
    EXPECT_TRUE(carriesCredentials({{"authorization", "Basic x"}}, std::nullopt));
    EXPECT_TRUE(carriesCredentials({{"Authorization", ""}}, std::nullopt));
    EXPECT_TRUE(carriesCredentials({{"Cookie", "x"}}, std::nullopt));
    EXPECT_TRUE(carriesCredentials({}, "client_secret=x"));
    EXPECT_TRUE(carriesCredentials({}, ""));
}

TEST(HttpRules, AStatusLineHasOneForm)
{
    const std::pair<const char*, int> good[] = {{"HTTP/1.1 200 OK\r\n", 200},
        {"HTTP/1.0 404 Not Found\n", 404}, {"HTTP/1.1 204\r\n", 204}, {"HTTP/1.1 500 \r\n", 500},
        {"HTTP/1.1 100 Continue\r\n", 100}, {"HTTP/1.1 999 x", 999}};
    for (const auto& [line, status] : good)
        EXPECT_EQ(statusOfLine(line), status) << line;
    for (const char* line : {"", "HTTP/1.1", "HTTP/1.1 ", "HTTP/1.1 20\r\n", "HTTP/1.1 2000 OK",
             "HTTP/1.1 20x OK", "HTTP/1.1 -20 OK", "HTTP/1.1  200 OK", "HTTP/1.1 099 x",
             "HTTP/1.1 000 x", "HTTP/2 200", "HTTP/1.2 200 OK", "HTTP/0.9 200 OK",
             "http/1.1 200 OK", "ICY 200 OK", "200 OK", "HTTP/1.1\t200 OK", "HTTP/1.1 200OK"})
        EXPECT_FALSE(statusOfLine(line)) << line;
}

} // namespace
} // namespace zarn::linux_backend
