// Conversations queued by the push scripts and begun with dialogBegin, local boxes, the
// shop's place in the queue, and dialogue script files.
#include "DialogueGame.h"

#include "IO/IO_LoadSave.h"

#include <filesystem>
#include <fstream>
#include <vector>

using namespace vtl;

namespace {

// The tests drive the push scripts as the dialogue manager, look at the entries they leave on the
// global queue, then play the conversation step by step through DialogueGame's key helpers.
// Pushing only builds entries and updates the global first, last and style values; the lines stay
// idle until dialogBegin runs. Local boxes stay outside the queue and run by themselves. The file
// tests write a script into the save area, let dialogParseFile turn it into entries and inspect
// these without playing them.
const Var d("d"), object_index("object_index"), working_directory("working_directory");

class DialogQueue : public DialogueGame {
  protected:
    // The manager is both self and other for the script, so whatever a script stores on its caller
    // is read back from the manager afterwards.
    template <class... A> Value Run(ScriptFunction script, const A&... args) {
        return Call(script, manager, manager, args...);
    }
    // The entries now on the queue, in order (the queue is left as it was).
    std::vector<Value> Queued() {
        std::vector<Value> entries;
        const Value queue = sys_dialog_queue(global);
        // The size is read once, before the loop. Each entry taken from the front goes straight to
        // the back, so after exactly that many turns the queue is in its first order again: A B C
        // becomes B C A, C A B, then A B C.
        const int32_t size = ds_queue_size(manager, manager, queue).Int();
        for (int32_t i = 0; i < size; ++i) {
            entries.push_back(ds_queue_dequeue(manager, manager, queue));
            ds_queue_enqueue(manager, manager, queue, entries.back());
        }
        return entries;
    }
    // Steps until the conversation has ended, confirming every other step.
    int PlayToEnd(int limit = 400) {
        // The idle step between two confirms lets the key come up, so that each Tap is a new
        // press. The limit stops a conversation that never ends; the result then equals the limit,
        // and callers must check for that or look at the dialog flag.
        int steps = 0;
        while (dialog(global).Real() != 0 && steps < limit) {
            if (steps % 2 == 0) Tap(kConfirm);
            else Idle();
            ++steps;
        }
        return steps;
    }
};

TEST_F(DialogQueue, TheOpenSoundWaitsForTheFirstLineAndTheLastLineCloses) {
    Start();
    // Set beforehand so that the 0 expected after dialogBegin shows that the script clears it.
    talking(manager) = 1;
    Run(vtl_Script_dialogPushWait, 5);
    const Value first = Run(vtl_Script_dialogPush, 100, 80, "A", -4);
    Run(vtl_Script_dialogPush, 100, 80, "B", -4);
    const std::vector<Value> entries = Queued();
    ASSERT_EQ(entries.size(), 3u);
    // The wait at the front is not counted as a line: first names the entry behind it, which is
    // why the opening sound comes only when "A" starts.
    EXPECT_EQ(sys_dialog_first(global).Real(), index(entries[1]).Real());
    EXPECT_EQ(sys_dialog_last(global).Real(), index(entries[2]).Real());
    Run(vtl_Script_dialogBegin);
    EXPECT_EQ(talking(manager).Real(), 0);
    EXPECT_EQ(dialog(global).Real(), 1);
    EXPECT_NE(h.DebugText().find("Begin, please"), std::string::npos);

    // The wait runs six steps and hands back in the seventh; the line starts in the eighth.
    Idle(7);
    // Seven steps are the six of a wait of 5 plus its hand-back. The sound list must still be
    // empty here, or the wait itself would have opened the conversation.
    EXPECT_TRUE(SoundsPlayed().empty());
    EXPECT_EQ(active(entries[1]).Real(), 0);
    Idle();
    EXPECT_EQ(active(entries[1]).Real(), 1);
    EXPECT_EQ(SoundsPlayed(), std::vector<double>{sndDialogOpen});
    PlayToEnd();
    EXPECT_EQ(SoundsPlayed(), (std::vector<double>{sndDialogOpen, sndDialogClose}));
    EXPECT_EQ(dialog(global).Real(), 0);
    EXPECT_EQ(sys_dialog_index(global).Real(), 0);
    EXPECT_TRUE(first.IsUndefined()) << "the push scripts give no result";
}

TEST_F(DialogQueue, TimedLinesAloneNeitherOpenNorClose) {
    Start();
    Run(vtl_Script_dialogPushTimed, 0, 0, "a", -4);
    Run(vtl_Script_dialogPushExt, 0, 0, "bc", 120, 1, -4);
    const std::vector<Value> entries = Queued();
    ASSERT_EQ(entries.size(), 2u);
    EXPECT_EQ(timed(entries[0]).Real(), 1);
    EXPECT_EQ(timer(entries[0]).Real(), 60);
    EXPECT_EQ(text_speed(entries[1]).Real(), 120);
    // Neither push moves first or last from -1, so no entry matches them while playing and neither
    // the opening nor the closing sound is due.
    EXPECT_EQ(sys_dialog_first(global).Real(), -1);
    EXPECT_EQ(sys_dialog_last(global).Real(), -1);
    Run(vtl_Script_dialogBegin);
    // A result below 400 means the dialog flag fell to 0 by itself and the loop was not cut off by
    // its limit.
    EXPECT_LT(PlayToEnd(), 400);
    EXPECT_TRUE(SoundsPlayed().empty());
}

// A style change acts when it is queued: the lines after it shake; dialogBegin resets the
// style for the next conversation. The other kinds are queued hidden at (0, 0).
TEST_F(DialogQueue, EntriesCarryTheirKindAndTheStyleOfTheirTime) {
    Start();
    const Value speaker = instance_create(manager, manager, 50, 60, oSolid);
    Run(vtl_Script_dialogPushStyle, 3);
    Run(vtl_Script_dialogPush, 70, 20, "one", speaker);
    Run(vtl_Script_dialogPushQuestion, 0, 0, "two?", -4);
    Run(vtl_Script_dialogPushScript, isCutscene);
    Run(vtl_Script_dialogPushScript, setEvent, 9, 4);
    Run(vtl_Script_dialogPushVoice, sndDialogVoiceGirl1);
    Run(vtl_Script_dialogPushEmoji, 0, 0, "three", -4, sInventoryItems, 5);
    const std::vector<Value> e = Queued();
    ASSERT_EQ(e.size(), 7u);
    EXPECT_EQ(style(e[0]).Real(), 1);
    EXPECT_EQ(hide(e[0]).Real(), 1);
    // The value is already 3 although no step has run and the conversation has not begun.
    EXPECT_EQ(sys_dialog_shake(global).Real(), 3);
    EXPECT_EQ(style_shake(e[1]).Real(), 3);
    EXPECT_EQ(style_shake(e[2]).Real(), 3);
    // The offsets are the given position less the speaker's: 70 - 50 = 20 and 20 - 60 = -40. They
    // let the box keep its place relative to its target.
    EXPECT_EQ(diff_x(e[1]).Real(), 20);
    EXPECT_EQ(diff_y(e[1]).Real(), -40);
    EXPECT_EQ(target(e[1]).Real(), speaker.Real());
    EXPECT_EQ(question(e[2]).Real(), 1);
    // The count covers only what follows the script index: none for isCutscene, two for setEvent,
    // whose second argument is 4.
    EXPECT_EQ(args(e[3]).Real(), 0);
    EXPECT_EQ(args(e[4]).Real(), 2);
    EXPECT_EQ(arg(e[4])[1].Real(), 4);
    EXPECT_EQ(voice(e[5]).Real(), sndDialogVoiceGirl1);
    // The emoji entry counts as a line, so last has moved past the question to it.
    EXPECT_EQ(sys_dialog_last(global).Real(), index(e[6]).Real());
    for (const Value& hidden : {e[0], e[3], e[5]}) EXPECT_EQ(x(hidden).Real(), 0);

    Run(vtl_Script_dialogBegin);
    EXPECT_EQ(sys_dialog_shake(global).Real(), 0);
    // Each line took its own copy of the shake when it was pushed, so the reset of the global
    // value leaves it at 3.
    EXPECT_EQ(style_shake(e[1]).Real(), 3);
    PlayToEnd();
    // The script entry ran when its turn came, with 9 and 4 as its arguments.
    EXPECT_EQ(event[9].Real(), 4);
    EXPECT_EQ(sys_dialog_voice(global).Real(), -1) << "reset at the end";
}

TEST_F(DialogQueue, TerminateBreaksTheConversationOffAtOnce) {
    Start();
    Run(vtl_Script_dialogPush, 0, 0, "first", -4);
    Run(vtl_Script_dialogPush, 0, 0, "second", -4);
    Run(vtl_Script_dialogLocal, 0, 0, "aside", -4, 60);
    Run(vtl_Script_dialogBegin);
    // Three steps are enough for the first line and the local box to be running, so the break
    // comes in the middle of play.
    Idle(3);
    Run(vtl_Script_dialogTerminate);
    Idle();
    // One step after the call no box is left, the local one included; there is no fade as after a
    // normal end.
    EXPECT_TRUE(h.Instances(oDialog).empty());
    EXPECT_EQ(ds_queue_size(manager, manager, sys_dialog_queue(global)).Real(), 0);
    EXPECT_EQ(dialog(global).Real(), 0);
    EXPECT_EQ(sys_dialog_next(global).Real(), 0);
    EXPECT_EQ(sys_dialog_index(global).Real(), 0);
}

// A local box starts at its first step, ignores confirm and cancel, and fades out at once
// when its target goes; the delayed one waits its delay; the style variants set the shake
// of the lines queued after them.
TEST_F(DialogQueue, LocalBoxesPlayByThemselves) {
    Start();
    const Value speaker = instance_create(manager, manager, 100, 100, oSolid);
    Run(vtl_Script_dialogLocal, 110, 70, "Hey", speaker, 60);
    // The new box is not on the queue, so it is picked up from the manager, which ran the script.
    const Value box = d(manager);
    EXPECT_EQ(diff_x(box).Real(), 10);
    EXPECT_EQ(diff_y(box).Real(), -30);
    EXPECT_EQ(active(box).Real(), 0);
    Tap(kConfirm);
    EXPECT_EQ(active(box).Real(), 1);
    // Ten more steps stay well within the 60 the box was given, so if it is still open the keys
    // did not close it and its time has not run out.
    for (int i = 0; i < 10; ++i) Tap(i % 2 == 0 ? kCancel : kConfirm);
    EXPECT_EQ(Shown(box), "Hey");
    EXPECT_EQ(active(box).Real(), 1);
    EXPECT_EQ(dialog(global).Real(), 0);
    CInstance* gone = h.Find(speaker.Int());
    instance_destroy(gone, gone);
    Idle();
    EXPECT_EQ(active(box).Real(), 3);
    EXPECT_NE(h.DebugText().find("rip dialog box"), std::string::npos);
    Idle(11);
    EXPECT_FALSE(Exists(box));

    Run(vtl_Script_dialogLocalDelayStyle, 0, 0, "Later", 2, -4, 30, 60);
    const Value later = d(manager);
    EXPECT_EQ(sys_dialog_shake(global).Real(), 2);
    // The delayed box keeps the shake that held before the call, 0; the 2 applies only from the
    // next pushed line on.
    EXPECT_EQ(style_shake(later).Real(), 0);
    Run(vtl_Script_dialogPush, 0, 0, "shaken", -4);
    EXPECT_EQ(style_shake(Queued().back()).Real(), 2);
    // With a delay of 30 the box is still idle after 30 steps and starts in the 31st.
    Idle(30);
    EXPECT_EQ(active(later).Real(), 0);
    Idle();
    EXPECT_EQ(active(later).Real(), 1);
    Run(vtl_Script_dialogLocalDelay, 0, 0, "Plain", -4, 5, 60);
    // The variant without a style also writes the shake, putting the 2 left by the earlier call
    // back to 0.
    EXPECT_EQ(sys_dialog_shake(global).Real(), 0);
}

TEST_F(DialogQueue, AShopQueuedOutsideAConversationWaitsForOne) {
    Start();
    Run(vtl_Script_shopCreate, 40, 50);
    const std::vector<Value> entries = Queued();
    ASSERT_EQ(entries.size(), 1u);
    EXPECT_EQ(object_index(entries[0]).Real(), oShop);
    // The hand-back flag is already up, yet the manager starts nothing while the dialog flag is 0.
    // Once dialogBegin has run, the shop opens in the next step.
    EXPECT_EQ(sys_dialog_next(global).Real(), 1);
    Idle(3);
    EXPECT_EQ(active(entries[0]).Real(), 0);
    Run(vtl_Script_dialogBegin);
    Idle();
    EXPECT_EQ(active(entries[0]).Real(), 1);
    EXPECT_TRUE(SoundsPlayed().empty()) << "a shop opens without the line's sound";
}

class DialogFile : public DialogQueue {
  protected:
    // The dialogue script "test.msf", written where the game's file layer finds the name
    // the game asks for first: in the save area (before the program's own file).
    void WriteScript(const std::string& text) {
        const std::string name = std::string(working_directory(manager).Get().Text()) + "scripts\\test.msf";
        char path[4096];
        LoadSave_GetSavePath(path, sizeof path, name.c_str());
        // A fatal assertion leaves only this helper, not the test that called it; it stops an
        // empty path from reaching the file calls.
        ASSERT_NE(path[0], '\0');
        std::filesystem::create_directories(std::filesystem::path(path).parent_path());
        // Binary mode keeps the line ends exactly as the test wrote them. The temporary stream
        // closes at the end of the statement, so the file is complete before the game reads it.
        std::ofstream(path, std::ios::binary) << text;
    }
};

TEST_F(DialogFile, AScriptFileQueuesItsEntriesInFileOrder) {
    Start();
    WriteScript("gps 160 120\r\ntxt Hi there\r\nwait 30\r\n");
    CInstance* caller = h.Find(instance_create(manager, manager, 40, 200, oSolid).Int());
    Call(vtl_Script_dialogParseFile, caller, caller, "test.msf");
    EXPECT_NE(h.DebugText().find("File exists: "), std::string::npos);
    const std::vector<Value> e = Queued();
    // Three lines give two entries, because gps only sets the position for the texts after it.
    // That position is absolute: the caller at (40, 200) adds nothing to 160 and 120.
    ASSERT_EQ(e.size(), 2u);
    // The text ends without the carriage return of its CRLF line.
    EXPECT_STREQ(text(e[0]).Get().Text(), "Hi there");
    EXPECT_EQ(x(e[0]).Real(), 160);
    EXPECT_EQ(y(e[0]).Real(), 120);
    EXPECT_EQ(target(e[0]).Real(), id(caller).Real());
    EXPECT_EQ(empty(e[1]).Real(), 1);
    EXPECT_EQ(timer(e[1]).Real(), 30);
    EXPECT_EQ(dialog(global).Real(), 0) << "the reader does not begin";
}

TEST_F(DialogFile, CommandsAndNames) {
    Start();
    WriteScript("pos 0 -32\n"
                "txt  two  blanks\n"
                "obj player\n"
                "txt second\n"
                " txt not a command\n"
                "// txt nor this\n"
                "sty 2\n"
                "vox sndDialogVoiceSystem\n"
                "scr debugGiveAllItems\n"
                "scr noSuchScript\n"
                "pause 4");
    CInstance* caller = h.Find(instance_create(manager, manager, 40, 200, oSolid).Int());
    Call(vtl_Script_dialogParseFile, caller, caller, "test.msf");
    const std::vector<Value> e = Queued();
    // Eleven lines give six entries: two texts, the style, the voice, the known script and the
    // pause. The pos and obj lines only change what later texts use, the indented and the slashed
    // line are skipped, and the last line counts although no line feed ends it.
    ASSERT_EQ(e.size(), 6u);
    // Only the one blank after the command is dropped; the others belong to the text.
    EXPECT_STREQ(text(e[0]).Get().Text(), " two  blanks");
    // pos is relative to the caller: 200 - 32 = 168. The second text keeps this height although
    // obj has changed its target to the player.
    EXPECT_EQ(y(e[0]).Real(), 168);
    EXPECT_EQ(target(e[0]).Real(), id(caller).Real());
    EXPECT_EQ(target(e[1]).Real(), oPlayer);
    EXPECT_EQ(y(e[1]).Real(), 168);
    EXPECT_EQ(style(e[2]).Real(), 1);
    EXPECT_EQ(sys_dialog_shake(global).Real(), 2);
    EXPECT_EQ(voice(e[3]).Real(), sndDialogVoiceSystem);
    EXPECT_EQ(script(e[4]).Real(), debugGiveAllItems);
    EXPECT_EQ(timer(e[5]).Real(), 4);
    EXPECT_NE(h.DebugText().find("noSuchScript"), std::string::npos)
        << "a script name it does not know is reported, not queued";
}

TEST_F(DialogFile, AMissingFileQueuesNothing) {
    Start();
    Call(vtl_Script_dialogParseFile, manager, manager, "absent.msf");
    const std::string path = std::string(working_directory(manager).Get().Text()) + "scripts\\absent.msf";
    EXPECT_NE(h.DebugText().find("File not found: " + path), std::string::npos) << h.DebugText();
    EXPECT_TRUE(Queued().empty());
}

TEST_F(DialogFile, NamesStandForTheCallerAndFixedResources) {
    Start();
    CInstance* caller = h.Find(instance_create(manager, manager, 40, 200, oSolid).Int());
    struct Case {
        const char* name;
        double value;
    };
    // The caller's names give its own values, here from its creation at (40, 200). Names are
    // matched exactly, case included, and one that is not known gives -1. A carriage return left
    // on a name makes it unknown too, so it has to come off before the lookup. The sound and
    // script indices are written as plain numbers, so a change in resource order shows up here.
    const Case cases[] = {
        {"self", id(caller).Real()}, {"id", id(caller).Real()}, {"x", 40}, {"y", 200},
        {"player", oPlayer}, {"oPlayer", oPlayer}, {"debugGiveAllItems", 436},
        {"sndDialogOpen", 56}, {"sndDialogClose", 55}, {"sndDialogVoiceBoy1", 57},
        {"sndDialogVoiceGirl1", 58}, {"sndDialogVoiceGirl2", 59}, {"sndDialogVoiceGirl3", 60},
        {"sndDialogVoiceSystem", 63}, {"sndDialogVoiceMonster", 62}, {"Self", -1},
        {"player\r", -1}, {"", -1},
    };
    for (const Case& c : cases)
        EXPECT_EQ(Call(vtl_Script_stringToIndex, caller, caller, c.name).Real(), c.value) << c.name;
}

} // namespace
