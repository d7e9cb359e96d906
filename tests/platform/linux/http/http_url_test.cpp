// SPDX-License-Identifier: MIT
#include "platform/linux/http/http_url.h"

#include <gtest/gtest.h>

namespace zarn::linux_backend {
namespace {

TEST(HttpUrl, TakesAnAddressApart)
{
    const auto url = HttpUrl::parse("HTTPS://Zarn.Example:8443/api/v1?a=b&c#part");
    ASSERT_TRUE(url);
    EXPECT_TRUE(url->https);
    EXPECT_EQ(url->host, "zarn.example");
    EXPECT_FALSE(url->isIpv6);
    EXPECT_EQ(url->port, 8443);
    EXPECT_EQ(url->target, "/api/v1?a=b&c");
    EXPECT_EQ(url->origin(), "https://zarn.example:8443");
}

TEST(HttpUrl, WritesEachAddressInOneWay)
{
    const std::pair<const char*, const char*> table[] = {
        {"https://zarn.example", "https://zarn.example/"},
        {"https://zarn.example/", "https://zarn.example/"},
        {"https://zarn.example:", "https://zarn.example/"},
        {"https://zarn.example:443/a", "https://zarn.example/a"},
        {"https://zarn.example:0443/a", "https://zarn.example/a"},
        {"http://zarn.example:80/a", "http://zarn.example/a"},
        {"http://zarn.example:443/a", "http://zarn.example:443/a"},
        {"https://zarn.example?q", "https://zarn.example/?q"},
        {"https://zarn.example#f", "https://zarn.example/"},
        {"https://zarn.example/a#f?q", "https://zarn.example/a"},
        {"https://zarn.example./a", "https://zarn.example./a"},
        {"https://zarn_pro.example/a", "https://zarn_pro.example/a"},
        {"https://[::1]:8443/a", "https://[::1]:8443/a"},
        {"https://[0:0:0:0:0:0:0:1]/a", "https://[::1]/a"},
        {"https://[FE80::1]/a", "https://[fe80::1]/a"},
        {"https://127.0.0.1/a", "https://127.0.0.1/a"},
        {"https://1a.2b/a", "https://1a.2b/a"},
        {"https://zarn.example/a/../b/./c", "https://zarn.example/a/../b/./c"},
        {"https://zarn.example/a%20b%2e", "https://zarn.example/a%20b%2e"},
        {"https://zarn.example/@:[]!$&'()*+,;=", "https://zarn.example/@:[]!$&'()*+,;="},
        {"https://zarn.example//api", "https://zarn.example//api"},
    };
    for (const auto& [given, expected] : table) {
        const auto url = HttpUrl::parse(given);
        ASSERT_TRUE(url) << given;
        EXPECT_EQ(url->text(), expected) << given;
    }
}

TEST(HttpUrl, AHostBeyondAsciiGoesThroughIdnaAndAPathIsPercentEncoded)
{
    const std::pair<const char*, const char*> table[] = {
        {"https://b\xC3\xBC"
         "cher.example/stra\xC3\x9F"
         "e?q=\xE2\x82\xAC",
            "https://xn--bcher-kva.example/stra%C3%9Fe?q=%E2%82%AC"},
        {"https://fa\xC3\x9F.example/", "https://xn--fa-hia.example/"},
        {"https://B\xC3\x9C"
         "CHER.example/",
            "https://xn--bcher-kva.example/"},
        {"https://zarn\xE3\x80\x82"
         "example/",
            "https://zarn.example/"},
        {"https://xn--bcher-kva.example/", "https://xn--bcher-kva.example/"},
    };
    for (const auto& [given, expected] : table) {
        const auto url = HttpUrl::parse(given);
        ASSERT_TRUE(url) << given;
        EXPECT_EQ(url->text(), expected) << given;
    }
}

TEST(HttpUrl, RefusesHostsThatIdnaDoesNotKnow)
{
    for (const char* text : {"https://\xE2\x80\x8B/", "https://a\xE2\x80\x8D.example/",
             "https://\xD7\x90"
             "a.example/",
             "https://a\xEF\xBF\xBD.example/", "https://-\xC3\xBC.example/"})
        EXPECT_FALSE(HttpUrl::parse(text)) << text;
}

TEST(HttpUrl, NothingIsGuessed)
{
    for (const char* text :
        {"", "zarn.example", "127.0.0.1:8443", "localhost:8443/api", "//zarn.example/a",
            "/api/v1/auth/token", "https:", "https:/", "https:/zarn.example/api",
            "https:zarn.example", "https//zarn.example", "://zarn.example", "https://",
            "https:///api", "https://?q", "https://#f", "https://:8443/", "ftp://zarn.example/",
            "file:///etc/passwd", "httpss://zarn.example/", "http+unix://a/", "data:,a",
            "javascript:alert(1)", "dict://127.0.0.1:1/", "gopher://127.0.0.1:1/"})
        EXPECT_FALSE(HttpUrl::parse(text)) << text;
}

TEST(HttpUrl, RefusesNumbersThatSomeReadAsAddresses)
{
    for (const char* host :
        {"0x7f.1", "127.1", "127.0.1", "2130706433", "0177.0.0.1", "0x7f000001", "127.0.0.1.",
            "127.0.0.0x1", "256.1.1.1", "1.2.3.4.5", "0", "\xEF\xBC\x91\xEF\xBC\x92\xEF\xBC\x97.1"})
        EXPECT_FALSE(HttpUrl::parse("http://" + std::string(host) + "/")) << host;
}

TEST(HttpUrl, RefusesAUserNameBeforeTheHost)
{
    for (const char* text : {"https://user@zarn.example/", "https://user:secret@zarn.example/",
             "https://@zarn.example/", "https://zarn.example@evil.example/",
             "https://zarn.example:8443@evil.example/", "https://user@[::1]/"})
        EXPECT_FALSE(HttpUrl::parse(text)) << text;
}

TEST(HttpUrl, RefusesHostsAndPortsThatAreNone)
{
    const std::string longLabel(64, 'a');
    std::string longHost;
    for (int i = 0; i < 127; ++i)
        longHost += "a.";
    for (const std::string& authority : {std::string("zarn..example"), std::string(".example"),
             std::string("."), std::string("zarn%2eexample"), std::string("zarn example"),
             std::string("zarn!example"), std::string("zarn,example"), std::string("[::1"),
             std::string("[::g]"), std::string("[::1%25eth0]"), std::string("[127.0.0.1]"),
             std::string("[]"), std::string("zarn.example:0"), std::string("zarn.example:65536"),
             std::string("zarn.example:99999999999"), std::string("zarn.example:-1"),
             std::string("zarn.example:+1"), std::string("zarn.example:1a"),
             std::string("zarn.example:80:80"), longLabel + ".example", longHost + "aaaa"})
        EXPECT_FALSE(HttpUrl::parse("https://" + authority + "/")) << authority;
}

TEST(HttpUrl, ResolvesReferencesLikeTheStandardSays)
{
    // The examples of RFC 3986, section 5.4, without those of other schemes.
    const std::pair<const char*, const char*> table[] = {{"g", "/b/c/g"}, {"./g", "/b/c/g"},
        {"g/", "/b/c/g/"}, {"/g", "/g"}, {"?y", "/b/c/d;p?y"}, {"g?y", "/b/c/g?y"},
        {"#s", "/b/c/d;p?q"}, {"g#s", "/b/c/g"}, {"g?y#s", "/b/c/g?y"}, {";x", "/b/c/;x"},
        {"g;x", "/b/c/g;x"}, {"g;x?y#s", "/b/c/g;x?y"}, {".", "/b/c/"}, {"./", "/b/c/"},
        {"..", "/b/"}, {"../", "/b/"}, {"../g", "/b/g"}, {"../..", "/"}, {"../../", "/"},
        {"../../g", "/g"}, {"../../../g", "/g"}, {"../../../../g", "/g"}, {"/./g", "/g"},
        {"/../g", "/g"}, {"g.", "/b/c/g."}, {".g", "/b/c/.g"}, {"g..", "/b/c/g.."},
        {"..g", "/b/c/..g"}, {"./../g", "/b/g"}, {"./g/.", "/b/c/g/"}, {"g/./h", "/b/c/g/h"},
        {"g/../h", "/b/c/h"}, {"g;x=1/./y", "/b/c/g;x=1/y"}, {"g;x=1/../y", "/b/c/y"},
        {"g?y/./x", "/b/c/g?y/./x"}, {"g?y/../x", "/b/c/g?y/../x"}, {"g#s/./x", "/b/c/g"},
        {"//g", "https://g/"}, {"//g:1/h?i", "https://g:1/h?i"}, {"http://g/h", "http://g/h"},
        {"HTTPS://A:443/x", "https://a/x"}, {"\xC3\xBC", "/b/c/%C3%BC"}};
    const auto base = HttpUrl::parse("https://a/b/c/d;p?q");
    ASSERT_TRUE(base);
    for (const auto& [reference, expected] : table) {
        const auto url = base->resolve(reference);
        ASSERT_TRUE(url) << reference;
        const std::string text = expected[0] == '/' ? url->target : url->text();
        EXPECT_EQ(text, expected) << reference;
    }
}

TEST(HttpUrl, ResolvesNoReferenceThatLeadsNowhere)
{
    const auto base = HttpUrl::parse("https://a/b/c/d;p?q");
    ASSERT_TRUE(base);
    for (const char* reference : {"", " ", "g:h", "https:g", "https:/g", "https://", "//", "///g",
             "//user@g/", "//g:0/", "ftp://g/", "javascript:1", "/a b", "/a\tb", "\\\\g\\h", "/%",
             "/%zz", "/\xFF", "//0x7f.1/", "//[::1", "//[g]/", "<a>"})
        EXPECT_FALSE(base->resolve(reference)) << reference;
}

TEST(HttpUrl, AnOriginIsSchemeHostAndPort)
{
    const auto base = HttpUrl::parse("https://zarn.example:8443/a");
    ASSERT_TRUE(base);
    for (const char* same :
        {"https://zarn.example:8443/b", "HTTPS://ZARN.EXAMPLE:8443", "https://zarn.example:08443/"})
        EXPECT_TRUE(base->sameOrigin(*HttpUrl::parse(same))) << same;
    for (const char* other : {"http://zarn.example:8443/a", "https://zarn.example/a",
             "https://zarn.example.:8443/a", "https://zarn.example:8444/a",
             "https://www.zarn.example:8443/a", "https://example:8443/a"})
        EXPECT_FALSE(base->sameOrigin(*HttpUrl::parse(other))) << other;
    EXPECT_TRUE(
        HttpUrl::parse("https://a/")->sameOrigin(*HttpUrl::parse("https://a:443/other?query")));
    EXPECT_TRUE(HttpUrl::parse("http://[::1]/")->sameOrigin(*HttpUrl::parse("http://[0::1]:80/")));
}

TEST(HttpUrl, LoopbackIsThisComputerAndNoNameThatLooksLikeIt)
{
    for (const char* host : {"127.0.0.1", "127.1.2.3", "127.255.255.255", "localhost", "LOCALHOST",
             "[::1]", "[0:0:0:0:0:0:0:1]"})
        EXPECT_TRUE(HttpUrl::parse("http://" + std::string(host) + "/")->isLoopback()) << host;
    for (const char* host : {"128.0.0.1", "126.255.255.255", "localhost.", "localhost.example",
             "127.0.0.1.example", "127.example", "0.0.0.0", "[::]", "[::2]", "[::ffff:127.0.0.1]",
             "zarn.example", "10.0.0.1"})
        EXPECT_FALSE(HttpUrl::parse("http://" + std::string(host) + "/")->isLoopback()) << host;
}

} // namespace
} // namespace zarn::linux_backend
