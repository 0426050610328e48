// What a soak run did, to the output: its counts, the outages, the boxes shown
// and the program's memory over the run.
#include "SoakFixture.h"

namespace soak {

// Both profiles call this once their run is over and CheckOutages has worked out the figures; it
// prints and asserts nothing. The counters come first, then the boxes, then the memory in four
// views: each minute's range, the change from the first minute's end to the last sample, the
// change between the least values of two minutes, and fitted lines. Each view after the first
// needs a longer record and is left out when the samples don't reach far enough.
void Soak::PrintCommon(const char* profile, Clock::time_point start, unsigned seed, const OutageFigures& figures,
                       const std::vector<ProgramWatch::Memory>& memory) {
    // The length is measured up to this call, so whatever the test did after the start, beyond the
    // faults themselves, is in it.
    std::printf("soak %s: %.0f s, seed %u%s\n", profile, Seconds(Clock::now() - start), seed,
                m_simulator.Echoes() ? ", over a line that echoes" : "");
    std::printf("soak %s: writes %d done (%d not taken by the drive), %d failed (%d of them taken, %d shown stale)\n",
                profile, m_counts.writesDone, m_counts.writesNotTaken, m_counts.writesFailed,
                m_counts.writesFailedButTaken, m_counts.takenShownStale);
    std::printf("soak %s: reads %d done (%d with a wrong value), %d failed\n", profile, m_counts.readsDone,
                m_counts.readsWrong, m_counts.readsFailed);
    // One copy taken before printing, so that all the command figures in the line belong to the
    // same moment.
    const CSoakDriveWrites::CommandFigures commands = m_driveWrites.Commands();
    std::printf(
        "soak %s: as the drive counts: writes reported done that it never carried out %d; command words "
        "%d sent (%d done, %d not confirmed, %d unanswered, %d failed otherwise), %d carried out twice, %d "
        "reported done and not carried out, %d carried out though not reported done\n",
        profile, m_counts.writesDoneNotCarried, commands.sent, commands.done, commands.notConfirmed,
        commands.unanswered, commands.failed, commands.carriedTwice, commands.doneNotCarried, commands.notDoneCarried);
    // The bound printed comes from the settings: a failing request takes 2 * 3 * 310 / 2 = 930 ms,
    // three of them and one status period 2,890 ms, shown as 2.9 s.
    std::printf(
        "soak %s: outages %zu (%d recovered), %d longer than %.1f s; reconnections opened for %d of them, "
        "%d without an outage (%d more after a burst of unanswered requests, %d of them after late "
        "answers alone)\n",
        profile, m_record.OutageCount(), figures.recovered, figures.longEnough, Seconds(kNoticeAfter), figures.noticed,
        figures.spurious, figures.afterBurst, figures.afterLateAnswers);
    std::printf("soak %s: bus requests %llu, answers %llu\n", profile,
                static_cast<unsigned long long>(m_simulator.Stats().requests),
                static_cast<unsigned long long>(m_simulator.Stats().answers));
    std::printf("soak %s: the document took another drive %d times\n", profile, m_treesReplaced);
    // Takes in the boxes still waiting at the prompt; it has to come before the loop over m_boxes,
    // or the last ones would be missing.
    CountBoxes();
    for (const auto& [text, count] : m_boxes) std::printf("soak %s: box %dx: %s\n", profile, count, text.c_str());
    // An unfinished last minute is printed here too. A sample 125 s after the start belongs to
    // minute 2.
    for (const MemoryMinute& minute : ByMinute(memory, start))
        std::printf(
            "soak %s: memory in minute %3d: resident %ld..%ld KiB, anonymous %ld..%ld KiB, heap in use "
            "%ld..%ld KiB, held %ld..%ld KiB\n",
            profile, minute.index, minute.least.residentKiB, minute.most.residentKiB, minute.least.anonymousKiB,
            minute.most.anonymousKiB, minute.least.heap.inUseKiB, minute.most.heap.inUseKiB, minute.least.heap.heldKiB,
            minute.most.heap.heldKiB);
    // After the first minute: what the program's memory did since.
    const auto minute = std::find_if(memory.begin(), memory.end(),
                                     [&](const ProgramWatch::Memory& sample) { return sample.at - start >= 60s; });
    // The end test comes first: a sample found means the record isn't empty, so back() is valid.
    // The 60 s between the two samples keep a short stretch from being scaled up to a rate; a run
    // of the default 30 s prints nothing here.
    if (minute != memory.end() && memory.back().at - minute->at >= 60s) {
        // A double, so the KiB differences divide without truncation: 600 KiB more over 90 s is
        // 600 / 1.5 = +400 KiB/min.
        const double minutes = Seconds(memory.back().at - minute->at) / 60.0;
        std::printf(
            "soak %s: resident memory %ld KiB at 1 min, %ld KiB at the end: %+.0f KiB/min; anonymous "
            "%+.0f KiB/min; heap in use %+.0f KiB/min, held by the allocator %+.0f KiB/min\n",
            profile, minute->residentKiB, memory.back().residentKiB,
            (memory.back().residentKiB - minute->residentKiB) / minutes,
            (memory.back().anonymousKiB - minute->anonymousKiB) / minutes,
            (memory.back().heap.inUseKiB - minute->heap.inUseKiB) / minutes,
            (memory.back().heap.heldKiB - minute->heap.heldKiB) / minutes);
    }
    // The same from the least of each minute: a window or box open at one
    // sample (a reconnection's, with its drawing buffer) moves single
    // samples by hundreds of KiB, the least of a minute by what stays.
    std::vector<MemoryMinute> minutes = ByMinute(memory, start);
    // A minute cut short has its least from few samples. If the last sample is at 200 s, minute 3
    // never reached its last ten seconds and is dropped, leaving minute 2 as the last.
    if (!minutes.empty() && !minutes.back().whole) minutes.pop_back();
    // Minute 0 is passed over as the start-up, and two later ones are needed; with three entries
    // first and last differ, so the span is never zero.
    if (minutes.size() >= 3) {
        const MemoryMinute& first = minutes[1];
        const MemoryMinute& last = minutes.back();
        // Taken from the minutes' indexes, not their places in the vector, so a minute without a
        // sample still counts as time passed.
        const double span = last.index - first.index;
        std::printf(
            "soak %s: least of minute %d to least of minute %d: resident %+.1f KiB/min; anonymous %+.1f KiB/min; "
            "heap in use %+.1f KiB/min, held by the allocator %+.1f KiB/min\n",
            profile, first.index, last.index, (last.least.residentKiB - first.least.residentKiB) / span,
            (last.least.anonymousKiB - first.least.anonymousKiB) / span,
            (last.least.heap.inUseKiB - first.least.heap.inUseKiB) / span,
            (last.least.heap.heldKiB - first.least.heap.heldKiB) / span);
    }
    // A line through every sample after the first minute (least squares),
    // over the whole run and over each third of it: one sample with a
    // window open moves it little, and a growth that slows from third to
    // third nears a ceiling.
    const auto after = std::find_if(memory.begin(), memory.end(),
                                    [&](const ProgramWatch::Memory& sample) { return sample.at - start >= 60s; });
    // Zero when no sample is that late, as the search then gives end().
    const auto samples = static_cast<std::size_t>(memory.end() - after);
    // Six samples give each third at least two, the fewest MemoryLine fits a line through; below
    // that it returns 0, which would read as no growth.
    if (samples >= 6) {
        // Exactly one of the two member pointers may be null: MemoryLine reads the sample's own
        // field if figure is set, otherwise the heap's.
        const auto perMinute = [&](std::size_t from, std::size_t to, long ProgramWatch::Memory::*figure,
                                   long HeapFigures::*heapFigure) {
            return MemoryLine(after + static_cast<std::ptrdiff_t>(from), after + static_cast<std::ptrdiff_t>(to),
                              figure, heapFigure);
        };
        const auto print = [&](const char* span, std::size_t from, std::size_t to) {
            std::printf(
                "soak %s: line through the samples of %s: resident %+.1f KiB/min; anonymous %+.1f KiB/min; "
                "heap in use %+.1f KiB/min, held by the allocator %+.1f KiB/min\n",
                profile, span, perMinute(from, to, &ProgramWatch::Memory::residentKiB, nullptr),
                perMinute(from, to, &ProgramWatch::Memory::anonymousKiB, nullptr),
                perMinute(from, to, nullptr, &HeapFigures::inUseKiB),
                perMinute(from, to, nullptr, &HeapFigures::heldKiB));
        };
        print("the run after its first minute", 0, samples);
        const char* thirds[] = {"its first third", "its second third", "its last third"};
        // Multiplying before dividing makes the thirds meet without gap or overlap: 7 samples
        // split into [0, 2), [2, 4) and [4, 7).
        for (std::size_t third = 0; third < 3; ++third)
            print(thirds[third], samples * third / 3, samples * (third + 1) / 3);
    }
    // Each arena's part (to the error output): which threads' memory is held free.
    std::fflush(stdout);
    // It writes to stderr, past stdout's buffer; the flush before it keeps the report's lines
    // ahead of it where both go to the same place.
    malloc_stats();
    std::fflush(stdout);
}

// Moves the prompt's entries into the run's tally, one count for each distinct text. It may be
// called any number of times: the heavy profile does so before each user action, which also keeps
// the prompt's list short.
void Soak::CountBoxes() {
    for (const auto& entry : m_prompt->Entries()) ++m_boxes[entry.text.ToUtf8()];
    // Without this the next call would count the same boxes again.
    m_prompt->Clear();
}

}   // namespace soak
