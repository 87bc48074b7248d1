#include "platform/HtmlLinks.h"

#include "support/LimitedChild.h"

#include <gtest/gtest.h>

#include <csignal>

namespace subvane {
namespace {

TEST(HtmlLinks, FindsEveryLinkWithItsTarget) {
    const struct {
        const char* html;
        std::vector<THtmlLink> links;
    } cases[] = {
        {"<p><a href=\"/a\">A</a> <A HREF='/b' TARGET='_blank'>B</A></p>", {{"/a", ""}, {"/b", "_blank"}}},
        {"<a target=nowe href=http://x/?a=1&amp;b=2>x</a>", {{"http://x/?a=1&b=2", "nowe"}}},
        {"<a\nhref = \"/c&#x20;d&#47;\"\ttarget = \"_self\" >", {{"/c d/", "_self"}}},
        {"<a href=\"/&unknown; &#0; &\">", {{"/&unknown; &#0; &", ""}}},
        {"<a href=\"/pierwszy\" href=\"/drugi\">", {{"/pierwszy", ""}}},
        // Not links: no href, other tags starting with "a", comments, a tag cut short.
        {"<a name=x><abbr href=/y><area href=/z><!-- <a href=/w> --><a href=\"/v", {{"/v", ""}}},
        {"<!-- <a href=/niedomkniety>", {}},
        {"<a", {}},
        {"", {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.html);
        auto links = HtmlLinks(c.html);
        ASSERT_EQ(links.size(), c.links.size());
        for (std::size_t i = 0; i < links.size(); ++i) {
            EXPECT_EQ(links[i].href, c.links[i].href);
            EXPECT_EQ(links[i].target, c.links[i].target);
        }
    }
}

TEST(HtmlLinks, ALongAddressCostsItsLengthOnce) {
    // 4 MiB of address after a reference, with no ';' after it: a ';' looked for from every character
    // took minutes. The scan runs in a child that the kernel stops after a few seconds of CPU (it takes
    // milliseconds).
    const std::string tail(4u << 20, 'a');
    const std::string html = "<a href=\"http://x/?a=1&amp;b=" + tail + "\">x</a>";
    const int code = test::RunInLimitedChild(
        [&] {
            const auto links = HtmlLinks(html);
            return links.size() == 1 && links[0].href == "http://x/?a=1&b=" + tail ? 0 : 1;
        },
        {.cpuSeconds = 5});
    EXPECT_EQ(code, 0) << "128 + SIGKILL (" << 128 + SIGKILL << ") is a scan that ran out of time";
}

TEST(HtmlLinks, ATargetOfItsOwnAsksForANewWindow) {
    for (const char* target : {"_blank", "_BLANK", "okno", "_new"})
        EXPECT_TRUE(OpensNewWindow(target)) << target;
    for (const char* target : {"", "_self", "_Parent", "_top"})
        EXPECT_FALSE(OpensNewWindow(target)) << target;
}

} // namespace
} // namespace subvane
