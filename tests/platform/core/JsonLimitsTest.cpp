#include "platform/core/JsonLimits.h"

#include <gtest/gtest.h>

#include <chrono>
#include <string>

namespace {

// The depth is counted before parsing; what only looks deep (brackets in strings, escaped
// quotes) is not refused, and a long flat list reads in linear time (the parser's callback
// once made a list of many small objects quadratic: minutes for this one).
TEST(JsonLimitsTest, DepthIsCountedOutsideStringsAndLongListsReadInLinearTime) {
    struct Case {
        std::string text;
        bool ok;
    };
    const std::string deep = std::string(65, '[') + std::string(65, ']');
    const Case cases[] = {
        {std::string(64, '[') + std::string(64, ']'), true},
        {deep, false},
        {"[\"" + deep + "\"]", true},
        {"[\"\\\"" + deep + "\"]", true},  // an escaped quote does not end the string
        {"{\"a\": " + deep + "}", false},
        {"x" + deep, false},
        {"[1, 2", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text.substr(0, 80));
        nlohmann::json doc;
        std::string error;
        EXPECT_EQ(eng::json::Parse(c.text, doc, error), c.ok) << error;
        EXPECT_EQ(error.empty(), c.ok);
    }

    std::string list = "[";
    for (int i = 0; i < 400000; ++i) list += i ? ",{}" : "{}";
    list += "]";
    nlohmann::json doc;
    std::string error;
    auto start = std::chrono::steady_clock::now();
    ASSERT_TRUE(eng::json::Parse(list, doc, error)) << error;
    EXPECT_EQ(doc.size(), 400000u);
    EXPECT_LT(std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count(), 20.0);
}

}  // namespace
