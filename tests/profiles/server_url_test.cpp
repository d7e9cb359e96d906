// SPDX-License-Identifier: MIT
#include "profiles/server_url.h"

#include <gtest/gtest.h>

namespace zarn {

namespace {

TEST(ServerUrlTest, TheHostIsTheThirdPieceCutAtItsColon)
{
    const struct {
        const char* url;
        const char* host;
    } rows[] = {
        {"https://a.b.c:8443/x", "a.b.c"},
        {"https://a.b.c", "a.b.c"},
        {"https://host:8443/", "host"},
        {"https://host/", "host"},
        {"https://host//", "host"},
        {"a.b.c", "a.b.c"},
        {"host:8443", "host"},
        {"host/path", "host/path"},
        {"host:1/path", "host"},
        {"https:/host", "https"},
        {"a/b/c", "c"},
        {"a/b/c/d", "c"},
        {"https:///path", ""},
        {"https://", ""},
        {"//host", "host"},
        {"https://user:secret@host", "user"},
        {"https://[::1]:8443/", "["},
        {":8443", ""},
        {"", ""},
        {"/", "/"},
        {"https://h\xc3\xb6st:1/", "h\xc3\xb6st"},
    };
    for (const auto& row : rows)
        EXPECT_EQ(hostFromServerURL(row.url), row.host) << row.url;
}

TEST(ServerUrlTest, EveryTrailingSlashIsRemovedAndNoOther)
{
    const struct {
        const char* text;
        const char* trimmed;
    } rows[] = {
        {"https://host", "https://host"},
        {"https://host/", "https://host"},
        {"https://host///", "https://host"},
        {"https://host/a/", "https://host/a"},
        {"https://", "https:"},
        {"///", ""},
        {"/", ""},
        {"", ""},
        {"https://host/ ", "https://host/ "},
    };
    for (const auto& row : rows)
        EXPECT_EQ(removeTrailingSlashes(row.text), row.trimmed) << row.text;
}

} // namespace

} // namespace zarn
