// Parameters are found by a hash of the name and then the name itself: a constant, a literal,
// a string and a view all reach the same one, and near-miss names reach none.
#include "AnimTestSupport.h"

#include <functional>
#include <string>

using namespace eng;
using animtest::AnimTest;

namespace {

// Being constexpr, the constant has its hash worked out by the compiler, so a call with it need
// not hash the name at run time.
constexpr AnimatorParam kSpeed{"InputMagnitude"};
static_assert(kSpeed.hash == AnimatorParam::Hash("InputMagnitude"), "made at compile time");
// Same length, with only the last character changed: the hash must take in the end of the name
// too.
static_assert(AnimatorParam::Hash("InputMagnitude") != AnimatorParam::Hash("InputMagnitudf"));

class AnimatorParamTest : public AnimTest {};

TEST_F(AnimatorParamTest, EveryFormOfANameReachesTheSameParameterAndNearMissesReachNone) {
    // InputMagnitudeX has the whole of InputMagnitude as its beginning, so a lookup that compares
    // only up to the shorter length would mix the two up.
    Animator* a = Make("params", R"({
        "parameters": [{"name": "InputMagnitude", "type": "float"}, {"name": "InputMagnitudeX", "type": "float"},
                       {"name": "Count", "type": "int"}, {"name": "Grounded", "type": "bool"},
                       {"name": "Attack", "type": "trigger"}],
        "layers": [{"name": "Base Layer", "states": [{"name": "Idle", "length": 1, "loop": true}]}]})");
    ASSERT_TRUE(a->hasController());
    const std::string asString = "InputMagnitude";
    a->SetFloat(kSpeed, 0.25f);
    EXPECT_FLOAT_EQ(a->GetFloat("InputMagnitude"), 0.25f);
    // Written through one form of the name and read back through two others, so all of them must
    // reach the same stored value.
    a->SetFloat(asString, 0.5f);
    EXPECT_FLOAT_EQ(a->GetFloat(std::string_view(asString)), 0.5f);
    EXPECT_FLOAT_EQ(a->GetFloat(kSpeed), 0.5f);
    EXPECT_FLOAT_EQ(a->GetFloat("InputMagnitudeX"), 0.0f) << "a longer name is another parameter";
    {
        LogCapture log;
        EXPECT_FLOAT_EQ(a->GetFloat("InputMagnitud"), 0.0f);
        EXPECT_FALSE(a->HasParameter("InputMagnitud"));
        // Two calls miss here but one line is expected: the read reports the unknown name, while
        // HasParameter merely answers and adds no report.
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
    // Ten steps of 0.02 s make 0.2 s, twice the damping time of 0.1 s. The value must be more than
    // halfway by then and must not have gone past its target.
    for (int i = 0; i < 10; ++i) a->SetFloat(kSpeed, 1.0f, 0.1f, 0.02f);
    EXPECT_GT(a->GetFloat(kSpeed), 0.5f);
    EXPECT_LE(a->GetFloat(kSpeed), 1.0f);
}

// Forty parameters share a table of 128 slots: every one is found on its own value, however its
// hash lands among the others.
TEST_F(AnimatorParamTest, EachOfManyParametersIsFoundAndKeepsItsOwnValue) {
    std::string params;
    for (int i = 0; i < 40; ++i)
        params += (i ? "," : "") + std::string(R"({"name": "P)") + std::to_string(i) + R"(", "type": "int"})";
    Animator* a = Make("many", R"({"parameters": [)" + params + R"(],
        "layers": [{"name": "Base Layer", "states": [{"name": "Idle", "length": 1, "loop": true}]}]})");
    ASSERT_TRUE(a->hasController());
    // All values are written before any is read, so a write that landed on another parameter would
    // be seen. They run from 100 to 139, all different and none equal to the initial zero.
    for (int i = 0; i < 40; ++i) a->SetInteger("P" + std::to_string(i), 100 + i);
    for (int i = 0; i < 40; ++i) EXPECT_EQ(a->GetInteger("P" + std::to_string(i)), 100 + i) << i;
    // The first name past the declared range: the search must also end, and find nothing, for a
    // name that was never put in the table.
    EXPECT_FALSE(a->HasParameter("P40"));
}

// parameterChanges moves on exactly when a value changes: scripts skip their writes while it
// stands still, so a change it missed would leave a parameter stale.
TEST_F(AnimatorParamTest, ParameterChangesCountsWritesThatChangeAValueAndNoOthers) {
    Animator* a = Make("changes", R"({
        "parameters": [{"name": "F", "type": "float"}, {"name": "I", "type": "int"},
                       {"name": "B", "type": "bool"}, {"name": "T", "type": "trigger"}],
        "layers": [{"name": "Base Layer", "states": [{"name": "Idle", "length": 1, "loop": true}]}]})");
    ASSERT_TRUE(a->hasController());
    struct Case {
        const char* what;
        std::function<void()> write;
        bool changes;
    };
    // The order matters, since each case starts from what the earlier ones left. F rests at 1, so
    // damping toward 1 changes nothing; damping toward 0 sets the spring moving. Setting F to the
    // very value it holds then still counts, because it stops that movement.
    const Case cases[] = {
        {"float to a new value", [&] { a->SetFloat("F", 1); }, true},
        {"float to the value it holds", [&] { a->SetFloat("F", 1); }, false},
        {"damped toward the value it holds at rest", [&] { a->SetFloat("F", 1, 0.1f, 0.02f); }, false},
        {"damped toward a new value", [&] { a->SetFloat("F", 0, 0.1f, 0.02f); }, true},
        {"damped on, still moving", [&] { a->SetFloat("F", 0, 0.1f, 0.02f); }, true},
        {"float set while the spring moves (stops it)", [&] { a->SetFloat("F", a->GetFloat("F")); }, true},
        {"int to a new value", [&] { a->SetInteger("I", 3); }, true},
        {"int to the value it holds", [&] { a->SetInteger("I", 3); }, false},
        {"bool to a new value", [&] { a->SetBool("B", true); }, true},
        {"bool to the value it holds", [&] { a->SetBool("B", true); }, false},
        {"trigger set", [&] { a->SetTrigger("T"); }, true},
        {"trigger reset", [&] { a->ResetTrigger("T"); }, true},
        {"a name it does not have", [&] { a->SetFloat("Nope", 2); }, false},
        {"the controller loaded again", [&] { a->SetController("changes"); }, true},
    };
    LogCapture log;  // the missing name's warning
    for (const Case& c : cases) {
        const uint64_t before = a->parameterChanges();
        c.write();
        // Only whether the counter moved is compared, not by how much, so one write may advance it
        // by more than one.
        EXPECT_EQ(a->parameterChanges() != before, c.changes) << c.what;
    }
}

