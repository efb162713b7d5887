// The audio thread's copy of the MIDI assignments: every table it takes is one the message
// thread published whole, never a mix of two (also built under ThreadSanitizer by tools/test.sh).

#include <gtest/gtest.h>

#include <atomic>
#include <memory>
#include <thread>

#include "jucevelmoralib/src/Midi/MidiAssignmentAudioView.h"

using Velmora::JuceVelmoraLib::MidiAssignmentAudioView;
using Velmora::JuceVelmoraLib::MidiAssignmentConfig;

// A writer thread fills each table with a single number, its generation, while the test's own
// thread reads as the audio thread would. Unequal cells within one block betray a mixed table.
TEST(MidiAssignmentAudioView, ReaderSeesOnlyWholeTablesWhileTheWriterPublishes)
{
    auto view = std::make_unique<MidiAssignmentAudioView>();
    constexpr int kPublications = 20000;
    std::atomic<bool> done{false};

    std::thread writer([&] {
        for (int generation = 1; generation <= kPublications; ++generation)
        {
            MidiAssignmentAudioView::Table& table = view->BeginWrite();
            for (auto& entry : table)
                entry.mParamId = generation;
            view->Publish();
        }
        done.store(true);
    });

    int torn = 0;
    int lastSeen = -1;
    int backwards = 0;
    while (!done.load())
    {
        // Taken once per pass: the three reads below must share one block, since a newer table
        // between them would count as torn.
        view->BeginBlock();
        const int first = view->GetAssignment(0, 0).mParamId;
        const int last = view->GetAssignment(MidiAssignmentConfig::kNbControllersPerChannel - 1,
                                             MidiAssignmentConfig::kNbChannels - 1).mParamId;
        const int middle = view->GetAssignment(64, 7).mParamId;
        if (first != last || first != middle)
            ++torn;
        // Repeats and gaps are fine, as in 5, 5, 9; only a fall such as 9 to 5 counts.
        if (first < lastSeen)
            ++backwards;
        lastSeen = first;
    }
    writer.join();
    // The loop may have ended on an older table, so one more block is begun after the join to take
    // the last publication, 20000.
    view->BeginBlock();
    EXPECT_EQ(torn, 0);
    EXPECT_EQ(backwards, 0);
    EXPECT_EQ(view->GetAssignment(5, 5).mParamId, kPublications);
}

TEST(MidiAssignmentAudioView, AnswersNothingForPairsOutOfRange)
{
    auto view = std::make_unique<MidiAssignmentAudioView>();
    // With 7 in every cell, a -1 below can only come from the pair being out of range; 130 and 16
    // are the first values past the end.
    for (auto& entry : view->BeginWrite())
        entry.mParamId = 7;
    view->Publish();
    view->BeginBlock();
    EXPECT_EQ(view->GetAssignment(0, 0).mParamId, 7);
    EXPECT_EQ(view->GetAssignment(-1, 1).mParamId, -1);
    EXPECT_EQ(view->GetAssignment(130, 0).mParamId, -1);
    EXPECT_EQ(view->GetAssignment(0, 16).mParamId, -1);
}
