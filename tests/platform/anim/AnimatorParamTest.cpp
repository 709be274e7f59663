// Parameters are found by a hash of the name and then the name itself: a constant, a literal,
// a string and a view all reach the same one, and near-miss names reach none.
#include "AnimTestSupport.h"

using namespace eng;
using animtest::AnimTest;

namespace {

constexpr AnimatorParam kSpeed{"InputMagnitude"};
static_assert(kSpeed.hash == AnimatorParam::Hash("InputMagnitude"), "made at compile time");
static_assert(AnimatorParam::Hash("InputMagnitude") != AnimatorParam::Hash("InputMagnitudf"));

class AnimatorParamTest : public AnimTest {};

TEST_F(AnimatorParamTest, EveryFormOfANameReachesTheSameParameterAndNearMissesReachNone) {
    Animator* a = Make("params", R"({
        "parameters": [{"name": "InputMagnitude", "type": "float"}, {"name": "InputMagnitudeX", "type": "float"},
                       {"name": "Count", "type": "int"}, {"name": "Grounded", "type": "bool"},
                       {"name": "Attack", "type": "trigger"}],
        "layers": [{"name": "Base Layer", "states": [{"name": "Idle", "length": 1, "loop": true}]}]})");
    ASSERT_TRUE(a->hasController());
    const std::string asString = "InputMagnitude";
    a->SetFloat(kSpeed, 0.25f);
    EXPECT_FLOAT_EQ(a->GetFloat("InputMagnitude"), 0.25f);
    a->SetFloat(asString, 0.5f);
    EXPECT_FLOAT_EQ(a->GetFloat(std::string_view(asString)), 0.5f);
    EXPECT_FLOAT_EQ(a->GetFloat(kSpeed), 0.5f);
    EXPECT_FLOAT_EQ(a->GetFloat("InputMagnitudeX"), 0.0f) << "a longer name is another parameter";
    {
        LogCapture log;
        EXPECT_FLOAT_EQ(a->GetFloat("InputMagnitud"), 0.0f);
        EXPECT_FALSE(a->HasParameter("InputMagnitud"));
        EXPECT_EQ(log.Count("no parameter 'InputMagnitud'"), 1);
    }
    a->SetInteger("Count", 4);
    a->SetBool("Grounded", true);
    a->SetTrigger("Attack");
    EXPECT_EQ(a->GetInteger(std::string("Count")), 4);
    EXPECT_TRUE(a->GetBool("Grounded"));
    EXPECT_TRUE(a->GetBool("Attack")) << "a set trigger reads as true";
    a->ResetTrigger("Attack");
    EXPECT_FALSE(a->GetBool("Attack"));
    // A damped move toward a target through a constant name.
    a->SetFloat(kSpeed, 0.0f);
    for (int i = 0; i < 10; ++i) a->SetFloat(kSpeed, 1.0f, 0.1f, 0.02f);
    EXPECT_GT(a->GetFloat(kSpeed), 0.5f);
    EXPECT_LE(a->GetFloat(kSpeed), 1.0f);
}

}  // namespace
