/*
 * Feeds in-memory script texts to app::ParseScript and checks what comes back. A table drives one
 * parameterised test, where a row's error text chooses between the accepting and the rejecting
 * checks. A separate test looks at the parsed actions themselves: their order, names, values and
 * source lines.
 */
#include "app/Script.h"

#include <gtest/gtest.h>

namespace {

struct ScriptCase {
    const char* name;
    std::string text;
    const char* error;  // empty: the script is accepted
};

// The byte order mark literals are split because a hex escape takes in every hex digit that
// follows: joined, \xBF and the 0 of 0.5 would become \xBF0.
const ScriptCase kScripts[] = {
    {"PlainTimes", "0 press Jump\n1.5 release Jump\n.25 axis Vertical 1\n2. quit\n", ""},
    {"ByteOrderMarkAtTheStart",
     "\xEF\xBB\xBF"
     "0.5 press Fire1\n",
     ""},
    {"CommentsAndBlankLines", "# intro\n\n  1 axis Mouse X -0.5  # look left\n", ""},
    {"HexTime", "0x10 quit\n", "'0x10' is not a time"},
    {"ExponentTime", "1e3 quit\n", "'1e3' is not a time"},
    {"InfinityTime", "inf quit\n", "'inf' is not a time"},
    {"NanTime", "nan quit\n", "'nan' is not a time"},
    {"NegativeTime", "-1 quit\n", "'-1' is not a time"},
    {"TwoDots", "1.2.3 quit\n", "is not a time"},
    {"ByteOrderMarkInside",
     "1 quit\n\xEF\xBB\xBF"
     "2 quit\n",
     "line 2"},
    {"UnknownButton", "1 press Jmup\n", "no input named 'Jmup'"},
    {"UnknownReleased", "1 release Fire9\n", "no input named 'Fire9'"},
    {"UnknownAxis", "1 axis Vertcal 1\n", "no input named 'Vertcal'"},
    {"AxisValueNotANumber", "1 axis Vertical up\n", "'up' is not a number"},
    {"LongTokenIsShortened", std::string(5000, '7') + "x quit\n", "...' is not a time"},
};

class ScriptParseTest : public ::testing::TestWithParam<ScriptCase> {};

TEST_P(ScriptParseTest, AcceptsPlainScriptsAndNamesTheFaultyLine) {
    const ScriptCase& c = GetParam();
    std::vector<app::ScriptAction> actions;
    std::string error;
    bool ok = app::ParseScript(c.text, actions, error);
    if (!*c.error) {
        EXPECT_TRUE(ok) << error;
        // Catches a parser that returns true but drops the lines, so an accepted row needs at
        // least one action.
        EXPECT_FALSE(actions.empty());
    } else {
        EXPECT_FALSE(ok);
        EXPECT_NE(error.find(c.error), std::string::npos) << error;
        EXPECT_NE(error.find("script line "), std::string::npos) << error;
        EXPECT_LT(error.size(), 400u) << "a message quotes only the start of a bad token";
    }
}

// The row's name becomes part of the test's name, so it must be unique and hold only letters,
// digits or underscores.
INSTANTIATE_TEST_SUITE_P(Scripts, ScriptParseTest, ::testing::ValuesIn(kScripts),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(ScriptParseTest, TimesAndNamesAreReadAsWritten) {
    std::vector<app::ScriptAction> actions;
    std::string error;
    ASSERT_TRUE(
        app::ParseScript("\xEF\xBB\xBF"
                         "2.5 axis Mouse X -0.5\n0.75 press Jump\n",
                         actions, error))
        << error;
    ASSERT_EQ(actions.size(), 2u);
    EXPECT_DOUBLE_EQ(actions[0].at, 0.75);
    EXPECT_EQ(actions[0].arg, "Jump");
    EXPECT_EQ(actions[0].line, 2);
    EXPECT_DOUBLE_EQ(actions[1].at, 2.5);
    EXPECT_EQ(actions[1].arg, "Mouse X");
    EXPECT_FLOAT_EQ(actions[1].value, -0.5f);
}

}  // namespace
