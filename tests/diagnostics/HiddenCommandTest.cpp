/*
 * Feeds presses to a HiddenCommand and counts how often its match callback fires. The screen
 * serves as a three by three keypad; each new press pushes its digit into a word as long as the
 * password, and a match is reported when the two are equal. The tests call Raycast directly, with
 * an eligible click for a press and without one for the release, except the last, which goes
 * through the pointer queue and the event system.
 */
#include <gtest/gtest.h>

#include "diagnostics/HiddenCommand.h"
#include "engine/core/EngineContext.h"
#include "engine/loop/FrameLoop.h"
#include "engine/scene/Scene.h"
#include "engine/ui/EventSystem.h"
#include "support/ScriptedPointer.h"

using Marlow::HiddenCommand;

namespace {

struct HiddenCommandFixture : ::testing::Test {
    engine::EngineContext ctx{1};
    engine::FrameLoop loop{ctx};
    HiddenCommand* command = nullptr;
    int matches = 0;
    std::vector<engine::UiRaycastResult> results;

    HiddenCommandFixture() {
        ctx.log.SetMuted(true);
        // Makes each keypad cell 100 by 300, which Cell and the table of edge points below depend
        // on.
        ctx.screen.SetWindowSize(300, 900);
        ctx.screen.SetResolution(300, 900, false);
    }
    // A second call makes a new object and points command at it, so later direct taps reach only
    // the newest one. The match count is not reset here.
    void Make(const std::string& password) {
        auto* o = ctx.scene().CreateObject("HiddenCommand");
        o->SetActive(false);  // fields first, as the data loader does, then creation
        command = o->AddComponent<HiddenCommand>();
        command->password = password;
        o->SetActive(true);
        command->SetOnMatch([this] { ++matches; });
    }
    void Call(engine::Vector2 pos, bool eligible) {
        engine::PointerEventData e;
        e.position = pos;
        e.eligibleForClick = eligible;
        command->Raycast(e, results);
    }
    // Centre of a keypad cell.
    static engine::Vector2 Cell(int digit) {
        // Digit 6, for example, is column 2 and row 1, so its centre is (250, 450).
        int col = (digit - 1) % 3, row = (digit - 1) / 3;
        return {50.0f + 100.0f * col, 150.0f + 300.0f * row};
    }
    // The second call is the release; without it the next press would count as the same one held
    // down.
    void Tap(engine::Vector2 pos) {
        Call(pos, true);
        Call(pos, false);
    }
    void TapDigits(const std::string& digits) {
        for (char d : digits) Tap(Cell(d - '0'));
    }
};

}  // namespace

TEST_F(HiddenCommandFixture, ScreenIsAKeypadGridAndOutsidePointsAreNoTaps) {
    struct Case {
        engine::Vector2 pos;
        char digit;  // ' ' = no tap
    };
    // A cell owns its lower edges but not its upper ones: x = 100 is already digit 2, while x =
    // 300 and y = 900 lie outside the screen.
    const Case cases[] = {
        {{0, 0}, '1'},        {{99.9f, 299.9f}, '1'},  {{100, 0}, '2'},     {{299.9f, 0}, '3'},
        {{0, 300}, '4'},      {{150, 450}, '5'},       {{299, 599}, '6'},   {{0, 600}, '7'},
        {{150, 899.9f}, '8'}, {{299.9f, 899.9f}, '9'}, {{300, 100}, ' '},   {{100, 900}, ' '},
        {{-0.5f, 100}, ' '},  {{100, -0.5f}, ' '},     {{1000, 5000}, ' '},
    };
    Make("5");
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.pos.x) + "," + std::to_string(c.pos.y));
        // With a one-digit password the word holds one character, so a tap replaces this blank and
        // an ignored tap leaves it.
        command->word = " ";
        Tap(c.pos);
        EXPECT_EQ(command->word, std::string(1, c.digit));
    }
    // The command only listens: its Raycast reports no hits of its own.
    EXPECT_TRUE(results.empty());
}

