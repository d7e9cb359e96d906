// SPDX-License-Identifier: MIT
#include "tests/api/api_fixture.h"

namespace zarn {
namespace {

using Lines = std::vector<std::string>;

class TokenStatusTest : public ApiFixture {
protected:
    void SetUp() override
    {
        connection.username = "admin";
        connection.password = "s3cret";
    }
    const Lines& validate(const std::string& url = "https://zarn.example:8443")
    {
        delegate->getToken(url, "YWRtaW46czNjcmV0", completion());
        sessions.deliverAll();
        return statusLine.events;
    }
    void replyToken() { sessions.reply(200, R"({"access_token":"t0k3n"})"); }

    const std::string asking = "progress Asking zarn.example for a token";
    const std::string askingVersion = "progress Asking zarn.example for its version";
};

} // namespace

TEST_F(TokenStatusTest, ASuccessShowsItsTwoStepsAndLeavesNothing)
{
    replyToken();
    sessions.reply(200, R"({"version":"10.40.0"})");
    EXPECT_EQ(validate(), (Lines{asking, "end", askingVersion, "end"}));
    EXPECT_EQ(outcomes, Lines{"200 success"});
}

TEST_F(TokenStatusTest, ASecondServerIsAskedForATokenOnly)
{
    connection.serverVersion = "10.40.0";
    replyToken();
    EXPECT_EQ(validate(), (Lines{asking, "end"}));
}

TEST_F(TokenStatusTest, TheProgressIsShownWhileTheRequestRuns)
{
    delegate->getToken("https://zarn.example", "", completion());
    EXPECT_EQ(statusLine.events, Lines{asking});
}

TEST_F(TokenStatusTest, AMalformedUrlIsNamedAndNothingIsAsked)
{
    EXPECT_EQ(validate(" https://zarn.example"),
        Lines{"[TokenDelegate.getToken] The server URL holds a blank"});
    EXPECT_EQ(outcomes, Lines{"500 failed"});
}

TEST_F(TokenStatusTest, AFailedConnectionSaysWhy)
{
    sessions.fail({UrlErrorCode::HostNotFound, ""});
    EXPECT_EQ(validate(),
        (Lines{asking, "end",
            "[TokenDelegate.getToken] The name zarn.example was not found; check its spelling and "
            "the network"}));
    EXPECT_EQ(outcomes, Lines{"0 failedToConnect"});
}

TEST_F(TokenStatusTest, ARefusalSaysWhy)
{
    sessions.reply(401, "");
    EXPECT_EQ(validate(),
        (Lines{asking, "end",
            "[TokenDelegate.getToken] zarn.example does not accept these credentials (HTTP 401)"}));
}

TEST_F(TokenStatusTest, ARedirectThatWasNotFollowedSaysWhy)
{
    sessions.redirectNowhere(302, {UrlErrorCode::RedirectElsewhere, "https://other.example"});
    EXPECT_EQ(validate(),
        (Lines{asking, "end",
            "[TokenDelegate.getToken] zarn.example redirects to https://other.example, where "
            "credentials are not sent"}));
    EXPECT_EQ(outcomes, Lines{"302 failedToAuthenticate"});
}

TEST_F(TokenStatusTest, AReplyThatIsNoJsonObjectSaysWhy)
{
    for (const auto* body : {"<html></html>", "[]", ""}) {
        statusLine.events.clear();
        sessions.reply(200, body);
        EXPECT_EQ(validate(),
            (Lines{asking, "end",
                "[TokenDelegate.getToken] The reply of zarn.example is not JSON; check the address "
                "and port"}))
            << body;
    }
}

TEST_F(TokenStatusTest, AVersionThatIsNotUnderstoodSaysWhyAndCallsNoCompletion)
{
    const struct {
        const char* reply;
        const char* cause;
    } rows[] = {
        {R"({"version":"11.4"})", "The version \"11.4\" of zarn.example was not understood"},
        {R"({"version":""})", "zarn.example reported an empty version"},
    };
    for (const auto& row : rows) {
        statusLine.events.clear();
        connection.serverVersion.clear();
        replyToken();
        sessions.reply(200, row.reply);
        EXPECT_EQ(validate(),
            (Lines{asking, "end", askingVersion, "end",
                std::string("[TokenDelegate.getVersion] ") + row.cause}));
        EXPECT_EQ(outcomes, Lines{});
    }
}

TEST_F(TokenStatusTest, AFailedVersionRequestSaysWhyBeforeItsAlert)
{
    Lines whileOpen;
    alerts.whileOpen = [&] { whileOpen = statusLine.events; };
    const auto expectCause = [&](const char* cause) {
        statusLine.events.clear();
        validate();
        EXPECT_EQ(whileOpen,
            (Lines{asking, "end", askingVersion, "end",
                std::string("[TokenDelegate.getVersion] ") + cause}));
        EXPECT_EQ(statusLine.events, whileOpen);
    };
    replyToken();
    sessions.fail({UrlErrorCode::TimedOut, ""});
    expectCause("zarn.example did not answer in time");
    replyToken();
    sessions.reply(404, "");
    expectCause("zarn.example has no Zarn Pro service at this address (HTTP 404)");
    replyToken();
    sessions.reply(200, "<html></html>");
    expectCause("The reply of zarn.example is not JSON; check the address and port");
    replyToken();
    sessions.reply(200, "{}");
    expectCause("zarn.example did not report its version");
}

TEST_F(TokenStatusTest, NoTextHoldsASecretWhateverTheUrlHolds)
{
    for (const auto* url :
        {"https://admin:s3cret@zarn.example", "s3cret@zarn.example", "https://zarn.example/s3cret",
            "https://zarn.example?s3cret", "https://zarn.example #s3cret"}) {
        statusLine.events.clear();
        for (const auto& event : validate(url))
            EXPECT_EQ(event.find("s3cret"), std::string::npos) << event;
        EXPECT_FALSE(statusLine.events.empty());
    }
}

} // namespace zarn