// The optional writes do what the plain ones do when the controller has the name, nothing and
// say nothing when it lacks it, and still report a parameter of the wrong type.
TEST_F(AnimatorParamTest, OptionalWritesActLikeThePlainOnesOnlyWhereTheNameExists) {
    const std::string text = R"({
        "parameters": [{"name": "F", "type": "float"}, {"name": "B", "type": "bool"}, {"name": "I", "type": "int"}],
        "layers": [{"name": "Base Layer", "states": [{"name": "Idle", "length": 1, "loop": true}]}]})";
    Animator* a = Make("optional", text);
    // Receives the plain call wherever one exists, so its values are what the optional call should
    // have produced on the other animator.
    Animator* plain = Spawn("optional", "plain");
    ASSERT_TRUE(a->hasController());
    struct Case {
        const char* what;
        std::function<void(Animator*)> optional, plain;  // plain: null when it must change nothing
        const char* warning;                             // null: no line
    };
    // The cases build on each other: the second continues the damped move begun by the first, and
    // the third, with a damping time of 0, sets the value at once.
    const Case cases[] = {
        {"damped float", [](Animator* x) { x->SetFloatIfPresent("F", 1, 0.1f, 0.02f); },
         [](Animator* x) { x->SetFloat("F", 1, 0.1f, 0.02f); }, nullptr},
        {"damped float again, still moving", [](Animator* x) { x->SetFloatIfPresent("F", 1, 0.1f, 0.02f); },
         [](Animator* x) { x->SetFloat("F", 1, 0.1f, 0.02f); }, nullptr},
        {"float at once", [](Animator* x) { x->SetFloatIfPresent("F", 0.5f, 0, 0.02f); },
         [](Animator* x) { x->SetFloat("F", 0.5f, 0, 0.02f); }, nullptr},
        {"bool", [](Animator* x) { x->SetBoolIfPresent("B", true); }, [](Animator* x) { x->SetBool("B", true); },
         nullptr},
        {"absent float", [](Animator* x) { x->SetFloatIfPresent("Nope", 1, 0.1f, 0.02f); }, nullptr, nullptr},
        {"absent bool", [](Animator* x) { x->SetBoolIfPresent("Nope", true); }, nullptr, nullptr},
        {"float write to an int", [](Animator* x) { x->SetFloatIfPresent("I", 2, 0.1f, 0.02f); }, nullptr,
         "'I' is an int, not a float"},
        {"bool write to a float", [](Animator* x) { x->SetBoolIfPresent("F", true); }, nullptr,
         "'F' is a float, not a bool"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const uint64_t before = a->parameterChanges();
        // Opened anew for each case, so the count below covers this case's two calls and nothing
        // earlier.
        LogCapture log;
        c.optional(a);
        if (c.plain) c.plain(plain);
        // A case has a plain counterpart exactly when its write should take effect, so the same
        // null also says that the counter must stand still.
        EXPECT_EQ(a->parameterChanges() != before, c.plain != nullptr);
        ASSERT_EQ(log.Lines().size(), c.warning ? 1u : 0u);
        if (c.warning) {
            EXPECT_NE(log.Lines()[0].find(c.warning), std::string::npos) << log.Lines()[0];
        }
        EXPECT_FLOAT_EQ(a->GetFloat("F"), plain->GetFloat("F"));
        EXPECT_EQ(a->GetBool("B"), plain->GetBool("B"));
        EXPECT_EQ(a->GetInteger("I"), 0);
    }
}

}  // namespace