TEST_F(HiddenCommandFixture, LastTapsMustSpellTheCodeInOrder) {
    struct Case {
        const char* taps;
        int matches;
    };
    // Only the latest three digits count. "95123" pushes 9 and 5 out and matches, "123123" matches
    // on taps 3 and 6, and "1223" ends as "223".
    const Case cases[] = {{"123", 1}, {"95123", 1},  {"321", 0}, {"132", 0},
                          {"12", 0},  {"123123", 2}, {"1223", 0}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.taps);
        matches = 0;
        Make("123");
        // The word starts as one blank per password digit, so too few taps cannot match.
        EXPECT_EQ(command->word, "   ");
        TapDigits(c.taps);
        EXPECT_EQ(matches, c.matches);
    }
}

TEST_F(HiddenCommandFixture, MatchComesOnTheLastTapOfTheCode) {
    Make("123");
    TapDigits("7712");
    EXPECT_EQ(matches, 0);
    TapDigits("3");
    EXPECT_EQ(matches, 1);
    EXPECT_EQ(command->word, "123");  // not cleared after a match
}

TEST_F(HiddenCommandFixture, APressHeldOverManyCallsCountsOnce) {
    Make("11");
    for (int i = 0; i < 30; ++i) Call(Cell(1), true);
    EXPECT_EQ(command->word, " 1");
    Call(Cell(1), false);
    EXPECT_EQ(matches, 0);
    // A press that starts off-screen holds the latch too: sliding onto the grid records nothing.
    Call({400, 100}, true);
    Call(Cell(1), true);
    EXPECT_EQ(command->word, " 1");
    Call(Cell(1), false);
}

TEST_F(HiddenCommandFixture, RepeatedDigitCodeMatchesOnSecondAndThirdTap) {
    // The word goes from blank to " 4", "44" and "44" again, and as it is kept after a match, the
    // third tap matches too.
    Make("44");
    Tap(Cell(4));
    EXPECT_EQ(matches, 0);
    Tap(Cell(4));
    EXPECT_EQ(matches, 1);
    Tap(Cell(4));
    EXPECT_EQ(matches, 2);
}

TEST_F(HiddenCommandFixture, CodeChecksAndReplacement) {
    // Make writes the field directly, so a bad code is kept and only logged at creation.
    // SetPassword refuses a bad code and leaves the old one in place.
    Make("abc");
    EXPECT_TRUE(
        ctx.log.Contains("[HiddenCommand] HiddenCommand: password must be one or more digits 1 to 9; the "
                         "code can never match"));
    EXPECT_FALSE(command->SetPassword("1230"));
    EXPECT_FALSE(command->SetPassword(""));
    EXPECT_EQ(command->password, "abc");
    EXPECT_TRUE(command->SetPassword("987"));
    // A new code also blanks the word, so digits tapped before do not count towards it.
    EXPECT_EQ(command->word, "   ");
    TapDigits("987");
    EXPECT_EQ(matches, 1);
}

// Taps from the platform's pointer queue, through the UI event system and its raycaster calls.
TEST_F(HiddenCommandFixture, TapsThroughTheEventSystem) {
    engine::Ctx().ui();
    auto& pointer = support::ScriptedPointer::Of(engine::Ctx());
    Make("7931");
    auto play = [&](const std::vector<int>& digits, int hold) {
        // Frame numbers are absolute and start with the next frame. Each tap gets its hold time
        // plus two frames, so the release is seen before the next press.
        int64_t f = ctx.time.frameCount + 1;
        for (int d : digits) {
            pointer.Tap(f, Cell(d), hold);
            f += hold + 2;
        }
        loop.RunFrames(static_cast<int>(f - ctx.time.frameCount));
    };
    play({7, 9, 1, 3}, 1);
    EXPECT_EQ(matches, 0);
    play({7, 9, 3}, 8);  // long presses count once
    EXPECT_EQ(matches, 0);
    // The taps so far are 7913 and 793, and the last four of them are 3793. A single 1 now
    // completes 7931.
    EXPECT_EQ(command->word, "3793");
    // A press counts when it goes down, even if it then turns into a drag.
    pointer.Drag(ctx.time.frameCount + 1, Cell(1), Cell(1) + engine::Vector2{0, 200}, 6);
    loop.RunFrames(3);
    EXPECT_EQ(matches, 1);
    loop.RunFrames(8);
    EXPECT_EQ(matches, 1);
    EXPECT_EQ(command->word, "7931");
}
